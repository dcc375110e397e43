/*
 * Leaves the delayed removal to the engine, keeping no timer itself.
 */
#include "level/Battery.h"

#include "engine/Engine.h"

void Battery::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag == "Player") engine().Destroy(&gameObject(), kPickupSeconds);
}
