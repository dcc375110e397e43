/*
 * Checks raycasts, character movement and trigger contacts against geometry worked out by hand.
 * Box and Walker build the usual shapes, and objects are placed by writing to their transforms.
 * Raycasts have to see such changes with no frame in between, and Move shifts the walker within
 * the call, while trigger contacts are gathered over frames run by Step.
 */
#include <gtest/gtest.h>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

struct PhysicsTest : ::testing::Test {
    Engine e;

    // The position is the centre and the size is the full extent: a box 1 deep at z 10 reaches
    // from 9.5 to 10.5.
    BoxCollider& Box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
        GameObject& o = e.CreateObject(name);
        o.transform.localPosition = pos;
        o.layer = layer;
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    // The position is the middle of the capsule, so with a height of 2 the walker rests 1 above
    // the floor's top.
    CharacterController& Walker(Vec3 pos) {
        GameObject& o = e.CreateObject("player");
        o.tag = "Player";
        o.transform.localPosition = pos;
        auto& cc = o.AddComponent<CharacterController>();
        cc.radius = 0.5f;
        cc.height = 2;
        return cc;
    }
};

TEST_F(PhysicsTest, RaycastTable) {
    Box("wall", {0, 0, 10}, {4, 4, 1});
    Box("far", {0, 0, 30}, {4, 4, 1});
    // Stands in front of the wall but on layer 8, so rays with mask 1, which is layer 0 alone,
    // pass it and reach the wall.
    Box("masked", {0, 0, 5}, {4, 4, 1}, 8);
    auto& ball = e.CreateObject("ball").AddComponent<SphereCollider>();
    ball.transform().localPosition = {10, 0, 0};
    ball.radius = 1;
    auto& pill = e.CreateObject("pill").AddComponent<CapsuleCollider>();
    // Keeps its default size, which the expected distances imply: 9.5 from the side means a radius
    // of 0.5, and 4 from y 5 puts the top at y 1, a height of 2.
    pill.transform().localPosition = {-10, 0, 0};

    struct Case {
        const char* name;
        Vec3 origin, dir;
        float maxDistance;
        std::uint32_t mask;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Distances are in world units whatever the direction's length, so {0, 0, 7} gives 9.5 as
    // well. A ray that starts inside the wall at z 10 doesn't hit it and goes on to the far box,
    // whose near face at 29.5 is 19.5 away. With a limit of 9 the face at 9.5 is out of reach.
    const Case cases[] = {
        {"nearest_box_face", {0, 0, 0}, {0, 0, 1}, 100, 1, "wall", 9.5f},
        {"mask_sees_layer_8", {0, 0, 0}, {0, 0, 1}, 100, 1u << 8, "masked", 4.5f},
        {"all_layers_nearest", {0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, "masked", 4.5f},
        {"too_short", {0, 0, 0}, {0, 0, 1}, 9, 1, nullptr, 0},
        {"sphere", {0, 0, 0}, {1, 0, 0}, 100, 1, "ball", 9},
        {"capsule_side", {0, 0, 0}, {-1, 0, 0}, 100, 1, "pill", 9.5f},
        {"capsule_cap", {-10, 5, 0}, {0, -1, 0}, 100, 1, "pill", 4},
        {"unnormalised_direction", {0, 0, 0}, {0, 0, 7}, 100, 1, "wall", 9.5f},
        {"starts_inside_the_wall", {0, 0, 10}, {0, 0, 1}, 100, 1, "far", 19.5f},
        {"zero_direction", {0, 0, 0}, {0, 0, 0}, 100, 1, nullptr, 0},
        {"nan_direction", {0, 0, 0}, {std::nanf(""), 0, 0}, 100, 1, nullptr, 0},
        {"negative_distance", {0, 0, 0}, {0, 0, 1}, -1, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = e.physics().Raycast(c.origin, c.dir, hit, c.maxDistance, c.mask);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.name;
    }
}

TEST_F(PhysicsTest, HitReportsNormalPointAndOwningBody) {
    GameObject& enemy = e.CreateObject("enemy");
    // The body sits on the parent and the collider on the child, so the hit has to name two
    // different objects.
    enemy.AddComponent<Rigidbody>();
    enemy.transform.localPosition = {0, 0, 10};
    GameObject& head = e.CreateObject("head", &enemy);
    head.AddComponent<BoxCollider>();
    head.transform.SetRotation(Quat::Euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(e.physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.body, &enemy);
    EXPECT_EQ(&hit.collider->gameObject(), &head);
    // The box is 1 wide and turned by 45 degrees, so it reaches half its diagonal, about 0.707,
    // towards the ray, which meets it near z 9.293.
    EXPECT_NEAR(hit.point.z, 10 - std::sqrt(0.5f), 1e-3) << "the rotated box's edge";
    // Only the sign is checked, since on an edge either of the two faces that meet there could
    // give the normal.
    EXPECT_LT(hit.normal.z, 0);
}

TEST_F(PhysicsTest, ControllerStandsOnTheFloorAndSlidesAlongAWall) {
    Box("floor", {0, -0.5f, 0}, {50, 1, 50});
    Box("wall", {0, 1, 3}, {50, 4, 1});
    CharacterController& cc = Walker({0, 1.2f, 0});
    Step(e);
    for (int i = 0; i < 60; ++i) {
        // Starts 0.2 above its resting height, and the 60 moves ask for 1 unit down in all, so it
        // is the floor that has to stop it.
        cc.Move(Vec3{0, -1, 0} * (1.0f / 60));
        Step(e);
    }
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 1.0f, 0.02f);
    // Diagonally into the wall: stopped along z, free along x.
    for (int i = 0; i < 120; ++i) cc.Move(Vec3{1, -0.1f, 1} * (3.0f / 60));
    Vec3 p = cc.transform().position();
    // The wall's near face is half its depth before z 3, at 2.5, and the walker's radius keeps its
    // centre another 0.5 away, at z 2.
    EXPECT_NEAR(p.z, 3 - 0.5f - 0.5f, 0.05f);
    // 120 moves of 0.05 would make 6 with nothing in the way, so the wall may cost the slide only
    // a little.
    EXPECT_GT(p.x, 5);
}

TEST_F(PhysicsTest, UpwardRayFindsALowCeiling) {
    Box("ceiling", {0, 2.5f, 0}, {10, 0.2f, 10});
    RaycastHit hit;
    // The ceiling's underside is at 2.5 - 0.1 = 2.4. That is 0.6 above this origin and within the
    // 0.8 limit, but 1.4 above the next one.
    EXPECT_TRUE(e.physics().Raycast({0, 1.8f, 0}, {0, 1, 0}, hit, 0.8f, 1));
    EXPECT_FALSE(e.physics().Raycast({0, 1.0f, 0}, {0, 1, 0}, hit, 0.8f, 1));
}

TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntryToBothSides) {
    struct Counter : Component {
        std::vector<std::string> seen;
        void OnTriggerEnter(const Contact& c) override { seen.push_back(c.otherTag + ":" + c.otherName); }
    };
    BoxCollider& zone = Box("checkpoint", {0, 1, 5}, {2, 2, 2});
    zone.isTrigger = true;
    zone.gameObject().tag = "Checkpoint";
    auto& zoneCounter = zone.gameObject().AddComponent<Counter>();
    CharacterController& cc = Walker({0, 1, 0});
    auto& playerCounter = cc.gameObject().AddComponent<Counter>();
    Step(e);
    auto walk = [&](float dz, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.Move({0, 0, dz});
            Step(e);
        }
    };
    // The zone reaches from z 4 to 6 and the walk from 0 to 10, so the walker is inside for many
    // frames on each pass, yet each pass may add only one entry per side.
    walk(0.1f, 100);   // through the zone and out the far side
    walk(-0.1f, 100);  // and back
    EXPECT_EQ(zoneCounter.seen, (std::vector<std::string>{"Player:player", "Player:player"}));
    EXPECT_EQ(playerCounter.seen, (std::vector<std::string>{"Checkpoint:checkpoint", "Checkpoint:checkpoint"}));
}

TEST_F(PhysicsTest, DisabledColliderNeitherBlocksNorIsHit) {
    BoxCollider& wall = Box("wall", {0, 0, 3}, {4, 4, 1});
    // No frame runs in this test, so each switch, and the destruction at the end, must show in the
    // very next ray.
    wall.gameObject().SetActive(false);
    RaycastHit hit;
    EXPECT_FALSE(e.physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall.gameObject().SetActive(true);
    EXPECT_TRUE(e.physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
    e.DestroyImmediate(&wall.gameObject());
    EXPECT_FALSE(e.physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, NonFiniteMoveIsIgnored) {
    CharacterController& cc = Walker({0, 1, 0});
    cc.Move({std::nanf(""), 0, 0});
    // Compared exactly: the move has to be dropped whole, because a NaN that got into the position
    // would stay in all sums made with it.
    EXPECT_EQ(cc.transform().position(), (Vec3{0, 1, 0}));
    EXPECT_TRUE(e.log().Contains("non-finite"));
}

}  // namespace
