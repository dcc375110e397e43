#include <gtest/gtest.h>

#include <cmath>

#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

struct Cutscene : FixedScene {
    explicit Cutscene(Layout layout = {}) : FixedScene(layout) {
        engineSound = Object("Car")->GetComponent<engine::AudioSource>();
        Step();
    }
    engine::Animation& Drive() { return *Object("CutScene")->GetComponent<engine::Animation>(); }
    engine::Animation& Fade() { return *Object("FadeImage")->GetComponent<engine::Animation>(); }
    bool HandedOver() { return gm->isCutsceneEnd; }
    // Steps until the hand-over; the frames it took.
    int StepUntilHandOver(int most) {
        for (int i = 1; i <= most; ++i) {
            Step();
            if (HandedOver()) return i;
        }
        return -1;
    }
    engine::AudioSource* engineSound = nullptr;
};

// A drive of A = 4 s and a fade of F = 1 s at 60 frames a second: the engine winds down from A,
// the fade cuts it at A + 1.5 s, the player has the controls at A + 1.5 + F + 0.2 s and the
// tutorial opens half a second later.
TEST(CutSceneManagerTest, TheFullCutsceneRunsItsTimelineAndHandsOver) {
    Cutscene game;
    EXPECT_TRUE(game.Drive().IsPlaying(CutSceneManager::kDriveClip));
    EXPECT_FLOAT_EQ(game.Drive().lastFadeLength(), 0.3f);
    EXPECT_TRUE(game.engineSound->isActiveAndEnabled());
    EXPECT_TRUE(game.engineSound->isPlaying()) << "the engine starts when its sound is switched on";
    EXPECT_FALSE(game.record->enabled()) << "no controls during the drive";

    int frames = 0;
    while (!game.cutscene->soundPitch && frames < 5 * kSecond) {
        game.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 4 * kSecond, 2) << "the wind-down starts when the drive's clip is over";
    EXPECT_FLOAT_EQ(game.engineSound->pitch, 1);
    EXPECT_FALSE(game.Shown("FadeOverlay"));
    frames = 0;
    while (game.engineSound->isActiveAndEnabled() && frames < 3 * kSecond) {
        game.Step();
        ++frames;
    }
    // 1.5 s at 60 frames a second is 90 of the 100 frames the wind-down would need.
    EXPECT_NEAR(frames, 90, 2);
    EXPECT_NEAR(game.engineSound->pitch, 0.1f, 0.025f) << "the fade cuts the engine before it is quiet";
    EXPECT_TRUE(game.Shown("FadeOverlay"));
    EXPECT_TRUE(game.Fade().IsPlaying(CutSceneManager::kFadeClip));
    EXPECT_TRUE(game.Shown("Level1")) << "CutSceneEnded comes first in the hand-over";
    EXPECT_FALSE(game.Shown("CutScene"));

    const int handOver = game.StepUntilHandOver(3 * kSecond);
    EXPECT_NEAR(handOver, 72, 2) << "the fade's 1 s and 0.2 s";
    EXPECT_TRUE(game.Shown("Player"));
    EXPECT_FALSE(game.Shown("FadeOverlay"));
    EXPECT_TRUE(game.Shown("MainCanvas"));
    EXPECT_TRUE(game.Object("MinimapBg")->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(game.Shown("MinimapMask"));
    EXPECT_FALSE(game.gm->isCutscene);
    EXPECT_TRUE(game.record->enabled());
    EXPECT_FALSE(game.Object("Camera")->activeSelf());
    EXPECT_EQ(game.Player().transform.position(), game.Object("Level1")->FindChild("SpawnPoint")->transform.position());

    game.Step(kSecond / 2 - 3);
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    game.Step(6);
    EXPECT_TRUE(game.Shown("TutorialPanel")) << "half a second after the hand-over, on a first play";
    EXPECT_EQ(game.engine.time().timeScale, 0);
}

// The engine of a device faster than 67 frames a second is quiet before the fade.
TEST(CutSceneManagerTest, AtHigherFrameRatesTheEngineFallsSilentBeforeTheFade) {
    Cutscene game;
    game.Step(4 * kSecond);
    for (int i = 0; i < 150 && game.engineSound->isActiveAndEnabled(); ++i) game.engine.Tick(1.0 / 90);
    EXPECT_FALSE(game.cutscene->soundPitch);
    EXPECT_LE(game.engineSound->pitch, 0.0f);
}

TEST(CutSceneManagerTest, ASkipDuringTheDriveGoesStraightToTheFade) {
    Cutscene game;
    game.Step(kSecond);
    game.cutscene->CutSceneSkip();
    game.cutscene->CutSceneSkip();
    EXPECT_TRUE(game.Drive().IsPlaying(CutSceneManager::kDriveClip)) << "the skip waits for the next frame";
    game.Step();
    EXPECT_EQ(game.Lines("CutSceneManager: cutscene skipped"), 1u) << "two presses in one frame act once";
    EXPECT_FALSE(game.Drive().isPlaying());
    EXPECT_FALSE(game.engineSound->isActiveAndEnabled());
    EXPECT_TRUE(game.Shown("FadeOverlay"));
    EXPECT_NEAR(game.StepUntilHandOver(3 * kSecond), 72, 2);
    // The drive's own wait was stopped with it: nothing hands over a second time.
    game.Step(6 * kSecond);
    EXPECT_EQ(game.Lines("CutSceneManager: the player has the controls"), 1u);
}

TEST(CutSceneManagerTest, WithoutTheCutsceneFlagTheCarGoesAndTheHandOverStartsAtOnce) {
    FixedScene game(Layout{.level = 2});
    game.cutscene->SetEnabled(true);
    game.Step();
    EXPECT_FALSE(game.Object("Car")->activeSelf());
    EXPECT_TRUE(game.Shown("FadeOverlay"));
    game.Step(kSecond + kSecond / 5 + 2);
    EXPECT_TRUE(game.gm->isCutsceneEnd);
}

// Once the tutorial has been gone through, the hand-over opens nothing.
TEST(CutSceneManagerTest, TheTutorialOpensOnlyOnTheFirstPlay) {
    Cutscene game;
    game.engine.store().SetInt("FirstPlay", 1);
    game.cutscene->CutSceneSkip();
    game.StepUntilHandOver(3 * kSecond);
    game.Step(kSecond);
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    EXPECT_EQ(game.engine.time().timeScale, 1);
    EXPECT_TRUE(game.record->enabled());
}

}  // namespace
