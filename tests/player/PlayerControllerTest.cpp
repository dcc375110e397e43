#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/PlayerSettings.h"
#include "level/Jumpscare.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;
using playertest::Sandbox;
namespace rig = scenes::rig;

// The look finger goes down on the look area, then drags.
void BeginLook(Sandbox& s, Vec2 at) {
    s.engine.input().QueueTouch(0, TouchPhase::Began, at);
    s.Press(rig::kLookAreaName, at, 0);
    s.Step();
}
void DragTo(Sandbox& s, Vec2 to) {
    s.engine.input().QueueTouch(0, TouchPhase::Moved, to);
    s.Step();
}

float Pitch(Sandbox& s) {
    float x = s.Object(rig::kCameraPivotName).transform.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

TEST(PlayerMovement, WalkingSpeedAndTheRunRamp) {
    Sandbox s;
    s.Step(30);  // landed, gun in hand
    auto& p = s.Player();
    s.Axes(1, 0);
    s.Step();
    EXPECT_FLOAT_EQ(p.vertical, 3);
    s.Step(30);
    EXPECT_NEAR(s.Controller().velocity().z, 3, 1e-3);

    // The run starts from the walking speed (last frame's value) and ramps at 2 per second.
    s.Press(rig::kRunButtonName);
    s.Step();
    EXPECT_TRUE(p.isRunning);
    EXPECT_FLOAT_EQ(p.vertical, 3);
    EXPECT_FLOAT_EQ(p.RunningValue, 3 + (4 - 3) * (2.0f / 60));
    s.Step();
    EXPECT_FLOAT_EQ(p.vertical, 3 + (4 - 3) * (2.0f / 60));
    s.Seconds(3);
    EXPECT_NEAR(p.RunningValue, 4 - std::pow(1 - 2.0 / 60, 182), 1e-3);
    EXPECT_GT(s.On<engine::Camera>(rig::kCameraName).fieldOfView, 64);

    // Released: the running speed falls straight back to the walking speed.
    s.Release(rig::kRunButtonName);
    s.Step();
    EXPECT_FLOAT_EQ(p.RunningValue, p.WalkingValue);

    // A full diagonal is not normalised: √2 times the walking speed.
    s.Axes(1, 1);
    s.Step(20);
    engine::Vec3 v = s.Controller().velocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 3 * std::sqrt(2.0f), 1e-2);
}

TEST(PlayerMovement, JoystickValuesOutsideTheRangeAreHeldAtFullSpeed) {
    Sandbox s;
    s.Step(30);
    s.Axes(7, -NAN);
    s.Step();
    EXPECT_FLOAT_EQ(s.Player().vertical, 3);
    EXPECT_FLOAT_EQ(s.Player().horizontal, 0);
}

TEST(PlayerMovement, StandingStillRestartsTheFootstepsEveryFrameAndStillFallsAndJumps) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    auto& source = s.On<engine::AudioSource>(rig::kBodyName);
    s.GunAnimator().SetBool("isWalking", true);
    const int before = source.playCount();
    s.Step(10);
    EXPECT_EQ(source.playCount(), before + 10);
    EXPECT_EQ(source.lastStarted(), "player_footsteps");
    EXPECT_FALSE(p.Moving);
    EXPECT_FALSE(s.GunAnimator().GetBool("isWalking"));
    EXPECT_EQ(p.moveDirection.x, 0);
    EXPECT_EQ(p.moveDirection.z, 0);

    const float groundY = s.Body().transform.position().y;
    s.engine.input().QueueKeyDown(KeyCode::Space);
    s.Step();
    EXPECT_FLOAT_EQ(p.moveDirection.y, 6);
    s.engine.input().QueueKeyUp(KeyCode::Space);
    s.Step(10);
    EXPECT_GT(s.Body().transform.position().y, groundY + 0.5f);
    EXPECT_LT(p.moveDirection.y, 6);  // gravity pulls while airborne
    s.Seconds(1);
    EXPECT_NEAR(s.Body().transform.position().y, groundY, 0.02);
}

TEST(PlayerMovement, WithInputLockedAxesJumpAndLookAreIgnoredButGravityRuns) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    p.canMove = false;
    s.Axes(1, 1);
    BeginLook(s, {1400, 500});
    s.engine.input().QueueKeyDown(KeyCode::Space);
    s.engine.input().QueueMouseMotion({400, 300});
    const engine::Quat yaw = s.Body().transform.rotation();
    DragTo(s, {1450, 560});
    EXPECT_EQ(s.Body().transform.rotation(), yaw);
    EXPECT_EQ(p.vertical, 0);
    EXPECT_EQ(p.horizontal, 0);
    EXPECT_LE(p.moveDirection.y, 0);
    EXPECT_EQ(p.rotationX, 0);
    EXPECT_FALSE(p.Moving);
}

