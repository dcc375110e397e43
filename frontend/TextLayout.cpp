#include "frontend/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace frontend {

namespace {

constexpr std::uint32_t kEllipsis = 0x2026;
// Rounding slack when a line is held against the box's width or height.
constexpr float kSlack = 0.01f;

// A line as a run of the text's code points.
struct Span {
    std::size_t begin = 0, end = 0;
    float width = 0;
};

void Append(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text's code points, tabs as spaces and carriage returns left out, at most `limit` of them;
// `more` when the text goes on past that.
std::vector<std::uint32_t> CodePoints(std::string_view text, std::size_t limit, bool& more) {
    // A code point takes at most four bytes: decoding more than that is wasted work.
    const std::size_t bytes = std::min(text.size(), limit * 4 + 4);
    std::vector<std::uint32_t> decoded = Font::Decode(text.substr(0, bytes));
    std::vector<std::uint32_t> out;
    out.reserve(std::min(decoded.size(), limit));
    more = bytes < text.size();
    for (std::uint32_t c : decoded) {
        if (c == '\r') continue;
        if (out.size() == limit) {
            more = true;
            break;
        }
        out.push_back(c == '\t' ? ' ' : c);
    }
    return out;
}

// Greedy wrapping at spaces: as many words on a line as its width takes, a word wider than a
// line broken where it must be, each '\n' a new line. The spaces where a line breaks are dropped,
// as are those at the end of a paragraph; those that open one stay (an indent). False as soon as
// more than `limit` lines would be needed (`out` then holds the first `limit`): a box too small
// for the text ends the work early, however long the text.
bool Wrap(const std::vector<std::uint32_t>& cps, const std::vector<float>& advance, float size, float maxWidth,
          std::size_t limit, std::vector<Span>& out) {
    out.clear();
    const auto fits = [&](float width) { return maxWidth <= 0 || width <= maxWidth + kSlack; };
    const auto push = [&](const Span& s) {
        if (out.size() >= limit) return false;
        out.push_back(s);
        return true;
    };
    const std::size_t n = cps.size();
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < n && cps[end] != '\n') ++end;
        Span line{start, start, 0};
        bool hasWord = false, firstLine = true;
        for (std::size_t k = start; k < end;) {
            const std::size_t spaceStart = k;
            float spaceWidth = 0;
            for (; k < end && cps[k] == ' '; ++k) spaceWidth += advance[k] * size;
            if (k == end) break;
            const std::size_t wordStart = k;
            float wordWidth = 0;
            for (; k < end && cps[k] != ' '; ++k) wordWidth += advance[k] * size;
            if (hasWord && fits(line.width + spaceWidth + wordWidth)) {
                line.end = k;
                line.width += spaceWidth + wordWidth;
                continue;
            }
            if (hasWord) {
                if (!push(line)) return false;
                firstLine = false;
                hasWord = false;
            }
            // The word opens a line: with the paragraph's indent on its first line, if it fits.
            if (firstLine && fits(spaceWidth + wordWidth)) {
                line = {spaceStart, k, spaceWidth + wordWidth};
                hasWord = true;
                continue;
            }
            if (fits(wordWidth)) {
                line = {wordStart, k, wordWidth};
                hasWord = true;
                continue;
            }
            // Wider than a line: as much of it on each line as fits, one character at least.
            Span piece{wordStart, wordStart, 0};
            for (std::size_t j = wordStart; j < k; ++j) {
                const float a = advance[j] * size;
                if (piece.end > piece.begin && !fits(piece.width + a)) {
                    if (!push(piece)) return false;
                    piece = {j, j, 0};
                }
                piece.end = j + 1;
                piece.width += a;
            }
            line = piece;
            hasWord = true;
            firstLine = false;
        }
        if (!push(line)) return false;
        if (end == n) return true;
        start = end + 1;
    }
}

}  // namespace

TextStyle TextStyle::Of(const engine::Text& text) {
    return {text.fontSize, text.minFontSize, text.boxSize, text.alignment, text.verticalAlignment, text.lineSpacing};
}

void TextLayout::Load(const std::string& regularPath, const std::string& boldPath, std::string& warning) {
    std::string problem;
    if (!regular_.Load(regularPath, problem)) {
        warning = problem + "; texts are laid out as if every character were " +
                  std::to_string(static_cast<int>(std::lround(kApproximateAdvance * 100))) + "% of the font size wide";
        return;
    }
    if (!bold_.Load(boldPath, problem)) bold_.Load(regularPath, problem);
}

const TextLayout& TextLayout::Shared() {
    static TextLayout shared;
    static const bool loaded = [] {
        std::string warning;
        shared.Load(Font::FindDejaVu(false), Font::FindDejaVu(true), warning);
        if (!warning.empty()) std::cerr << "horror: " << warning << "\n";
        return true;
    }();
    static_cast<void>(loaded);
    return shared;
}

const Font* TextLayout::FontFor(bool bold) const {
    if (!regular_.loaded()) return nullptr;
    return bold && bold_.loaded() ? &bold_ : &regular_;
}

float TextLayout::Advance(std::uint32_t codePoint, bool bold) const {
    const Font* font = FontFor(bold);
    return font ? font->Advance(codePoint, 1) : kApproximateAdvance;
}

float TextLayout::Measure(std::string_view line, int fontSize, bool bold) const {
    float width = 0;
    for (std::uint32_t c : Font::Decode(line)) width += Advance(c, bold);
    return width * static_cast<float>(fontSize);
}

