// The one place stb_image is compiled: PNG and JPEG only, from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The settings allow at most this side; stb refuses anything larger on its own as well.
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/WebRequest.h"

namespace platform {

namespace {

bool IsPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }

bool IsJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

// stb keeps its reason per thread, so a worker reads its own.
std::string Reason() {
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "unknown";
}

}  // namespace

PictureResponse DecodePicture(WebResponse response, const WebRequestSettings& settings) {
    PictureResponse out;
    out.result = response.result;
    out.status = response.status;
    if (response.result != WebResult::Success) {
        out.error = std::move(response.error);
        return out;
    }
    auto fail = [&](std::string why) {
        out.result = WebResult::DataProcessingError;
        out.error = std::move(why);
        return out;
    };
    const std::string& body = response.body;
    if (body.empty()) return fail("empty body, not a picture");
    // Told by the signature, not by a name or a content type a server may get wrong.
    if (!IsPng(body) && !IsJpeg(body))
        return fail("not a PNG or JPEG picture (" + std::to_string(body.size()) + " bytes)");
    if (body.size() > static_cast<std::size_t>(INT_MAX)) return fail("picture too large to read");
    const auto* bytes = reinterpret_cast<const stbi_uc*>(body.data());
    const int length = static_cast<int>(body.size());

    // The header alone says how large the picture is: an oversized one is refused before a byte
    // of it is decoded, so a small file cannot make us allocate gigabytes.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return fail("broken picture: " + Reason());
    if (width <= 0 || height <= 0) return fail("picture of no size");
    if (width > settings.maxPictureSide || height > settings.maxPictureSide)
        return fail("picture of " + std::to_string(width) + "x" + std::to_string(height) + " is over the " +
                    std::to_string(settings.maxPictureSide) + "-pixel side limit");

    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(stbi_load_from_memory(bytes, length, &w, &h, &n, 4),
                                                                &stbi_image_free);
    if (!pixels) return fail("broken picture: " + Reason());
    if (w != width || h != height) return fail("broken picture: its size changed while decoding");

    auto texture = std::make_shared<engine::Texture>();
    texture->width = w;
    texture->height = h;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    texture->rgba.assign(pixels.get(), pixels.get() + size);
    out.texture = std::move(texture);
    return out;
}

}  // namespace platform
