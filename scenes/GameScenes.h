#pragma once

#include <memory>

#include "engine/Engine.h"
#include "scenes/LevelData.h"

namespace scenes {

// Registers every scene of the game in build order: the splash first, the pre-loading screen
// second, then "MainMenu", "SelectLevel", "MainGame 1", "Loading", "MainGame", "LevelComplete"
// and "LevelFailed".
// "MainGame 1" plays `levels`.
void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels);
// The same with the levels shipped in the content folder; a level file with problems is
// logged, one error line a problem, and its level is not started.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace scenes
