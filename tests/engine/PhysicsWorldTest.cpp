#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Geometry.h"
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

namespace {

// Moves its object (or a setting of its collider) in Update, as a script or a tween does scenery.
class Shifter final : public Component {
public:
    std::function<void()> shift;

protected:
    void Update() override {
        if (shift) shift();
        shift = nullptr;
    }
};

}  // namespace

// Scenery is read again only when something is written; every way a world shape can change
// without a collider's own object being written to must still be seen.
TEST_F(PhysicsWorldTest, SceneryIsFollowedThroughEveryWayItsShapeCanChange) {
    GameObject& hall = e.CreateObject("hall");
    GameObject& wing = e.CreateObject("wing", &hall);
    BoxCollider& door = Box("door", {0, 0, 10}, {1, 1, 1}, &wing);
    GameObject& elsewhere = e.CreateObject("elsewhere");
    elsewhere.transform.localPosition = {0, 40, 0};
    Step(e, 3);
    ASSERT_STREQ(HitAhead(), "door");

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"the grandparent moves",
         [&] {
             hall.transform.localPosition = {0, 5, 0};
         },
         "nothing"},
        {"it comes back",
         [&] {
             hall.transform.localPosition = {0, 0, 0};
         },
         "door"},
        {"the parent turns",
         [&] {
             wing.transform.localRotation = Quat::Euler({0, 90, 0});
         },
         "nothing"},
        {"it turns back", [&] { wing.transform.localRotation = Quat{}; }, "door"},
        {"the parent shrinks it to nothing",
         [&] {
             wing.transform.localScale = {0, 0, 0};
         },
         "nothing"},
        {"and grows it again",
         [&] {
             wing.transform.localScale = {1, 1, 1};
         },
         "door"},
        {"its centre is set aside",
         [&] {
             door.center = {0, 3, 0};
         },
         "nothing"},
        {"and back",
         [&] {
             door.center = {0, 0, 0};
         },
         "door"},
        {"it is made thin and low",
         [&] {
             door.size = {1, 0.1f, 1};
             door.center = {0, -0.4f, 0};
         },
         "nothing"},
        {"and whole",
         [&] {
             door.size = {1, 1, 1};
             door.center = {0, 0, 0};
         },
         "door"},
        {"the wing goes under a parent far off, keeping its local pose", [&] { wing.SetParent(&elsewhere, false); },
         "nothing"},
        {"and comes back keeping its world pose", [&] { wing.SetParent(&hall, true); }, "nothing"},
        {"then is put back in place",
         [&] {
             wing.transform.localPosition = {0, 0, 0};
         },
         "door"},
    };
    auto& shifter = e.CreateObject("script").AddComponent<Shifter>();
    for (const Case& c : cases) {
        shifter.shift = c.change;
        Step(e, 2);  // written in one frame's Update, read at the next frame's contact step
        EXPECT_STREQ(HitAhead(), c.after) << c.what;
    }
}

// The nearest hit among many, against every box tried in turn, with the layer mask and the tie
// rule: a walk that passes over boxes must never pass over the winner.
TEST_F(PhysicsWorldTest, TheNearestHitAmongManyIsTheOneEveryBoxTriedInTurnFinds) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int k = 0; k < 3; ++k) {
                const int n = static_cast<int>(boxes.size());
                BoxCollider& b = Box("box " + std::to_string(n), {i * 2.5f, k * 2.5f, j * 2.5f},
                                     {0.5f + 0.1f * static_cast<float>(n % 7), 1, 1});
                b.gameObject().layer = n % 3;
                b.gameObject().transform.localRotation = Quat::Euler({0, static_cast<float>(n * 37 % 90), 0});
                boxes.push_back(&b);
            }
    // Two at the same place: the one that joined first wins.
    Box("twin", {boxes[0]->transform().localPosition->x, 0, 0}).gameObject().layer = boxes[0]->gameObject().layer;
    Step(e);

    int hits = 0;
    for (int r = 0; r < 200; ++r) {
        const float a = static_cast<float>(r) * 2.399963f;
        const Vec3 from{-5 + static_cast<float>(r % 9) * 4, 1 + static_cast<float>(r % 4),
                        -5 + static_cast<float>(r % 5) * 8};
        const Vec3 along{std::cos(a), 0.3f * std::sin(a * 3), std::sin(a)};
        const Vec3 dir = along / along.Length();  // as the ray cast makes it
        const std::uint32_t mask = r % 4 == 0 ? Physics::kAllLayers : (1u << (r % 3)) | (r % 2 == 0 ? 2u : 0u);
        const float maxDistance = r % 5 == 0 ? 6.0f : 1e30f;
        RaycastHit hit;
        const bool found = e.physics().Raycast(from, along, hit, maxDistance, mask);
        const Collider* nearest = nullptr;
        float best = 0;
        for (const Collider* c : e.physics().colliders()) {
            if ((mask & (1u << c->gameObject().layer)) == 0) continue;
            const auto h = std::visit([&](const auto& s) { return geometry::Raycast(from, dir, s); }, c->Shape());
            if (!h || h->distance > maxDistance || (nearest != nullptr && h->distance >= best)) continue;
            nearest = c;
            best = h->distance;
        }
        ASSERT_EQ(found, nearest != nullptr) << "ray " << r;
        if (!found) continue;
        ++hits;
        EXPECT_EQ(hit.collider, nearest) << "ray " << r;
        EXPECT_EQ(hit.distance, best) << "ray " << r;
    }
    EXPECT_GT(hits, 30);
}

