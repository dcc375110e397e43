#pragma once

#include "engine/CharacterController.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Quillbrook {

// The camera's walk bob: while the body moves at ToggleSpeed or faster on the ground, a
// figure-of-eight is added to the camera's local position with a matching roll and tilt, and
// both settle back to the rest pose at 1 per second. Put it on the camera object itself, not on
// the pivot that PlayerController pitches, or the two rotations overwrite each other.
//
// Needs a Camera on its object (one is added at creation when missing). The rest pose is the
// local pose at creation.
class HeadBob : public engine::Component {
public:
    static constexpr float ToggleSpeed = 3;

    bool Enabled = true;
    float Amount = 0.00484f;
    float Frequency = 16;
    float Smooth = 44.7f;
    bool EnabledRoationMovement = true;
    float RoationMovementSmooth = 10;
    float RoationMovementAmount = 3;

    engine::Vec3 StartPos;
    engine::Vec3 StartRot;  // Euler degrees, each in 0..360
    engine::Vec3 FinalRot;  // the target Euler angles
    engine::Ref<engine::CharacterController> player;

    // This frame's bob offset; recomputed on each use.
    engine::Vec3 HeadBobMotion() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void CheckMotion();
    void PlayMotion(engine::Vec3 motion);
    void ResetPos();
};

}  // namespace Quillbrook
