#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Quillbrook {

// Types a text into a label, one character every TimeToWrite seconds of game time; idle while
// no label is set. At the end the label is let go and "DialogEnd" is logged. Characters are
// whole UTF-8 characters, never half of one.
class TextWriter : public engine::Component {
public:
    engine::Ref<engine::Text> TextElement;
    std::string TextToWrite;
    float TimeToWrite = 0;
    float timer = 0;
    int Index = 0;  // characters shown so far

    // Starts a new run from the first character; `timer` keeps its value.
    void AddWriter(std::string TextToWrite, engine::Ref<engine::Text> TextElement, float TimeToWrite);

protected:
    void Update() override;

private:
    void Finish();
};

}  // namespace Quillbrook
