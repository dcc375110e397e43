#include "app/Trace.h"

#include <cstdio>
#include <string>
#include <variant>

namespace app {

void Trace::Line(double gameTime, std::string_view source, std::string_view text) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%8.3f] ", gameTime);
    std::lock_guard lock(mutex_);
    out_ << stamp << source << ": " << text << '\n';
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
