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

void Trace::Line(double gameTime, std::string_view source, std::string_view text) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%8.3f] ", gameTime);
    std::lock_guard lock(mutex_);
    out_ << stamp << source << ": " << OneLine(text) << '\n';
}

void Trace::LogLine(const engine::LogEntry& entry) {
    // A success at error level keeps its level in the column, and says what it is beside it.
    Line(entry.gameTime, entry.success ? "error (success)" : engine::LogLevelName(entry.level), entry.text);
}

void Trace::Flush() {
    std::lock_guard lock(mutex_);
    out_.flush();
}

void Trace::StoreWrite(double gameTime, std::string_view key, const engine::ProgressStore::Value& value) {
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
    Line(gameTime, "store", text);
}

}  // namespace app
