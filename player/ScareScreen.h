#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// What the player's scare clock (Quillbrook::PlayerController) fires. The level's full-screen
// scare is one: the player reaches it through here without depending on the level.
class ScareScreen : public engine::Component {
public:
    // The scare the clock fires: the one that started last in the scene; empty once it is gone.
    // The scare keeps it up to date.
    static engine::Ref<ScareScreen> current;

    // Shows the scare now.
    virtual void StartJumpScare() = 0;
};
