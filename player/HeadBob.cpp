/*
 * Adds the bob straight to the camera's local position, but turns the camera through a target,
 * FinalRot. Each Update, CheckMotion passes the offset to PlayMotion when the body qualifies,
 * ResetPos then draws position and target toward rest, and the rotation eases to the target last.
 */
#include "player/HeadBob.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace Quillbrook {

namespace {
// Vectors closer than this (squared) count as equal, as the rest test has always done.
constexpr float kRestEpsilonSq = 1e-10f;

// The vertical part is left out, so jumping or falling doesn't count as walking speed.
float LevelSpeed(const engine::CharacterController& c) {
    engine::Vec3 v = c.velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}
}  // namespace

void HeadBob::Awake() {
    if (GetComponent<engine::Camera>() == nullptr) gameObject().AddComponent<engine::Camera>();
    StartPos = transform().localPosition;
    StartRot = transform().localEulerAngles();
    player = engine::Ref<engine::CharacterController>(gameObject().GetComponentInParent<engine::CharacterController>());
}

engine::Vec3 HeadBob::HeadBobMotion() const {
    auto& e = engine();
    // Capped at 1, so one long frame can't add more than the full amplitude.
    const float s = engine::Clamp01(Smooth * e.time().deltaTime);
    const float t = static_cast<float>(e.time().time);
    return {s * std::cos(t * Frequency * 0.5f) * Amount * 1.6f, s * std::sin(t * Frequency) * Amount * 1.4f, 0};
}

void HeadBob::Update() {
    if (!Enabled) return;
    CheckMotion();
    ResetPos();
    if (EnabledRoationMovement)
        transform().localRotation = engine::Quat::Lerp(transform().localRotation, engine::Quat::Euler(FinalRot),
                                                       RoationMovementSmooth * engine().time().deltaTime);
}

void HeadBob::CheckMotion() {
    const engine::CharacterController* c = player.Get();
    if (c == nullptr) return;
    // The threshold itself counts: a body at exactly 3 bobs.
    if (LevelSpeed(*c) >= ToggleSpeed && c->isGrounded()) PlayMotion(HeadBobMotion());
}

void HeadBob::PlayMotion(engine::Vec3 motion) {
    transform().localPosition += motion;
    // The sideways offset feeds pitch and roll with opposite signs, the vertical one feeds yaw:
    // motion.x of 0.002 adds -0.006 and +0.006 degrees.
    FinalRot += engine::Vec3{-motion.x * RoationMovementAmount, -motion.y * RoationMovementAmount,
                             motion.x * RoationMovementAmount};
}

void HeadBob::ResetPos() {
    engine::Vec3 offset = transform().localPosition - StartPos;
    // Compared squared to spare a root: 1e-10 means within 0.00001 units of rest.
    if (engine::Vec3::Dot(offset, offset) < kRestEpsilonSq) return;
    const float dt = engine().time().deltaTime;
    transform().localPosition = engine::Vec3::Lerp(transform().localPosition, StartPos, dt);
    FinalRot = engine::Vec3::Lerp(FinalRot, StartRot, dt);
}

}  // namespace Quillbrook
