/*
 * Eases the hands toward a moving target pose instead of bobbing them directly. Awake records the
 * rest pose and the speed threshold. Each Update first lets Reset draw FinalPos and FinalRot
 * toward rest, then adds the HeadBobMotion offset if the body is fast enough, and last moves the
 * transform part of the way to that target.
 */
#include "player/HandsHolder.h"

#include <cmath>

#include "engine/CharacterController.h"
#include "engine/Engine.h"
#include "player/PlayerController.h"

namespace Quillbrook {

namespace {
constexpr float kRestEpsilonSq = 1e-10f;
constexpr float kToggleFactor = 1.5f;
constexpr float kRollFactor = 10;
constexpr float kAirborneShare = 0.5f;
constexpr float kRotationSlowdown = 1.5f;
}  // namespace

void HandsHolder::Awake() {
    engine::CharacterController* c = gameObject().GetComponentInParent<engine::CharacterController>();
    player = engine::Ref<engine::CharacterController>(c);
    const PlayerController* body = c ? c->gameObject().GetComponent<PlayerController>() : nullptr;
    // With CroughSpeed 1 the threshold is 1.5: a crouched walk at 1 leaves the hands still, a walk
    // at 3 bobs them. Read once, so later changes to CroughSpeed don't move it.
    ToggleSpeed = body ? body->CroughSpeed * kToggleFactor : kToggleFactor;
    AmountValue = Amount;
    StartPos = transform().localPosition;
    StartRot = transform().localEulerAngles();
}

engine::Vec3 HandsHolder::HeadBobMotion() const {
    auto& e = engine();
    // The clamp caps a slow frame's push at the full amplitude; at 24.2 it acts on frames longer
    // than about 41 ms.
    const float s = engine::Clamp01(Smooth * e.time().deltaTime);
    const float t = static_cast<float>(e.time().time);
    // Sideways runs at half the vertical frequency, one swing for two bounces, which draws the
    // eight.
    return {s * std::cos(t * Frequency * 0.5f) * AmountValue * 1.3f, s * std::sin(t * Frequency) * AmountValue * 2, 0};
}

void HandsHolder::Reset() {
    engine::Vec3 offset = transform().localPosition - StartPos;
    if (engine::Vec3::Dot(offset, offset) < kRestEpsilonSq) return;
    const float dt = engine().time().deltaTime;
    // The pull also runs while walking, so the pushes added each frame can't pile up without
    // limit.
    FinalPos = engine::Vec3::Lerp(FinalPos, StartPos, dt);
    FinalRot = engine::Vec3::Lerp(FinalRot, StartRot, dt);
}

void HandsHolder::Update() {
    if (!Enabled) return;
    const float dt = engine().time().deltaTime;
    const engine::CharacterController* c = player.Get();
    float speed = 0;
    if (c) {
        engine::Vec3 v = c->velocity();
        speed = std::sqrt(v.x * v.x + v.z * v.z);
    }

    Reset();

    if (c && speed > ToggleSpeed) {
        const engine::Vec3 h = HeadBobMotion();
        if (c->isGrounded()) {
            FinalPos += h;
            // At 60 frames per second h.x peaks near 0.0026, which adds about 0.16 degrees of
            // roll.
            FinalRot.z += kRollFactor * RotationMultipler * h.x;
        } else {
            FinalPos += h * kAirborneShare;
        }
    }

    const engine::Input& input = engine().input();
    // Read after the bob was added, so a new amplitude first shows in the next frame's push.
    if (input.GetKeyDown(engine::KeyCode::LeftShift)) AmountValue = Amount * SprintAmount;
    if (input.GetKeyUp(engine::KeyCode::LeftShift)) {
        // Divided, not reset: after one sprint the hands bob a little softer than at first.
        if (SprintAmount != 0) {
            AmountValue = Amount / SprintAmount;
        } else {
            if (!warnedSprint_) engine().log().Warning("HandsHolder: SprintAmount is 0; the bob goes back to Amount");
            warnedSprint_ = true;
            AmountValue = Amount;
        }
    }

    transform().localPosition = engine::Vec3::Lerp(transform().localPosition, FinalPos, Smooth * dt);
    // Rotation follows at 24.2 / 1.5, about 16 per second, so the roll trails the position.
    if (EnabledRotationMovement)
        transform().localRotation = engine::Quat::Lerp(transform().localRotation, engine::Quat::Euler(FinalRot),
                                                       (Smooth / kRotationSlowdown) * dt);
}

}  // namespace Quillbrook
