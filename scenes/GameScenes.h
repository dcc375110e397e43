#pragma once

#include <memory>

#include "scenes/LevelData.h"

namespace engine {
class Engine;
}

namespace scenes {

// The fixed levels of "MainGame" and the one the scene plays (its `currentLevel`, from 1).
struct FixedLevelChoice {
    std::shared_ptr<const level::FixedLevelSet> levels;
    int currentLevel = 1;
};

// Registers every scene of the game in build order: the splash first, the pre-loading screen
// second, then "MainMenu", "SelectLevel", "MainGame 1", "Loading", "MainGame", "LevelComplete"
// and "LevelFailed".
// "MainGame 1" plays `levels`; "MainGame" plays `fixed`.
void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels, FixedLevelChoice fixed);
// The same with the fixed levels shipped in the content folder, "MainGame" set to level 1.
void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels);
// The same with all the levels shipped in the content folder; a level file with problems is
// logged, one error line a problem, and its level is not started.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace scenes
