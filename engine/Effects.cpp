/*
 * Counts scaled frame time to end effects that don't loop.
 */
#include "engine/Effects.h"

#include "engine/Engine.h"

namespace engine {

void ParticleSystem::Update() {
    // While looping, elapsed time stands still.
    if (!playing_ || loop) return;
    elapsed_ += engine().time().deltaTime;
    if (elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
