/*
 * Runs whole hunts in a small walled room and checks what the monsters sense, where they walk and
 * when they strike. A test builds the room, adds blocks, player and monsters, and only then steps
 * the engine; results are read from the agents, the log and the player's health. Awareness comes
 * from sight, from a noise or from a hit, and leads to walking, running and attacking, or to a
 * search that ends in forgetting. Damage passes through the relay to the health kept in the room,
 * and the relay's verdict that the player is dead ends the hunt for all monsters. Times are
 * counted in frames of fixed length, so a run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "platform/DamageRelay.h"
#include "platform/EnemyAgent.h"
#include "platform/NavGrid.h"
#include "player/FPSGun.h"
#include "tests/platform/LevelKit.h"

namespace {

using engine::Vec3;
using platform::AgentState;
using platform::EnemyAgent;

constexpr int kFps = 60;
constexpr float kHalf = 10;  // the room reaches this far each way from its middle

// A walled room with its NavSurface, the player (a capsule with the damage relay bound to a
// health that counts down) and the monsters, stepped at 60 frames per second.
struct Room {
    explicit Room(bool withSurface = true) {
        leveltest::Ground(engine, room, kHalf);
        Wall("North", {-kHalf, 0, kHalf - 0.5f}, {kHalf, 0, kHalf});
        Wall("South", {-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf + 0.5f});
        Wall("East", {kHalf - 0.5f, 0, -kHalf}, {kHalf, 0, kHalf});
        Wall("West", {-kHalf, 0, -kHalf}, {-kHalf + 0.5f, 0, kHalf});
        // The surface is added before the blocks that single tests put in, yet paths must respect
        // those too. Place such blocks before the first Step.
        if (withSurface) room->AddComponent<platform::NavSurface>();
    }
    // The relay's callbacks capture `this` and the pointers lead into this engine, so a copy would
    // act on the wrong room.
    Room(const Room&) = delete;

    engine::BoxCollider& Wall(const std::string& name, Vec3 from, Vec3 to) {
        return leveltest::Block(engine, room, name, from, to, 3);
    }
    engine::GameObject& Player(Vec3 feet) {
        engine::GameObject& o = engine.CreateObject("Player");
        o.tag = "Player";
        // Positions are those of the capsule's middle. With a height of 2 that is 1 above the
        // feet, and FeetOf takes the same 1 off again.
        o.transform.SetPosition(feet + Vec3{0, 1, 0});
        auto& body = o.AddComponent<engine::CharacterController>();
        body.radius = 0.4f;
        body.height = 2;
        relay = &o.AddComponent<platform::DamageRelay>();
        relay->damagePlayer = [this](int amount) { health -= static_cast<float>(amount); };
        relay->currentHealth = [this] { return health; };
        player = &o;
        return o;
    }
    // A yaw of 0 faces +z and 90 faces +x. Without `walks` the monster gets a plain collider and
    // no character controller, so it can be hit but has nothing to move with.
    EnemyAgent& Agent(const std::string& name, Vec3 feet, float yawDegrees, bool walks = true) {
        engine::GameObject& o = engine.CreateObject(name);
        o.tag = "ghost";
        o.transform.SetPosition(feet + Vec3{0, 1, 0});
        o.transform.SetRotation(engine::Quat::Euler(0, yawDegrees, 0));
        if (walks) {
            auto& body = o.AddComponent<engine::CharacterController>();
            body.radius = 0.4f;
            body.height = 2;
        } else {
            o.AddComponent<engine::CapsuleCollider>().radius = 0.4f;
        }
        return o.AddComponent<EnemyAgent>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(leveltest::kFrame);
    }
    // Rounds to the nearest frame, because cutting off would lose one whenever the product falls
    // just below a whole number.
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * kFps))); }
    // Needs an earlier call of Player; until then the pointer is null.
    void MovePlayer(Vec3 feet) const { player->transform.SetPosition(feet + Vec3{0, 1, 0}); }

    engine::Engine engine;
    // Initialised from `engine`, so it has to stay declared after it.
    engine::GameObject* room = &engine.CreateObject("Room");
    engine::GameObject* player = nullptr;
    platform::DamageRelay* relay = nullptr;
    float health = 100;
};

Vec3 FeetOf(const EnemyAgent& agent) { return agent.transform().position() - Vec3{0, 1, 0}; }
float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// How far the capsule's axis keeps from a box footprint on the ground.
float Clearance(Vec3 p, Vec3 lo, Vec3 hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dz * dz);
}

TEST(EnemyHunt, SeesThePlayerOnlyInRangeInItsConeAndInTheOpen) {
    struct Case {
        const char* name;
        Vec3 player;
        float yaw;
        const char* between;  // what stands across the room's middle
        bool sees;
    };
    // The monster stands at (0, 0, -5); facing 0 is towards +z.
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, 0, "", true},
        {"behind it", {0, 0, 5}, 180, "", false},
        {"60 degrees to the side, inside the cone", {6.93f, 0, -1}, 0, "", true},
        {"80 degrees to the side, outside it", {7.88f, 0, -3.6f}, 0, "", false},
        {"beyond its sight range", {0, 0, 5}, 0, "short sight", false},
        {"behind a wall", {0, 0, 5}, 0, "wall", false},
        {"behind a trigger volume on the ignore-raycast layer", {0, 0, 5}, 0, "checkpoint", true},
        {"behind a trigger volume on the default layer", {0, 0, 5}, 0, "trigger", true},
        {"behind another monster", {0, 0, 5}, 0, "monster", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        const std::string between = c.between;
        if (between == "wall" || between == "checkpoint" || between == "trigger") {
            engine::BoxCollider& box = r.Wall("Between", {-kHalf, 0, -0.25f}, {kHalf, 0, 0.25f});
            // Only the wall is solid. The other two are volumes to walk through, and neither may
            // block sight, whatever its layer.
            box.isTrigger = between != "wall";
            if (between == "checkpoint") box.gameObject().layer = engine::layers::kIgnoreRaycast;
        }
        // With hunting off the other monster stays in the line of sight instead of going after the
        // player itself.
        if (between == "monster") r.Agent("Other", {0, 0, 0}, 0).hunts = false;
        r.Player(c.player);
        EnemyAgent& agent = r.Agent("Monster", {0, 0, -5}, c.yaw);
        // The player is 10 away, so a range of 8 falls short with nothing else changed.
        if (between == "short sight") agent.sightRange = 8;
        r.Step(10);
        EXPECT_EQ(agent.aware(), c.sees);
        // Ten frames of seeing the player must give one log entry, not one per frame.
        EXPECT_EQ(r.engine.log().Count("EnemyAgent: \"Monster\" noticed the player"), c.sees ? 1u : 0u);
        if (!c.sees) {
            EXPECT_EQ(agent.state(), AgentState::Idle);
            // A monster that noticed nothing must not have drifted from its place either.
            EXPECT_LT(Flat(FeetOf(agent) - Vec3{0, 0, -5}), 1e-3f);
        }
    }
}

TEST(EnemyHunt, HearsANoiseWithinItsHearingAndTheNoisesReachAndGoesThere) {
    struct Case {
        const char* name;
        float radius, hearingRange;
        bool hears;
    };
    const Case cases[] = {
        {"within both", 30, 25, true},
        {"beyond its hearing", 30, 5, false},
        {"beyond the noise's reach", 4, 25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        EnemyAgent& agent = r.Agent("Monster", {0, 0, -8}, 180);
        agent.hearingRange = c.hearingRange;
        r.Step();
        const Vec3 noise{0, 1.5f, -2};  // 6 away, behind it
        // The call returns how many monsters heard it. At a distance of 6, a hearing range of 5 or
        // a noise radius of 4 is too short: both have to reach.
        EXPECT_EQ(platform::MakeNoise(r.engine, noise, c.radius), c.hears ? 1 : 0);
        r.Seconds(1);
        EXPECT_EQ(agent.aware(), c.hears);
        EXPECT_EQ(agent.state(), c.hears ? AgentState::Walk : AgentState::Idle);
        // The distance covered is the 6 at the start less what remains. After one second that
        // should be about the walking speed; the slack allows for getting under way.
        const float walked = 6 - Flat(noise - FeetOf(agent));
        if (c.hears)
            EXPECT_NEAR(walked, agent.walkSpeed, 0.3f);
        else
            EXPECT_NEAR(walked, 0, 1e-3f);
    }
}

// The player stands behind a wall in the middle of the room; a noise sends the monster after him.
struct ChaseRun {
    // Holds changes of state, not one entry per frame, so the order of first appearances can be
    // read from it.
    std::vector<AgentState> states;
    float nearestToWall = 1e9f;
    int attacks = 0;
    float health = 0;
    bool awareAtEnd = false;
    Vec3 end;
};

ChaseRun Chase(bool withSurface) {
    Room r(withSurface);
    // The wall spans x from -6 to 6 and the side walls begin at 9.5, which leaves a way round of
    // 3.5 at each end.
    const Vec3 wallLo{-6, 0, -0.25f}, wallHi{6, 3, 0.25f};
    r.Wall("Middle", wallLo, wallHi);
    r.Player({0, 0, -5});
    EnemyAgent& agent = r.Agent("Monster", {0, 0, 5}, 180);
    r.Step();
    // Makes sure the wall hides the player, so that the noise alone starts the chase.
    EXPECT_FALSE(agent.aware());
    EXPECT_EQ(platform::MakeNoise(r.engine, r.player->transform.position(), FPSGun::kShotNoiseRadius), 1);
    ChaseRun run;
    for (int frame = 0; frame < 15 * kFps; ++frame) {
        r.Step();
        run.nearestToWall = std::min(run.nearestToWall, Clearance(agent.transform().position(), wallLo, wallHi));
        if (run.states.empty() || run.states.back() != agent.state()) run.states.push_back(agent.state());
    }
    run.attacks = agent.attacksMade();
    run.health = r.health;
    run.awareAtEnd = agent.aware();
    run.end = agent.transform().position();
    return run;
}

TEST(EnemyHunt, GoesRoundAWallToReachThePlayerAndNeverThroughIt) {
    const ChaseRun run = Chase(true);
    // The capsule's radius is 0.4, so its axis can come no nearer than that without entering the
    // wall. The 0.02 allows for small contact errors.
    EXPECT_GE(run.nearestToWall, 0.4f - 0.02f);
    EXPECT_GE(run.attacks, 1);
    // Each attack takes 10, so the health lost must match the attacks counted: no hit is lost or
    // doubled.
    EXPECT_FLOAT_EQ(run.health, 100.0f - 10.0f * static_cast<float>(run.attacks));
    // Walked to where it heard him, ran once it saw him.
    auto at = [&run](AgentState s) { return std::find(run.states.begin(), run.states.end(), s) - run.states.begin(); };
    EXPECT_LT(at(AgentState::Walk), at(AgentState::Run));
    EXPECT_LT(at(AgentState::Run), at(AgentState::Attack));
    EXPECT_LT(at(AgentState::Attack), static_cast<long>(run.states.size()));

    // The same run again ends exactly where this one did.
    const ChaseRun again = Chase(true);
    // Compared exactly, without a tolerance: equal input has to give an equal path, frame by
    // frame.
    EXPECT_EQ(again.end, run.end);
    EXPECT_EQ(again.attacks, run.attacks);
}

TEST(EnemyHunt, WithoutANavSurfaceItGoesStraightAndTheWallStopsIt) {
    const ChaseRun run = Chase(false);
    EXPECT_GE(run.nearestToWall, 0.4f - 0.02f);
    // The monster began at z = 5 and the player is at -5, so a positive z means it is still on its
    // own side.
    EXPECT_GT(run.end.z, 0);
    EXPECT_EQ(run.attacks, 0);
    // Stuck against the wall, it gave up, looked around and forgot.
    EXPECT_FALSE(run.awareAtEnd);
}

// A raised floor across the far half of the room: the monster hears a noise up there.
TEST(EnemyHunt, ClimbsTheStepsTheNavSurfaceWalksUpAndNoHigher) {
    for (float height : {0.25f, 0.45f}) {
        SCOPED_TRACE(height);
        Room r;
        // The raised part begins at z = 2, between the monster at -5 and the noise at 6, and fills
        // the width between the side walls. There is no way round the step.
        leveltest::Block(r.engine, r.room, "Raised", {-kHalf + 0.5f, 0, 2}, {kHalf - 0.5f, 0, kHalf - 0.5f}, height);
        EnemyAgent& agent = r.Agent("Monster", {0, 0, -5}, 180);
        r.Step();
        ASSERT_EQ(platform::MakeNoise(r.engine, {0, height + 1, 6}, 30), 1);
        r.Seconds(10);
        const Vec3 feet = FeetOf(agent);
        // Splits the two heights tried: 0.25 has to be climbed and 0.45 has to stop it. On top the
        // feet are at the block's height, below they are still at 0.
        if (height <= 0.3f) {
            EXPECT_GT(feet.z, 2.5f);
            EXPECT_NEAR(feet.y, height, 0.02f);
        } else {
            EXPECT_LT(feet.z, 2);
            EXPECT_NEAR(feet.y, 0, 0.02f);
        }
    }
}

TEST(EnemyHunt, AttacksInReachOncePerCooldownThroughTheRelay) {
    Room r;
    r.Player({0, 0, 1.5f});
    EnemyAgent& agent = r.Agent("Monster", {0, 0, 0}, 0);
    agent.attackDamage = 7;
    std::vector<int> attackFrames;
    float health = r.health;
    std::vector<AgentState> stateAfter;
    for (int frame = 0; frame < 5 * kFps; ++frame) {
        r.Step();
        // A drop in health since the last frame marks a hit, so the rhythm is measured at the
        // player and not taken from the agent's own count.
        if (r.health != health) attackFrames.push_back(frame);
        health = r.health;
        // Looks at the state twice: one frame after the first hit, when the attack still shows,
        // and one second after it, when the monster idles because the cooldown of 1.5 s is still
        // running.
        if (!attackFrames.empty() && frame == attackFrames.front() + 1) stateAfter.push_back(agent.state());
        if (!attackFrames.empty() && frame == attackFrames.front() + kFps) stateAfter.push_back(agent.state());
    }
    // The 5 s run has room for hits near frames 0, 90, 180 and 270; a fifth would come near 360.
    ASSERT_EQ(attackFrames.size(), 4u);  // at once, then 1.5, 3 and 4.5 s later
    EXPECT_LE(attackFrames.front(), 1);
    for (std::size_t i = 1; i < attackFrames.size(); ++i)
        EXPECT_NEAR(attackFrames[i] - attackFrames[i - 1], 1.5 * kFps, 1);
    EXPECT_FLOAT_EQ(r.health, 100 - 4 * 7);
    EXPECT_EQ(agent.attacksMade(), 4);
    EXPECT_EQ(r.relay->hitsPassed(), 4);
    EXPECT_EQ(stateAfter, (std::vector<AgentState>{AgentState::Attack, AgentState::Idle}));
    EXPECT_LT(Flat(FeetOf(agent)), 1e-3f);  // stood its ground
}

TEST(EnemyHunt, EveryMonsterStopsOnceThePlayerIsDead) {
    Room r;
    // Two hits of 10 leave 5 and the third goes below zero, so three attacks are all there can be.
    r.health = 25;
    r.Player({0, 0, 1});
    EnemyAgent& left = r.Agent("Left", {-1.2f, 0, 0}, 30);
    EnemyAgent& right = r.Agent("Right", {1.2f, 0, 0}, -30);
    r.Seconds(2);
    // Two at once, then the third hit kills: the relay holds him dead and the fourth never lands.
    EXPECT_TRUE(r.relay->playerDead());
    EXPECT_EQ(left.attacksMade() + right.attacksMade(), 3);
    r.Seconds(5);
    EXPECT_EQ(left.attacksMade() + right.attacksMade(), 3);
    for (EnemyAgent* agent : {&left, &right}) {
        EXPECT_FALSE(agent->aware());
        EXPECT_EQ(agent->state(), AgentState::Idle);
    }
    // No monster listens any more, and the hit below does not wake one up either.
    EXPECT_EQ(platform::MakeNoise(r.engine, {0, 1, 0}, 30), 0);
    left.TakeDamage(1, platform::DamageTarget::None, nullptr, 0, false);
    r.Seconds(1);
    EXPECT_FALSE(left.aware());
}

TEST(EnemyHunt, LosesSightWalksToWhereItLastSawThePlayerLooksAroundAndForgets) {
    Room r;
    const Vec3 seenAt{-4, 0, -4};
    r.Player(seenAt);
    EnemyAgent& agent = r.Agent("Monster", {-8, 0, -8}, 45);
    // The player is first about 5.7 away and straight ahead at 45 degrees, so he is seen. From the
    // far corner he is well beyond 8.
    agent.sightRange = 8;
    r.Seconds(0.5);
    EXPECT_EQ(agent.state(), AgentState::Run);
    r.MovePlayer({9, 0, 9});  // far out of sight
    r.Step(2);
    EXPECT_TRUE(agent.aware());
    EXPECT_EQ(agent.state(), AgentState::Walk);
    r.Seconds(5);
    // It must stop where the player was last seen, not head for where he is now.
    EXPECT_LT(Flat(FeetOf(agent) - seenAt), agent.arrivalDistance + 0.05f);
    EXPECT_EQ(agent.state(), AgentState::Idle);
    EXPECT_TRUE(agent.aware());  // still looking around
    // The search began on arrival, some time within the 5 s above, so another full search time is
    // certain to end it.
    r.Seconds(agent.searchSeconds);
    EXPECT_FALSE(agent.aware());
    EXPECT_EQ(r.engine.log().Count("noticed the player"), 1u);
}

TEST(EnemyHunt, AHitStaggersItAndTheGunKillsIt) {
    Room r;
    engine::GameObject& player = r.Player({0, 0, -6});
    EnemyAgent& agent = r.Agent("Monster", {0, 0, 6}, 0);  // facing away: it neither sees nor knows
    agent.health = 12;
    // The gun at the player's eye, aimed at the monster's chest.
    engine::GameObject& gunObject = r.engine.CreateObject("Gun", &player);
    engine::GameObject& muzzle = r.engine.CreateObject("Muzzle", &gunObject);
    muzzle.transform.SetPosition({0, 1.7f, -6});
    // Points from the eye at height 1.7 to the monster's middle at height 1, so the shot goes
    // slightly down.
    muzzle.transform.SetRotation(engine::Quat::LookRotation(Vec3{0, 1, 6} - Vec3{0, 1.7f, -6}));
    auto& gun = gunObject.AddComponent<FPSGun>();
    gun.shootingPoint = muzzle.ref();
    gun.magazine = 30;
    gun.bulletsFirePerRound = 10;
    r.Step();
    ASSERT_FALSE(agent.aware());

    // The hit counts and makes the monster aware within the call. The Hit state shows only after
    // the next step.
    gun.Shooting();
    EXPECT_EQ(agent.hitCount(), 1);
    EXPECT_TRUE(agent.aware());
    r.Step();
    EXPECT_EQ(agent.state(), AgentState::Hit);
    const Vec3 staggeredAt = agent.transform().position();
    // Stops just short of the end of the stagger, where it must still stand still. The 0.1 s after
    // that crosses the end.
    r.Seconds(agent.hitStunSeconds - 0.05);
    EXPECT_EQ(agent.state(), AgentState::Hit);
    EXPECT_LT(Vec3::Distance(agent.transform().position(), staggeredAt), 1e-4f);
    r.Seconds(0.1);
    EXPECT_NE(agent.state(), AgentState::Hit);

    r.Seconds(0.5);
    gun.Shooting();
    r.Seconds(0.6);
    gun.Shooting();
    EXPECT_TRUE(agent.isDead());
    EXPECT_EQ(agent.state(), AgentState::Dead);
    const Vec3 corpse = agent.transform().position();
    // The `agent` reference is good only while the body exists, so the default delay before
    // removal has to be longer than this second.
    r.Seconds(1);
    EXPECT_EQ(agent.transform().position(), corpse);
    // It became aware of the player but started 12 away and was stopped before it could reach him.
    EXPECT_EQ(agent.attacksMade(), 0);
}

TEST(EnemyHunt, ATargetNeverSensesNorMovesButStillFlinches) {
    Room r;
    r.Player({0, 0, 2});
    EnemyAgent& target = r.Agent("Target", {0, 0, 0}, 0);
    // The player stands 2 in front of it, where a hunting monster would see him, so only this flag
    // keeps it unaware.
    target.hunts = false;
    r.Step();
    EXPECT_EQ(platform::MakeNoise(r.engine, {0, 1, 1}, 30), 0);
    target.TakeDamage(1, platform::DamageTarget::None, nullptr, 0, false);
    r.Step();
    EXPECT_EQ(target.state(), AgentState::Hit);
    r.Seconds(3);
    EXPECT_FALSE(target.aware());
    EXPECT_EQ(target.state(), AgentState::Idle);
    EXPECT_EQ(target.attacksMade(), 0);
    // Compared exactly: neither the flinch nor the 3 s after it may shift it at all.
    EXPECT_EQ(target.transform().position(), (Vec3{0, 1, 0}));
}

TEST(EnemyHunt, WithoutACharacterControllerItTurnsAndAttacksButNeverMoves) {
    Room r;
    r.Player({4, 0, 4});
    EnemyAgent& agent = r.Agent("Statue", {0, 0, 0}, 0, false);
    r.Seconds(1);
    EXPECT_TRUE(agent.aware());
    EXPECT_EQ(agent.transform().position(), (Vec3{0, 1, 0}));
    // The player at (4, 4) lies at 45 degrees. Turning needs no controller, while walking the 5.7
    // to him does, so no attack comes yet.
    EXPECT_NEAR(agent.transform().eulerAngles().y, 45, 1);
    EXPECT_EQ(agent.attacksMade(), 0);
    // Now about 1.4 away in the same direction. No turn is needed, and the attack has to come
    // within two frames.
    r.MovePlayer({1, 0, 1});
    r.Step(2);
    EXPECT_EQ(agent.attacksMade(), 1);
    EXPECT_EQ(agent.transform().position(), (Vec3{0, 1, 0}));
}

}  // namespace