TextBlock TextLayout::Set(std::string_view text, const TextStyle& style) const {
    TextBlock block;
    block.bold = BoldFor(style.fontSize);
    const int largest = std::clamp(style.fontSize, 1, 512);
    const int smallest = style.minFontSize > 0 ? std::clamp(style.minFontSize, 1, largest) : largest;
    block.fontSize = largest;
    if (text.empty()) return block;

    bool more = false;
    const std::vector<std::uint32_t> cps = CodePoints(text, kMaxCharacters, more);
    std::vector<float> advance(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) advance[i] = Advance(cps[i], block.bold);
    block.characters = cps.size();

    const Font* font = FontFor(block.bold);
    const float ascentShare = font ? font->Ascent(1) : kApproximateAscent;
    const float descentShare = font ? font->Descent(1) : kApproximateAscent - 1;
    const float spacing = std::clamp(std::isfinite(style.lineSpacing) ? style.lineSpacing : 1.15f, 0.5f, 4.0f);
    const float maxWidth = std::isfinite(style.box.x) ? std::max(0.0f, style.box.x) : 0;
    const float maxHeight = std::isfinite(style.box.y) ? std::max(0.0f, style.box.y) : 0;
    // How many lines a box's height holds at a size: the first takes the size itself (ascent to
    // descent), each further one a line's spacing.
    const auto linesHeld = [&](float size) -> std::size_t {
        if (maxHeight <= 0) return kMaxLines;
        if (maxHeight + kSlack < size) return 0;
        const float further = std::floor((maxHeight - size + kSlack) / (size * spacing));
        return std::min<std::size_t>(kMaxLines, 1 + static_cast<std::size_t>(std::max(0.0f, further)));
    };

    std::vector<Span> spans;
    bool fitted = false;
    for (int size = largest; size >= smallest && !fitted; --size) {
        block.fontSize = size;
        const float s = static_cast<float>(size);
        fitted = Wrap(cps, advance, s, maxWidth, linesHeld(s), spans);
        // Only a single character wider than the box leaves a line too wide.
        for (const Span& line : spans)
            if (maxWidth > 0 && line.width > maxWidth + kSlack) fitted = false;
    }
    // A centred text of several lines is evened out: the narrowest width that keeps its count of
    // lines, so its last line is not a lone word under a full one.
    if (fitted && spans.size() > 1 && maxWidth > 0 && style.alignment == engine::Text::Alignment::Centre) {
        const float s = static_cast<float>(block.fontSize);
        const std::size_t count = spans.size();
        float narrow = maxWidth / static_cast<float>(count), wide = maxWidth;
        std::vector<Span> trial;
        for (int step = 0; step < 12 && wide - narrow > 1; ++step) {
            const float middle = (narrow + wide) / 2;
            const bool holds = Wrap(cps, advance, s, middle, count, trial) && trial.size() <= count &&
                               std::none_of(trial.begin(), trial.end(),
                                            [&](const Span& line) { return line.width > middle + kSlack; });
            (holds ? wide : narrow) = middle;
        }
        if (wide < maxWidth && Wrap(cps, advance, s, wide, count, trial) && trial.size() == count) spans = trial;
    }
    const float size = static_cast<float>(block.fontSize);
    block.fits = fitted && !more;
    block.cut = !block.fits;
    if (block.cut && !spans.empty()) {
        // The last line the box holds ends in an ellipsis, inside the box.
        Span& last = spans.back();
        const float ellipsis = Advance(kEllipsis, block.bold) * size;
        while (last.end > last.begin && maxWidth > 0 && last.width + ellipsis > maxWidth + kSlack) {
            --last.end;
            last.width -= advance[last.end] * size;
        }
        while (last.end > last.begin && cps[last.end - 1] == ' ') {
            --last.end;
            last.width -= advance[last.end] * size;
        }
        last.width += ellipsis;
    }

    const float lineHeight = size * spacing;
    const float ascent = ascentShare * size, descent = descentShare * size;
    const float height = spans.empty() ? 0 : ascent - descent + lineHeight * static_cast<float>(spans.size() - 1);
    float left = 0, right = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        TextLine line;
        for (std::size_t j = span.begin; j < span.end; ++j) Append(line.text, cps[j]);
        if (block.cut && i + 1 == spans.size()) Append(line.text, kEllipsis);
        line.width = span.width;
        switch (style.alignment) {
            case engine::Text::Alignment::Left: line.x = -maxWidth / 2; break;
            case engine::Text::Alignment::Right: line.x = maxWidth / 2 - line.width; break;
            case engine::Text::Alignment::Centre: line.x = -line.width / 2; break;
        }
        // From the middle of the lines; the block is moved in its box below.
        line.baseline = height / 2 - ascent - lineHeight * static_cast<float>(i);
        left = i == 0 ? line.x : std::min(left, line.x);
        right = i == 0 ? line.x + line.width : std::max(right, line.x + line.width);
        block.lines.push_back(std::move(line));
    }
    // How far into the text the lines go (the spaces they break at count as shown).
    block.shown = !block.cut ? block.characters : spans.empty() ? 0 : spans.back().end;
    block.size = {right - left, height};
    float middle = 0;
    if (maxHeight > 0 && style.verticalAlignment == engine::Text::VerticalAlignment::Top)
        middle = (maxHeight - height) / 2;
    if (maxHeight > 0 && style.verticalAlignment == engine::Text::VerticalAlignment::Bottom)
        middle = (height - maxHeight) / 2;
    block.offset = {(left + right) / 2, middle};
    for (TextLine& line : block.lines) line.x -= block.offset.x;
    return block;
}

}  // namespace frontend
