// A downloaded picture: decoded, or a clean failure, within the memory cap (scripts/fuzz runs
// this with libFuzzer's -malloc_limit_mb set to it). A side of 512 keeps each try quick; the
// decoders' limits scale with the side, so the paths are the same as at the game's 2048.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/WebRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::WebRequestSettings settings;
    settings.maxPictureSide = 512;
    platform::WebResponse response;
    response.result = platform::WebResult::Success;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    const platform::PictureResponse picture = platform::DecodePicture(std::move(response), settings);
    if (picture.result == platform::WebResult::Success) {
        const auto& t = *picture.texture;
        if (t.width <= 0 || t.height <= 0 || t.width > settings.maxPictureSide || t.height > settings.maxPictureSide ||
            t.rgba.size() != static_cast<std::size_t>(t.width) * t.height * 4)
            std::abort();
    } else if (picture.texture || picture.error.empty()) {
        std::abort();
    }
    return 0;
}