// Contacts are settled by our own tests where they are sure (overlapping, or clearly apart) and by
// Bullet's near the margin: every kind of pair must tell touching from apart the same way on both
// sides of the margin, whichever answers.
TEST_F(PhysicsWorldTest, EveryKindOfPairTouchesWithinTheMarginAndNotBeyond) {
    struct Hits : Component {
        int count = 0;
        void OnTriggerEnter(const Contact&) override { ++count; }
        void OnCollisionEnter(const Contact&) override { ++count; }
    };
    enum class Other { kTurnedBox, kSphere, kCapsule };
    struct Case {
        Other other;
        bool capsule;  // the mover a capsule, else a sphere
        float gap;     // between the surfaces, along x
        bool touches;
    };
    const std::vector<Case> cases = {
        {Other::kTurnedBox, true, -0.3f, true},    {Other::kTurnedBox, true, 0.004f, true},
        {Other::kTurnedBox, true, 0.016f, false},  {Other::kTurnedBox, true, 0.5f, false},
        {Other::kTurnedBox, false, -0.3f, true},   {Other::kTurnedBox, false, 0.008f, true},
        {Other::kTurnedBox, false, 0.012f, false}, {Other::kSphere, true, -0.6f, true},
        {Other::kSphere, true, 0.009f, true},      {Other::kSphere, true, 0.011f, false},
        {Other::kSphere, false, 0.02f, false},     {Other::kCapsule, false, -0.2f, true},
        {Other::kCapsule, false, 0.006f, true},    {Other::kCapsule, true, 0.014f, false},
    };
    for (const Case& c : cases) {
        Engine engine;
        GameObject& still = engine.CreateObject("still");
        // Every other collider's face toward the mover stands at x = 0.
        switch (c.other) {
            case Other::kTurnedBox: {
                // Turned about x only, so its face toward the mover stays flat.
                still.transform.localRotation = Quat::Euler({30, 0, 0});
                still.transform.localPosition = {-1, 0, 0};
                still.AddComponent<BoxCollider>().size = {2, 2, 2};
                break;
            }
            case Other::kSphere:
                still.transform.localPosition = {-0.7f, 0, 0};
                still.AddComponent<SphereCollider>().radius = 0.7f;
                break;
            case Other::kCapsule: {
                still.transform.localPosition = {-0.3f, 0, 0};
                auto& capsule = still.AddComponent<CapsuleCollider>();
                capsule.radius = 0.3f;
                capsule.height = 3;
                still.AddComponent<Rigidbody>();  // two moving bodies: the pair is still looked at
                break;
            }
        }
        GameObject& mover = engine.CreateObject("mover");
        auto& hits = mover.AddComponent<Hits>();
        if (c.capsule) {
            auto& controller = mover.AddComponent<CharacterController>();
            controller.radius = 0.4f;
            controller.height = 2;
        } else {
            mover.AddComponent<Rigidbody>();
            mover.AddComponent<SphereCollider>().radius = 0.4f;
        }
        mover.transform.localPosition = {0.4f + c.gap, 0, 0};
        Step(engine);
        EXPECT_EQ(hits.count > 0, c.touches)
            << "other " << static_cast<int>(c.other) << " capsule " << c.capsule << " gap " << c.gap;
    }
}
