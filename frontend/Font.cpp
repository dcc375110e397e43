/*
 * Reads a TrueType file into memory and turns it into two things: advances and line metrics for a
 * size of 1 pixel, and glyph atlases packed per whole pixel size on first request. Load fills the
 * shared bytes that every later bake parses again, so it has to succeed before AtlasFor can give
 * glyphs. Measuring needs only the scaled metrics and bakes nothing. Text enters through Decode,
 * whose code points are then looked up in the metrics or in an atlas, with '?' standing in for
 * those outside the covered ranges.
 */
#include "frontend/Font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace frontend {

namespace {

// Both ends are included, so a range holds last - first + 1 code points: 0x2018 to 0x201D is six.
struct Range {
    std::uint32_t first, last;
};
// Printable ASCII, Latin-1, and the dashes, quotes and ellipsis of typed-out messages.
constexpr Range kRanges[] = {{32, 126}, {160, 255}, {0x2013, 0x2014}, {0x2018, 0x201D}, {0x2026, 0x2026}};

}  // namespace

Font::Font() = default;
Font::~Font() = default;

// A failed load returns before any member is touched, so a font loaded earlier stays usable. A
// successful one drops every atlas, and references from AtlasFor die with them.
bool Font::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the font " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // stb_truetype is given no buffer length, so the size test has to come first: it guarantees
    // the 12 bytes of the font header before the offset lookup reads them.
    if (bytes.size() < 12 || stbtt_GetFontOffsetForIndex(bytes.data(), 0) < 0 ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = path + " is not a TrueType font";
        return false;
    }
    // Moving the vector hands over its buffer without relocating it, so the pointer `info` holds
    // stays good for the metrics read below.
    data_ = std::move(bytes);
    atlases_.clear();
    // The same scale the atlases are baked with (the size is the height from descent to ascent),
    // so a width measured here is the width drawn.
    const float scale = stbtt_ScaleForPixelHeight(&info, 1);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    advances_.clear();
    for (const Range& r : kRanges)
        for (std::uint32_t c = r.first; c <= r.last; ++c) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
            advances_[c] = static_cast<float>(advance) * scale;
        }
    return true;
}

float Font::Advance(std::uint32_t codePoint, float pixelSize) const {
    auto it = advances_.find(codePoint);
    if (it == advances_.end()) it = advances_.find('?');
    return it != advances_.end() ? it->second * pixelSize : 0;
}

// The size is clamped before the lookup, so 0 and 1 share one atlas. Each atlas sits behind its
// own pointer and keeps its address while other sizes are added.
const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = atlases_[pixelSize];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& atlas = *slot;
    atlas.pixelSize = pixelSize;
    // Without a font the atlas stays cached with no glyphs and zero width and height, until Load
    // clears it.
    if (data_.empty()) return atlas;

    stbtt_fontinfo info;
    stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas.ascent = static_cast<float>(ascent) * scale;
    atlas.descent = static_cast<float>(descent) * scale;

    // Grow the sheet until every glyph fits.
    for (int side = 256;; side *= 2) {
        atlas.width = atlas.height = side;
        atlas.alpha.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pack;
        // Rows are packed tightly (stride 0) with one pixel of padding, which keeps filtering at a
        // glyph's edge from picking up its neighbour.
        if (!stbtt_PackBegin(&pack, atlas.alpha.data(), side, side, 0, 1, nullptr)) break;
        bool fits = true;
        std::vector<std::vector<stbtt_packedchar>> packed;
        for (const Range& r : kRanges) {
            packed.emplace_back(r.last - r.first + 1);
            if (!stbtt_PackFontRange(&pack, data_.data(), 0, static_cast<float>(pixelSize), static_cast<int>(r.first),
                                     static_cast<int>(r.last - r.first + 1), packed.back().data()))
                fits = false;
        }
        stbtt_PackEnd(&pack);
        // A sheet that is too small is thrown away and everything is packed again at twice the
        // side: 256, 512, up to 4096, where growth stops and whatever was packed is used.
        if (!fits && side < 4096) continue;
        for (std::size_t i = 0; i < std::size(kRanges); ++i)
            for (std::uint32_t c = kRanges[i].first; c <= kRanges[i].last; ++c) {
                // `packed` follows the order of kRanges, and each entry counts from its range's
                // first code point: 'A' (65) is entry 33 of the first range.
                const stbtt_packedchar& p = packed[i][c - kRanges[i].first];
                Glyph g;
                g.x0 = p.xoff;
                g.y0 = p.yoff;
                g.x1 = p.xoff2;
                g.y1 = p.yoff2;
                g.u0 = static_cast<float>(p.x0) / static_cast<float>(side);
                g.v0 = static_cast<float>(p.y0) / static_cast<float>(side);
                g.u1 = static_cast<float>(p.x1) / static_cast<float>(side);
                g.v1 = static_cast<float>(p.y1) / static_cast<float>(side);
                g.advance = p.xadvance;
                atlas.glyphs[c] = g;
            }
        break;
    }
    return atlas;
}

// The result points into `atlas` or at a static empty glyph, so it must not outlive the atlas.
const Font::Glyph& Font::GlyphOf(const Atlas& atlas, std::uint32_t codePoint) const {
    static const Glyph kNone;
    auto it = atlas.glyphs.find(codePoint);
    if (it != atlas.glyphs.end()) return it->second;
    it = atlas.glyphs.find('?');
    return it != atlas.glyphs.end() ? it->second : kNone;
}

float Font::Measure(std::string_view text, float pixelSize) const {
    float width = 0;
    for (std::uint32_t c : Decode(text)) width += Advance(c, pixelSize);
    return width;
}

std::vector<std::uint32_t> Font::Decode(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a character.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before the loop below would
        // read past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes.
        // For C3 A9, 0xC3 gives 3, then 3 << 6 | 0x29 is 0xE9.
        std::uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(ok ? code : '?');
        // After a broken sequence only its lead byte is skipped, so C3 41 reads as '?' and then
        // 'A'.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

namespace {
std::string& OwnFontFolder() {
    static std::string folder;
    return folder;
}
}  // namespace

// An empty folder stays empty instead of becoming "/", so FindDejaVu can skip it.
void Font::UseFontFolder(const std::string& folder) { OwnFontFolder() = folder.empty() ? folder : folder + "/"; }

std::string Font::FindDejaVu(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const std::string& folder :
         {OwnFontFolder(), std::string("/usr/share/fonts/truetype/dejavu/"), std::string("/usr/share/fonts/dejavu/"),
          std::string("/usr/share/fonts/TTF/"), std::string("/usr/local/share/fonts/")}) {
        if (folder.empty()) continue;
        std::string path = folder + name;
        std::error_code ec;
        // With the error code, a folder that cannot be examined counts as not found instead of
        // throwing.
        if (std::filesystem::exists(path, ec)) return path;
    }
    // When no file exists a path is still returned, so Load fails with a name to report.
    return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

}  // namespace frontend
