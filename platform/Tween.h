#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace platform {

// The shape of a tween's progress over its duration.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack
};

// The eased share of the way at time share t (both 0..1; t is held within 0..1). OutBack
// overshoots a little before it settles on 1.
float Evaluate(Ease ease, float t);

// "Linear", "OutQuad", ... as level files write them; false when the name is unknown.
bool EaseFromName(std::string_view name, Ease& ease);

// Our stand-in for the tweening package: one tween of the object it sits on. An object may carry
// several; those that share an `id` are a set, played together by PlayTweens(object, id).
//
// Playing waits `delay` seconds, then takes the current value as the start and moves it to the
// end over `duration` seconds with the ease, in scaled game time (a paused game holds its tweens).
// It runs after the frame's updates (LateUpdate), so the value it sets is what the frame shows.
// `loops` runs it that many times (-1: for ever); with `yoyo` every second run goes back to the
// start. When it is done it leaves the end value of its last run, exactly. Playing again while it
// runs starts it over from the value it has reached.
class TweenAnimation : public engine::Component {
public:
    enum class Kind {
        Move,         // world position to `to`
        LocalMove,    // local position to `to`
        Rotate,       // world rotation to the Euler angles `to` (degrees)
        LocalRotate,  // local rotation to the Euler angles `to`
        Scale,        // local scale to `to`
        Color,        // the colour of the object's Image, else its Text, else its Renderer, to `toColor`
    };

    std::string id;
    Kind kind = Kind::Move;
    engine::Vec3 to;
    engine::Color toColor = engine::Color::White();
    // `to` is an offset from the start value (added for moves and scales, applied after the start
    // rotation for rotations); colours are never relative.
    bool relative = false;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    bool yoyo = false;
    // Plays by itself when its object first becomes active.
    bool autoPlay = false;

    void Play();
    // Stops where it is; the value stays as it was left.
    void Kill();
    bool isPlaying() const { return playing_; }
    // Runs finished to their end, for tests and the trace.
    int completedCount() const { return completed_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Begin();
    void Apply(float share);

    bool playing_ = false;
    bool started_ = false;  // the delay is over and the start value is taken
    bool backwards_ = false;
    // Seconds into the delay, then into the run; a double, so sixty steps of 1/60 make a second.
    double elapsed_ = 0;
    int loopsLeft_ = 0;
    int completed_ = 0;
    engine::Vec3 fromVec_;
    engine::Vec3 toVec_;
    engine::Quat fromRot_;
    engine::Quat toRot_;
    engine::Color fromColor_;
};

// Plays every tween with `id` on `object` (not on its children); returns how many started.
int PlayTweens(engine::GameObject& object, std::string_view id);

}  // namespace platform
