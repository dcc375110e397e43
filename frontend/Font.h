#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// A TrueType font baked into glyph atlases, one per pixel size as it is asked for, so text is
// crisp at every window size. Covers printable ASCII, Latin-1 and the few marks the game's texts
// use (dashes, quotes, the ellipsis); other characters draw as '?'.
class Font {
public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the quad from the pen, in pixels, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };
    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;  // width x height coverage, rows from the top
        std::map<std::uint32_t, Glyph> glyphs;
        float ascent = 0, descent = 0;  // pixels above and below the baseline (descent < 0)
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the font file; false, with the reason, when it is missing or not a font.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return !data_.empty(); }
    // The atlas of one pixel size (1 to 512), baked on first use.
    const Atlas& AtlasFor(int pixelSize);
    // The width of one line of UTF-8 text at that size, in pixels. From the font's metrics, as
    // `Advance`: nothing is baked.
    float Measure(std::string_view text, float pixelSize) const;
    // How far the pen moves for a code point at that size, as the atlas of that size would move it
    // ('?' for one the font lacks), from the font's metrics alone.
    float Advance(std::uint32_t codePoint, float pixelSize) const;
    // Above and below the baseline at that size (the descent is below 0); the two span the size.
    float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
    float Descent(float pixelSize) const { return descent_ * pixelSize; }
    // The glyph of a code point at that size ('?' when the font lacks it).
    const Glyph& GlyphOf(const Atlas& atlas, std::uint32_t codePoint) const;

    // Splits UTF-8 text into code points; a broken byte reads as '?'.
    static std::vector<std::uint32_t> Decode(std::string_view text);
    // The first of these files that exists: DejaVu Sans in the game's own fonts folder (set with
    // UseFontFolder), else from Debian's fonts-dejavu-core.
    static std::string FindDejaVu(bool bold);
    // The folder of the fonts the game was installed with, looked in first; set before a window
    // opens.
    static void UseFontFolder(const std::string& folder);

private:
    std::vector<unsigned char> data_;
    // Advances, ascent and descent for a size of 1 pixel: they scale with the size.
    std::map<std::uint32_t, float> advances_;
    float ascent_ = 0, descent_ = 0;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace frontend