struct ItemFlags {
    int item;
    bool walkingWhileMoving;
    bool runningWhileRunning;
};

class PlayerAnimatorFlags : public testing::TestWithParam<ItemFlags> {};

// Only the gun hears that the player walks or runs; with any item, stopping clears both.
TEST_P(PlayerAnimatorFlags, FollowTheItemInHand) {
    Sandbox s;
    s.Step(30);
    s.Items().ItemIdInt = GetParam().item;
    s.Seconds(0.5);
    auto& anim = s.GunAnimator();
    anim.SetBool("isWalking", false);
    anim.SetBool("isRunning", false);
    s.Axes(1, 0);
    s.Press(rig::kRunButtonName);
    s.Step(2);
    EXPECT_EQ(anim.GetBool("isWalking"), GetParam().walkingWhileMoving);
    EXPECT_EQ(anim.GetBool("isRunning"), GetParam().runningWhileRunning);

    anim.SetBool("isWalking", true);
    anim.SetBool("isRunning", true);
    s.Axes(0, 0);  // still holding the run button: not moving is enough
    s.Step(2);
    EXPECT_FALSE(anim.GetBool("isWalking"));
    EXPECT_FALSE(anim.GetBool("isRunning"));
}

INSTANTIATE_TEST_SUITE_P(Items, PlayerAnimatorFlags,
                         testing::Values(ItemFlags{0, false, false}, ItemFlags{1, true, true},
                                         ItemFlags{3, false, false}));

TEST(PlayerMovement, RunningOnTheSpotKeepsTheNormalViewButTheRampGoesOn) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    auto& camera = s.On<engine::Camera>(rig::kCameraName);
    s.Axes(1, 0);
    s.Press(rig::kRunButtonName);
    s.Seconds(1);
    EXPECT_GT(camera.fieldOfView, 62);
    s.Axes(0, 0);
    s.Seconds(3);
    EXPECT_NEAR(camera.fieldOfView, 60, 0.01);
    EXPECT_NEAR(p.RunningValue, 4, 0.01);
}

TEST(PlayerLook, FiftyPixelsUpIsClampedAtTheLimitAndThePitchFollows) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    BeginLook(s, {1400, 500});
    EXPECT_EQ(p.rotationX, 0);  // the first measurement is taken from the press position
    const engine::Quat bodyBefore = s.Body().transform.rotation();
    DragTo(s, {1410, 550});
    EXPECT_FLOAT_EQ(p.rotationX, -80);
    EXPECT_FLOAT_EQ(p.Lookhorizontal, 10);
    // Yaw at once, 2 degrees per pixel; pitch follows at 5 per second.
    const engine::Quat expected = bodyBefore * engine::Quat::AngleAxis(20, {0, 1, 0});
    EXPECT_NEAR(std::abs(engine::Quat::Dot(s.Body().transform.rotation(), expected)), 1, 1e-5);
    EXPECT_GT(Pitch(s), -10);
    s.Seconds(3);
    EXPECT_NEAR(Pitch(s), -80, 0.1);

    // Dragging down goes back past zero to the lower limit.
    DragTo(s, {1410, 450});
    EXPECT_FLOAT_EQ(p.rotationX, 80);
}

// Degrees of turn about the up axis from `from` to `to`, signed; precise near zero, where a
// dot product's arccosine is not.
double YawBetween(engine::Quat from, engine::Quat to) {
    const engine::Quat d = from.Inverse() * to;
    // q and -q are the same turn: the one with w >= 0 gives the angle within -180..180.
    const double sign = d.w < 0 ? -1 : 1;
    return 2 * std::atan2(sign * d.y, sign * d.w) * 180 / M_PI;
}

void MouseMoves(Sandbox& s, Vec2 counts) {
    s.engine.input().QueueMouseMotion(counts);
    s.Step();
}

struct MouseLookCase {
    Vec2 counts;
    double yaw;       // degrees, to the right
    float rotationX;  // the pitch target after it, from level
};

class PlayerMouseLook : public testing::TestWithParam<MouseLookCase> {};

