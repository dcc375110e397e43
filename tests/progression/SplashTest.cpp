/*
 * Tests the splash screen's exit: a tap plays the animation and sound, and three seconds later the
 * scene next in build order loads. The timing is checked to the frame by stepping a counted number
 * of frames after the tap. The other tests swap the surroundings, first the order of scenes around
 * the splash, then a manager with nothing attached to it.
 */
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "progression/SplashManager.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneBuilders.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;
using gametest::kFramesPerSecond;

TEST(SplashTest, TapPlaysTheExitAndLoadsTheNextSceneThreeSecondsLater) {
    Game game;
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    game.Step();
    auto* manager = game.engine.FindObjectOfType<SplashManager>();
    ASSERT_NE(manager, nullptr);
    auto* consent = manager->consentContainer->GetComponent<engine::Animator>();
    ASSERT_NE(consent, nullptr);

    game.Step(2 * kFramesPerSecond);  // nothing happens without the tap
    EXPECT_EQ(consent->TriggerCount("Animate"), 0);
    EXPECT_EQ(game.Scene(), "Splash");

    game.engine.input().QueueClick("TapButton");
    game.Step();
    EXPECT_EQ(consent->TriggerCount("Animate"), 1);
    EXPECT_FALSE(manager->tapButton->activeSelf());
    // Comparing the whole list also rules out a second sound playing alongside the exit sound.
    EXPECT_EQ(manager->audioSource->Sounding(), std::vector<std::string>{manager->audioClip->name});

    // Stops one frame short of three seconds after the click's frame, so this check and the next
    // pin the load to a single frame.
    game.Step(3 * kFramesPerSecond - 1);
    EXPECT_EQ(game.Scene(), "Splash");
    game.Step();
    EXPECT_EQ(game.Scene(), "PreLoading");
}

// A build order to register: `names` in sequence, the index that gets the real splash, and the
// scene expected after it.
struct BuildOrderCase {
    std::vector<std::string> names;
    int splashPosition;
    std::string expected;
};

class SplashBuildOrderTest : public ::testing::TestWithParam<BuildOrderCase> {};

// The splash goes on by build position, not by name.
TEST_P(SplashBuildOrderTest, GoesToTheSceneRightAfterItself) {
    const BuildOrderCase& c = GetParam();
    Game game;
    for (int i = 0; i < static_cast<int>(c.names.size()); ++i) {
        // Only this position gets the real splash builder; the others are empty scenes, since
        // nothing but their place in the order matters.
        if (i == c.splashPosition)
            game.engine.RegisterScene(c.names[i], scenes::BuildSplash);
        else
            game.engine.RegisterScene(c.names[i], [](engine::Engine&) {});
    }
    game.engine.LoadSceneNow(c.splashPosition);
    game.Step();
    game.engine.input().QueueClick("TapButton");
    EXPECT_EQ(game.StepUntilScene(c.expected, 400), 3 * kFramesPerSecond + 1);
    EXPECT_EQ(game.engine.ActiveScene().buildIndex, c.splashPosition + 1);
}

// "PreLoading" is registered in both orders but is never the right answer, so a splash that loaded
// it by name would fail. The second case also puts the splash at index 2, which rules out a fixed
// index 1.
INSTANTIATE_TEST_SUITE_P(BuildOrders, SplashBuildOrderTest,
                         ::testing::Values(BuildOrderCase{{"Intro", "Anything", "PreLoading"}, 0, "Anything"},
                                           BuildOrderCase{{"MainMenu", "PreLoading", "Intro", "Later"}, 2, "Later"}));

TEST(SplashTest, ABareSplashStillMovesOnOnceAndSaysWhatWasMissing) {
    Game game;
    // Just the component, with no container, button or sound assigned to it.
    game.engine.RegisterScene("Intro",
                              [](engine::Engine& e) { e.CreateObject("Splash").AddComponent<SplashManager>(); });
    game.engine.RegisterScene("Next", [](engine::Engine&) {});
    game.engine.LoadSceneNow(0);
    game.Step();
    auto* manager = game.engine.FindObjectOfType<SplashManager>();
    // There is no button to tap, so LoadScene is called directly, twice: the second call must be
    // turned away with the "already leaving" warning.
    manager->LoadScene();
    manager->LoadScene();

    // No extra frame here, unlike after a tap, because no queued click has to be handled first.
    EXPECT_EQ(game.StepUntilScene("Next", 400), 3 * kFramesPerSecond);
    // Further frames give a second load the chance to happen before the loads are counted.
    game.Step(300);
    EXPECT_EQ(game.LoadsOf("Next"), 1u);
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Warning, "consent container"));
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Warning, "already leaving"));
}

}  // namespace
