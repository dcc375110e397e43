#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

// Screens whose content comes later: for now each is its frame, a title and a background, so the
// scene chain can be walked end to end.
namespace scenes {

namespace {
const ScreenLook kSelectLevelLook{"SELECT LEVEL", {0.9f, 0.85f, 0.8f, 1}, {0.05f, 0.04f, 0.06f, 1}};
const ScreenLook kMainGameLevelsLook{"NIGHT WALK", {0.6f, 0.7f, 0.6f, 1}, {0.01f, 0.03f, 0.02f, 1}};
const ScreenLook kMainGameLook{"THE HOUSE", {0.6f, 0.6f, 0.7f, 1}, {0.02f, 0.02f, 0.04f, 1}};
const ScreenLook kLevelCompleteLook{"LEVEL COMPLETE", {0.2f, 0.85f, 0.3f, 1}, {0.02f, 0.06f, 0.03f, 1}};
const ScreenLook kLevelFailedLook{"LEVEL FAILED", {0.9f, 0.1f, 0.1f, 1}, {0.08f, 0.01f, 0.01f, 1}};
}  // namespace

void BuildSelectLevel(engine::Engine& engine) { BuildScreenFrame(engine, kSelectLevelLook); }

void BuildMainGameLevels(engine::Engine& engine) { BuildScreenFrame(engine, kMainGameLevelsLook); }

void BuildMainGame(engine::Engine& engine) { BuildScreenFrame(engine, kMainGameLook); }

void BuildLevelComplete(engine::Engine& engine) { BuildScreenFrame(engine, kLevelCompleteLook); }

void BuildLevelFailed(engine::Engine& engine) { BuildScreenFrame(engine, kLevelFailedLook); }

}  // namespace scenes
