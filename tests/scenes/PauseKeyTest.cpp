#include <gtest/gtest.h>

#include <string>

#include "engine/Input.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using shelltest::ShellGame;
namespace ml = scenes::mainlevels;
namespace fl = scenes::fixedlevels;
constexpr int kSecond = gametest::kFramesPerSecond;

void Escape(ShellGame& game) {
    game.engine.input().QueueKeyDown(engine::KeyCode::Escape);
    game.Step();
    game.engine.input().QueueKeyUp(engine::KeyCode::Escape);
    game.Step();
}

struct Scene {
    const char* label;
    const char* name;
    int fixedLevel;  // the level "MainGame" plays: the second, which has no opening
    const char* pauseContainer;
    const char* otherPanel;  // a panel that stops the game by itself
};

class EscapeInEveryLevelScene : public ::testing::TestWithParam<Scene> {};

// Escape pauses and resumes through the scene's own buttons, frees the cursor for the panel and
// takes it back; while another panel stops the game it does nothing.
TEST_P(EscapeInEveryLevelScene, PausesResumesAndLeavesOtherPanelsAlone) {
    const Scene scene = GetParam();
    ShellGame game(shelltest::kMidnight, scene.fixedLevel);
    game.engine.store().SetInt("FirstTime", 1);
    game.engine.store().SetInt("FirstPlay", 1);
    game.engine.store().SetInt("LevelSelected", 1);
    game.Reopen(scene.name);
    game.Step(kSecond);
    engine::Input& input = game.engine.input();
    EXPECT_TRUE(input.cursorLocked) << "play keeps the cursor";

    Escape(game);
    EXPECT_TRUE(game.Shown(scene.pauseContainer));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    EXPECT_FALSE(input.cursorLocked) << "the panel's buttons need the cursor";
    EXPECT_EQ(game.engine.log().Count("Click"), 0u) << "the key presses the button, not a click by name";

    Escape(game);
    EXPECT_FALSE(game.Shown(scene.pauseContainer));
    EXPECT_EQ(game.engine.time().timeScale, 1);
    EXPECT_TRUE(input.cursorLocked);

    engine::GameObject* other = game.Object(scene.otherPanel);
    ASSERT_NE(other, nullptr);
    other->SetActive(true);
    game.Step();
    EXPECT_FALSE(input.cursorLocked);
    Escape(game);
    EXPECT_FALSE(game.Shown(scene.pauseContainer)) << "no pause over " << scene.otherPanel;
    other->SetActive(false);
    game.Step();
    EXPECT_TRUE(input.cursorLocked);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, EscapeInEveryLevelScene,
    ::testing::Values(Scene{"CutsceneLevels", ml::kSceneName, 1, ml::kPauseContainerName, ml::kHintPanelName},
                      Scene{"FixedLevels", fl::kSceneName, 2, fl::kPauseContainerName, fl::kTutorialPanelName}),
    [](const auto& info) { return std::string(info.param.label); });

// Before the fixed level's opening hands over there is no pause button on screen: Escape waits.
TEST(EscapeInTheOpening, DoesNothingUntilThePauseButtonIsUp) {
    ShellGame game;
    game.Reopen(fl::kSceneName);
    game.Step(kSecond);
    Escape(game);
    EXPECT_FALSE(game.Shown(fl::kPauseContainerName));
    EXPECT_EQ(game.engine.time().timeScale, 1);
}

}  // namespace