// 0.036 degrees a count: 10,000 counts a full turn. Mouse up looks up (rotationX falls), as a
// finger dragged up does; the pitch stops at the limit.
TEST_P(PlayerMouseLook, TurnsByTheDefaultSensitivity) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    ASSERT_FLOAT_EQ(p.mouseSensitivity, 0.036f);
    const engine::Quat before = s.Body().transform.rotation();
    MouseMoves(s, GetParam().counts);
    EXPECT_NEAR(YawBetween(before, s.Body().transform.rotation()), GetParam().yaw, 1e-3);
    EXPECT_FLOAT_EQ(p.rotationX, GetParam().rotationX);
    EXPECT_EQ(p.Lookhorizontal, 0) << "the finger's drag, of which there was none";
    // The next frame without motion turns nothing.
    const engine::Quat after = s.Body().transform.rotation();
    s.Step();
    EXPECT_EQ(s.Body().transform.rotation(), after);
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayerMouseLook,
                         testing::Values(MouseLookCase{{1000, 0}, 36, 0}, MouseLookCase{{-250, 0}, -9, 0},
                                         MouseLookCase{{0, 500}, 0, -18}, MouseLookCase{{0, -250}, 0, 9},
                                         MouseLookCase{{100, -100}, 3.6, 3.6f},
                                         MouseLookCase{{0, 5000}, 0, -80},  // 180 up, held at the limit
                                         MouseLookCase{{10000, 0}, 0, 0},   // a full turn
                                         MouseLookCase{{12500, 0}, 90, 0}));

// A flick right and the same counts back, in many frames of uneven motion: the view is where it
// started, to the float's last bits, and so is the pitch.
TEST(PlayerLook, TheSameMouseMotionRightThenLeftReturnsToTheStart) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    const engine::Quat start = s.Body().transform.rotation();
    const Vec2 frames[] = {{37, 3}, {150, -12}, {2, 0}, {611, 40}, {9, -1}};
    for (int round = 0; round < 20; ++round)
        for (Vec2 f : frames) MouseMoves(s, f);
    EXPECT_GT(std::abs(YawBetween(start, s.Body().transform.rotation())), 10);
    for (int round = 0; round < 20; ++round)
        for (Vec2 f : frames) MouseMoves(s, {-f.x, -f.y});
    EXPECT_NEAR(YawBetween(start, s.Body().transform.rotation()), 0, 1e-4);
    EXPECT_NEAR(p.rotationX, 0, 1e-4);
}

// The finger and the mouse in one frame: each at its own rate, on the one view.
TEST(PlayerLook, AFingerDragAndMouseMotionInOneFrameAddUp) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    BeginLook(s, {1400, 500});
    const engine::Quat before = s.Body().transform.rotation();
    s.engine.input().QueueMouseMotion({100, 250});
    DragTo(s, {1410, 503});
    EXPECT_FLOAT_EQ(p.Lookhorizontal, 10);
    EXPECT_NEAR(YawBetween(before, s.Body().transform.rotation()), 20 + 3.6, 1e-3);
    EXPECT_FLOAT_EQ(p.rotationX, -6 - 9);
}

// The player's own rates: the finger's and the mouse's apart, and up turned down when asked,
// changed in the middle of play and heard on the next frame.
TEST(PlayerLook, TheSettingsScaleTheFingerAndTheMouseApartAndInvertThePitch) {
    using Id = engine::PlayerSettings::Id;
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    engine::PlayerSettings& settings = engine::PlayerSettings::Of(s.engine);
    settings.Set(Id::TouchSensitivity, 2);
    settings.Set(Id::MouseSensitivity, 0.5f);
    BeginLook(s, {1400, 500});
    engine::Quat before = s.Body().transform.rotation();
    s.engine.input().QueueMouseMotion({100, 250});
    DragTo(s, {1410, 503});
    EXPECT_NEAR(YawBetween(before, s.Body().transform.rotation()), 2 * 20 + 0.5 * 3.6, 1e-3);
    EXPECT_FLOAT_EQ(p.rotationX, -(2 * 6 + 0.5f * 9));

    settings.Set(Id::InvertLook, 1);
    const float pitch = p.rotationX;
    before = s.Body().transform.rotation();
    MouseMoves(s, {0, 100});
    EXPECT_FLOAT_EQ(p.rotationX, pitch + 0.5f * 3.6f) << "the mouse up looks down";
    EXPECT_NEAR(YawBetween(before, s.Body().transform.rotation()), 0, 1e-4) << "the turn is not inverted";
}

