/*
 * Steps two loading screens frame by frame to pin down the frame on which their load begins. For
 * LoadingManager the tests follow one asynchronous load through its shared operation: progress
 * stored there at the end of one frame becomes the bar's fill in the next. For Loading they check
 * the wait, the target scene and that the load is not repeated.
 */
#include <memory>
#include <vector>

#include "engine/UI.h"
#include "progression/Loading.h"
#include "progression/LoadingManager.h"
#include "scenes/GameScenes.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;
using gametest::kFramesPerSecond;

struct LoadingScreenGame : Game {
    LoadingScreenGame() {
        scenes::RegisterGameScenes(engine);
        engine.LoadSceneNow(engine.SceneIndex("Loading"));
        manager = engine.FindObjectOfType<LoadingManager>();
    }
    float Bar() const { return manager->loadingBar->fillAmount; }
    LoadingManager* manager = nullptr;
};

TEST(LoadingManagerTest, LoadsMainGameTwoSecondsAfterItsFirstFrameWithTheBarAtProgressOverNineTenths) {
    LoadingScreenGame game;
    ASSERT_NE(game.manager, nullptr);
    ASSERT_TRUE(game.manager->loadingBar);

    // After 120 steps the manager is waiting but has no operation yet; step 121 creates it,
    // because the two seconds count from the first frame.
    game.Step(2 * kFramesPerSecond);
    EXPECT_TRUE(game.manager->isLoading);
    EXPECT_EQ(game.manager->operation(), nullptr);
    game.Step();
    ASSERT_NE(game.manager->operation(), nullptr);
    // This shared copy keeps the operation readable after the swap to MainGame, when isDone is
    // checked.
    const std::shared_ptr<engine::AsyncOperation> op = game.manager->operation();

    // The bar shows on each frame what the loader reported at the end of the frame before.
    bool sawHalf = false;
    while (game.Scene() == "Loading") {
        const float reported = op->progress;
        game.Step();
        ASSERT_LT(game.engine.time().frameCount, 400);
        // The manager belongs to the Loading scene, so its bar must not be read once that scene
        // has gone.
        if (game.Scene() != "Loading") break;
        EXPECT_NEAR(game.Bar(), engine::Clamp01(reported / 0.9f), 1e-6);
        EXPECT_EQ(game.manager->tempFillamount, game.Bar());
        if (std::abs(reported - 0.45f) < 1e-6f) {
            EXPECT_NEAR(game.Bar(), 0.5f, 1e-6);
            sawHalf = true;
        }
    }
    EXPECT_TRUE(sawHalf);
    EXPECT_EQ(game.Scene(), "MainGame");
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(game.SceneLoads(), 2u);
}

TEST(LoadingManagerTest, FillsTheBarWithProgressOverNineTenthsClamped) {
    LoadingScreenGame game;
    game.Step(2 * kFramesPerSecond + 1);
    ASSERT_NE(game.manager->operation(), nullptr);
    // Held back, the scene does not swap in and the bar can be read at any progress.
    game.manager->operation()->allowSceneActivation = false;

    struct Case {
        float progress;
        float bar;
    };
    // 0.3 / 0.9 gives a third, while 0.95 / 0.9 is about 1.06 and is clamped to a full bar.
    for (Case c : std::vector<Case>{{0, 0}, {0.3f, 1.0f / 3}, {0.45f, 0.5f}, {0.9f, 1}, {0.95f, 1}, {1, 1}}) {
        game.manager->operation()->progress = c.progress;
        game.Step();
        EXPECT_NEAR(game.Bar(), c.bar, 1e-6) << "progress " << c.progress;
    }

    game.manager->operation()->allowSceneActivation = true;
    EXPECT_GT(game.StepUntilScene("MainGame", 60), 0);
}

TEST(LoadingTest, LoadsMainGame1ThreeSecondsAfterItsFirstFrame) {
    Game game;
    game.engine.RegisterScene("Loading", [](engine::Engine& e) { e.CreateObject("Loading").AddComponent<Loading>(); });
    game.engine.RegisterScene("MainGame 1", [](engine::Engine&) {});
    game.engine.LoadSceneNow(0);

    game.Step(3 * kFramesPerSecond);
    EXPECT_EQ(game.Scene(), "Loading");
    game.Step();
    EXPECT_EQ(game.Scene(), "MainGame 1");
    // Five more seconds show that the load is not asked for again: the count stays at two, Loading
    // and MainGame 1.
    game.Step(300);
    EXPECT_EQ(game.SceneLoads(), 2u);
}

}  // namespace
