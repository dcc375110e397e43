#pragma once

#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

// Runs the six levels of "MainGame 1": shows the level chosen in level select ("LevelSelected")
// and puts the player at its spawn point; on the very first play of the first level it plays the
// opening cutscene with the tutorial screen instead and hands over to the player 24 s later or at
// the skip. During play it serves the level scripts (completion, the laugh, the hint card, the
// failure when the player dies) and the pause menu.
class MainGameManager : public engine::Component {
public:
    // The manager of the running level scene. Set as soon as the component is made, so the level
    // scripts can read it when they start whatever order they start in; empty once it is gone.
    static engine::Ref<MainGameManager> instance;

    static constexpr double kCutsceneSeconds = 24;
    static constexpr double kSecondsBeforeComplete = 2;

    // One entry per level index, 0 to 5: the level's content (hidden in the scene) and the
    // player's start position and facing in it.
    std::vector<engine::ObjectRef> levels;
    std::vector<engine::ObjectRef> spawnPoints;
    engine::ObjectRef player;          // hidden until the level is set up
    engine::ObjectRef playerControls;  // hidden while a hint card is open
    engine::ObjectRef cutscene;        // the first level's opening
    engine::ObjectRef PauseContainer;
    engine::ObjectRef hintPanel;
    // Entry 0 is the laugh of the figures.
    std::vector<engine::ClipPtr> environmentSound;
    engine::Ref<engine::AudioSource> source;
    engine::ObjectRef tutorialcanvas;

    // The cutscene's skip button: the hand-over at once, and only once.
    void SkipCutscene();
    // "LEVEL COMPLETE", then 2 s later the fade to "LevelComplete". No guard: every call starts its
    // own routine and its own fade.
    void LevelComplete();
    engine::Routine Completing();
    // The fade to "LevelFailed", at once.
    void LevelFailed();
    // The laugh from the start; one still playing is cut off.
    void PlayLaughingSound();
    // The hint card's close button: the game runs again and the controls come back.
    void HideHintPanel();

    void PauseButtonClicked();
    void ResumeButtonClicked();
    void ReplayButtonClicked();
    void MainMenuButtonClicked();

    // The level index being played (0 to 5), as read at the start.
    int playingLevel() const { return playing_; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine WaitForCutscene(int token);
    void HandOver();
    // The level to play: "LevelSelected", or the first level when the store holds something that
    // is not a level.
    int LevelToPlay();
    void FadeTo(const char* scene);

    int playing_ = 0;
    // Bumped by every hand-over, so a cutscene routine that wakes after a skip does nothing.
    int cutsceneToken_ = 0;
};
