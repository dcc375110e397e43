#include <gtest/gtest.h>

#include <vector>

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/UI.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

TEST(CameraTest, ProjectsToPixelsAndMarksPointsBehind) {
    Engine e;
    auto& cam = e.CreateObject("cam").AddComponent<Camera>();
    cam.fieldOfView = 90;
    Vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 960, 1e-3);
    EXPECT_NEAR(centre.y, 540, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    Vec3 top = cam.WorldToScreenPoint({0, 10, 10});  // 45 degrees up: the top edge at fov 90
    EXPECT_NEAR(top.y, 1080, 1e-2);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0);
    cam.transform().SetRotation(Quat::Euler(0, 180, 0));
    EXPECT_GT(cam.WorldToScreenPoint({0, 0, -5}).z, 0) << "turned round, the point is in front";
}

TEST(PrefabTest, CopyWakesAfterItsSettingsAreFilledAndEmptyPrefabIsRefused) {
    struct Impact : Component {
        float size = 0;
        float sizeAtAwake = -1;
        void Awake() override { sizeAtAwake = size; }
    };
    Engine e;
    Prefab impact{"Impact", [](GameObject& o) { o.AddComponent<Impact>().size = 3; }};
    GameObject* copy = e.Instantiate(impact, {1, 2, 3}, Quat::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Impact>()->sizeAtAwake, 3);
    EXPECT_EQ(copy->transform.position(), (Vec3{1, 2, 3}));
    e.Destroy(copy, 1.0);
    Step(e, 59);
    EXPECT_NE(e.Find("Impact"), nullptr);
    Step(e);
    EXPECT_EQ(e.Find("Impact"), nullptr);
    EXPECT_EQ(e.Instantiate(Prefab{"Nothing", nullptr}, {}, {}), nullptr);
    EXPECT_TRUE(e.log().Contains("\"Nothing\" is empty"));
}

TEST(TouchTest, FingersBeginMoveEndAndOutOfRangeReadsDefault) {
    Engine e;
    Input& in = e.input();
    in.QueueTouch(3, TouchPhase::Began, {100, 100});
    Step(e);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.QueueTouch(3, TouchPhase::Moved, {130, 90});
    in.QueueTouch(9, TouchPhase::Moved, {1, 1});  // never went down: ignored
    Step(e);
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{30, -10}));
    Step(e);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{0, 0}));
    in.QueueTouch(3, TouchPhase::Ended, {130, 90});
    Step(e);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    Step(e);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.GetTouch(5).fingerId, 0);
    EXPECT_EQ(in.GetTouch(-1).fingerId, 0);
}

TEST(AxisTest, ValuesAreClampedAndNaNReadsZero) {
    Input in;
    in.SetAxis("Vertical", 3);
    in.SetAxis("Horizontal", std::nanf(""));
    EXPECT_EQ(in.GetAxis("Vertical"), 1);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0);
    EXPECT_EQ(in.GetAxis("Unknown"), 0);
}

// W, S, D, A read as the walking axes; the larger magnitude wins over a control's value, so a
// half-pushed joystick and a key walk at full speed, and a key let go leaves the joystick's.
struct KeyAxisCase {
    std::vector<KeyCode> held;
    float stickVertical, stickHorizontal;
    float vertical, horizontal;
};

class AxisFromKeys : public testing::TestWithParam<KeyAxisCase> {};

TEST_P(AxisFromKeys, TheLargerMagnitudeWins) {
    Input in;
    for (KeyCode k : GetParam().held) in.QueueKeyDown(k);
    in.BeginFrame();
    in.SetAxis("Vertical", GetParam().stickVertical);
    in.SetAxis("Horizontal", GetParam().stickHorizontal);
    EXPECT_EQ(in.GetAxis("Vertical"), GetParam().vertical);
    EXPECT_EQ(in.GetAxis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(in.GetAxis("Unknown"), 0) << "no key drives another axis";
}

INSTANTIATE_TEST_SUITE_P(Keys, AxisFromKeys,
                         testing::Values(KeyAxisCase{{KeyCode::W}, 0, 0, 1, 0},
                                         KeyAxisCase{{KeyCode::S, KeyCode::D}, 0, 0, -1, 1},
                                         KeyAxisCase{{KeyCode::A}, 0.5f, 0.3f, 0.5f, -1},
                                         KeyAxisCase{{KeyCode::W, KeyCode::S}, -0.4f, 0, -0.4f, 0},
                                         KeyAxisCase{{KeyCode::S}, 1, 0, 1, 0},  // a tie keeps the stick
                                         KeyAxisCase{{}, 0.25f, -0.75f, 0.25f, -0.75f}));

TEST(MouseMotionTest, QueuedCountsAddUpForTheNextFrameAndAFrameWithoutMotionReadsZero) {
    Engine e;
    Input& in = e.input();
    in.QueueMouseMotion({5, -2});
    in.QueueMouseMotion({-1, 7});
    EXPECT_EQ(in.mouseDelta(), (Vec2{0, 0})) << "readable at the input step, not before";
    Step(e);
    EXPECT_EQ(in.mouseDelta(), (Vec2{4, 5}));
    Step(e);
    EXPECT_EQ(in.mouseDelta(), (Vec2{0, 0}));
}

TEST(PointerTest, DownAndUpReachTheNamedElement) {
    Engine e;
    auto& trigger = e.CreateObject("RunButton").AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.AddPointerDown([&](const PointerEvent& p) { seen.push_back("down" + std::to_string(p.pointerId)); });
    trigger.AddPointerUp([&](const PointerEvent& p) { seen.push_back("up" + std::to_string(p.pointerId)); });
    e.input().QueuePointer("RunButton", true, {2, {10, 10}});
    e.input().QueuePointer("RunButton", false, {2, {10, 10}});
    e.input().QueuePointer("Nowhere", true, {});
    Step(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"down2", "up2"}));
    EXPECT_TRUE(e.log().Contains("no active element named \"Nowhere\""));
}

TEST(AnimationTest, ClipsPlayForTheirLengthAndUnknownClipsAreRefused) {
    Engine e;
    auto& anim = e.CreateObject("monster").AddComponent<Animation>();
    anim.AddClip("Death", 1.5f);
    anim.AddClip("Idle", 1, true);
    EXPECT_FALSE(anim.CrossFade("Dance"));
    EXPECT_TRUE(anim.CrossFade("Death", 0.2f));
    Step(e, 120);
    EXPECT_TRUE(anim.IsPlaying("Death"));
    EXPECT_FLOAT_EQ(anim.currentTime(), 1.5f);
    EXPECT_EQ(anim.ClipLength("Death"), 1.5f);
    EXPECT_EQ(anim.ClipLength("Dance"), 0);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
}

}  // namespace
