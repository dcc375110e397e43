#include <gtest/gtest.h>

#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
using Names = std::vector<std::string>;
constexpr int kSecond = gametest::kFramesPerSecond;

// Level 2 is played at once: its checkpoints come up as soon as the scene runs.
struct Chain : FixedScene {
    // Level 1 is played as after its cutscene, once the tutorial has been gone through (it would
    // stop the time).
    explicit Chain(Layout layout = {.level = 2, .checkpoints = 3, .monsters = 2}) : FixedScene(layout) {
        engine.store().SetInt("FirstPlay", 1);
        Step(2);
        if (layout.level == 1) {
            gm->CutSceneEnded();
            Player().SetActive(true);
            Step(2);
        }
    }
    engine::GameObject& Checkpoint(int i) {
        return *Object("L" + std::to_string(layout.level) + "C" + std::to_string(i));
    }
    // Walks into checkpoint i, and on for a frame, when the next one comes up.
    void WalkInto(int i) {
        Enter(Checkpoint(i), Player());
        Step();
    }
    void KillAll() {
        for (int i = 1; i <= layout.monsters; ++i) {
            Enemy2Movement& m = Monster(layout.level, i);
            for (int hit = 0; m.isAlive && hit < 100; ++hit) {
                m.HealthChecker();
                Step(kSecond / 2);
            }
        }
    }
};

TEST(FixedCheckpointTest, CheckpointsComeUpOneAtATimeInTheirOrder) {
    Chain game;
    EXPECT_EQ(game.ShownCheckpoints(), (Names{"L2C1"}));
    ASSERT_TRUE(game.Checkpoint(1).GetComponent<platform::MinimapItem>()->marker) << "its marker came with it";
    EXPECT_EQ(game.minimap->markers().size(), 1u) << "the others have not been shown yet";

    game.Enter(game.Checkpoint(2), game.Player());
    EXPECT_EQ(game.Lines("Checkpoint: \"L2C2\""), 0u) << "a hidden checkpoint hears nothing";

    game.Enter(game.Checkpoint(1), game.Player());
    EXPECT_EQ(game.Object("L2C1"), nullptr) << "gone at the end of the frame it was entered in";
    EXPECT_TRUE(game.ShownCheckpoints().empty()) << "the next one comes up on the following frame";
    game.Step();
    EXPECT_EQ(game.ShownCheckpoints(), (Names{"L2C2"}));
    EXPECT_EQ(game.minimap->markers().size(), 1u) << "the first one's marker went with it";
    game.WalkInto(2);
    EXPECT_EQ(game.ShownCheckpoints(), (Names{"L2C3"}));
}

TEST(FixedCheckpointTest, OnlyThePlayerPassesACheckpoint) {
    Chain game;
    engine::GameObject& monster = *game.Object("Monster21");
    game.Enter(game.Checkpoint(1), monster);
    game.Step();
    EXPECT_EQ(game.ShownCheckpoints(), (Names{"L2C1"}));
}

// With an enemy alive the final checkpoint lets the player stand in it; only a new entry after
// the last kill completes the level.
TEST(FixedCheckpointTest, TheFinalCheckpointWaitsForTheLastKillAndANewEntry) {
    Chain game;
    game.WalkInto(1);
    game.WalkInto(2);
    game.WalkInto(3);
    EXPECT_EQ(game.Lines("Checkpoint: \"L2C3\" (final) waits: 0 of 2 enemies down"), 1u);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 0u);
    game.KillAll();
    game.Step(3 * kSecond);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 0u) << "standing in it after the kill does nothing";
    EXPECT_EQ(game.ShownCheckpoints(), (Names{"L2C3"}));

    game.WalkInto(3);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 1u);
    game.Step(2 * kSecond - 2);
    EXPECT_EQ(game.Scene(), "MainGame");
    EXPECT_GT(game.StepUntilScene("LevelComplete", 5 * kSecond), 0);
}

TEST(FixedCheckpointTest, EnteringTheFinalCheckpointTwiceWithinItsThreeSecondsCompletesOnce) {
    Chain game(Layout{.level = 2, .checkpoints = 1, .monsters = 0});
    const engine::ObjectRef marker = game.Checkpoint(1).GetComponent<platform::MinimapItem>()->marker;
    game.WalkInto(1);
    EXPECT_FALSE(marker) << "its marker goes at once";
    game.Step(kSecond / 2);
    game.WalkInto(1);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 1u);
    EXPECT_EQ(game.Lines("(final)"), 2u) << "both entries count; only the first completes";
    // The checkpoint goes 3 s after the first entry, once the completion's 2 s are over.
    game.Step(2 * kSecond + kSecond / 3);
    EXPECT_NE(game.Object("L2C1"), nullptr);
    EXPECT_NE(game.Object("Fader"), nullptr) << "the completion's fade is on its way";
    game.Step(kSecond / 4);
    EXPECT_EQ(game.Object("L2C1"), nullptr);
    ASSERT_GT(game.StepUntilScene("LevelComplete", 5 * kSecond), 0);
    game.Step(5 * kSecond);
    EXPECT_EQ(game.LoadsOf("LevelComplete"), 1u) << "one fade, one load";
}

// Level 1 needs one kill fewer than it has monsters, and its final checkpoint brings the reunion.
TEST(FixedCheckpointTest, LevelOnesFinalCheckpointBringsItsReunion) {
    Chain game(Layout{.level = 1, .checkpoints = 1, .monsters = 2});
    game.Monster(1, 1).healthEnemy = 0;
    game.Monster(1, 1).HealthChecker();
    game.WalkInto(1);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 1u) << "one of two monsters is enough in level 1";
    EXPECT_FALSE(game.Object("lastgirl")->activeSelf());
    EXPECT_TRUE(game.Shown("Ending1"));
}

// Level 1 counts one kill before the first shot: a player who kills all of its monsters is one
// over the count and still finishes.
TEST(FixedCheckpointTest, KillingEveryMonsterOfLevelOneStillFinishesIt) {
    Chain game(Layout{.level = 1, .checkpoints = 1, .monsters = 2});
    game.KillAll();
    EXPECT_EQ(game.gm->enemiesKilled, 3);
    game.WalkInto(1);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 1u);
}

TEST(FixedCheckpointTest, OtherLevelsHaveNoReunion) {
    Chain game(Layout{.level = 2, .checkpoints = 1, .monsters = 0});
    game.WalkInto(1);
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 1u);
    EXPECT_TRUE(game.Object("lastgirl")->activeSelf());
    EXPECT_TRUE(game.Object("Ending1")->activeSelf()) << "level 1's objects are left as the scene has them";
}

TEST(FixedCheckpointTest, AfterTheFinalCheckpointNothingIsShown) {
    Chain game(Layout{.level = 2, .checkpoints = 2, .monsters = 0});
    game.WalkInto(1);
    game.WalkInto(2);
    game.Step(3 * kSecond);
    EXPECT_TRUE(game.ShownCheckpoints().empty());
    EXPECT_TRUE(game.gm->checkpoints->children().empty());
}

TEST(FixedCheckpointTest, CollisionDetectionWritesWorkingForPunchesAndGhostsOnly) {
    Chain game;
    engine::GameObject& sense = *game.Object("Sense");
    for (const char* tag : {"punch", "ghost", "Player", "Untagged"}) {
        engine::GameObject& other = game.engine.CreateObject(std::string("by ") + tag);
        other.tag = tag;
        game.Enter(sense, other);
    }
    EXPECT_EQ(game.Lines("WORKING"), 2u);
}

}  // namespace
