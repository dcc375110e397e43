#pragma once

#include "scenes/LevelData.h"

namespace engine {
class Engine;
}

// One builder per scene of the game; GameScenes.cpp registers them in build order.
namespace scenes {

void BuildSplash(engine::Engine& engine);
void BuildPreLoading(engine::Engine& engine);
void BuildMainMenu(engine::Engine& engine);
void BuildSelectLevel(engine::Engine& engine);
// "MainGame 1": the six cutscene-levels, from their files.
void BuildMainGameLevels(engine::Engine& engine, const level::LevelSet& levels);
void BuildLoading(engine::Engine& engine);
// "MainGame": the fixed levels, set to play `currentLevel` (from 1).
void BuildMainGame(engine::Engine& engine, const level::FixedLevelSet& levels, int currentLevel);
void BuildLevelComplete(engine::Engine& engine);
void BuildLevelFailed(engine::Engine& engine);

}  // namespace scenes
