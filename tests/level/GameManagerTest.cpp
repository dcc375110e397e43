/*
 * Tests GameManager on the fixed scene: how a level opens with and without the cutscene, the
 * attack timer, the hand-over after the cutscene, and failing a level. Some results are checked
 * right after loading, others only after a Step, and that difference is part of what the tests
 * fix. Frame counts stand for game time, so the waits do not depend on how fast the machine is.
 */
#include <gtest/gtest.h>

#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

TEST(GameManagerTest, LevelOneOpensWithTheCutsceneAndCountsOneKillAlready) {
    FixedScene game(Layout{.level = 1, .monsters = 3});
    EXPECT_EQ(game.engine.time().targetFrameRate, 60);
    EXPECT_EQ(game.gm->noOfEnemies, 3);
    EXPECT_EQ(game.gm->enemiesKilled, 1) << "level 1 needs one kill fewer than it has enemies";
    EXPECT_TRUE(game.gm->isCutscene);
    EXPECT_TRUE(game.cutscene->enabled());
    EXPECT_TRUE(game.Shown("CutScene"));
    EXPECT_FALSE(game.Shown("Level1")) << "until the cutscene hands over";
    EXPECT_FALSE(game.Shown("Player"));
    // Asks for the object's own flag, because Shown would be false in any case while Level1 is
    // hidden.
    EXPECT_FALSE(game.Object("Ending1")->activeSelf()) << "level 1's ending waits for the final checkpoint";
    game.Step();
    EXPECT_EQ(game.gm->checkpoints.Get(), game.Object("Level1")->FindChild("Checkpoints"));
    EXPECT_EQ(game.Lines("GameManager: no ad manager; HideBanner skipped"), 1u);
}

TEST(GameManagerTest, LevelThreeShowsItsContentAtOnceAndPutsThePlayerAtItsSpawnPoint) {
    FixedScene game(Layout{.level = 3, .monsters = 2});
    EXPECT_FALSE(game.gm->isCutscene);
    EXPECT_FALSE(game.cutscene->enabled());
    EXPECT_TRUE(game.Shown("Level3"));
    EXPECT_TRUE(game.Shown("Player"));
    EXPECT_TRUE(game.Object("MinimapBg")->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(game.Shown("MinimapMask"));
    EXPECT_EQ(game.gm->enemiesKilled, 0);
    EXPECT_EQ(game.gm->noOfEnemies, 2);
    game.Step();
    // Level 3's spawn point is at (30, 1, 0), while levels 1 and 2 have theirs at x = 10 and 20.
    const engine::Vec3 spawn = game.Object("Level3")->FindChild("SpawnPoint")->transform.position();
    EXPECT_EQ(game.Player().transform.position(), spawn);
    EXPECT_NEAR(game.Player().transform.eulerAngles().y, 30, 1e-3) << "position only; the facing stays";
    EXPECT_EQ(game.gm->checkpoints.Get(), game.Object("Level3")->FindChild("Checkpoints"));
    // Five seconds outlast the 4 s drive, so a cutscene started by mistake would have had time to
    // show its effects.
    game.Step(5 * kSecond);
    EXPECT_TRUE(game.Object("Car")->activeSelf()) << "the cutscene manager never starts, so nothing hides the car";
    EXPECT_FALSE(game.Shown("CutScene"));
    EXPECT_FALSE(game.Shown("Level1"));
}

// The timer holds 15 s and runs out on the first frame with less than one second left; it is
// never wound up again, so a second start runs out at once.
TEST(GameManagerTest, TheAttackTimerRunsOutFourteenSecondsAfterItsFirstStartAndAtOnceAfterThat) {
    FixedScene game(Layout{.level = 2});
    game.Step(kSecond);
    game.gm->TimerForAttacking();
    int frames = 0;
    float before = game.gm->timer;
    // The limit of 20 s keeps a timer that never runs out from hanging the test; the ASSERT below
    // then reports it.
    while (!game.gm->timerEndAttack && frames < 20 * kSecond) {
        before = game.gm->timer;
        game.Step();
        ++frames;
    }
    ASSERT_TRUE(game.gm->timerEndAttack);
    EXPECT_FALSE(game.gm->timerStarted);
    // The value before the last frame and the one after it together pin the end to the very frame
    // that crosses 1 s.
    EXPECT_GE(before, 1.0f);
    EXPECT_LT(game.gm->timer, 1.0f);
    EXPECT_EQ(game.gm->secs, 0);
    // From 15 s down to 1 s is 14 s, or 840 frames; one frame either way allows for rounding in
    // the summed frame times.
    EXPECT_NEAR(frames, 14 * kSecond, 1);

    // Cleared by hand so that the second run-out can be seen. The timer itself is left below 1 s,
    // which is why the next start ends at once.
    game.gm->timerEndAttack = false;
    game.Step(10 * kSecond);
    EXPECT_FALSE(game.gm->timerEndAttack) << "nothing runs while it is not started";
    game.gm->TimerForAttacking();
    game.Step();
    EXPECT_TRUE(game.gm->timerEndAttack) << "the second start runs out on the next frame";
    EXPECT_EQ(game.Lines("the attack timer ran out"), 2u);
}

TEST(GameManagerTest, CutSceneEndedTwiceLeavesTheSameState) {
    FixedScene game(Layout{.level = 1});
    game.Step();
    for (int call = 0; call < 2; ++call) {
        // No Step between call and checks: the switch of scenery and the player's move have to be
        // complete when CutSceneEnded returns.
        game.gm->CutSceneEnded();
        EXPECT_FALSE(game.Shown("CutScene"));
        EXPECT_TRUE(game.Shown("Level1"));
        EXPECT_EQ(game.Player().transform.position(),
                  game.Object("Level1")->FindChild("SpawnPoint")->transform.position());
    }
    EXPECT_FALSE(game.Shown("Player")) << "the cutscene shows the player later, not CutSceneEnded";
}

TEST(GameManagerTest, LevelFailedFadesToTheFailedScreenAndTheStoreIsLeftAlone) {
    FixedScene game(Layout{.level = 2});
    game.Step();
    game.gm->LevelFailed();
    EXPECT_GT(game.StepUntilScene("LevelFailed", 10 * kSecond), 0);
    // Checked after the failed screen has loaded, so a write made anywhere along the fade would be
    // noticed too.
    EXPECT_FALSE(game.engine.store().HasKey("LevelLocked"));
    EXPECT_FALSE(game.engine.store().HasKey("LevelSelected"));
}

}  // namespace
