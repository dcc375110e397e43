#include <gtest/gtest.h>

#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

// Level 2 with the player at its spawn point (20, 1, 0) and its monsters where the test puts them.
struct Hunt : FixedScene {
    explicit Hunt(int monsters = 1) : FixedScene(Layout{.level = 2, .checkpoints = 1, .monsters = monsters}) {
        Step(2);
    }
    engine::GameObject& M(int i) { return Monster(2, i).gameObject(); }
    engine::Vec3 PlayerAt() { return Player().transform.position(); }
    void Place(int i, float distance) { M(i).transform.SetPosition(PlayerAt() + engine::Vec3{0, 0, distance}); }
    float Distance(int i) { return engine::Vec3::Distance(M(i).transform.position(), PlayerAt()); }
    engine::AudioSource& Hurt() { return *Player().FindChild("HurtAudio")->GetComponent<engine::AudioSource>(); }
    engine::Animation& Clips(int i) { return *M(i).GetComponent<engine::Animation>(); }
    void Charge() {
        gm->timerEndAttack = true;
        Step();
    }
};

TEST(MonsterTest, ADormantMonsterNeitherMovesNorAttacksButCanBeKilled) {
    Hunt game;
    game.Place(1, 2);
    const engine::Vec3 at = game.M(1).transform.position();
    game.Step(5 * kSecond);
    EXPECT_EQ(game.M(1).transform.position(), at);
    EXPECT_EQ(game.Hurt().playCount(), 0);
    EXPECT_FALSE(game.Monster(2, 1).autoAttack);

    for (int hit = 0; hit < 10; ++hit) {
        game.Monster(2, 1).HealthChecker();
        game.Step(kSecond / 2);
    }
    EXPECT_FALSE(game.Monster(2, 1).isAlive);
    EXPECT_TRUE(game.gm->deathOnce) << "its death is the level's first";
    EXPECT_TRUE(game.gm->timerStarted) << "and starts the attack timer";
}

struct RangeCase {
    const char* name;
    float distance;
    bool moves;
    bool attacks;
};

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