TEST(PlayerLook, AbsurdDragsNeitherBreakThePitchNorTheBody) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    auto& field = s.On<FixedTouchField>(rig::kLookAreaName);
    BeginLook(s, {1400, 500});
    DragTo(s, {1e30f, -1e30f});
    EXPECT_FLOAT_EQ(p.rotationX, 80);
    field.TouchDist = {NAN, INFINITY};
    s.engine.input().QueueTouch(0, TouchPhase::Moved, {1e30f, -1e30f});
    s.Step();
    const engine::Quat q = s.Body().transform.rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.y));
    EXPECT_TRUE(std::isfinite(p.rotationX));
}

TEST(PlayerLook, WithTheClockStoppedADragStillYawsAndMovesTheTargetOnly) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    auto& camera = s.On<engine::Camera>(rig::kCameraName);
    BeginLook(s, {1400, 500});
    s.engine.time().timeScale = 0;
    const float timer = p.timer;
    const float fov = camera.fieldOfView;
    const engine::Vec3 at = s.Body().transform.position();
    const engine::Quat yaw = s.Body().transform.rotation();
    s.Axes(1, 0);
    DragTo(s, {1420, 510});
    EXPECT_FLOAT_EQ(p.rotationX, -20);
    EXPECT_FLOAT_EQ(Pitch(s), 0);
    EXPECT_NE(s.Body().transform.rotation(), yaw);
    EXPECT_EQ(p.timer, timer);
    EXPECT_EQ(camera.fieldOfView, fov);
    EXPECT_NEAR(engine::Vec3::Distance(s.Body().transform.position(), at), 0, 1e-6);
}

// The head-room probe is a real ray from the camera against the room's low ceiling.
TEST(PlayerCrouch, StaysDownUnderTheLowCeilingAndStandsUpOnceClear) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    auto& controller = s.Controller();
    s.engine.input().QueueKeyDown(KeyCode::LeftControl);
    s.Seconds(1);
    EXPECT_NEAR(controller.height, 1, 0.01);
    EXPECT_NEAR(p.WalkingValue, 1, 0.01);

    // Crouched under the ceiling (its underside at 1.6, the crouched eye at about 1.2).
    s.Axes(0, 1);
    s.Seconds(6.5);
    s.Axes(0, 0);
    s.Step();
    const float x = s.Body().transform.position().x;
    ASSERT_GT(x, 5);
    ASSERT_LT(x, 7);
    s.engine.input().QueueKeyUp(KeyCode::LeftControl);
    s.Seconds(2);
    EXPECT_NEAR(controller.height, 1, 0.01);
    EXPECT_NEAR(p.WalkingValue, 1, 0.01);

    // Out from under it, the body rises and the speed comes back.
    s.Axes(0, -1);
    s.Seconds(3);
    s.Axes(0, 0);
    s.Seconds(3);
    EXPECT_LT(s.Body().transform.position().x, 4);
    EXPECT_NEAR(controller.height, 2, 0.01);
    EXPECT_NEAR(p.WalkingValue, 3, 0.05);
}

TEST(PlayerCrouch, ARunStartedCrouchedBeginsAtTheCrouchedSpeed) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    s.engine.input().QueueKeyDown(KeyCode::LeftControl);
    s.Seconds(2);
    s.Axes(1, 0);
    s.Press(rig::kRunButtonName);
    s.Step();
    EXPECT_NEAR(p.vertical, 1, 0.01);
    s.Seconds(4);
    EXPECT_NEAR(p.vertical, 4, 0.01);
}

TEST(PlayerCrouch, OnceTheStandingHeightIsReachedExactlyTheSpeedStopsWhereItIs) {
    Sandbox s;
    s.Step(30);
    auto& p = s.Player();
    s.engine.input().QueueKeyDown(KeyCode::LeftControl);
    s.Seconds(2);
    s.engine.input().QueueKeyUp(KeyCode::LeftControl);
    // A frame of 0.2 s: the height's factor (6 x 0.2) is held at 1, the speed's is 0.8.
    s.engine.Tick(0.2);
    EXPECT_EQ(s.Controller().height, 2);
    const float speed = p.WalkingValue;
    EXPECT_LT(speed, 3);
    s.engine.Tick(0.2);
    s.Step(30);
    EXPECT_EQ(p.WalkingValue, speed);
}

