// Downloaded pictures, decoded with libpng and libjpeg-turbo: both are fuzzed upstream and kept
// patched by the distribution, and both let us set limits before a byte of the picture is
// decoded. Their errors arrive through a longjmp; each decoding step that can jump lives in a
// function of its own whose locals have no destructors, so the jump skips no C++ clean-up.

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/WebRequest.h"

namespace platform {

namespace {

// Enough for either decoder's tables, zlib's window and a few rows at the largest side; the
// rest of the decoder's budget grows with the picture (a progressive JPEG keeps its whole
// coefficient array, two bytes a sample).
constexpr std::size_t kDecoderBaseBytes = 4u * 1024u * 1024u;
constexpr std::size_t kDecoderBytesPerPixel = 8;
// One ancillary PNG chunk (text, colour profile), decompressed.
constexpr std::size_t kMaxPngChunkBytes = 1024u * 1024u;
// Ancillary chunks kept at once; past this libpng drops the rest.
constexpr png_uint_32 kMaxPngChunks = 64;
// A progressive JPEG has about ten scans; thousands are a way to keep a worker busy.
constexpr int kMaxJpegScans = 100;

std::size_t Area(const WebRequestSettings& settings) {
    const auto side = static_cast<std::size_t>(settings.maxPictureSide > 0 ? settings.maxPictureSide : 0);
    return side * side;
}

std::size_t DecoderBytes(const WebRequestSettings& settings) {
    return kDecoderBaseBytes + kDecoderBytesPerPixel * Area(settings);
}

bool IsPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }

bool IsJpeg(const std::string& b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

// What a decode hands back: the size read from the header, or why it failed.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A failure message, kept in a plain array so that the jump out of the decoder leaves nothing
// to destroy.
struct Failure {
    char text[std::max(JMSG_LENGTH_MAX, 200)] = {};
    void Set(const char* what) { std::snprintf(text, sizeof text, "%s", what != nullptr ? what : "unknown"); }
};

std::string SideLimitMessage(std::uint32_t width, std::uint32_t height, const WebRequestSettings& settings) {
    return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " is over the " +
           std::to_string(settings.maxPictureSide) + "-pixel side limit";
}

bool OverSide(std::uint32_t width, std::uint32_t height, const WebRequestSettings& settings) {
    const auto side = static_cast<std::uint32_t>(settings.maxPictureSide > 0 ? settings.maxPictureSide : 0);
    return width > side || height > side;
}

// ---- PNG ----

struct PngSource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    // Every block libpng takes goes through here and is counted against the cap.
    std::size_t held = 0;
    std::size_t cap = 0;
    Failure failure;
    std::jmp_buf jump;
};

// Each block carries its size in front, so that the free can count it back.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

png_voidp PngMalloc(png_structp png, png_alloc_size_t size) {
    auto* source = static_cast<PngSource*>(png_get_mem_ptr(png));
    if (size > source->cap - source->held || size > SIZE_MAX - kBlockHeader) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    source->held += size;
    return block + kBlockHeader;
}

void PngFree(png_structp png, png_voidp pointer) {
    if (pointer == nullptr) return;
    auto* source = static_cast<PngSource*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    source->held -= size;
    std::free(block);
}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    source->failure.Set(message);
    std::longjmp(source->jump, 1);
}

// Warnings are about chunks we do not use (a colour profile, text); the pixels are still sound.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, std::size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count == 0) return;
    if (count > source->size - source->at) png_error(png, "the file ends before the picture does");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// Reads the header and sets the output to eight-bit RGBA. False with the failure set.
bool PngBegin(png_structp png, png_infop info, PngSource& source, const WebRequestSettings& settings, Header& header) {
    if (setjmp(source.jump) != 0) return false;
    const auto side = static_cast<png_uint_32>(settings.maxPictureSide);
    png_set_user_limits(png, side, side);
    png_set_chunk_cache_max(png, kMaxPngChunks);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_read_fn(png, &source, &PngRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4)
        png_error(png, "unexpected row layout after conversion to RGBA");
    header.width = width;
    header.height = height;
    return true;
}

bool PngRows(png_structp png, PngSource& source, png_bytepp rows) {
    if (setjmp(source.jump) != 0) return false;
    png_read_image(png, rows);
    return true;
}

// The side from the IHDR chunk, read by hand so that an oversized picture gets our message.
bool PngDeclaredSize(const std::string& body, std::uint32_t& width, std::uint32_t& height) {
    if (body.size() < 24 || std::memcmp(body.data() + 12, "IHDR", 4) != 0) return false;
    auto word = [&](std::size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(body.data() + at);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    width = word(16);
    height = word(20);
    return true;
}

bool DecodePng(const std::string& body, const WebRequestSettings& settings, engine::Texture& texture,
               std::string& error) {
    std::uint32_t declaredWidth = 0, declaredHeight = 0;
    if (PngDeclaredSize(body, declaredWidth, declaredHeight) && OverSide(declaredWidth, declaredHeight, settings)) {
        error = SideLimitMessage(declaredWidth, declaredHeight, settings);
        return false;
    }
    PngSource source;
    source.data = reinterpret_cast<const unsigned char*>(body.data());
    source.size = body.size();
    source.cap = DecoderBytes(settings);
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, &PngError, &PngWarning, &source, &PngMalloc, &PngFree);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    } release{png, info};
    if (png == nullptr || info == nullptr) {
        error = "broken picture: the PNG decoder could not start";
        return false;
    }
    Header header;
    if (!PngBegin(png, info, source, settings, header)) {
        error = std::string("broken picture: ") + source.failure.text;
        return false;
    }
    texture.width = static_cast<int>(header.width);
    texture.height = static_cast<int>(header.height);
    texture.rgba.assign(static_cast<std::size_t>(header.width) * header.height * 4, 0);
    std::vector<png_bytep> rows(header.height);
    for (std::uint32_t y = 0; y < header.height; ++y)
        rows[y] = texture.rgba.data() + static_cast<std::size_t>(y) * header.width * 4;
    if (!PngRows(png, source, rows.data())) {
        error = std::string("broken picture: ") + source.failure.text;
        return false;
    }
    return true;
}

