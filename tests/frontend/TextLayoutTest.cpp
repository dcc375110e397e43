// The text layout: wrapping at words, '\n', shrinking to the largest size that fits, cutting
// what cannot fit, alignment, the bound on the work, and the stand-in metrics without the font.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/Font.h"
#include "frontend/TextLayout.h"

namespace {

using frontend::TextBlock;
using frontend::TextLayout;
using frontend::TextStyle;
using Align = engine::Text::Alignment;

const TextLayout& Real() {
    const TextLayout& layout = TextLayout::Shared();
    EXPECT_FALSE(layout.approximate()) << "DejaVu Sans (fonts-dejavu-core, scripts/setup)";
    return layout;
}

TextStyle Box(float width, float height, int size = 38, int min = 0, Align align = Align::Centre) {
    TextStyle s;
    s.fontSize = size;
    s.minFontSize = min;
    s.box = {width, height};
    s.alignment = align;
    return s;
}

std::vector<std::string> Lines(const TextBlock& b) {
    std::vector<std::string> out;
    for (const auto& l : b.lines) out.push_back(l.text);
    return out;
}

std::string Joined(const TextBlock& b) {
    std::string out;
    for (const auto& l : b.lines) out += (out.empty() ? "" : " ") + l.text;
    return out;
}

// Every line inside the box, and the extent the lines' own.
void ExpectInside(const TextBlock& b, const TextStyle& s) {
    EXPECT_LE(b.size.x, s.box.x + 0.01f);
    if (s.box.y > 0) {
        EXPECT_LE(b.size.y, s.box.y + 0.01f);
    }
    for (const auto& l : b.lines) {
        EXPECT_GE(b.offset.x + l.x, -s.box.x / 2 - 0.01f) << l.text;
        EXPECT_LE(b.offset.x + l.x + l.width, s.box.x / 2 + 0.01f) << l.text;
    }
}

const std::string kNote =
    "\"The girl brought me down here. She says she only wants her mother. I followed her light past the "
    "bones and the long tunnel to the crypt.\"";

TEST(TextLayout, WrapsAtWordsInsideTheBoxAndKeepsEveryWordInOrder) {
    // Set from the left, lines are filled as far as they go; centred ones are evened out (below).
    const TextStyle style = Box(600, 400, 38, 0, Align::Left);
    const TextBlock b = Real().Set(kNote, style);
    EXPECT_TRUE(b.fits);
    EXPECT_FALSE(b.cut);
    EXPECT_EQ(b.fontSize, 38) << "room enough at the full size";
    EXPECT_GE(b.lines.size(), 4u);
    EXPECT_EQ(Joined(b), kNote);
    ExpectInside(b, style);
    EXPECT_EQ(b.shown, b.characters);
    // Greedy: the next line's first word would not have fitted on the line before.
    for (std::size_t i = 0; i + 1 < b.lines.size(); ++i) {
        const std::string next = b.lines[i + 1].text.substr(0, b.lines[i + 1].text.find(' '));
        EXPECT_GT(Real().Measure(b.lines[i].text + " " + next, 38, false), 600) << i;
    }
    // Lines a spacing apart, the block centred on the box.
    for (std::size_t i = 0; i + 1 < b.lines.size(); ++i)
        EXPECT_NEAR(b.lines[i].baseline - b.lines[i + 1].baseline, 38 * 1.15f, 0.01f);
    EXPECT_NEAR(b.offset.y, 0, 0.01f);
}

TEST(TextLayout, ANewlineStartsALineAndNoBoxKeepsTheLinesAsTheyAre) {
    const TextBlock b = Real().Set("FIRST LINE\nSECOND\n\nFOURTH, AFTER AN EMPTY ONE", TextStyle{});
    EXPECT_EQ(Lines(b), (std::vector<std::string>{"FIRST LINE", "SECOND", "", "FOURTH, AFTER AN EMPTY ONE"}));
    EXPECT_TRUE(b.fits);
    EXPECT_NEAR(b.size.x, Real().Measure("FOURTH, AFTER AN EMPTY ONE", 32, false), 0.01f);
    EXPECT_NEAR(b.size.y, 32 + 3 * 32 * 1.15f, 0.01f);
}

// From the full size down one unit at a time: the size it comes out at fits, one more does not.
TEST(TextLayout, ShrinksToTheLargestSizeThatFits) {
    for (const auto& [width, height] : {std::pair{600.0f, 200.0f}, {900.0f, 120.0f}, {400.0f, 300.0f}}) {
        SCOPED_TRACE(width);
        const TextStyle style = Box(width, height, 38, 20);
        const TextBlock b = Real().Set(kNote, style);
        ASSERT_TRUE(b.fits);
        EXPECT_LT(b.fontSize, 38);
        ExpectInside(b, style);
        EXPECT_EQ(Joined(b), kNote);
        const TextBlock larger = Real().Set(kNote, Box(width, height, b.fontSize + 1, b.fontSize + 1));
        EXPECT_FALSE(larger.fits);
    }
}

TEST(TextLayout, WhatDoesNotFitAtTheMinimumIsCutInsideTheBoxWithAnEllipsis) {
    const TextStyle style = Box(500, 100, 38, 28);
    const TextBlock b = Real().Set(kNote, style);
    EXPECT_FALSE(b.fits);
    EXPECT_TRUE(b.cut);
    EXPECT_EQ(b.fontSize, 28);
    ASSERT_EQ(b.lines.size(), 3u) << "what 100 units hold at 28";
    EXPECT_EQ(b.lines.back().text.substr(b.lines.back().text.size() - 3), "\u2026");
    ExpectInside(b, style);
    EXPECT_LT(b.shown, b.characters);
    EXPECT_EQ(b.characters, kNote.size());
}

TEST(TextLayout, AWordWiderThanTheBoxIsBrokenWhereItMust) {
    const std::string word(60, 'W');
    const TextStyle style = Box(300, 0);
    const TextBlock b = Real().Set("A " + word + " B", style);
    EXPECT_TRUE(b.fits);
    ASSERT_GE(b.lines.size(), 4u);
    EXPECT_EQ(b.lines.front().text, "A");
    EXPECT_EQ(b.lines.back().text.back(), 'B');
    std::string all;
    for (const auto& l : b.lines) all += l.text;
    EXPECT_EQ(all, "A" + word + " B");
    ExpectInside(b, style);
}

TEST(TextLayout, LinesSitLeftCentredOrRightAcrossTheBox) {
    for (const Align align : {Align::Left, Align::Centre, Align::Right}) {
        const TextStyle style = Box(800, 0, 38, 0, align);
        const TextBlock b = Real().Set(kNote, style);
        ASSERT_GE(b.lines.size(), 2u);
        for (const auto& l : b.lines) {
            const float left = b.offset.x + l.x, right = left + l.width;
            const float expected = align == Align::Left ? -400 : align == Align::Right ? 400 : 0;
            const float edge = align == Align::Left ? left : align == Align::Right ? right : (left + right) / 2;
            EXPECT_NEAR(edge, expected, 0.01f) << l.text;
        }
    }
}

// The block sits at the top, the middle or the bottom of the box's height.
TEST(TextLayout, TheLinesSitAtTheTopMiddleOrBottomOfTheBox) {
    using Vertical = engine::Text::VerticalAlignment;
    for (const auto& [vertical, expected] :
         {std::pair{Vertical::Top, 1.0f}, {Vertical::Middle, 0.0f}, {Vertical::Bottom, -1.0f}}) {
        TextStyle style = Box(600, 400);
        style.verticalAlignment = vertical;
        const TextBlock b = Real().Set(kNote, style);
        ASSERT_TRUE(b.fits);
        EXPECT_NEAR(b.offset.y, expected * (400 - b.size.y) / 2, 0.01f);
        // The lines themselves do not move against their block.
        EXPECT_NEAR(b.lines.front().baseline, Real().Set(kNote, Box(600, 400)).lines.front().baseline, 0.01f);
    }
}

// A hostile text (megabytes, one word or many) costs no more than the box holds: the wrapping
// stops once the box is full, and the layout never takes more than its limit of characters.
TEST(TextLayout, AHugeTextIsCutAtTheBoxOrTheLimitWhateverItsLength) {
    const std::string oneWord(2 << 20, 'M');
    std::string words;
    while (words.size() < (2u << 20)) words += "night ";
    for (const std::string* text : {&oneWord, static_cast<const std::string*>(&words)}) {
        const TextStyle style = Box(1200, 300, 38, 28);
        const TextBlock b = Real().Set(*text, style);
        EXPECT_FALSE(b.fits);
        EXPECT_LE(b.lines.size(), 9u);
        ExpectInside(b, style);
        EXPECT_EQ(b.characters, TextLayout::kMaxCharacters);
        // Without a box it is one line, cut at the limit.
        const TextBlock free = Real().Set(*text, TextStyle{});
        EXPECT_FALSE(free.fits);
        EXPECT_LE(free.shown, TextLayout::kMaxCharacters);
    }
    const TextBlock broken = Real().Set(std::string("\xff\xfe\xc3", 3), Box(100, 100));
    EXPECT_EQ(broken.lines.size(), 1u) << "broken bytes read as '?'";
}

TEST(TextLayout, WithoutTheFontTheStatedApproximateWidthsStand) {
    TextLayout layout;
    std::string warning;
    layout.Load("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf", warning);
    EXPECT_TRUE(layout.approximate());
    EXPECT_NE(warning.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << warning;
    EXPECT_NE(warning.find("62%"), std::string::npos) << warning;
    EXPECT_FLOAT_EQ(layout.Measure("ABCD", 50, false), 4 * 0.62f * 50);
    const TextBlock b = layout.Set("ONE TWO THREE FOUR", Box(200, 200, 20, 0, Align::Left));
    EXPECT_EQ(Lines(b), (std::vector<std::string>{"ONE TWO THREE", "FOUR"}));
    EXPECT_TRUE(b.fits);
}

// A centred text takes the narrowest width that keeps its count of lines: its lines come out even,
// never a lone word under a full line.
TEST(TextLayout, ACentredTextOfSeveralLinesIsEvenedOut) {
    TextLayout layout;
    std::string warning;
    layout.Load("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf", warning);
    EXPECT_EQ(Lines(layout.Set("ONE TWO THREE FOUR", Box(200, 200, 20))),
              (std::vector<std::string>{"ONE TWO", "THREE FOUR"}));
    const TextBlock message = Real().Set("THEY CAME OUT OF THE DARK. HOLD THEM OFF", Box(740, 130, 36, 28));
    ASSERT_EQ(message.lines.size(), 2u);
    EXPECT_LT(std::abs(message.lines[0].width - message.lines[1].width), 0.25f * message.lines[0].width);
    EXPECT_EQ(Lines(Real().Set("ONE LINE", Box(740, 130, 36, 28))), std::vector<std::string>{"ONE LINE"});
}

// What the layout measures is what the renderer draws: the advances of the atlas baked at a size.
TEST(TextLayout, MeasuresAsTheBakedAtlasAdvances) {
    for (const bool bold : {false, true}) {
        frontend::Font font;
        std::string error;
        ASSERT_TRUE(font.Load(frontend::Font::FindDejaVu(bold), error)) << error;
        for (const int px : {13, 38, 72}) {
            const std::string text = "The Visitors' Book \u2014 \"Ward 4\"\u2026";
            float drawn = 0;
            const frontend::Font::Atlas& atlas = font.AtlasFor(px);
            for (std::uint32_t c : frontend::Font::Decode(text)) drawn += font.GlyphOf(atlas, c).advance;
            EXPECT_NEAR(font.Measure(text, static_cast<float>(px)), drawn, 0.01f) << px;
            EXPECT_NEAR(font.Ascent(static_cast<float>(px)), atlas.ascent, 0.01f);
            EXPECT_NEAR(font.Ascent(1) - font.Descent(1), 1, 0.001f);
        }
    }
    EXPECT_TRUE(TextLayout::BoldFor(56));
    EXPECT_FALSE(TextLayout::BoldFor(55));
}

}  // namespace
