#pragma once

#include "engine/Component.h"
#include "progression/LeaveOnce.h"

// The level-failed screen. As it opens it asks for an interstitial and the banner; it never
// changes the store. Its buttons replay the same level, return to the menu or open the more-games
// link, each after the click sound; once replay or menu has started leaving, both are ignored.
class LevelFailedManager : public engine::Component {
public:
    // Loads "MainGame 1" directly; "LevelSelected" stays, so the same level is played again.
    void ReplayClicked();
    // Loads "MainMenu" directly.
    void MenuClicked();
    // Opens the more-games link; the screen stays.
    void MoreGamesClicked();

protected:
    void Start() override;

private:
    LeaveOnce leave_{"LevelFailedManager"};
};