// Times, in seconds of game time, at which the scream started.
std::vector<double> ScareTimes(Sandbox& s, double seconds) {
    auto& scream = s.On<engine::AudioSource>("Jumpscare");
    std::vector<double> times;
    int plays = scream.playCount();
    for (int i = 0; i < static_cast<int>(seconds * playertest::kFps); ++i) {
        s.Step();
        if (scream.playCount() != plays) times.push_back(s.engine.time().time);
        plays = scream.playCount();
    }
    return times;
}

TEST(PlayerScareClock, FiresFortyFiveToSeventySecondsAfterTheStartAndAfterEachScare) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Sandbox s(seed);
        s.Step();
        const float first = s.Player().timer + 1.0f / 60;
        EXPECT_EQ(first, std::round(first)) << "whole seconds";
        EXPECT_GE(first, 45);
        EXPECT_LE(first, 70);
        s.Player().canMove = false;  // the clock runs whatever the player does
        std::vector<double> times = ScareTimes(s, 240);
        ASSERT_GE(times.size(), 3u) << "seed " << seed;
        double last = 0;
        for (double t : times) {
            EXPECT_GE(t - last, 45 - 1e-6) << "seed " << seed;
            EXPECT_LE(t - last, 70 + 1.0 / 60 + 1e-6) << "seed " << seed;
            last = t;
        }
    }
}

// Soft scares: the clock fires at the same moments, the picture is smaller and gone after a
// second rather than two, and the scream is quieter.
TEST(PlayerScareClock, SoftScaresKeepTheClockAndShowASmallerBriefPictureWithAQuieterScream) {
    struct Seen {
        double at = -1;
        engine::Vec2 size;
        float volume = 0;
        bool upAfterOne = false, upAfterTwo = false;
    };
    Seen seen[2];
    for (int gentle = 0; gentle < 2; ++gentle) {
        Sandbox s(2);
        s.Step();
        if (gentle) engine::PlayerSettings::Of(s.engine).Set(engine::PlayerSettings::Id::SoftScares, 1);
        s.Player().canMove = false;
        auto& scream = s.On<engine::AudioSource>("Jumpscare");
        const auto shown = [&s]() -> const engine::Image* {
            for (const char* name : {"JumpScarePanel1", "JumpScarePanel2", "JumpScarePanel3"})
                if (const engine::GameObject* o = s.engine.Find(name)) return o->GetComponent<engine::Image>();
            return nullptr;
        };
        for (int i = 0; i < 75 * playertest::kFps && scream.playCount() == 0; ++i) s.Step();
        ASSERT_EQ(scream.playCount(), 1);
        Seen& now = seen[gentle];
        now.at = s.engine.time().time;
        ASSERT_NE(shown(), nullptr);
        now.size = shown()->size;
        now.volume = scream.volume;
        s.Step(static_cast<int>(1.2 * playertest::kFps));
        now.upAfterOne = shown() != nullptr;
        s.Step(static_cast<int>(0.9 * playertest::kFps));
        now.upAfterTwo = shown() != nullptr;
    }
    EXPECT_EQ(seen[1].at, seen[0].at) << "the same clock";
    EXPECT_TRUE(seen[0].upAfterOne);
    EXPECT_FALSE(seen[0].upAfterTwo);
    EXPECT_FALSE(seen[1].upAfterOne) << "briefer";
    EXPECT_FLOAT_EQ(seen[1].size.x, seen[0].size.x * Jumpscare::kSoftPictureScale);
    EXPECT_FLOAT_EQ(seen[1].size.y, seen[0].size.y * Jumpscare::kSoftPictureScale);
    EXPECT_FLOAT_EQ(seen[1].volume, seen[0].volume * Jumpscare::kSoftScreamVolume);
}

TEST(PlayerScareClock, TheClockStandsStillWhileTheGameIsPaused) {
    Sandbox s;
    s.Step();
    s.engine.time().timeScale = 0;
    EXPECT_TRUE(ScareTimes(s, 100).empty());
}

TEST(PlayerScareClock, WithoutAJumpscareInTheSceneTheClockReArmsAndSaysSoOnce) {
    Sandbox s;
    s.Step();
    s.engine.DestroyImmediate(&s.Object("Jumpscare"));
    s.Player().timer = 0.01f;
    s.Step();
    EXPECT_GE(s.Player().timer, 44);
    s.Player().timer = 0.01f;
    s.Step();
    EXPECT_EQ(s.engine.log().Count("no Jumpscare in the scene"), 1u);
}

}  // namespace
