#pragma once

#include "engine/CharacterController.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Quillbrook {

// The hands' bob: while the body moves faster than ToggleSpeed the hands' target is pushed by a
// figure-of-eight (half of it in the air, without the roll) and pulled back to the rest pose;
// the hands follow the target smoothly. Holding the sprint key (left Shift) bobs harder.
//
// Rest pose and target both start where the holder is made; the target starts at zero, so give
// the holder a rest pose at its parent's origin (the items hang below it with their offsets).
class HandsHolder : public engine::Component {
public:
    bool Enabled = true;
    float Amount = 0.005f;
    float SprintAmount = 1.4f;
    float Frequency = 13;
    float Smooth = 24.2f;
    bool EnabledRotationMovement = true;
    float RotationMultipler = 6;

    // CroughSpeed x 1.5 of the body's PlayerController, else 1.5; set at creation.
    float ToggleSpeed = 1.5f;
    float AmountValue = 0;
    engine::Vec3 StartPos;
    engine::Vec3 StartRot;
    engine::Vec3 FinalPos;
    engine::Vec3 FinalRot;
    engine::Ref<engine::CharacterController> player;

    engine::Vec3 HeadBobMotion() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Reset();
    bool warnedSprint_ = false;
};

}  // namespace Quillbrook
