/*
 * Loads the level data and hands the engine one named builder per scene. The three overloads form
 * a chain: each shorter one loads what its caller left out, logs the problems and calls the next,
 * and only the longest registers anything.
 */
#include "scenes/GameScenes.h"

#include "engine/Engine.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

namespace {
std::shared_ptr<const level::FixedLevelSet> ShippedFixedLevels(engine::Engine& engine) {
    auto fixed = std::make_shared<const level::FixedLevelSet>(level::LoadFixedLevelSet(level::DefaultContentDir()));
    // Problems are only logged; a level that failed stays empty in the set and the others still
    // play.
    for (const level::Problem& p : fixed->problems) engine.log().Error("Level file: " + p.Text());
    return fixed;
}
}  // namespace

void RegisterGameScenes(engine::Engine& engine) {
    auto levels = std::make_shared<const level::LevelSet>(level::LoadLevelSet(level::DefaultContentDir()));
    for (const level::Problem& p : levels->problems) engine.log().Error("Level file: " + p.Text());
    RegisterGameScenes(engine, std::move(levels));
}

void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels) {
    // Levels count from 1, so 1 picks `levels[0]` of the fixed set.
    RegisterGameScenes(engine, std::move(levels), {ShippedFixedLevels(engine), 1});
}

void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels, FixedLevelChoice fixed) {
    // An empty set stands in for null, because the "MainGame" builder dereferences the pointer.
    if (!fixed.levels) fixed.levels = std::make_shared<const level::FixedLevelSet>();
    // The splash must stay first and the pre-loading screen right after it: the engine opens the
    // first, and the splash goes on to whatever follows it.
    engine.RegisterScene("Splash", BuildSplash);
    engine.RegisterScene("PreLoading", BuildPreLoading);
    engine.RegisterScene("MainMenu", BuildMainMenu);
    engine.RegisterScene("SelectLevel", BuildSelectLevel);
    // The lambda shares ownership, keeping the data alive until the scene is built; `levels` must
    // not be null.
    engine.RegisterScene("MainGame 1",
                         [levels = std::move(levels)](engine::Engine& e) { BuildMainGameLevels(e, *levels); });
    engine.RegisterScene("Loading", BuildLoading);
    engine.RegisterScene("MainGame",
                         [fixed](engine::Engine& e) { BuildMainGame(e, *fixed.levels, fixed.currentLevel); });
    engine.RegisterScene("LevelComplete", BuildLevelComplete);
    engine.RegisterScene("LevelFailed", BuildLevelFailed);
}

}  // namespace scenes
