#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"

namespace Quillbrook {

class PlayerController;

// The keyboard pause: BackKey shows the menu panel, stops the game clock, frees the cursor and
// takes the player's input away; pressed again, it undoes all four.
class MENU : public engine::Component {
public:
    engine::ObjectRef MenuPanel;
    engine::Ref<engine::Animator> ani;  // its bool "START" is true while paused
    engine::Ref<PlayerController> Player;
    engine::KeyCode BackKey = engine::KeyCode::Escape;

protected:
    void Update() override;

private:
    // Stands in for the panel's shown state when the scene gave no panel.
    bool pausedWithoutPanel_ = false;
};

}  // namespace Quillbrook
