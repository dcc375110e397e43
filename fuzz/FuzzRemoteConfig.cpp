// A remote-configuration source as a server or a file may send it: read within the caps, or
// refused, never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::RemoteConfigSettings settings;
    const auto read =
        platform::RemoteConfigService::ParseSource(std::string(reinterpret_cast<const char*>(data), size), settings);
    for (const auto& [key, value] : read.values)
        if (key.empty() || key.size() > settings.maxKeyBytes || value.size() > settings.maxTextBytes) std::abort();
    if (!read.ok && !read.values.empty()) std::abort();
    return 0;
}
