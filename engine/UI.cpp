#include "engine/UI.h"

#include "engine/GameObject.h"

namespace engine {

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    ++pressCount_;
    // A copy: a listener may rebind the button or destroy the screen it sits on.
    auto listeners = listeners_;
    Ref<Button> self(this);
    for (auto& l : listeners) {
        l();
        if (!self) break;
    }
    return true;
}

}  // namespace engine
