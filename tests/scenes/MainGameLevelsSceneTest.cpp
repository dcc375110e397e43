/*
 * Plays the "MainGame 1" scene headlessly, frame by frame, and checks what a level looks like once
 * it runs. The level is chosen through the store, so "LevelSelected" and "FirstTime" have to be
 * written before LoadSceneNow builds the scene, and a frame is stepped before anything is read.
 * The tests then look up objects by name and count log lines. Level indexes start at 0, while
 * object names and log texts count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include <memory>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Lighting.h"
#include "engine/Renderer.h"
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
    // Without `tutorialSeen` the "FirstTime" key is left unset, and that absence is what makes
    // level 0 open with the car drive and the tutorial.
    explicit LevelsGame(int level, bool tutorialSeen) {
        engine.store().SetInt("LevelSelected", level);
        if (tutorialSeen) engine.store().SetInt("FirstTime", 1);
        engine.LoadSceneNow(engine.SceneIndex(scenes::mainlevels::kSceneName));
        Step();
    }
    // Dereferences the lookup, so call it only where the level was really built with a player.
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
    // The body has just been switched on; the extra second lets the controller settle before its
    // ground contact is read.
    game.Step(kSecond);
    auto* controller = game.Player().GetComponent<engine::CharacterController>();
    EXPECT_TRUE(controller->isGrounded());
    // The position is the body's centre, so feet on ground at height 0 put it at half the body
    // height.
    EXPECT_NEAR(game.Player().transform.position().y, scenes::rig::kBodyHeight / 2, 0.05f);
    EXPECT_EQ(game.Errors(), 0u);
}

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
    // A level whose first checkpoint is also its last has no "Checkpoint" up, only a
    // "FinalCheckpoint", hence the second lookup.
    const engine::GameObject* up = game.engine.FindWithTag("Checkpoint");
    if (up == nullptr) up = game.engine.FindWithTag("FinalCheckpoint");
    ASSERT_NE(up, nullptr);
    // Marked by a column of light over the ground and a green lamp at its foot; the column is a
    // glow with no body, so it hides nothing and stops nothing.
    const engine::GameObject* column = up->FindChild(scenes::level::kMarkerName);
    ASSERT_NE(column, nullptr);
    const auto* look = column->GetComponent<engine::Renderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->glow);
    EXPECT_EQ(column->GetComponent<engine::Collider>(), nullptr);
    // Both positions are centres, so half the height is taken off to reach the lower edge. A
    // checkpoint box 2 high centred at y = 1 has its ground at 0, and the column's foot must then
    // lie strictly between 0 and 0.1.
    const float foot = column->transform.position().y - look->size.y / 2;
    const float ground = up->transform.position().y - up->GetComponent<engine::BoxCollider>()->size.y / 2;
    EXPECT_GT(foot, ground);
    EXPECT_LT(foot, ground + 0.1f);
    const engine::GameObject* lamp = up->FindChild(scenes::level::kMarkerLampName);
    ASSERT_NE(lamp, nullptr);
    const auto* light = lamp->GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_GT(light->color.g, 2 * light->color.r);
    EXPECT_TRUE(Jumpscare::instance) << "every level has its jumpscare";
    EXPECT_EQ(game.Errors(), 0u);
    EXPECT_EQ(game.Warnings(), 0u);
}

// The range's end is exclusive: indexes 0 to 5, the same six levels the loop over the other roots
// goes through.
INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelTest, ::testing::Range(0, 6));

}  // namespace

namespace {

TEST(MainGameLevelsSceneTest, ThePauseMenuAndItsButtonsAnswerInTheLevel) {
    LevelsGame game(0, true);
    game.Click(scenes::mainlevels::kPauseButtonName);
    EXPECT_TRUE(game.Shown(scenes::mainlevels::kPauseContainerName));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    game.Click(scenes::mainlevels::kResumeButtonName);
    EXPECT_FALSE(game.Shown(scenes::mainlevels::kPauseContainerName));
    EXPECT_EQ(game.engine.time().timeScale, 1);
    // Paused again on purpose: the way to the main menu has to work while the time scale is 0.
    game.Click(scenes::mainlevels::kPauseButtonName);
    game.Click(scenes::mainlevels::kMainMenuButtonName);
    EXPECT_GT(game.StepUntilScene("MainMenu", 10 * kSecond), 0);
}

// A level whose file has problems is not started: the others play, and choosing it shows the way
// back instead.
TEST(MainGameLevelsSceneTest, ALevelThatCouldNotBeLoadedIsNotStarted) {
    auto levels =
        std::make_shared<scenes::level::LevelSet>(scenes::level::LoadLevelSet(scenes::level::DefaultContentDir()));
    // Empties index 1 only, which the log reports as level 2; the set must be changed before it is
    // registered.
    levels->levels[1].reset();
    gametest::Game game;
    scenes::RegisterGameScenes(game.engine, levels);
    game.engine.store().SetInt("LevelSelected", 1);
    game.engine.LoadSceneNow(game.engine.SceneIndex(scenes::mainlevels::kSceneName));
    game.Step();
    EXPECT_EQ(game.engine.Find(scenes::rig::kBodyName), nullptr);
    EXPECT_EQ(game.engine.log().Count("MainGame 1: level 2 could not be loaded"), 1u);
    // The click is only queued here; the frames stepped while waiting for the scene deliver it.
    game.engine.input().QueueClick(scenes::mainlevels::kUnavailableBackButton);
    EXPECT_GT(game.StepUntilScene("SelectLevel", 10 * kSecond), 0);

    // Same engine and same set with its gap: index 2 is loaded afresh, showing that one missing
    // level does not block the next.
    game.engine.store().SetInt("LevelSelected", 2);
    game.engine.LoadSceneNow(game.engine.SceneIndex(scenes::mainlevels::kSceneName));
    game.Step();
    EXPECT_NE(game.engine.Find(scenes::rig::kBodyName), nullptr) << "the other levels play";
}

}  // namespace
