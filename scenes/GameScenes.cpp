#include "scenes/GameScenes.h"

#include "scenes/SceneBuilders.h"

namespace scenes {

void RegisterGameScenes(engine::Engine& engine) {
    auto levels = std::make_shared<const level::LevelSet>(level::LoadLevelSet(level::DefaultContentDir()));
    for (const level::Problem& p : levels->problems) engine.log().Error("Level file: " + p.Text());
    RegisterGameScenes(engine, std::move(levels));
}

void RegisterGameScenes(engine::Engine& engine, std::shared_ptr<const level::LevelSet> levels) {
    // The splash must stay first and the pre-loading screen right after it: the engine opens the
    // first, and the splash goes on to whatever follows it.
    engine.RegisterScene("Splash", BuildSplash);
    engine.RegisterScene("PreLoading", BuildPreLoading);
    engine.RegisterScene("MainMenu", BuildMainMenu);
    engine.RegisterScene("SelectLevel", BuildSelectLevel);
    engine.RegisterScene("MainGame 1", [levels](engine::Engine& e) { BuildMainGameLevels(e, *levels); });
    engine.RegisterScene("Loading", BuildLoading);
    engine.RegisterScene("MainGame", BuildMainGame);
    engine.RegisterScene("LevelComplete", BuildLevelComplete);
    engine.RegisterScene("LevelFailed", BuildLevelFailed);
}

}  // namespace scenes