// Awake, with the timer's flag already down: what it does at each distance.
TEST_P(RangeTest, WhatAnAwakeMonsterDoesAtADistance) {
    Hunt game;
    game.Place(1, GetParam().distance);
    game.Monster(2, 1).autoAttack = true;
    const engine::Vec3 at = game.M(1).transform.position();
    game.Step();
    EXPECT_EQ(!(game.M(1).transform.position() == at), GetParam().moves);
    EXPECT_EQ(game.Clips(1).IsPlaying(Enemy2Movement::kAttackClip), GetParam().attacks);
    if (GetParam().moves) {
        EXPECT_NEAR(game.Distance(1), GetParam().distance - 5.0f / 60, 1e-3) << "5 units a second";
        EXPECT_TRUE(game.Clips(1).IsPlaying(Enemy2Movement::kRunClip));
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, RangeTest,
                         ::testing::Values(RangeCase{"Close", 4.9f, false, true},
                                           RangeCase{"ExactlyFive", 5, false, false},
                                           RangeCase{"JustOverFive", 5.1f, true, false},
                                           RangeCase{"Thirty", 30, true, false},
                                           RangeCase{"BeyondThirty", 30.5f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag sends every monster from any distance; the first within 5 units takes it down, and
// then a monster beyond 30 stops where it is.
TEST(MonsterTest, TheChargeBringsMonstersFromAfarUntilTheFirstArrives) {
    Hunt game(2);
    game.Place(1, 100);
    game.Place(2, 12);
    game.Charge();
    EXPECT_TRUE(game.Monster(2, 1).autoAttack);
    EXPECT_TRUE(game.Monster(2, 2).autoAttack);
    int frames = 0;
    while (game.gm->timerEndAttack && frames < 10 * kSecond) {
        game.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 7.0 / 5 * kSecond, 3) << "the near one covers 7 units at 5 a second";
    EXPECT_LT(game.Distance(2), 5);
    const float far = game.Distance(1);
    EXPECT_NEAR(far, 100 - 12 + 5, 0.2f);
    game.Step(2 * kSecond);
    EXPECT_EQ(game.Distance(1), far) << "beyond 30 with the flag down it stands";
}

TEST(MonsterTest, TheChaseNeverOvershootsThePlayer) {
    Hunt game;
    game.Place(1, 2);
    game.Monster(2, 1).autoAttack = true;
    // With the flag up every frame it keeps coming inside 5 units, and lands on him.
    for (int i = 0; i < kSecond; ++i) game.Charge();
    EXPECT_EQ(game.Distance(1), 0) << "on him, never beyond";
}

// One attack per "Attack" clip (1 s here), each ending with a hurt sound picked from the level's.
TEST(MonsterTest, AttacksRepeatWithAHurtSoundAtTheEndOfEach) {
    Hunt game;
    game.Place(1, 3);
    game.Monster(2, 1).autoAttack = true;
    game.Step();
    EXPECT_EQ(game.Hurt().playCount(), 0);
    game.Step(kSecond);
    EXPECT_EQ(game.Hurt().playCount(), 1);
    const std::string first = game.Hurt().clip->name;
    EXPECT_TRUE(first == "hurt1" || first == "hurt2");
    game.Step(kSecond / 4);
    EXPECT_LT(game.Clips(1).currentTime(), 0.5f) << "the next attack's clip starts over";
    game.Step(3 * kSecond + kSecond / 4);
    EXPECT_EQ(game.Hurt().playCount(), 4);
}

TEST(MonsterTest, HitsTakeTenWithTheTorchFlagAndFiftyWithoutAndAStaggerIgnoresHits) {
    Hunt game;
    Enemy2Movement& m = game.Monster(2, 1);
    ASSERT_TRUE(game.record->isTorch);
    m.HealthChecker();
    EXPECT_EQ(m.healthEnemy, 90);
    EXPECT_TRUE(game.Clips(1).IsPlaying(Enemy2Movement::kHitClip));
    m.HealthChecker();
    EXPECT_EQ(m.healthEnemy, 90) << "a hit during the stagger does nothing";
    game.Step(kSecond / 2);
    game.record->isTorch = false;
    m.HealthChecker();
    EXPECT_EQ(m.healthEnemy, 40);
}

// However many hits come after the death, it is one kill; the body goes after the death clip and
// half a second; the attack timer is started by the first death only.
TEST(MonsterTest, ADeadMonsterCountsOnceAndIsGoneAfterItsDeathClip) {
    Hunt game(2);
    Enemy2Movement& m = game.Monster(2, 1);
    m.healthEnemy = 10;
    m.HealthChecker();
    EXPECT_FALSE(m.isAlive);
    EXPECT_FALSE(game.M(1).GetComponent<engine::BoxCollider>()->enabled()) << "shots pass through the corpse";
    EXPECT_TRUE(game.Clips(1).IsPlaying(Enemy2Movement::kDeathClip));
    for (int i = 0; i < 5; ++i) {
        m.HealthChecker();
        game.Step(kSecond / 5);
    }
    EXPECT_EQ(game.gm->enemiesKilled, 1);
    EXPECT_EQ(game.Lines("is dead"), 1u);
    game.Step(kSecond);
    EXPECT_EQ(game.Object("Monster21"), nullptr) << "gone 1.5 + 0.5 s after it died";

    // The timer the first death started runs out (and is stopped); a second death does not
    // start it again.
    game.Step(15 * kSecond);
    ASSERT_TRUE(game.gm->timerEndAttack);
    game.gm->timerEndAttack = false;
    Enemy2Movement& other = game.Monster(2, 2);
    other.healthEnemy = 5;
    other.HealthChecker();
    EXPECT_FALSE(game.gm->timerStarted);
    EXPECT_EQ(game.gm->enemiesKilled, 2);
}

}  // namespace
