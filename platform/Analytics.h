#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Services.h"

namespace engine {
class Engine;
}

namespace platform {

struct AnalyticsSettings {
    // The file in the data folder (the folder of the progress store) that events are appended to.
    std::string fileName = "analytics.log";
    // Events kept in memory; past this the oldest half goes, so a long run stays bounded.
    std::size_t maxEventsInMemory = 10000;
};

struct AnalyticsEvent {
    double time = 0;  // unscaled seconds since the run started, as in the engine log
    std::string name;
};

// Our stand-in for an analytics event logger: each event is one line "<seconds> <name>" appended
// to the data folder's analytics file, and kept in memory for tests. With the store in memory
// only, so are the events.
class Analytics : public engine::Service {
public:
    static constexpr std::size_t kMaxNameLength = 40;

    explicit Analytics(engine::Engine& engine, AnalyticsSettings settings = {});

    // Logs one event with no parameters. A name that is empty, longer than 40 characters or has
    // anything but ASCII letters, digits and underscores is refused with a log line (false). A
    // file that cannot be written is logged and the event is still kept in memory.
    bool LogEvent(std::string_view name);

    static bool ValidName(std::string_view name);

    const std::vector<AnalyticsEvent>& Events() const { return events_; }
    std::vector<std::string> EventNames() const;
    // Where events are written; empty while the store has no file.
    std::filesystem::path FilePath() const;

private:
    bool Append(const AnalyticsEvent& event);

    engine::Engine& engine_;
    AnalyticsSettings settings_;
    std::vector<AnalyticsEvent> events_;
    // One line per run of failed writes, not one per event.
    bool writeFailing_ = false;
};

}  // namespace platform
