#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace Quillbrook {

class PlayerController;

// Leans its object with the body's motion: pitched by the forward speed (and the vertical speed,
// negative while falling), rolled against the sideways speed. Works on the local rotation only,
// so give it an object of its own above the HandsHolder, which sets its own rotation.
class MovementEffects : public engine::Component {
public:
    float RotationAmount = 0.2f;
    float RotationSmooth = 6;
    bool CanMovementFX = true;
    float MovementAmount = 0.5f;

    engine::Ref<PlayerController> Player;
    engine::Vec3 InstallRotation;  // Euler degrees, each in 0..360
    engine::Vec3 MovementVector;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Quillbrook
