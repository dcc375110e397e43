#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// Number reading shared by the command line and the input scripts. Both refuse anything that is
// not a whole, plain number: "12abc", "", "nan" and "inf" read as nothing, so a typo is reported
// instead of turning into a zero or a run that never ends.

// A finite decimal number ("30", "1.5", "2e1", "-3").
std::optional<double> ParseNumber(std::string_view text);

// A whole number from 0 up to the largest 64-bit value; no sign, no fraction.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);

}  // namespace app
