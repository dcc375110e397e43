// A text set in a box, as a level file's message or hint card is: six bytes choose the sizes, the
// box and the alignments, the rest is the text. The size it comes out at is within its limits, a
// block never runs past the box's height, and one that fits lies inside the box; libFuzzer's
// -timeout catches a layout whose work is not bounded by its box.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontend/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    frontend::TextStyle style;
    style.fontSize = 1 + data[0] % 96;
    style.minFontSize = data[1] % 96;
    style.box = {static_cast<float>(data[2]) * 8, static_cast<float>(data[3]) * 4};
    style.alignment = static_cast<engine::Text::Alignment>(data[4] % 3);
    style.verticalAlignment = static_cast<engine::Text::VerticalAlignment>(data[5] % 3);
    const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
    const frontend::TextBlock b = frontend::TextLayout::Shared().Set(text, style);

    const int smallest = style.minFontSize > 0 ? std::min(style.minFontSize, style.fontSize) : style.fontSize;
    if (b.fontSize > style.fontSize || b.fontSize < smallest) std::abort();
    if (b.shown > b.characters || b.fits == b.cut) std::abort();
    constexpr float kSlack = 0.05f;
    if (style.box.y > 0 && b.size.y > style.box.y + kSlack) std::abort();
    if (b.fits && style.box.x > 0)
        for (const frontend::TextLine& line : b.lines) {
            const float left = b.offset.x + line.x;
            if (left < -style.box.x / 2 - kSlack || left + line.width > style.box.x / 2 + kSlack) std::abort();
        }
    if (b.fits && style.box.y > 0 && std::abs(b.offset.y) + b.size.y / 2 > style.box.y / 2 + kSlack) std::abort();
    return 0;
}
