#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

// The player-state record of the fixed levels, on the object named "GameManager": the player
// object and the torch flag the enemies read, and the look of the light toggle.
class FPSController : public engine::Component {
public:
    static constexpr const char* kObjectName = "GameManager";

    engine::ObjectRef fpsPlayer;
    // True from the level's start; nothing clears it.
    bool isTorch = false;
    // Set by the death camera when the main camera enters its volume.
    bool onceDied = false;
    // The on-screen light toggle; it carries an Image.
    engine::ObjectRef lightToggle;
    // Sprites of the toggle; the second one is shown from the start.
    std::vector<std::string> toggleImages;

    // The FPSController on the active object named "GameManager", or null.
    static FPSController* Find(engine::Engine& engine);

protected:
    void Start() override;
};
