/*
 * Validates event names, keeps accepted events in a bounded list in memory and appends each as a
 * text line to a file beside the progress store. LogEvent drives the order: name check, memory,
 * then Append, whose result does not reach the caller. The path is looked up again for each write,
 * so events start reaching disk as soon as the store has a file.
 */
#include "platform/Analytics.h"

#include <cstdio>
#include <fstream>

#include "engine/Engine.h"

namespace platform {

Analytics::Analytics(engine::Engine& engine, AnalyticsSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

bool Analytics::ValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_') return false;
    }
    return true;
}

bool Analytics::LogEvent(std::string_view name) {
    if (!ValidName(name)) {
        // The name may be anything; only its length goes into the line, not its bytes.
        engine_.log().Warning("Analytics: event name refused (" + std::to_string(name.size()) +
                              " characters; only letters, digits and underscores, at most 40)");
        return false;
    }
    AnalyticsEvent event{engine_.time().unscaledTime, std::string(name)};
    // With the default limit of 10000, the call that finds 10000 events drops the first 5001 and
    // holds 5000 after the push. The empty check matters for a limit of 0, where there may be
    // nothing to erase.
    if (events_.size() >= settings_.maxEventsInMemory && !events_.empty())
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(events_.size() / 2 + 1));
    events_.push_back(event);
    Append(event);
    return true;
}

std::vector<std::string> Analytics::EventNames() const {
    std::vector<std::string> names;
    names.reserve(events_.size());
    for (const auto& e : events_) names.push_back(e.name);
    return names;
}

std::filesystem::path Analytics::FilePath() const {
    const std::filesystem::path& store = engine_.store().FilePath();
    if (store.empty()) return {};
    return store.parent_path() / settings_.fileName;
}

bool Analytics::Append(const AnalyticsEvent& event) {
    const std::filesystem::path path = FilePath();
    if (path.empty()) return true;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", event.time);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << stamp << ' ' << event.name << '\n';
    // Flushing now makes buffered write errors show in the stream state tested next.
    if (out) out.flush();
    if (!out) {
        if (!writeFailing_)
            engine_.log().Error("Analytics: could not write to " + path.string() + "; events stay in memory only");
        writeFailing_ = true;
        return false;
    }
    // Only the first success after a failure is logged; clearing the flag lets a later outage be
    // reported again.
    if (writeFailing_) engine_.log().Info("Analytics: writing to " + path.string() + " again");
    writeFailing_ = false;
    return true;
}

}  // namespace platform
