#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Routine.h"

// A figure of a "MainGame 1" level, on an object named "girl" or "ghost" with a trigger volume.
// Anything that walks into it sets off the laugh ("TRIGGER"). When the player does:
// - the girl switches her box collider off, brings up the second child of her parent (what she
//   leaves behind) and vanishes;
// - the ghost vanishes, and 2 s later the second child of its parent goes too (WaitForFading).
// The figure's parent must have a second child.
class levelobjs : public engine::Component {
public:
    static constexpr double kFadingSeconds = 2;

    // Waits 2 s, then hides the second child of the figure's parent. It runs to its end although
    // the figure is hidden at once, so the level's manager carries it (the figure itself when
    // there is none).
    engine::Routine WaitForFading();

protected:
    void OnTriggerEnter(const engine::Contact& contact) override;
};
