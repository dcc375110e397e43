#pragma once

#include "engine/Engine.h"

namespace scenes {

// Registers every scene of the game in build order: the splash first, the pre-loading screen
// second, then "MainMenu", "SelectLevel", "MainGame 1", "Loading", "MainGame", "LevelComplete"
// and "LevelFailed".
void RegisterGameScenes(engine::Engine& engine);

}  // namespace scenes
