/*
 * Moves objects and fades images by the time of a playing animation clip. Position and yaw are
 * worked out afresh from that time by walking the legs, so no progress is stored and a jump in
 * clip time lands in the right place.
 */
#include "scenes/ClipMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI.h"

namespace scenes {

namespace {
// A car turns into a new leg over this long at most.
constexpr float kTurnSeconds = 1.5f;

// Half a cosine wave: a quarter of the time covers about 0.15 of the way, half covers 0.5.
float Ease(float share) { return 0.5f - 0.5f * std::cos(engine::Clamp01(share) * engine::kPi); }

float YawOf(engine::Vec3 way, float otherwise) {
    return way.x == 0 && way.z == 0 ? otherwise : std::atan2(way.x, way.z) * engine::kRadToDeg;
}

float TurnBetween(float from, float to, float share) {
    // Takes the shorter way round: from 350 to 10 gives fmod(200, 360) - 180 = 20, not -340.
    float delta = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return from + delta * engine::Clamp01(share);
}
}  // namespace

float ClipPath::Seconds() const {
    float total = 0;
    for (const Leg& l : legs) total += l.seconds;
    return total;
}

engine::Vec3 ClipPath::PositionAt(float t) const {
    engine::Vec3 from = start;
    for (const Leg& l : legs) {
        if (t < l.seconds) return engine::Vec3::Lerp(from, l.to, Ease(t / std::max(l.seconds, 1e-3f)));
        t -= l.seconds;
        from = l.to;
    }
    return from;
}

float ClipPath::YawAt(float t) const {
    engine::Vec3 from = start;
    float yaw = startYaw;
    for (const Leg& l : legs) {
        const float legYaw = YawOf(l.to - from, yaw);
        // A 4 s leg finishes its turn after 1.5 s; a 1 s leg spends its whole length turning.
        if (t < l.seconds) return TurnBetween(yaw, legYaw, t / std::min(l.seconds, kTurnSeconds));
        t -= l.seconds;
        yaw = legYaw;
        from = l.to;
    }
    return yaw;
}

void ClipPath::LateUpdate() {
    const engine::Animation* a = animation.Get();
    if (a == nullptr || !a->IsPlaying(clip)) return;
    transform().SetPosition(PositionAt(a->currentTime()));
    transform().SetEulerAngles({0, YawAt(a->currentTime()), 0});
}

void ClipFade::LateUpdate() {
    const engine::Animation* a = animation.Get();
    auto* image = GetComponent<engine::Image>();
    if (a == nullptr || image == nullptr) return;
    const float length = a->ClipLength(clip);
    // A clip that is not playing gives share 0 and so a clear image, where ClipPath would leave
    // its object as it stands.
    const float share = a->IsPlaying(clip) && length > 0 ? a->currentTime() / length : 0;
    image->color.a = std::sin(engine::Clamp01(share) * engine::kPi);
}

}  // namespace scenes
