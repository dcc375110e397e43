/*
 * Turns the body's input speeds and vertical velocity into a small lean, eased in each frame
 * around the rotation held at start.
 */
#include "player/MovementEffects.h"

#include "engine/Engine.h"
#include "player/PlayerController.h"

namespace Quillbrook {

void MovementEffects::Start() {
    Player = engine::Ref<PlayerController>(gameObject().GetComponentInParent<PlayerController>());
    InstallRotation = transform().localEulerAngles();
}

void MovementEffects::Update() {
    const PlayerController* body = Player.Get();
    if (body == nullptr) return;
    // A forward speed of 3 gives 0.6 degrees; falling at 10 then takes off 5.
    float x = body->vertical * RotationAmount;
    if (CanMovementFX)
        if (const engine::CharacterController* c = body->characterController.Get())
            x += c->velocity().y * MovementAmount;
    MovementVector = {x, 0, -RotationAmount * body->horizontal};
    // Built from InstallRotation each time, so the lean never accumulates.
    transform().localRotation =
        engine::Quat::Lerp(transform().localRotation, engine::Quat::Euler(InstallRotation + MovementVector),
                           engine().time().deltaTime * RotationSmooth);
}

}  // namespace Quillbrook
