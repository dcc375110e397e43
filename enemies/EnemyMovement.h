#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"

// The girl ghost of the fixed levels. When the player walks into her detection volume (a trigger
// SphereCollider on her object, which is tagged "girlghost") she screams (her AudioSource), turns
// to `cube` and runs straight at it, 5 units a second, never past it; she is gone when her solid
// collider touches the object named "CubeOBJ". She reacts once, and to the player only. Her
// object carries an Animation with the clip "Running".
class EnemyMovement : public engine::Component {
public:
    static constexpr float kSpeed = 5;
    static constexpr const char* kTag = "girlghost";
    static constexpr const char* kTargetName = "CubeOBJ";
    static constexpr const char* kRunClip = "Running";

    bool isTriggered = false;
    engine::ObjectRef cube;

    // One step of the run.
    void CheckDetection();

protected:
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;
};
