/*
 * Passes each hit on the player to the bound health callback, counts it, and reads the health
 * straight afterwards so that a killing hit sets playerDead_.
 */
#include "platform/DamageRelay.h"

#include "engine/Engine.h"

namespace platform {

void DamageRelay::ReceiveDamage(int amount) {
    if (!damagePlayer) {
        if (!warnedUnbound_)
            engine().log().Warning("DamageRelay: no health component bound on \"" + gameObject().name +
                                   "\"; enemy hits are dropped");
        warnedUnbound_ = true;
        return;
    }
    damagePlayer(amount);
    ++hitsPassed_;
    if (currentHealth && currentHealth() <= 0) playerDead_ = true;
}

}  // namespace platform
