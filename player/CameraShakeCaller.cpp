#include "player/CameraShakeCaller.h"

#include "engine/Engine.h"
#include "player/CameraShake.h"

void CameraShakeCaller::Start() {
    CameraShake::UseSharedOf(engine());
    CameraShake::shakeDuration = ProjectileShakeDuration;
    CameraShake::shakeAmount = ProjectileShakeAmount;
}
