#pragma once

#include "engine/Component.h"
#include "progression/LeaveOnce.h"

// The level-complete screen. As it opens it unlocks the next level when the level just played
// ("LevelSelected") is the highest unlocked one ("LevelLocked"), not flushed yet, and asks for an
// interstitial and the banner. Its buttons go on to the next level, replay or return to the menu,
// each after the click sound; once one of them has started leaving, the others are ignored.
class LevelCompleteManager : public engine::Component {
public:
    // The level number counted from 1 that the replay button selects (index currentLevel - 1),
    // whatever level was just played. A value outside 1 to 6 replays the first level.
    int currentLevel = 1;

    // Flushes the store (the unlock becomes durable), selects the following level, the first after
    // the sixth (not flushed), and loads "MainGame 1" directly.
    void NextButtonClicked();
    // Selects index currentLevel - 1, flushes, and loads "MainGame 1" directly.
    void ReplayButtonClicked();
    // Fades to "MainMenu".
    void MenuButtonClicked();

protected:
    void Start() override;

private:
    LeaveOnce leave_{"LevelCompleteManager"};
};
