/*
 * Follows the PreLoading scene along its timeline, from the turning spinner through the app-open
 * moment to the fade into the main menu. Time is counted in steps of a sixtieth of a second, and
 * expectations sit on both sides of each moment, so an event one frame early or late fails. The
 * timeline runs with and without an ad manager, and its timing must be the same in both.
 */
#include <cmath>

#include "progression/Fader.h"
#include "progression/PreLoadingManager.h"
#include "scenes/GameScenes.h"
#include "services/AdsInappManager.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;
using gametest::kFramesPerSecond;

constexpr const char* kAppOpenLine = "AdsInappManager: app-open ad requested";

struct PreLoadingGame : Game {
    PreLoadingGame() {
        scenes::RegisterGameScenes(engine);
        engine.LoadSceneNow(engine.SceneIndex("PreLoading"));
        manager = engine.FindObjectOfType<PreLoadingManager>();
    }
    PreLoadingManager* manager = nullptr;
};

TEST(PreLoadingTest, SpinnerTurnsSixHundredDegreesASecondAtSixtyFrames) {
    PreLoadingGame game;
    ASSERT_NE(game.manager, nullptr);
    ASSERT_TRUE(game.manager->loadingImage);
    game.Step();
    EXPECT_EQ(game.manager->angle, 20.0f);  // 10 at start, +10 in the first frame

    // 60 frames of 10 degrees take the angle from 20 to 620. The field keeps growing past a full
    // turn, while the transform reports 620 - 360 = 260.
    game.Step(kFramesPerSecond);
    EXPECT_EQ(game.manager->angle, 620.0f);
    const engine::Vec3 euler = game.manager->loadingImage->transform.localEulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3);
    EXPECT_NEAR(euler.y, 0, 1e-3);
    EXPECT_NEAR(euler.z, std::fmod(620.0f, 360.0f), 1e-2);
}

class PreLoadingTimelineTest : public ::testing::TestWithParam<bool> {};

// 6 s: the app-open moment (skipped without an ad manager); 4 s more: the black fade to the menu.
TEST_P(PreLoadingTimelineTest, AppOpenMomentAtSixSecondsAndFadeToMainMenuAtTen) {
    const bool withAds = GetParam();
    PreLoadingGame game;
    if (withAds) {
        // The object is made by hand and also set as the instance, before the first step, so the
        // manager has it when the moment comes.
        auto& ads = game.engine.CreateObject("AdsInappManager").AddComponent<AdsInappManager>();
        AdsInappManager::instance = engine::Ref<AdsInappManager>(&ads);
    }

    // 360 steps bring no request; step 361 does, because the six seconds count from the first
    // frame.
    game.Step(6 * kFramesPerSecond);
    EXPECT_EQ(game.engine.log().Count(kAppOpenLine), 0u);
    game.Step();
    EXPECT_EQ(game.engine.log().Count(kAppOpenLine), withAds ? 1u : 0u);

    // 239 more steps leave the scene without a fader and the 240th creates it, four seconds after
    // the app-open moment.
    game.Step(4 * kFramesPerSecond - 1);
    EXPECT_EQ(game.engine.Find("Fader"), nullptr);
    game.Step();
    engine::GameObject* faderObject = game.engine.Find("Fader");
    ASSERT_NE(faderObject, nullptr);
    const Fader* fader = faderObject->GetComponent<Fader>();
    EXPECT_EQ(fader->fadeScene, "MainMenu");
    EXPECT_EQ(fader->fadeColor, engine::Color::Black());
    EXPECT_EQ(fader->fadeDamp, 1.0f);
    EXPECT_TRUE(fader->start);

    EXPECT_GT(game.StepUntilScene("MainMenu", 200), 0);
    // Counted again after the fade, so a request repeated on a later frame or in the menu would
    // show.
    EXPECT_EQ(game.engine.log().Count(kAppOpenLine), withAds ? 1u : 0u);
    EXPECT_EQ(game.Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AdManager, PreLoadingTimelineTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

}  // namespace
