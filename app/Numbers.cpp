/*
 * Reads text with std::from_chars, which ignores the locale and skips no leading space, and
 * accepts a result only if nothing is left over.
 */
#include "app/Numbers.h"

#include <charconv>
#include <cmath>

namespace app {

std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars itself accepts "inf" and "nan", hence the isfinite test.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // "1.5" stops at the point, so stop != end; 2^64 gives result_out_of_range.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace app
