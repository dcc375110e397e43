/*
 * Checks the parts of the player that meet the screen: the look area, the prompt marker, typed
 * text, the pause menu, and also the cloth keeper and the torch at level start. Small fixtures put
 * a single component into an otherwise bare engine, while the pause and level-start tests run the
 * full sandbox scene. Each test sets fields or queues input, steps frames, then reads the
 * component's public state. Expected values are worked out from the frame length, so they hold
 * only at 60 frames per second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/UI.h"
#include "player/FPSController.h"
#include "player/FixedTouchField.h"
#include "player/MENU.h"
#include "player/PreventFromStopMoving.h"
#include "player/TextWriter.h"
#include "player/Viewpoint.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using playertest::Sandbox;

struct Room {
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(playertest::kFrame);
    }
    engine::Engine engine;
};

// A drag needs both inputs. Pointer presses the area and names the finger, while Touch feeds the
// touch list from which that finger's position is read.
struct LookArea : Room {
    LookArea() {
        engine.CreateObject("LookArea").AddComponent<FixedTouchField>();
        field = engine.Find("LookArea")->GetComponent<FixedTouchField>();
    }
    void Touch(int finger, TouchPhase phase, Vec2 at) { engine.input().QueueTouch(finger, phase, at); }
    void Pointer(bool down, int id, Vec2 at) { engine.input().QueuePointer("LookArea", down, {id, at}); }
    FixedTouchField* field = nullptr;
};

TEST(FixedTouchField, MeasuresThePressingFingersDragFrameByFrame) {
    LookArea a;
    a.Touch(0, TouchPhase::Began, {100, 100});
    a.Pointer(true, 0, {100, 100});
    a.Step();
    EXPECT_EQ(a.field->TouchDist, (Vec2{0, 0}));
    a.Step(3);  // held still
    EXPECT_EQ(a.field->TouchDist, (Vec2{0, 0}));
    a.Touch(0, TouchPhase::Moved, {105, 112});
    a.Step();
    EXPECT_EQ(a.field->TouchDist, (Vec2{5, 12}));
    // Nothing moved in this frame, so the distance drops back to zero: it is the difference from
    // the previous frame, not the sum since the press.
    a.Step();
    EXPECT_EQ(a.field->TouchDist, (Vec2{0, 0}));
    a.Touch(0, TouchPhase::Moved, {90, 112});
    // The release lands in the same frame as a move of -15 in x. The release wins, and that last
    // movement is not reported.
    a.Pointer(false, 0, {90, 112});
    a.Step();
    EXPECT_EQ(a.field->TouchDist, (Vec2{0, 0}));
    EXPECT_FALSE(a.field->Pressed);
}

// The finger id is read as a position in the touch list; past its end the mouse stands in.
TEST(FixedTouchField, FallsBackToTheMouseWhileTheFingerIdIsNoPositionInTheList) {
    LookArea a;
    a.engine.input().QueueMouse({500, 500});
    a.Touch(0, TouchPhase::Began, {10, 10});
    a.Touch(1, TouchPhase::Began, {300, 300});
    a.Pointer(true, 1, {300, 300});
    a.Step();
    a.Touch(0, TouchPhase::Ended, {10, 10});
    a.Step();  // finger 0 shows once more as ended: still two touches
    a.Step();  // now finger 1 is alone, at position 0: id 1 is past the end
    // The last position measured was the finger's (300, 300) and the mouse rests at (500, 500), so
    // the change of source itself shows up as one jump of 200 by 200.
    EXPECT_EQ(a.field->TouchDist, (Vec2{200, 200}));
    a.engine.input().QueueMouse({510, 490});
    a.Step();
    EXPECT_EQ(a.field->TouchDist, (Vec2{10, -10}));

    // A mouse press always measures the mouse; an absurd id is just one more such case.
    for (int id : {-1, 1000000}) {
        a.Pointer(true, id, {510, 490});
        a.engine.input().QueueMouse({530, 480});
        // Press and mouse move fall in the same frame, and the distance is taken from the press
        // position: 530 - 510 = 20 and 480 - 490 = -10.
        a.Step();
        EXPECT_EQ(a.field->TouchDist, (Vec2{20, -10})) << id;
        // Brings the mouse back so that the next id starts from the same place.
        a.engine.input().QueueMouse({510, 490});
        a.Step();
    }
}

// A viewpoint 10 units ahead on the z axis, with the camera and player it refers to and a canvas
// for its marker. The marker prefab starts fully transparent, so any opacity comes from the
// viewpoint.
struct Prompt : Room {
    Prompt() {
        engine.CreateObject("Canvas");
        engine::GameObject& eye = engine.CreateObject("Eye");
        camera = &eye.AddComponent<engine::Camera>();
        player = &engine.CreateObject("Player");
        engine::GameObject& point = engine.CreateObject("Point");
        point.transform.SetPosition({0, 0, 10});
        viewpoint = &point.AddComponent<Quillbrook::Viewpoint>();
        viewpoint->cam = engine::Ref<engine::Camera>(camera);
        viewpoint->PlayerController = player->ref();
        viewpoint->ImagePrefab =
            engine::Prefab{"Marker", [](engine::GameObject& o) {
                               o.AddComponent<engine::Image>().color.a = 0;
                               auto& label = o.engine().CreateObject("Label", &o).AddComponent<engine::Text>();
                               label.color.a = 0;
                               label.screenPosition = {0, -60};
                           }};
        // The tests use ImageUI and ImageText straight after construction, and this first frame is
        // what puts them in place.
        Step();
    }
    // The player stays on the z axis, so the distance is exact: 8 puts it at z = 2, and the point
    // is at z = 10.
    void PlayerAt(float distance) const { player->transform.SetPosition({0, 0, 10 - distance}); }
    float ImageAlpha() const { return viewpoint->ImageUI->color.a; }
    float TextAlpha() const { return viewpoint->ImageText->color.a; }

    engine::Camera* camera = nullptr;
    engine::GameObject* player = nullptr;
    Quillbrook::Viewpoint* viewpoint = nullptr;
};

struct FadeCase {
    float distance;
    bool image;
    bool text;
};

class PromptFade : public testing::TestWithParam<FadeCase> {};

// Strictly nearer than 8 shows the image, nearer than 3 the text.
TEST_P(PromptFade, ShowsWhatTheDistanceAllows) {
    Prompt p;
    ASSERT_EQ(p.engine.Find("Marker")->parent(), p.engine.Find("Canvas"));
    EXPECT_EQ(p.viewpoint->ImageText->text, "Press E");
    // Starting halfway makes the first frame tell direction and rate. The image closes 10/60 of
    // its gap, so it goes from 0.5 to about 0.583 when shown and to about 0.417 when hidden.
    p.viewpoint->ImageUI->color.a = 0.5f;
    p.viewpoint->ImageText->color.a = 0.5f;
    p.PlayerAt(GetParam().distance);
    p.Step();
    EXPECT_FLOAT_EQ(p.ImageAlpha(), 0.5f + ((GetParam().image ? 1 : 0) - 0.5f) * (10.0f / 60));
    // Each frame leaves 5/6 of the gap, so after 120 more the rest is far below the tolerance.
    p.Step(120);
    EXPECT_NEAR(p.ImageAlpha(), GetParam().image ? 1 : 0, 1e-4);
    EXPECT_NEAR(p.TextAlpha(), GetParam().text ? 1 : 0, 1e-4);
}

// Distances 8 and 3 are the limits themselves and must fall on the hidden side.
INSTANTIATE_TEST_SUITE_P(Distances, PromptFade,
                         testing::Values(FadeCase{5, true, false}, FadeCase{2, true, true}, FadeCase{8, false, false},
                                         FadeCase{3, true, false}, FadeCase{20, false, false}));

TEST(Viewpoint, APointBehindTheCameraStaysOnItsOwnSideOfTheScreen) {
    Prompt p;
    const Vec3 behindRight{3, 1, -10};
    // Projecting a point at negative depth would mirror it through the centre of the screen. The
    // anchor is therefore moved in front of the camera: depth -10 becomes 1 % of 10, which is 0.1.
    const Vec3 anchor = p.viewpoint->calculateWorldPosition(behindRight, *p.camera);
    EXPECT_GT(anchor.z, 0);
    EXPECT_NEAR(anchor.z, 0.1f, 1e-4);  // 1 % of the depth past the camera plane
    const Vec3 screen = p.camera->WorldToScreenPoint(anchor);
    EXPECT_GT(screen.z, 0);
    EXPECT_GT(screen.x, 960);  // right of centre, not mirrored to the left
    EXPECT_GT(screen.y, 540);

    // Straight behind, and at the camera itself: the anchor never sits on or behind the plane.
    EXPECT_GT(p.viewpoint->calculateWorldPosition({0, 0, -5}, *p.camera).z, 0);
    EXPECT_EQ(p.viewpoint->calculateWorldPosition({0, 0, 0}, *p.camera), (Vec3{0, 0, 0}));
    const Vec3 ahead{1, 2, 3};
    // A point already in front of the camera comes back unchanged.
    EXPECT_EQ(p.viewpoint->calculateWorldPosition(ahead, *p.camera), ahead);

    p.viewpoint->transform().SetPosition(behindRight);
    p.Step();
    EXPECT_GT(p.viewpoint->ImageUI->screenPosition.x, 960);
}

// The text keeps its place on the marker wherever the marker goes.
TEST(Viewpoint, TheTextGoesWithTheMarker) {
    Prompt p;
    for (const Vec3 at : {Vec3{0, 0, 10}, Vec3{3, 1, 8}, Vec3{-4, -1, 6}}) {
        p.viewpoint->transform().SetPosition(at);
        p.Step();
        // The offset is the one the prefab gives its label. It is checked after each move, so a
        // label placed only once would fail here.
        EXPECT_EQ(p.viewpoint->ImageText->screenPosition, (p.viewpoint->ImageUI->screenPosition + Vec2{0, -60}))
            << at.x;
    }
}

struct Writer : Room {
    Writer() {
        label = &engine.CreateObject("Label").AddComponent<engine::Text>();
        writer = &engine.CreateObject("Writer").AddComponent<Quillbrook::TextWriter>();
    }
    engine::Text* label = nullptr;
    Quillbrook::TextWriter* writer = nullptr;
};

// An interval of 0.1 s is 6 frames. The first letter comes on frame 1 and the other four follow at
// 6 frames each, 24 in all. Single gaps may be a frame off, since the interval is compared with
// summed frame steps.
TEST(TextWriter, TypesOneCharacterPerIntervalAndEndsOnce) {
    Writer w;
    w.writer->AddWriter("Hello", engine::Ref<engine::Text>(w.label), 0.1f);
    std::vector<long long> changes;
    std::string last;
    for (int i = 0; i < 60; ++i) {
        w.Step();
        if (w.label->text != last) changes.push_back(w.engine.time().frameCount);
        last = w.label->text;
    }
    EXPECT_EQ(w.label->text, "Hello");
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes.front(), 1);
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 6, 1);
    EXPECT_NEAR(changes.back() - changes.front(), 24, 1);  // about 0.4 s
    // The text is complete after about 25 of the 60 frames, so the remaining ones would expose a
    // repeated end line.
    EXPECT_EQ(w.engine.log().Count("DialogEnd"), 1u);
    EXPECT_FALSE(w.writer->TextElement);
}

TEST(TextWriter, FastOrEmptyTextsFinishInOneFrame) {
    Writer w;
    // At interval 0 all four letters are due at once and must not be spread over four frames.
    w.writer->AddWriter("Run!", engine::Ref<engine::Text>(w.label), 0);
    w.Step();
    EXPECT_EQ(w.label->text, "Run!");
    w.writer->AddWriter("", engine::Ref<engine::Text>(w.label), 0.1f);
    w.Step(10);
    EXPECT_EQ(w.label->text, "");
    // One end line for each AddWriter call, the empty text included.
    EXPECT_EQ(w.engine.log().Count("DialogEnd"), 2u);
    // Characters, not bytes: a multi-byte letter is never cut in half.
    w.writer->AddWriter("\xC3\xA9t\xC3\xA9", engine::Ref<engine::Text>(w.label), 1);
    // With the timer at zero and a whole second per character, the next frame types exactly one.
    // The text has three characters in five bytes, and the first takes two.
    w.writer->timer = 0;
    w.Step();
    EXPECT_EQ(w.label->text, "\xC3\xA9");
}

TEST(MENU, EscapeTwicePausesAndResumes) {
    Sandbox s;
    s.Step(10);
    auto& input = s.engine.input();
    engine::GameObject& panel = s.Object("PausePanel");
    auto& animator = s.On<engine::Animator>("PauseMenu");
    s.Key(engine::KeyCode::Escape);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(s.Player().canMove);
    EXPECT_EQ(s.engine.time().timeScale, 0);
    EXPECT_TRUE(input.cursorVisible);
    EXPECT_FALSE(input.cursorLocked);
    EXPECT_TRUE(animator.GetBool("START"));
    // Time scale is 0 here, yet the menu must go on reading keys or the pause could not be ended.
    // These frames also deliver the release of the first Escape before the second press.
    s.Step(5);
    s.Key(engine::KeyCode::Escape);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(s.Player().canMove);
    EXPECT_EQ(s.engine.time().timeScale, 1);
    EXPECT_FALSE(input.cursorVisible);
    EXPECT_TRUE(input.cursorLocked);
    EXPECT_FALSE(animator.GetBool("START"));
}

TEST(PreventFromStopMoving, SwitchesTheClothsGravityOffForOneFramePerCycle) {
    Room r;
    engine::GameObject& curtain = r.engine.CreateObject("Curtain");
    auto& cloth = curtain.AddComponent<engine::Cloth>();
    auto& keeper = curtain.AddComponent<PreventFromStopMoving>();
    r.Step();
    // The counter has already gained one frame, so taking that off gives its starting value, which
    // lies between 0 and 3.
    const float start = keeper.count - 1.0f / 60;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 3);
    std::vector<long long> offFrames;
    // Seventy seconds are enough for two cycles, as neither the first nor the second lasts longer
    // than 30 s.
    for (int i = 0; i < 60 * 70; ++i) {
        r.Step();
        if (!cloth.useGravity) offFrames.push_back(r.engine.time().frameCount);
    }
    ASSERT_GE(offFrames.size(), 2u);
    // The counter runs from its start up to 30, so a start of 2 would put the first switch 28 s
    // in.
    EXPECT_NEAR((offFrames[0] - 1) / 60.0, 30 - start, 2.0 / 60);
    for (std::size_t i = 1; i < offFrames.size(); ++i) {
        EXPECT_GT(offFrames[i] - offFrames[i - 1], 1) << "one frame at a time";
        // A new cycle starts between 0 and 3 again and so lasts 27 to 30 s, or 1620 to 1800
        // frames, with one frame of slack on either side.
        EXPECT_GE(offFrames[i] - offFrames[i - 1], 27 * 60 - 1);
        EXPECT_LE(offFrames[i] - offFrames[i - 1], 30 * 60 + 1);
    }
}

TEST(FPSController, TheLevelStartsWithTheTorchOnAndTheToggleShowingItsSecondImage) {
    Sandbox s;
    s.Step();
    FPSController* record = FPSController::Find(s.engine);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isTorch);
    EXPECT_FALSE(record->onceDied);
    EXPECT_EQ(record->fpsPlayer.Get(), &s.Body());
    EXPECT_EQ(s.On<engine::Image>(scenes::rig::kTorchButtonName).sprite, record->toggleImages[1]);

    Room r;
    auto& lonely = r.engine.CreateObject("GameManager").AddComponent<FPSController>();
    // This room has no toggle button and only one image, so there is no second image to show. The
    // torch must come on all the same, with a single log line about the missing parts.
    lonely.toggleImages = {"only one"};
    r.Step();
    EXPECT_TRUE(lonely.isTorch);
    EXPECT_EQ(r.engine.log().Count("light toggle or its two images are missing"), 1u);
}

}  // namespace
