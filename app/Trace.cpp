#include "app/Trace.h"

#include <cstdio>

namespace app {

void Trace::Line(double gameTime, std::string_view source, std::string_view text) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[%8.3f] ", gameTime);
    std::lock_guard lock(mutex_);
    out_ << stamp << source << ": " << text << '\n';
}

}  // namespace app
