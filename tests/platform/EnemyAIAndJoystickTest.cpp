/*
 * Checks three components one at a time in a bare engine: an enemy that takes damage, the relay
 * that carries its attacks to a player's health, and an on-screen stick that feeds the input axes.
 * The tests call the components or queue input, then step the engine at a fixed frame time, so
 * delays can be counted in frames. The enemy and the relay meet in one test, where an attack goes
 * from the agent through the relay into a health object bound by two callbacks. The stick is read
 * back only through the engine's axes, as a game would read it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "platform/DamageRelay.h"
#include "platform/EnemyAgent.h"
#include "platform/VirtualJoystick.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Room {
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    engine::Engine engine;
};

struct Monster : Room {
    // The collider sits on a child object, so the agent has to look below its own object to switch
    // it off at death.
    Monster() {
        engine::GameObject& root = engine.CreateObject("Monster");
        agent = &root.AddComponent<platform::EnemyAgent>();
        agent->health = 12;
        agent->destroyDelay = 1;
        collider = &engine.CreateObject("Hitbox", &root).AddComponent<engine::SphereCollider>();
    }
    platform::EnemyAgent* agent = nullptr;
    engine::SphereCollider* collider = nullptr;
};

TEST(EnemyAgent, TakesDamageUntilItDiesOnceAndIsRemovedLater) {
    Monster m;
    engine::GameObject& shooter = m.engine.CreateObject("Shooter");
    m.agent->TakeDamage(5, platform::DamageTarget::Head, &shooter, 100, true);
    EXPECT_FLOAT_EQ(m.agent->health, 7);
    EXPECT_EQ(m.agent->lastTarget(), platform::DamageTarget::Head);
    EXPECT_EQ(m.agent->lastAttacker().Get(), &shooter);
    EXPECT_TRUE(m.agent->lastCritical());
    // Comparisons with NaN are false, so a plain test for amounts of zero or less would let it
    // through and spoil the health for good.
    m.agent->TakeDamage(NAN, platform::DamageTarget::None, nullptr, 0, false);
    m.agent->TakeDamage(-50, platform::DamageTarget::None, nullptr, 0, false);  // never heals
    EXPECT_FLOAT_EQ(m.agent->health, 7);
    // Three calls were made but two are counted: a hit without effect is not simply added to the
    // count.
    EXPECT_EQ(m.agent->hitCount(), 2);
    // Takes the remaining 7 to exactly 0, which is death. The same hit once more must change
    // neither the count nor the log.
    m.agent->TakeDamage(7, platform::DamageTarget::None, nullptr, 100, false);
    EXPECT_TRUE(m.agent->isDead());
    EXPECT_FALSE(m.collider->enabled());
    m.agent->TakeDamage(7, platform::DamageTarget::None, nullptr, 100, false);
    EXPECT_EQ(m.agent->hitCount(), 3);
    EXPECT_EQ(m.engine.log().Count("EnemyAgent: \"Monster\" died"), 1u);
    // 50 frames are about 0.83 s, short of the one-second delay. The 15 after them make about 1.08
    // s, past it.
    m.Step(50);
    EXPECT_NE(m.engine.Find("Monster"), nullptr);
    m.Step(15);
    EXPECT_EQ(m.engine.Find("Monster"), nullptr);
}

// The relay's test double: a health that counts down, as the player's health component will.
struct FakeHealth {
    float current = 25;
    int calls = 0;
};

TEST(DamageRelay, PassesEachHitOnAndHoldsThePlayerDeadAtZero) {
    Monster m;
    FakeHealth health;
    engine::GameObject& player = m.engine.CreateObject("Player");
    auto& relay = player.AddComponent<platform::DamageRelay>();
    // Both callbacks work on the same object: the relay passes the damage out through one and
    // learns what is left through the other.
    relay.damagePlayer = [&health](int amount) {
        health.current -= static_cast<float>(amount);
        ++health.calls;
    };
    relay.currentHealth = [&health] { return health.current; };
    m.agent->attackDamage = 10;
    // Two attacks of 10 take 25 down to 5, so the player is still alive. The direct hit of 5
    // brings it to 0.
    EXPECT_TRUE(m.agent->Attack(player));
    EXPECT_TRUE(m.agent->Attack(player));
    EXPECT_FALSE(relay.playerDead());
    relay.ReceiveDamage(5);  // exactly 0 counts as dead
    EXPECT_TRUE(relay.playerDead());
    // Once the player is held dead the attack reports failure and the health is not called again,
    // so the calls stay at three.
    EXPECT_FALSE(m.agent->Attack(player));
    EXPECT_EQ(health.calls, 3);

    engine::GameObject& unbound = m.engine.CreateObject("Unbound");
    auto& lonely = unbound.AddComponent<platform::DamageRelay>();
    // Without callbacks the hits are dropped and not counted as passed. The warning comes once,
    // not once per hit.
    lonely.ReceiveDamage(1);
    lonely.ReceiveDamage(1);
    EXPECT_EQ(lonely.hitsPassed(), 0);
    EXPECT_EQ(m.engine.log().Count("no health component bound"), 1u);
    engine::GameObject& nobody = m.engine.CreateObject("Nobody");
    // An object without a relay cannot be attacked, and the result says so.
    EXPECT_FALSE(m.agent->Attack(nobody));
}

struct Stick : Room {
    Stick() {
        engine::GameObject& o = engine.CreateObject("Joystick");
        auto& image = o.AddComponent<engine::Image>();
        // The middle of the stick. An axis is the finger's offset from here divided by the radius
        // of 100.
        image.screenPosition = {260, 260};
        joystick = &o.AddComponent<platform::VirtualJoystick>();
        joystick->radius = 100;
    }
    // Casting const away is well defined here, because the tests create each Stick as a non-const
    // object.
    float Vertical() const { return const_cast<Stick*>(this)->engine.input().GetAxis("Vertical"); }
    float Horizontal() const { return const_cast<Stick*>(this)->engine.input().GetAxis("Horizontal"); }
    platform::VirtualJoystick* joystick = nullptr;
};

TEST(VirtualJoystick, ThePressingFingerSetsTheAxesWithinTheUnitCircle) {
    Stick s;
    auto& in = s.engine.input();
    // The touch carries the finger's position, the pointer event says that this finger pressed the
    // stick. The offset is (0, 50), so the vertical axis is 50 / 100 = 0.5.
    in.QueueTouch(3, engine::TouchPhase::Began, {260, 310});
    in.QueuePointer("Joystick", true, {3, {260, 310}});
    s.Step();
    EXPECT_FLOAT_EQ(s.Vertical(), 0.5f);
    EXPECT_FLOAT_EQ(s.Horizontal(), 0);
    in.QueueTouch(3, engine::TouchPhase::Moved, {860, 260});  // far past the rim
    s.Step();
    EXPECT_FLOAT_EQ(s.Horizontal(), 1);
    EXPECT_NEAR(s.Vertical(), 0, 1e-6);
    // The offset (-100, -100) is about 141 long, beyond the radius. It is scaled back to length 1,
    // which gives -0.707 on both axes; clamping each axis alone would give -1 and -1.
    in.QueueTouch(3, engine::TouchPhase::Moved, {160, 160});
    s.Step();
    EXPECT_NEAR(s.Horizontal(), -std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(s.Vertical(), -std::sqrt(0.5f), 1e-5);
    in.QueuePointer("Joystick", false, {3, {160, 160}});
    s.Step();
    EXPECT_EQ(s.Vertical(), 0);
    EXPECT_EQ(s.Horizontal(), 0);
}

TEST(VirtualJoystick, LetsGoWhenTheFingerVanishesAndLeavesScriptedAxesAlone) {
    Stick s;
    auto& in = s.engine.input();
    // Finger 0 is a real finger, so the stick cannot use 0 to mean that nobody is pressing.
    in.QueueTouch(0, engine::TouchPhase::Began, {260, 360});
    in.QueuePointer("Joystick", true, {0, {260, 360}});
    s.Step();
    EXPECT_FLOAT_EQ(s.Vertical(), 1);
    in.QueueTouch(0, engine::TouchPhase::Ended, {260, 360});  // slid off: no pointer-up
    s.Step();
    EXPECT_FALSE(s.joystick->pressed());
    EXPECT_EQ(s.Vertical(), 0);
    // The vertical value comes first. The frames that follow show that a stick nobody holds does
    // not write zeros over it.
    s.joystick->SetAxes(0.25f, -0.75f);
    s.Step(5);
    EXPECT_FLOAT_EQ(s.Vertical(), 0.25f);
    EXPECT_FLOAT_EQ(s.Horizontal(), -0.75f);
}

}  // namespace
