#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

// How the Bullet world follows colliders that game code moves by setting transforms, and the
// queries that stand on its broad phase.
struct PhysicsWorldTest : ::testing::Test {
    Engine e;

    BoxCollider& Box(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, GameObject* parent = nullptr) {
        GameObject& o = e.CreateObject(name, parent);
        o.transform.localPosition = pos;
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    const char* HitAhead(Vec3 from = {0, 0, 0}, Vec3 dir = {0, 0, 1}, float maxDistance = 1e30f) {
        RaycastHit hit;
        if (!e.physics().Raycast(from, dir, hit, maxDistance)) return "nothing";
        name_ = hit.collider->gameObject().name;
        return name_.c_str();
    }
    std::string name_;
};

TEST_F(PhysicsWorldTest, QueriesSeeMovingBodiesAtOnceAndSceneryFromTheNextFrame) {
    BoxCollider& scenery = Box("scenery", {0, 0, 50});
    GameObject& cart = e.CreateObject("cart");
    cart.AddComponent<Rigidbody>();
    Box("crate", {0, 0, 0}, {1, 1, 1}, &cart).gameObject().transform.localPosition = {20, 0, 0};
    Step(e);

    cart.transform.localPosition = {-20, 0, 30};  // the crate, under the Rigidbody, is now ahead
    EXPECT_STREQ(HitAhead(), "crate");
    cart.transform.localPosition = {100, 0, 0};
    scenery.transform().localPosition = {0, 0, 10};
    EXPECT_STREQ(HitAhead(), "scenery") << "scenery keeps last frame's place";
    scenery.transform().localPosition = {0, 5, 10};  // out of the ray's way, but unseen until the frame
    EXPECT_STREQ(HitAhead(), "scenery");
    Step(e);
    EXPECT_STREQ(HitAhead(), "nothing");
}

TEST_F(PhysicsWorldTest, ANewColliderIsFollowedUntilItsFirstFrameAndAParentWithARigidbodyMakesAMovingBody) {
    BoxCollider& late = Box("late", {0, 0, 40});
    late.transform().localPosition = {0, 0, 8};  // moved after it joined, before any frame
    EXPECT_STREQ(HitAhead(), "late");
    Step(e);

    GameObject& trolley = e.CreateObject("trolley");
    trolley.AddComponent<Rigidbody>();
    late.gameObject().SetParent(&trolley);  // world pose kept: still at z = 8
    trolley.transform.localPosition = {0, 3, 0};
    EXPECT_STREQ(HitAhead(), "nothing") << "moved with its new moving parent at once";
}

TEST_F(PhysicsWorldTest, RaysFarAndTied) {
    Box("far", {0, 0, 5000});
    Box("first", {-0.5f, 0, 10});  // two boxes with one front face: the one added first wins
    Box("second", {0.5f, 0, 10});
    Step(e);
    EXPECT_STREQ(HitAhead({0, 0, 0}, {0, 0, 1}), "first");
    EXPECT_STREQ(HitAhead({0, 0, 20}, {0, 0, 1}), "far") << "a ray to the end of the world";
    EXPECT_STREQ(HitAhead({0, 0, 20}, {0, 0, 1}, 4000), "nothing");
    EXPECT_STREQ(HitAhead({0, 0, -1e6f}, {0, 0, 1}), "first") << "from far outside the world";
}

TEST_F(PhysicsWorldTest, ContactsCountWithinTheMarginAndOnlyWhenNew) {
    struct Hits : Component {
        int count = 0;
        void OnCollisionEnter(const Contact&) override { ++count; }
    };
    Box("wall", {0, 0, 0}, {1, 4, 4});
    GameObject& body = e.CreateObject("body");
    body.AddComponent<Rigidbody>();
    auto& hits = body.AddComponent<Hits>();
    body.AddComponent<SphereCollider>().radius = 0.5f;
    struct Case {
        float gap;  // between the sphere and the wall's face
        int total;  // contacts heard so far
    };
    for (const Case c : {Case{0.5f, 0}, Case{0.005f, 1}, Case{0.002f, 1}, Case{0.02f, 1}, Case{-0.1f, 2}}) {
        body.transform.localPosition = {0.5f + 0.5f + c.gap, 0, 0};
        Step(e);
        EXPECT_EQ(hits.count, c.total) << "gap " << c.gap;
    }
}

TEST_F(PhysicsWorldTest, AColliderWithABrokenPoseSitsOutWithOneLogLine) {
    BoxCollider& broken = Box("broken", {0, 0, 10});
    Step(e);
    broken.transform().localPosition = {std::nanf(""), 0, 10};
    Step(e, 3);
    EXPECT_STREQ(HitAhead(), "nothing");
    std::size_t lines = 0;
    for (const auto& entry : e.log().Entries())
        if (entry.text.find("\"broken\" has a position") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
    broken.transform().localPosition = {0, 0, 10};
    Step(e);
    EXPECT_STREQ(HitAhead(), "broken");
}

TEST_F(PhysicsWorldTest, AControllerAmongManyCollidersStopsAtTheOneInItsWay) {
    // A floor of 400 tiles and a row of posts: the walker slides along the posts and stands on
    // the tiles, whichever of them are under it.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) Box("tile", {i * 2.0f, -0.5f, j * 2.0f}, {2, 1, 2});
    for (int j = 0; j < 20; ++j) Box("post", {5, 1, j * 2.0f}, {1, 2, 2});
    GameObject& body = e.CreateObject("walker");
    body.transform.localPosition = {2, 1, 1};
    auto& cc = body.AddComponent<CharacterController>();
    Step(e);
    for (int i = 0; i < 120; ++i) cc.Move(Vec3{1, -0.2f, 1} * (4.0f / 60));
    const Vec3 p = body.transform.position();
    EXPECT_NEAR(p.x, 5 - 0.5f - 0.5f, 0.02f) << "held by the posts";
    EXPECT_GT(p.z, 8);
    EXPECT_NEAR(p.y, 1, 0.02f);
    EXPECT_TRUE(cc.isGrounded());
}

}  // namespace
