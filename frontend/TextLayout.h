#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/UI.h"
#include "frontend/Font.h"

namespace frontend {

// How a text is set on the reference screen: the layout settings of an engine Text.
struct TextStyle {
    int fontSize = 32;
    int minFontSize = 0;  // 0: no shrinking
    engine::Vec2 box;     // a width of 0: no wrapping; a height of 0: no height limit
    engine::Text::Alignment alignment = engine::Text::Alignment::Centre;
    engine::Text::VerticalAlignment verticalAlignment = engine::Text::VerticalAlignment::Middle;
    float lineSpacing = 1.15f;

    static TextStyle Of(const engine::Text& text);
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextLine {
    std::string text;
    // Where the line starts and where its baseline runs, from the centre of the block's extent
    // (y up), and how wide it is; reference-screen units.
    float x = 0, baseline = 0, width = 0;
};

// A text set in its box: the lines the renderer draws, at the size it came out at.
struct TextBlock {
    int fontSize = 0;
    bool bold = false;
    std::vector<TextLine> lines;
    // The extent of the lines (the widest line by the first ascent to the last descent), and its
    // centre from the centre of the box.
    engine::Vec2 size;
    engine::Vec2 offset;
    // Every line lies inside the box at a size no smaller than the minimum. When they do not,
    // the block is cut to the lines the box holds at the minimum, the last ending in an ellipsis.
    bool fits = true;
    bool cut = false;
    // How many characters of the text the lines reach (all of them unless cut), of how many the
    // layout took (the text's own count, up to kMaxCharacters).
    std::size_t shown = 0;
    std::size_t characters = 0;
};

// Sets texts as the game's renderer draws them: DejaVu Sans, bold from 56 units up, wrapped at
// word boundaries (a word wider than the box is broken where it must be), '\n' honoured, the
// font shrunk one unit at a time until the lines fit the box. Pure arithmetic on the fonts'
// metrics: it works headless, and its results are the same on every window size.
class TextLayout {
public:
    // Without fonts: the approximate metrics below.
    TextLayout() = default;
    // Reads the two faces; where the regular one is missing the approximate metrics stand in and
    // `warning` says so (a missing bold face falls back to the regular one).
    void Load(const std::string& regularPath, const std::string& boldPath, std::string& warning);
    // The system's DejaVu Sans, read once per process; a missing font is said on stderr once.
    static const TextLayout& Shared();

    bool approximate() const { return !regular_.loaded(); }
    TextBlock Set(std::string_view text, const TextStyle& style) const;
    // The width of one line at a size.
    float Measure(std::string_view line, int fontSize, bool bold) const;

    static bool BoldFor(int fontSize) { return fontSize >= kBoldFrom; }

    static constexpr int kBoldFrom = 56;
    // Without the font every character (a space too) is taken as 0.62 of the size wide: DejaVu
    // Sans's sentences take about 0.5 a character, its capitals 0.58 (bold 0.65), so the stand-in
    // errs on the wide side. The ascent is taken as 0.8 of the size.
    static constexpr float kApproximateAdvance = 0.62f;
    static constexpr float kApproximateAscent = 0.8f;
    // What the layout takes of a text at most; the rest is cut. A level's texts are at most 2,000
    // characters, and the box's height stops the wrapping early, so the work stays small for any
    // input.
    static constexpr std::size_t kMaxCharacters = 8192;
    static constexpr std::size_t kMaxLines = 512;

private:
    const Font* FontFor(bool bold) const;
    float Advance(std::uint32_t codePoint, bool bold) const;  // for a size of 1

    Font regular_, bold_;
};

}  // namespace frontend