// ---- JPEG ----

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so the decoder's pointer to it is a pointer to this
    jpeg_progress_mgr progress;
    Failure failure;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    errors->failure.Set(text);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning about the data itself (a premature end, a corrupt segment): the pixels
// would be made up, so the picture counts as broken. Higher levels are traces.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegFail(info);
}

void JpegProgress(j_common_ptr info) {
    auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
    if (decoder->input_scan_number > kMaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->failure.text, sizeof errors->failure.text, "more than %d scans", kMaxJpegScans);
        std::longjmp(errors->jump, 1);
    }
}

// Reads the header; the caller checks the size before anything large is allocated.
bool JpegHeader(jpeg_decompress_struct& decoder, JpegErrors& errors, const std::string& body, Header& header,
                bool& tablesOnly) {
    if (setjmp(errors.jump) != 0) return false;
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(body.data()),
                 static_cast<unsigned long>(body.size()));
    tablesOnly = jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK;
    header.width = decoder.image_width;
    header.height = decoder.image_height;
    return true;
}

bool JpegPixels(jpeg_decompress_struct& decoder, JpegErrors& errors, unsigned char* pixels) {
    if (setjmp(errors.jump) != 0) return false;
    decoder.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != 4) {
        errors.failure.Set("unexpected channel count after conversion to RGBA");
        return false;
    }
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(decoder.output_scanline) * decoder.output_width * 4;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    return true;
}

bool DecodeJpeg(const std::string& body, const WebRequestSettings& settings, engine::Texture& texture,
                std::string& error) {
    JpegErrors errors;
    jpeg_decompress_struct decoder;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &JpegFail;
    errors.manager.emit_message = &JpegMessage;
    errors.progress.progress_monitor = &JpegProgress;
    jpeg_create_decompress(&decoder);
    struct Release {
        jpeg_decompress_struct& decoder;
        ~Release() { jpeg_destroy_decompress(&decoder); }
    } release{decoder};
    decoder.mem->max_memory_to_use = static_cast<long>(DecoderBytes(settings));
    decoder.progress = &errors.progress;

    Header header;
    bool tablesOnly = false;
    if (!JpegHeader(decoder, errors, body, header, tablesOnly)) {
        error = std::string("broken picture: ") + errors.failure.text;
        return false;
    }
    if (tablesOnly) {
        error = "broken picture: tables but no picture";
        return false;
    }
    if (header.width == 0 || header.height == 0) {
        error = "picture of no size";
        return false;
    }
    if (OverSide(header.width, header.height, settings)) {
        error = SideLimitMessage(header.width, header.height, settings);
        return false;
    }
    texture.width = static_cast<int>(header.width);
    texture.height = static_cast<int>(header.height);
    texture.rgba.assign(static_cast<std::size_t>(header.width) * header.height * 4, 0);
    if (!JpegPixels(decoder, errors, texture.rgba.data())) {
        error = std::string("broken picture: ") + errors.failure.text;
        return false;
    }
    if (decoder.output_width != header.width || decoder.output_height != header.height) {
        error = "broken picture: its size changed while decoding";
        return false;
    }
    return true;
}

}  // namespace

std::size_t PictureMemoryCap(const WebRequestSettings& settings) { return DecoderBytes(settings) + 4 * Area(settings); }

PictureResponse DecodePicture(WebResponse response, const WebRequestSettings& settings) {
    PictureResponse out;
    out.result = response.result;
    out.status = response.status;
    if (response.result != WebResult::Success) {
        out.error = std::move(response.error);
        return out;
    }
    const std::string& body = response.body;
    std::string error;
    auto texture = std::make_shared<engine::Texture>();
    bool decoded = false;
    if (body.empty())
        error = "empty body, not a picture";
    else if (settings.maxPictureSide <= 0)
        error = "pictures are turned off (a side limit of " + std::to_string(settings.maxPictureSide) + ")";
    // Told by the signature, not by a name or a content type a server may get wrong.
    else if (IsPng(body))
        decoded = DecodePng(body, settings, *texture, error);
    else if (IsJpeg(body))
        decoded = DecodeJpeg(body, settings, *texture, error);
    else
        error = "not a PNG or JPEG picture (" + std::to_string(body.size()) + " bytes)";
    if (!decoded) {
        out.result = WebResult::DataProcessingError;
        out.error = std::move(error);
        return out;
    }
    out.texture = std::move(texture);
    return out;
}

}  // namespace platform
