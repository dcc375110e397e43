#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "progression/LeaveOnce.h"

// Level select: opens the unlocked levels when the scene starts and starts the chosen one.
//
// Every level starts locked in the scene (lock icon shown, label hidden, button not
// interactable); the unlock check opens levels 0 to "LevelLocked", never past the last entry of
// either list. The first level always opens, whatever the store says.
class SelectLevelManager : public engine::Component {
public:
    std::vector<engine::ObjectRef> levelLocks;  // one lock icon per level, index = level index
    std::vector<engine::ObjectRef> levelText;   // one label per level; its parent carries the button

    // A level button: the level sound, "LevelSelected" = `levelNum` (not flushed), the fade to
    // "MainGame 1". It does not test the lock (a locked button cannot be pressed), but an index
    // outside the six levels is refused, and so is every press once the screen is leaving.
    void SelectLevelClicked(int levelNum);
    // Back: the click sound and the fade to "MainMenu".
    void BackButtonPressed();

protected:
    void Start() override;

private:
    void OpenLevel(std::size_t index);
    // True, with a warning, when the screen is already on its way out.

    LeaveOnce leave_{"SelectLevelManager"};
};
