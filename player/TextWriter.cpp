#include "player/TextWriter.h"

#include <utility>

#include "engine/Engine.h"

namespace Quillbrook {

namespace {
// Bytes taken by the first `count` characters of UTF-8 `text` (all of it when it has fewer).
std::size_t BytesOfCharacters(const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int CharacterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void TextWriter::AddWriter(std::string TextToWrite, engine::Ref<engine::Text> TextElement, float TimeToWrite) {
    this->TextToWrite = std::move(TextToWrite);
    this->TextElement = TextElement;
    this->TimeToWrite = TimeToWrite;
    Index = 0;
}

void TextWriter::Finish() {
    TextElement.Reset();
    engine().log().Debug("DialogEnd");
}

void TextWriter::Update() {
    engine::Text* label = TextElement.Get();
    if (label == nullptr) return;
    const int length = CharacterCount(TextToWrite);
    timer -= engine().time().deltaTime;
    // Several characters in one frame when they come faster than the frames.
    while (timer < 0) {
        timer += TimeToWrite;
        ++Index;
        label->text = TextToWrite.substr(0, BytesOfCharacters(TextToWrite, Index));
        // An empty text ends at once, with an empty label.
        if (Index >= length) {
            Finish();
            return;
        }
    }
}

}  // namespace Quillbrook
