/*
 * Runs tweens on an object in a real engine, a sixtieth of a second at a time, and reads back the
 * position, scale, angle or colour they leave. A test adds tweens through Stage, starts them by
 * id, by Play or by autoPlay, then steps a known number of frames and compares the state with the
 * value worked out for that moment. The easing curves and their names are tested last, without an
 * engine.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "platform/Tween.h"

namespace {

// Sixty steps make one second, so Step(30) is half a second of game time.
constexpr double kFrame = 1.0 / 60;

struct Stage {
    Stage() { object = &engine.CreateObject("Thing"); }
    platform::TweenAnimation& Tween(const char* id, platform::TweenAnimation::Kind kind) const {
        auto& t = object->AddComponent<platform::TweenAnimation>();
        t.id = id;
        t.kind = kind;
        return t;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    engine::Engine engine;
    engine::GameObject* object = nullptr;
};

TEST(TweenTest, AMoveEasesToItsEndAndLeavesItExactly) {
    Stage s;
    s.object->transform.SetPosition({1, 0, 0});
    auto& move = s.Tween("Go", platform::TweenAnimation::Kind::Move);
    move.to = {1, 0, 10};
    move.duration = 1;
    move.ease = platform::Ease::InQuad;
    s.Step();
    EXPECT_EQ(platform::PlayTweens(*s.object, "Go"), 1);
    s.Step(30);
    // InQuad squares the time: 0.5 * 0.5 = 0.25, so z stands at 2.5 of 10.
    EXPECT_NEAR(s.object->transform.position().z, 10 * 0.25f, 1e-3f) << "half the time, a quarter of the way";
    s.Step(30);
    // Compared without tolerance: the last step has to land on `to` itself, not on a value close
    // to it.
    EXPECT_EQ(s.object->transform.position(), (engine::Vec3{1, 0, 10}));
    EXPECT_FALSE(move.isPlaying());
    EXPECT_EQ(move.completedCount(), 1);
    s.Step(30);
    EXPECT_EQ(s.object->transform.position(), (engine::Vec3{1, 0, 10}));
}

TEST(TweenTest, OnlyTheSetWithTheIdPlaysAndAPausedGameHoldsIt) {
    Stage s;
    auto& grow = s.Tween("Scale", platform::TweenAnimation::Kind::Scale);
    grow.to = {2, 2, 2};
    grow.ease = platform::Ease::Linear;
    auto& tint = s.Tween("Color", platform::TweenAnimation::Kind::Color);
    tint.toColor = {1, 0, 0, 1};
    auto& image = s.object->AddComponent<engine::Image>();
    s.Step();
    EXPECT_EQ(platform::PlayTweens(*s.object, "Scale"), 1);
    EXPECT_EQ(platform::PlayTweens(*s.object, "Nothing"), 0);
    s.Step(30);
    // No duration was set: linear growth from 1 to 2 that stands at 1.5 after 30 frames means a
    // default of one second.
    EXPECT_NEAR(s.object->transform.localScale.x, 1.5f, 1e-3f);
    s.engine.time().timeScale = 0;
    s.Step(120);
    EXPECT_NEAR(s.object->transform.localScale.x, 1.5f, 1e-3f);
    EXPECT_EQ(image.color, engine::Color::White()) << "the other set did not play";
    s.engine.time().timeScale = 1;
    s.Step(30);
    EXPECT_EQ(s.object->transform.localScale, (engine::Vec3{2, 2, 2}));
    platform::PlayTweens(*s.object, "Color");
    s.Step(60);
    EXPECT_EQ(image.color, (engine::Color{1, 0, 0, 1}));
}

TEST(TweenTest, DelayRelativeAndAYoyoThatEndsWhereItBegan) {
    Stage s;
    auto& bob = s.Tween("Bob", platform::TweenAnimation::Kind::LocalMove);
    // With `relative` this is added to the start: from y = 3 the top is 4, not 1.
    bob.to = {0, 1, 0};
    bob.relative = true;
    bob.delay = 0.5f;
    bob.duration = 0.5f;
    bob.loops = 2;
    bob.yoyo = true;
    s.Step();
    bob.Play();
    s.object->transform.localPosition = {0, 3, 0};  // the start is taken when the delay is over
    s.Step(30);
    EXPECT_NEAR(s.object->transform.localPosition.y, 3, 1e-3f);
    s.Step(30);
    EXPECT_NEAR(s.object->transform.localPosition.y, 4, 1e-3f);
    s.Step(30);
    EXPECT_EQ(s.object->transform.localPosition, (engine::Vec3{0, 3, 0}));
    EXPECT_FALSE(bob.isPlaying());
    // Each pass counts: out to 4 and back to 3 makes two.
    EXPECT_EQ(bob.completedCount(), 2);
}

TEST(TweenTest, ARotationEndsOnItsTargetAndAutoPlayStartsByItself) {
    Stage s;
    auto& turn = s.Tween("Turn", platform::TweenAnimation::Kind::Rotate);
    turn.to = {0, 90, 0};
    turn.duration = 0.25f;
    turn.autoPlay = true;
    // Sixteen frames are about 0.267 s, one frame more than the 0.25 s turn needs.
    s.Step(16);
    EXPECT_NEAR(s.object->transform.eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(turn.completedCount(), 1);
}

TEST(TweenTest, EaseNamesAndEnds) {
    platform::Ease e = platform::Ease::Linear;
    EXPECT_TRUE(platform::EaseFromName("OutBack", e));
    EXPECT_EQ(e, platform::Ease::OutBack);
    EXPECT_FALSE(platform::EaseFromName("outback", e));
    for (platform::Ease each : {platform::Ease::Linear, platform::Ease::InOutQuad, platform::Ease::OutCubic,
                                platform::Ease::InOutSine, platform::Ease::OutBack}) {
        // OutBack overshoots 1 on its way, so the ends are what these curves share.
        EXPECT_NEAR(platform::Evaluate(each, 0), 0, 1e-6f);
        EXPECT_NEAR(platform::Evaluate(each, 1), 1, 1e-6f);
        EXPECT_NEAR(platform::Evaluate(each, 7), 1, 1e-6f) << "held within 0..1";
    }
}

}  // namespace
