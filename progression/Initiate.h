#pragma once

#include <string>

#include "engine/Math.h"

// Starts colour fades between scenes. No state: every call makes its own overlay.
class Initiate {
public:
    Initiate() = delete;

    // Creates an object named "Fader" in the current scene with a running Fader that fades to the
    // scene named `scene` in `col` at speed `damp`. Returns at once; the load happens once the
    // screen is covered. Two calls make two independent overlays, each loading its scene.
    // Works on the engine running the current frame.
    //
    // A scene that is not in the build order would leave the screen covered for good, so such a
    // fade is refused with an error line and the current screen stays usable. A damp that is not a
    // positive number would never finish; it is logged and replaced by 1.
    static void Fade(const std::string& scene, engine::Color col, float damp);
};
