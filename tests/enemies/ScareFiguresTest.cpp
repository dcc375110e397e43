/*
 * Drives two scare figures through trigger entries and frame steps: a girl who runs to a target
 * and vanishes on touching it, and a flyer that carries a child figure forward and then goes. Each
 * test builds a fresh scene, sends in a monster or the player, and reads positions, sounds and
 * object lifetimes afterwards. Expected distances follow from 5 units a second at 60 frames a
 * second, so they depend on how many frames have been stepped.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyMovement.h"
#include "enemies/EnemyTrigger.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

struct Figures : FixedScene {
    Figures() : FixedScene(Layout{.level = 2}) {
        Step();
        engine::GameObject& target = engine.CreateObject(EnemyMovement::kTargetName);
        // Ten units along +z from where she starts, so a run at 5 units a second takes two
        // seconds.
        target.transform.SetPosition({0, 1, 10});
        engine::GameObject& g = engine.CreateObject("GirlGhost");
        g.transform.SetPosition({0, 1, 0});
        g.tag = EnemyMovement::kTag;
        g.AddComponent<engine::SphereCollider>().isTrigger = true;
        g.AddComponent<engine::AudioSource>().clip = engine::MakeClip("scream", 1.5f);
        g.AddComponent<engine::Animation>().AddClip(EnemyMovement::kRunClip, 0.6f, true);
        girl = &g.AddComponent<EnemyMovement>();
        girl->cube = target.ref();
        cube = &target;

        engine::GameObject& scare = engine.CreateObject("FlyingScare");
        // A yaw of 90 degrees turns the forward axis from +z to +x, which is why the flight is
        // measured on x.
        scare.transform.SetEulerAngles({0, 90, 0});
        engine::GameObject& figure = engine.CreateObject("Figure", &scare);
        // Starts hidden, so that seeing it later proves the trigger showed it.
        figure.SetActive(false);
        flyer = &scare.AddComponent<EnemyTrigger>();
        Step();
    }
    // Plain pointers to things the engine holds; they dangle once their object is destroyed.
    EnemyMovement* girl = nullptr;
    engine::GameObject* cube = nullptr;
    EnemyTrigger* flyer = nullptr;
};

TEST(GirlGhostTest, OnlyThePlayerSetsHerOffAndOnlyOnce) {
    Figures game;
    engine::GameObject& girl = game.girl->gameObject();
    engine::GameObject& monster = *game.Object("Monster21");
    // The monster goes first: after the player's entry the flag would be up already and prove
    // nothing.
    game.Enter(girl, monster);
    EXPECT_FALSE(game.girl->isTriggered);
    game.Enter(girl, game.Player());
    EXPECT_TRUE(game.girl->isTriggered);
    EXPECT_EQ(girl.GetComponent<engine::AudioSource>()->playCount(), 1);
    EXPECT_FALSE(girl.GetComponent<engine::SphereCollider>()->enabled());
    EXPECT_NEAR(girl.transform.forward().z, 1, 1e-3) << "she turns to her target";
    game.Enter(girl, game.Player());
    EXPECT_EQ(girl.GetComponent<engine::AudioSource>()->playCount(), 1) << "she reacts once";
    EXPECT_EQ(game.Lines("EnemyMovement: "), 1u);
}

TEST(GirlGhostTest, SheRunsToHerTargetAndIsGoneWhenSheTouchesIt) {
    Figures game;
    engine::GameObject& girl = game.girl->gameObject();
    game.Enter(girl, game.Player());
    game.Step(kSecond);
    // One second's 5 units plus one frame's 5/60 for the entry itself, about 5.083. The tolerance
    // is below a frame's travel, so a frame too many or too few fails.
    EXPECT_NEAR(girl.transform.position().z, 5 + 5.0f / 60, 0.02f) << "5 units a second";
    EXPECT_TRUE(girl.GetComponent<engine::Animation>()->IsPlaying(EnemyMovement::kRunClip));
    game.Step(2 * kSecond);
    // Three seconds of running would cover 15 units; she stops at 10.
    EXPECT_EQ(girl.transform.position(), game.cube->transform.position()) << "on her target, not past it";
    engine::GameObject& other = game.engine.CreateObject("Wall");
    game.Enter(girl, other, false);
    // Must be an ASSERT, because the next line uses her reference again and would be invalid had
    // the wall removed her.
    ASSERT_NE(game.Object("GirlGhost"), nullptr);
    game.Enter(girl, *game.cube, false);
    EXPECT_EQ(game.Object("GirlGhost"), nullptr);
}

TEST(FlyingScareTest, ItCarriesItsFigureTenUnitsForwardInTwoSecondsAndGoes) {
    Figures game;
    engine::GameObject& scare = game.flyer->gameObject();
    game.Enter(scare, *game.Object("Monster21"));
    EXPECT_FALSE(game.flyer->once) << "the player's, nobody else's";
    game.Enter(scare, game.Player());
    EXPECT_TRUE(game.Shown("Figure"));
    // A reference that turns false when its object is destroyed, which the last check relies on.
    const engine::ObjectRef figure = game.Object("Figure");
    engine::Vec3 last = figure->transform.position();
    // Stops two frames short of two seconds, while the figure still exists to be read.
    for (int i = 0; i < 2 * kSecond - 2; ++i) {
        game.Step();
        last = figure->transform.position();
    }
    // At 5/60 a frame, about 0.083, the tolerance of 0.1 leaves room for one missing frame but not
    // two.
    EXPECT_NEAR(last.x, 10, 0.1f) << "along its forward axis, +x here";
    EXPECT_NEAR(last.z, 0, 1e-4);
    game.Step(3);
    EXPECT_FALSE(figure) << "gone with it";
}

}  // namespace
