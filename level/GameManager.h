#pragma once

#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Engine;
}

// Runs the fixed levels of "MainGame": the scene is set to one level (`currentLevel`, from 1).
// At creation it switches that level's content on, opens level 1 with the car's cutscene (the
// CutSceneManager beside it does the rest), counts the level's enemies; when the scene starts it
// puts the player at the level's spawn point and finds its checkpoints. It keeps the kill count
// and the attack timer that makes every monster charge, and ends the level with a fade to
// "LevelComplete" or "LevelFailed". It never reads or writes the progress store.
//
// It sits on the object named "GameManager", beside FPSController, CutSceneManager and
// MainGameUIManager. Under `Levels` the scene gives: child 0 "CutScene"; child n "Level" + n
// with the children "SpawnPoint" and "Checkpoints". "CutScene", "Level" + n and "SpawnPoint"
// are looked up by name; the checkpoints by position (child `currentLevel`); both must find the
// same level.
class GameManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "GameManager";
    static constexpr int kTargetFrameRate = 60;
    // Seconds on the attack timer when the scene starts; it is never set again.
    static constexpr float kAttackTimerSeconds = 15;
    static constexpr double kSecondsBeforeComplete = 2;

    // The sounds the monsters play on the player.
    struct DifferentSounds {
        // The player's hurt sounds; a monster picks one at random at the end of each attack.
        std::vector<engine::ClipPtr> playerHurtFX;
    };
    struct AccessSounds {
        DifferentSounds manageSounds;
    };
    AccessSounds accessSounds;

    // Taken at creation from the FPSController on the same object.
    engine::ObjectRef fpsPlayer;
    // The level this scene plays, from 1. Level 1 opens with the cutscene.
    int currentLevel = 1;
    engine::ObjectRef Levels;
    // The current level's "Checkpoints", found when the scene starts.
    engine::ObjectRef checkpoints;
    // True while the opening cutscene of level 1 plays; cleared at the hand-over.
    bool isCutscene = false;
    bool isCutsceneEnd = false;
    // The minimap's background (its Image is switched on when the player takes control) and its
    // mask (shown then).
    engine::ObjectRef MinimapBg;
    engine::ObjectRef MinimapMask;
    // One entry per level, index currentLevel - 1: the children of an entry are that level's
    // enemies.
    std::vector<engine::ObjectRef> Enemies;
    // Children of the current level's Enemies entry, counted at creation.
    int noOfEnemies = 0;
    // Every enemy death adds 1. Level 1 starts at 1: it needs one kill fewer than it has enemies.
    int enemiesKilled = 0;
    // One entry per level: what comes up at the end of the level (only level 1 uses its entry).
    std::vector<engine::ObjectRef> lvlobjs;
    // Set by the first enemy death, which also starts the attack timer.
    bool deathOnce = false;
    bool timerStarted = false;
    // Set when the attack timer runs out; the monsters read it and clear it.
    bool timerEndAttack = false;
    int secs = 0;
    float timer = 0;

    // The cutscene is over: hides "CutScene", shows "Level1", puts the player at its
    // "SpawnPoint". Calling it again changes nothing.
    void CutSceneEnded();
    // "LEVEL COMPLETE", 2 s, the fade to "LevelComplete": a routine for the caller to run (it
    // belongs to whoever starts it).
    engine::Routine LevelComplete();
    // The fade to "LevelFailed", at once.
    void LevelFailed();
    // Starts the attack timer. It counts down what is left of its 15 s: the first start runs out
    // about 14 s later, any later start on the next frame.
    void TimerForAttacking();

    // The GameManager on the active object named "GameManager", or null.
    static GameManager* Find(engine::Engine& engine);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::GameObject* LevelRoot(int level) const;
    void MovePlayerTo(engine::GameObject* level) const;
};
