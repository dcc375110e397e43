#include "app/Trace.h"

#include <cstdio>
#include <string>
#include <variant>

namespace app {

namespace {
// One event, one line: a line break inside a message (the fetch failure has one) is written as
// \n, and other control characters as \xNN, so a reader can split the trace on line ends.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void Trace::Line(double gameTime, long long frame, std::string_view channel, std::string_view source,
                 std::string_view text) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%8.3f #%lld ", gameTime, frame);
    std::lock_guard lock(mutex_);
    out_ << stamp << channel << "] " << source << ": " << OneLine(text) << '\n';
}

void Trace::LogLine(const engine::LogEntry& entry) {
    // A success or a specified line at error level keeps its level in the column, and says what
    // it is beside it.
    const std::string_view source = entry.success     ? "error (success)"
                                    : entry.specified ? "error (specified)"
                                                      : engine::LogLevelName(entry.level);
    Line(entry.gameTime, entry.frame, ChannelOf(entry.file ? entry.file : ""), source, entry.text);
}

std::string_view Trace::ChannelOf(std::string_view file) {
    // The build names sources from the top of the tree ("engine/Engine.cpp"), so the folder is
    // the first part; a full path's folder is the part before the file's name.
    const std::size_t slash = file.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    std::string_view folder;
    if (!file.empty() && file.front() != '/') {
        folder = file.substr(0, file.find('/'));
    } else if (slash != std::string_view::npos && slash > 0) {
        folder = file.substr(0, slash);
        folder = folder.substr(folder.rfind('/') + 1);
    }
    if (folder == "engine") return "engine";
    if (folder == "services") return "services";
    if (folder == "app") return "run";
    if (folder == "platform") {
        // The stand-ins of the outside services; the rest of the folder is the engine's packages.
        for (std::string_view service : {"Ad", "Analytics", "Consent", "RemoteConfig", "Web"})
            if (name.substr(0, service.size()) == service) return "services";
        return "engine";
    }
    return "level";
}

void Trace::Flush() {
    std::lock_guard lock(mutex_);
    out_.flush();
}

void Trace::StoreWrite(double gameTime, long long frame, std::string_view key,
                       const engine::ProgressStore::Value& value) {
    std::string text = "\"" + std::string(key) + "\" = ";
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        text += std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        char number[32];
        std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*f));
        text += number;
    } else {
        text += "\"" + std::get<std::string>(value) + "\"";
    }
    Line(gameTime, frame, "engine", "store", text);
}

}  // namespace app
