#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The in-level screens of the fixed levels ("MainGame"): the pause button and the pause screen's
// buttons, and the first-play tutorial, a panel of pages stepped through with a next button once
// per installation ("FirstPlay"). It sits on the object named "GameManager" and uses the
// GameManager's minimap objects and the FPSController beside it.
class MainGameUIManager : public engine::Component {
public:
    engine::ObjectRef PauseContainer;
    // Its children are the pages, in order; page 0 shows when the panel opens, the rest are hidden.
    engine::ObjectRef TutorialPanel;
    // The page on show.
    int next = 0;

    // Click sound, the pause screen up, the minimap hidden, time stopped, an interstitial asked for.
    void PauseButtonClicked();
    void ResumeButtonClicked();
    // Both leave the level with the time scale back at 1: replay through "Loading", the menu.
    void ReplayButtonClicked();
    void MainMenuButtonClicked();
    // The next page, or after the last one the tutorial closed for good ("FirstPlay" = 1, saved at
    // once) and the game running again. The click sound plays last.
    void TutorialNextButtonPressed();
    // Opens the tutorial (controls off, time stopped) while "FirstPlay" is 0; otherwise nothing.
    void ShowTutorialOnFirst();

private:
    void FadeTo(const char* scene);
    void ShowMinimap(bool shown);
};
