/*
 * Counts game time up from a random head start and, for the frame that finds the count at its
 * limit, switches the cloth's gravity off.
 */
#include "player/PreventFromStopMoving.h"

#include "engine/Engine.h"

void PreventFromStopMoving::Start() {
    c = engine::Ref<engine::Cloth>(GetComponent<engine::Cloth>());
    count = engine().random().Range(0.0f, kMaxHeadStart);
}

void PreventFromStopMoving::Update() {
    engine::Cloth* cloth = c.Get();
    if (cloth) cloth->useGravity = true;
    if (count >= kCycleSeconds) {
        if (cloth) cloth->useGravity = false;
        // A head start of 2 leaves about 28 s to the next jolt.
        count = engine().random().Range(0.0f, kMaxHeadStart);
    }
    count += engine().time().deltaTime;
}
