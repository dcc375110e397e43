/*
 * Both buttons pass through one shared leave guard and end by asking for a fade; completing first
 * goes through a coroutine for its wait.
 */
#include "progression/LevelEndShortcut.h"

#include <string>

#include "engine/Engine.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"

namespace {
constexpr const char* kCompleteScene = "LevelComplete";
constexpr const char* kFailedScene = "LevelFailed";
// As long as the level manager lets the last checkpoint be enjoyed before the fade.
constexpr double kSecondsBeforeComplete = 2;
constexpr float kFadeDamp = 1;
}  // namespace

void LevelEndShortcut::Start() {
    engine().log().Info("LevelEndShortcut: playing level index " +
                        std::to_string(engine().store().GetInt(progress::kLevelSelected)));
}

void LevelEndShortcut::CompleteLevelPressed() {
    // The guard is taken before the wait starts, so a fail press during those 2 s is ignored and
    // cannot start a second fade to another scene.
    if (!leave_.Begin(engine(), "complete")) return;
    StartCoroutine(WaitForLevelComplete());
}

engine::Routine LevelEndShortcut::WaitForLevelComplete() {
    co_await engine::WaitForSeconds{kSecondsBeforeComplete};
    Initiate::Fade(kCompleteScene, engine::Color::Black(), kFadeDamp);
}

void LevelEndShortcut::FailLevelPressed() {
    if (!leave_.Begin(engine(), "fail")) return;
    Initiate::Fade(kFailedScene, engine::Color::Black(), kFadeDamp);
}
