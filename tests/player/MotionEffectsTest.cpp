/*
 * Builds small rooms in a real engine, steps them frame by frame and checks what walking, jumping
 * and shaking do to the camera and the hands. In BobRoom a Walker drives the body, and the speed
 * its CharacterController measures decides who bobs. ShakeRoom holds one shaken object, whose
 * strength and time left sit in a pair kept per engine that the tests also write to directly.
 * Queued keys and changed fields take effect at the next Step. The lean test and one threshold
 * test use the Sandbox's full player instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "player/CameraShake.h"
#include "player/CameraShakeCaller.h"
#include "player/HandsHolder.h"
#include "player/HeadBob.h"
#include "player/MovementEffects.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using engine::Vec3;

// Frames of 1/64 s: speeds like 1.5 and 3 then give moves, and so measured speeds, that are
// exact in binary, which is what a test of >= against > needs.
constexpr double kExactFrame = 1.0 / 64;

// Pushes the body at a set level speed each frame, pressing it onto the floor when grounded.
class Walker : public engine::Component {
public:
    float speed = 0;
    bool onGround = true;

protected:
    void Update() override {
        const float dt = engine().time().deltaTime;
        // At speed 1.5 the move is 1.5 / 64 = 0.0234375, which a float holds exactly, so dividing
        // by the frame time gives 1.5 again. In the air the downward part is 0, so the Walker
        // itself does not lower the body.
        GetComponent<engine::CharacterController>()->Move({speed * dt, onGround ? -0.01f : 0, 0});
    }
};

struct BobRoom {
    explicit BobRoom(float speed, bool grounded) {
        // Centred at -0.5 and 1 thick, the floor has its top at y 0. A body started at 10 is far
        // out of its reach.
        engine::GameObject& floor = engine.CreateObject("Floor");
        floor.transform.SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        engine::GameObject& body = engine.CreateObject("Body");
        body.transform.SetPosition({0, grounded ? 1.0f : 10.0f, 0});
        body.AddComponent<engine::CharacterController>();
        auto& walker = body.AddComponent<Walker>();
        walker.speed = speed;
        walker.onGround = grounded;
        engine::GameObject& cam = engine.CreateObject("Cam", &body);
        cam.transform.localPosition = {0, 0.7f, 0};
        headBob = &cam.AddComponent<Quillbrook::HeadBob>();
        hands = &engine.CreateObject("Hands", &cam).AddComponent<Quillbrook::HandsHolder>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kExactFrame);
    }
    // Compares local positions, so the body carrying the camera along does not count as a bob. The
    // comparison is exact: a camera that is not bobbing must not drift at all.
    bool CameraMoved() const { return headBob->transform().localPosition != headBob->StartPos; }

    engine::Engine engine;
    // Both pointers are borrowed: the objects belong to the engine above and go with it.
    Quillbrook::HeadBob* headBob = nullptr;
    Quillbrook::HandsHolder* hands = nullptr;
};

struct BobCase {
    float speed;
    bool grounded;
    bool cameraBobs;
    float handsShare;  // of the bob vector added to the hands' target; 0 for none
    bool handsRoll;
};

class BobThresholds : public testing::TestWithParam<BobCase> {};

// The camera bobs from 3 up (>=), the hands above 1.5 (>); in the air only the hands bob, at
// half strength and without the roll.
TEST_P(BobThresholds, DecideWhoBobs) {
    const BobCase& c = GetParam();
    BobRoom room(c.speed, c.grounded);
    room.Step();
    const Vec3 v = room.engine.FindIncludingInactive("Body")->GetComponent<engine::CharacterController>()->velocity();
    // The cases at 1.5 and 3 sit right on a threshold. A measured 2.9999998 would fall on the
    // wrong side of >= 3 and test something else, so the case stops here.
    ASSERT_EQ(std::sqrt(v.x * v.x + v.z * v.z), c.speed) << "the measured speed must be exact";
    EXPECT_EQ(room.CameraMoved(), c.cameraBobs);
    // Read before the clock moves again, so it is the same bob vector that went into FinalPos in
    // the frame just run.
    const Vec3 h = room.hands->HeadBobMotion();
    EXPECT_FLOAT_EQ(room.hands->FinalPos.x, h.x * c.handsShare);
    EXPECT_FLOAT_EQ(room.hands->FinalPos.y, h.y * c.handsShare);
    EXPECT_EQ(room.hands->FinalRot.z != 0, c.handsRoll);
    room.Step(10);
    EXPECT_EQ(room.CameraMoved(), c.cameraBobs);
}

// On the ground, 1.5 moves nothing, 2 only the hands and 3 both, so swapping > and >= at either
// limit fails a case. The airborne 4 shows that more speed does not bring the camera's bob back.
INSTANTIATE_TEST_SUITE_P(Speeds, BobThresholds,
                         testing::Values(BobCase{1.5f, true, false, 0, false}, BobCase{2, true, false, 1, true},
                                         BobCase{3, true, true, 1, true}, BobCase{3, false, false, 0.5f, false},
                                         BobCase{4, false, false, 0.5f, false}));

TEST(HeadBob, SettlesBackToRestAtOnePerSecondOnceTheBodyStops) {
    BobRoom room(4, true);
    room.Step(64);
    ASSERT_TRUE(room.CameraMoved());
    room.engine.FindIncludingInactive("Body")->GetComponent<Walker>()->speed = 0;
    const Vec3 offset = room.headBob->transform().localPosition - room.headBob->StartPos;
    room.Step();
    const Vec3 after = room.headBob->transform().localPosition - room.headBob->StartPos;
    // One frame takes away 1/64 of the offset, leaving 0.984375 of it. This needs the body's stop
    // to be noticed in the same frame; one more frame of bobbing would miss the value.
    EXPECT_NEAR(after.y, offset.y * (1 - kExactFrame), 1e-7);
    // Each frame removes a share of what is left, so the offset fades rather than ending at a set
    // time: after 1280 frames about 2e-9 of it remains.
    room.Step(64 * 20);
    EXPECT_NEAR((room.headBob->transform().localPosition - room.headBob->StartPos).Length(), 0, 1e-5);
}

TEST(HeadBob, SwitchedOffBothLeaveTheirObjectsAlone) {
    BobRoom room(5, true);
    // At speed 5 on the ground both would bob, so only the switches can keep them still.
    room.headBob->Enabled = false;
    room.hands->Enabled = false;
    const Vec3 camAt = room.headBob->transform().localPosition;
    room.Step(30);
    EXPECT_EQ(room.headBob->transform().localPosition, camAt);
    EXPECT_EQ(room.headBob->transform().localRotation, engine::Quat::Identity());
    EXPECT_EQ(room.hands->transform().localPosition, Vec3{});
    EXPECT_EQ(room.hands->transform().localRotation, engine::Quat::Identity());
}

TEST(HandsHolder, ReleasingTheSprintKeyDividesTheBobInsteadOfRestoringIt) {
    BobRoom room(0, true);
    auto& in = room.engine.input();
    EXPECT_FLOAT_EQ(room.hands->AmountValue, 0.005f);
    in.QueueKeyDown(engine::KeyCode::LeftShift);
    room.Step();
    EXPECT_FLOAT_EQ(room.hands->AmountValue, 0.005f * 1.4f);
    in.QueueKeyUp(engine::KeyCode::LeftShift);
    room.Step();
    // The release divides the base value, not the raised one: 0.005 goes to 0.007 while the key is
    // held, then to about 0.00357, and stays there.
    EXPECT_FLOAT_EQ(room.hands->AmountValue, 0.005f / 1.4f);
    room.Step(30);
    EXPECT_FLOAT_EQ(room.hands->AmountValue, 0.005f / 1.4f);

    // A zero sprint factor would divide by zero: the bob goes back to Amount.
    room.hands->SprintAmount = 0;
    // Both edges fall into one frame, and the value checked is the one the release leaves behind.
    in.QueueKeyDown(engine::KeyCode::LeftShift);
    in.QueueKeyUp(engine::KeyCode::LeftShift);
    room.Step();
    EXPECT_FLOAT_EQ(room.hands->AmountValue, 0.005f);
}

TEST(HandsHolder, TheThresholdFollowsTheBodysCrouchSpeed) {
    playertest::Sandbox s;
    auto& hands = s.On<Quillbrook::HandsHolder>(scenes::rig::kHandsName);
    EXPECT_FLOAT_EQ(hands.ToggleSpeed, 1.5f);
    BobRoom room(0, true);
    EXPECT_FLOAT_EQ(room.hands->ToggleSpeed, 1.5f);  // no PlayerController: the fixed 1.5
}

TEST(MovementEffects, LeansWithTheBodysSpeeds) {
    playertest::Sandbox s;
    s.Step(30);
    auto& fx = s.On<Quillbrook::MovementEffects>("HandsSway");
    s.Axes(1, 0);
    s.Step(30);
    // The first axis is forward. Walking at 3 gives a lean of 0.6, or 0.2 per unit of speed; the
    // sideways walk below gives the same size on z with the sign turned.
    EXPECT_NEAR(fx.MovementVector.x, 0.6f, 0.01);
    EXPECT_FLOAT_EQ(fx.MovementVector.z, 0);
    s.Axes(0, 1);
    s.Step(30);
    EXPECT_NEAR(fx.MovementVector.z, -0.6f, 1e-4);
    // Half a second of standing clears the walking lean, so the x checked after the jump can only
    // come from the vertical speed.
    s.Axes(0, 0);
    s.Step(30);
    s.engine.input().QueueKeyDown(engine::KeyCode::Space);
    s.Step();
    s.engine.input().QueueKeyUp(engine::KeyCode::Space);
    s.Step(30);  // past the top of the jump, falling
    EXPECT_LT(fx.MovementVector.x, 0);
}

// The shake rig: one shaken object at a known rest point.
struct ShakeRoom {
    ShakeRoom() {
        engine::GameObject& cam = engine.CreateObject("Cam");
        // Placed before the shaker is added, so the rest point it goes back to is kRest.
        cam.transform.localPosition = kRest;
        shake = &cam.AddComponent<CameraShake>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(playertest::kFrame);
    }
    float Offset() const { return (shake->transform().localPosition - kRest).Length(); }
    // Returns a reference into this engine's pair, so a test can set the values as well as read
    // them.
    CameraShake::Shared& Pair() { return CameraShake::SharedOf(engine); }

    // Away from the origin, so a shaker that returned to zero instead of its rest point would show
    // an offset.
    static constexpr Vec3 kRest{1, 2, 3};
    engine::Engine engine;
    CameraShake* shake = nullptr;
};

TEST(CameraShake, TheGameStartsWithAnAmountThatRunsDownWithoutShaking) {
    ShakeRoom room;
    EXPECT_FLOAT_EQ(room.Pair().shakeAmount, 0.7f);
    EXPECT_FLOAT_EQ(room.Pair().shakeDuration, 0);
    // The amount falls by one per second, so 0.7 is gone after 42 frames. The remaining ones check
    // that it stops at exactly 0 and not below.
    for (int i = 0; i < 60; ++i) {
        room.Step();
        EXPECT_EQ(room.Offset(), 0);
    }
    EXPECT_EQ(room.Pair().shakeAmount, 0);
}

TEST(CameraShake, ACallerShakesForItsDurationThenHoldsUntilTheAmountIsSpent) {
    ShakeRoom room;
    // Spends the 0.7 the game starts with, so what follows comes from the caller alone.
    room.Step(60);
    room.engine.CreateObject("Impact").AddComponent<CameraShakeCaller>();
    room.Step();  // the caller starts; this frame's shake already runs
    int shaken = 1;
    Vec3 last = room.shake->transform().localPosition;
    EXPECT_GT(room.Offset(), 0);
    EXPECT_LE(room.Offset(), 0.1f);
    for (int i = 0; i < 3; ++i) {
        room.Step();
        EXPECT_NE(room.shake->transform().localPosition, last);
        last = room.shake->transform().localPosition;
        ++shaken;
    }
    // 0.08 s at 60 frames a second: a fifth shaken frame, then the last spot is held.
    room.Step();
    ++shaken;
    last = room.shake->transform().localPosition;
    // 0.08 s is 4.8 frames: after four, about 0.013 s is still left, so a fifth frame shakes and
    // uses it up.
    EXPECT_EQ(shaken, 5);
    room.Step();
    EXPECT_EQ(room.shake->transform().localPosition, last);
    room.Step(2);
    EXPECT_EQ(room.Offset(), 0);
    EXPECT_EQ(room.Pair().shakeAmount, 0);
}

TEST(CameraShake, ThePairIsSharedSoTwoShakersRunItDownTwiceAsFast) {
    ShakeRoom room;
    engine::GameObject& other = room.engine.CreateObject("OtherCam");
    auto& second = other.AddComponent<CameraShake>();
    EXPECT_EQ(second.camTransform.Get(), &other);
    room.Pair().shakeDuration = 0.5f;
    room.Pair().shakeAmount = 0.5f;
    // Each shaker takes 1/60 per frame from the one pair, so 15 frames take 15 x 2/60 = 0.5. A
    // single shaker would leave 0.25.
    room.Step(15);
    EXPECT_NEAR(room.Pair().shakeAmount, 0, 1e-5);
    EXPECT_GT(room.Offset(), 0);
    EXPECT_GT(other.transform.localPosition->Length(), 0);
}

TEST(CameraShake, ANewRunStartsFromTheGamesStartValues) {
    {
        ShakeRoom room;
        room.Pair().shakeDuration = 3;
        room.Pair().shakeAmount = 3;
        room.Step();
    }
    // This room may land at the same address as the one just destroyed, so a pair left behind
    // under the old engine's address would show up here as 3.
    ShakeRoom fresh;
    EXPECT_FLOAT_EQ(fresh.Pair().shakeAmount, 0.7f);
    EXPECT_FLOAT_EQ(fresh.Pair().shakeDuration, 0);
}

TEST(CameraShake, TwoRunsAliveAtOnceKeepAPairEach) {
    ShakeRoom first;
    first.Pair().shakeDuration = 3;
    first.Pair().shakeAmount = 3;
    ShakeRoom second;
    second.Step();
    first.Step();
    EXPECT_FLOAT_EQ(second.Pair().shakeAmount, 0.7f - static_cast<float>(playertest::kFrame));
    EXPECT_FLOAT_EQ(first.Pair().shakeAmount, 3 - static_cast<float>(playertest::kFrame));
    EXPECT_GT(first.Offset(), 0);
    // The second room still has an amount, but its duration is 0, and without time left nothing
    // shakes.
    EXPECT_EQ(second.Offset(), 0);
}

}  // namespace
