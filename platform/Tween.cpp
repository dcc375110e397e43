/*
 * Moves an object's position, scale, rotation or colour from the value it has when the tween
 * begins to a target, along an easing curve. Play resets the run state, Begin captures both ends,
 * and LateUpdate then advances the clock by each frame's deltaTime and has Apply write the blended
 * value. Begin has to precede Apply, which reads the captured ends; it runs inside Play when there
 * is no delay, otherwise in the frame where the delay runs out.
 */
#include "platform/Tween.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/UI.h"

namespace platform {

namespace {

// The length is spelled out, so a new ease needs it raised too; a length too large would pad the
// table with entries whose name is empty.
constexpr std::array<std::pair<std::string_view, Ease>, 11> kEaseNames{{
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"OutBack", Ease::OutBack},
}};

// A run whose time is up to this little short of its length has ended: frame steps are floats.
constexpr double kTimeSlack = 1e-6;

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The colour a Color tween drives: the picture's tint, else the text's, else the look's.
engine::Color* ColorOf(engine::GameObject& o) {
    if (auto* image = o.GetComponent<engine::Image>()) return &image->color;
    if (auto* text = o.GetComponent<engine::Text>()) return &text->color;
    if (auto* look = o.GetComponent<engine::Renderer>()) return &look->color;
    return nullptr;
}

}  // namespace

// Input is clamped to 0..1, but the result may leave that range: OutBack at t = 0.5 gives about
// 1.088, overshooting before it settles on 1.
float Evaluate(Ease ease, float t) {
    t = engine::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The two halves meet at 0.5; t = 0.75 gives 1 - 2 * 0.0625 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InSine: return 1 - std::cos(t * engine::kPi / 2);
        case Ease::OutSine: return std::sin(t * engine::kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(t * engine::kPi)) / 2;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// Matches the whole name, case included; on false `ease` is untouched, so a caller's preset value
// survives.
bool EaseFromName(std::string_view name, Ease& ease) {
    for (const auto& [n, e] : kEaseNames)
        if (n == name) {
            ease = e;
            return true;
        }
    return false;
}

void TweenAnimation::Start() {
    // A tween already playing, or one that has finished a run, is not started over here.
    if (autoPlay && !playing_ && completed_ == 0) Play();
}

void TweenAnimation::Play() {
    playing_ = true;
    started_ = false;
    backwards_ = false;
    elapsed_ = 0;
    // 0 plays once. A negative count is never decremented and so never reaches 0: it loops until
    // Kill.
    loopsLeft_ = loops == 0 ? 1 : loops;
    // A tween with no delay takes its start value now, so a frame that reads it after Play sees
    // where it starts from rather than a stale end value.
    if (delay <= 0) Begin();
}

// The object stays at the value last applied; a later Play starts over instead of resuming.
void TweenAnimation::Kill() { playing_ = false; }

void TweenAnimation::Begin() {
    started_ = true;
    elapsed_ = 0;
    engine::Transform& t = transform();
    switch (kind) {
        case Kind::Move:
            fromVec_ = t.position();
            // The ends are fixed once per Play, so loops of a relative tween repeat the same
            // stretch, while playing it again adds `to` to wherever the object is by then.
            toVec_ = relative ? fromVec_ + to : to;
            break;
        case Kind::LocalMove:
            fromVec_ = t.localPosition;
            toVec_ = relative ? fromVec_ + to : to;
            break;
        case Kind::Scale:
            fromVec_ = t.localScale;
            toVec_ = relative ? fromVec_ + to : to;
            break;
        case Kind::Rotate:
            fromRot_ = t.rotation();
            toRot_ = relative ? fromRot_ * engine::Quat::Euler(to) : engine::Quat::Euler(to);
            break;
        case Kind::LocalRotate:
            fromRot_ = t.localRotation;
            toRot_ = relative ? fromRot_ * engine::Quat::Euler(to) : engine::Quat::Euler(to);
            break;
        case Kind::Color:
            if (engine::Color* c = ColorOf(gameObject())) fromColor_ = *c;
            break;
    }
}

void TweenAnimation::Apply(float share) {
    engine::Transform& t = transform();
    switch (kind) {
        case Kind::Move: t.SetPosition(fromVec_ + (toVec_ - fromVec_) * share); break;
        case Kind::LocalMove: t.localPosition = fromVec_ + (toVec_ - fromVec_) * share; break;
        case Kind::Scale: t.localScale = fromVec_ + (toVec_ - fromVec_) * share; break;
        case Kind::Rotate: t.SetRotation(engine::Quat::Lerp(fromRot_, toRot_, share)); break;
        case Kind::LocalRotate: t.localRotation = engine::Quat::Lerp(fromRot_, toRot_, share); break;
        case Kind::Color:
            // Clamped because an overshooting ease would push the channels past the target colour;
            // positions and scales take the overshoot.
            if (engine::Color* c = ColorOf(gameObject())) *c = Mix(fromColor_, toColor, engine::Clamp01(share));
            break;
    }
}

void TweenAnimation::LateUpdate() {
    if (!playing_) return;
    double dt = engine().time().deltaTime;
    if (!started_) {
        elapsed_ += dt;
        if (elapsed_ + kTimeSlack < delay) return;
        // Time beyond the delay counts towards the first run: with a delay of 0.5 and 0.52
        // elapsed, the run begins 0.02 in.
        dt = elapsed_ - delay;
        Begin();
    }
    elapsed_ += dt;
    // A run ends exactly on its end value: the last frame of a run is not left at 0.98.
    while (duration <= 0 || elapsed_ + kTimeSlack >= duration) {
        ++completed_;
        if (loopsLeft_ > 0) --loopsLeft_;
        if (loopsLeft_ == 0) {
            Apply(backwards_ ? 0.0f : 1.0f);
            playing_ = false;
            return;
        }
        if (yoyo) backwards_ = !backwards_;
        if (duration <= 0) {
            // Every run is instant: a tween looping for ever with no length would spin here.
            Apply(backwards_ ? 0.0f : 1.0f);
            // Still playing, so the next run comes next frame: three instant loops take three
            // frames.
            return;
        }
        // The remainder carries over, and one long frame can finish several runs: 2.3 elapsed with
        // a duration of 1 ends two and leaves 0.3.
        elapsed_ -= duration;
    }
    const float t = static_cast<float>(elapsed_ / duration);
    // A backwards run retraces the same curve: InQuad a quarter of the way back reads 0.75 * 0.75
    // = 0.5625.
    Apply(backwards_ ? Evaluate(ease, 1 - t) : Evaluate(ease, t));
}

// Starts every live tween on the object with this id, restarting those already playing, and
// returns how many.
int PlayTweens(engine::GameObject& object, std::string_view id) {
    int started = 0;
    for (const auto& c : object.components())
        if (auto* tween = dynamic_cast<TweenAnimation*>(c.get());
            tween && tween->id == id && !tween->isDestroyedForEngine()) {
            tween->Play();
            ++started;
        }
    return started;
}

}  // namespace platform
