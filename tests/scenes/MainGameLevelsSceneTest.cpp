#include <gtest/gtest.h>

#include <string>

#include "engine/CharacterController.h"
#include "level/Jumpscare.h"
#include "level/MainGameManager.h"
#include "scenes/LevelBuilder.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using shelltest::ShellGame;
constexpr int kSecond = gametest::kFramesPerSecond;

struct LevelsGame : ShellGame {
    explicit LevelsGame(int level, bool tutorialSeen) {
        engine.store().SetInt("LevelSelected", level);
        if (tutorialSeen) engine.store().SetInt("FirstTime", 1);
        engine.LoadSceneNow(engine.SceneIndex(scenes::mainlevels::kSceneName));
        Step();
    }
    engine::GameObject& Player() { return *Object(scenes::rig::kBodyName); }
};

TEST(MainGameLevelsSceneTest, TheFirstPlayRunsTheCarDriveAndHandsOverOnTheRoad) {
    LevelsGame game(0, false);
    EXPECT_TRUE(game.Shown(scenes::level::kCutsceneName));
    EXPECT_TRUE(game.Shown(scenes::mainlevels::kTutorialCanvasName));
    EXPECT_FALSE(game.Shown(scenes::rig::kBodyName));
    game.Step(24 * kSecond);
    EXPECT_EQ(game.engine.log().Count("Car"), 2u) << "through ForGhost and ForGirl";
    EXPECT_FALSE(game.Shown(scenes::level::kCutsceneName));
    EXPECT_TRUE(game.Shown("Level1"));
    EXPECT_TRUE(game.Shown(scenes::rig::kBodyName));
    game.Step(kSecond);
    auto* controller = game.Player().GetComponent<engine::CharacterController>();
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(game.Player().transform.position().y, scenes::rig::kBodyHeight / 2, 0.05f);
    EXPECT_EQ(game.Errors(), 0u);
}

struct LevelCase {
    int level;
};
class EveryLevelTest : public ::testing::TestWithParam<int> {};

// Every level starts with its first checkpoint up, the player standing on its ground, and the
// scare clock set.
TEST_P(EveryLevelTest, StartsOnItsGroundWithItsFirstCheckpointUp) {
    LevelsGame game(GetParam(), true);
    game.Step(2 * kSecond);
    const std::string root = "Level" + std::to_string(GetParam() + 1);
    EXPECT_TRUE(game.Shown(root));
    for (int i = 0; i < 6; ++i)
        if (i != GetParam()) {
            EXPECT_FALSE(game.Shown("Level" + std::to_string(i + 1)));
        }
    EXPECT_TRUE(game.Player().GetComponent<engine::CharacterController>()->isGrounded());
    const engine::GameObject* up = game.engine.FindWithTag("Checkpoint");
    if (up == nullptr) up = game.engine.FindWithTag("FinalCheckpoint");
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(Jumpscare::instance) << "every level has its jumpscare";
    EXPECT_EQ(game.Errors(), 0u);
    EXPECT_EQ(game.Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelTest, ::testing::Range(0, 6));

}  // namespace
