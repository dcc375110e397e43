/*
 * Overwrites the run's shared shake pair on start, replacing rather than extending a shake already
 * running.
 */
#include "player/CameraShakeCaller.h"

#include "engine/Engine.h"
#include "player/CameraShake.h"

void CameraShakeCaller::Start() {
    CameraShake::Shared& shared = CameraShake::SharedOf(engine());
    shared.shakeDuration = ProjectileShakeDuration;
    shared.shakeAmount = ProjectileShakeAmount;
}
