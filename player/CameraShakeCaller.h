#pragma once

#include "engine/Component.h"

// Starts a shake of every CameraShake when the object carrying it comes into the scene: the
// impact of a shot, for instance.
class CameraShakeCaller : public engine::Component {
public:
    float ProjectileShakeDuration = 0.08f;
    float ProjectileShakeAmount = 0.1f;

protected:
    void Start() override;
};
