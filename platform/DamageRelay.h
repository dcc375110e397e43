#pragma once

#include <functional>

#include "engine/Component.h"

namespace platform {

// The enemy-AI package's relay on the player object: every enemy hit on the player comes in
// here and goes on to the player's health component. The health component is bound by the
// scene through two calls, so the relay does not depend on which health class a level uses:
//   damagePlayer(amount)  one hit, with the damage amount;
//   currentHealth()       read right after each hit; 0 or less means the player is dead.
// Once a hit leaves the player dead, the package holds the player as dead (playerDead) and its
// agents stop attacking; hits that still arrive are passed on.
class DamageRelay : public engine::Component {
public:
    std::function<void(int)> damagePlayer;
    std::function<float()> currentHealth;

    // One hit on the player. Without a bound damagePlayer the hit is dropped with one log line.
    void ReceiveDamage(int amount);

    bool playerDead() const { return playerDead_; }
    int hitsPassed() const { return hitsPassed_; }

private:
    bool playerDead_ = false;
    bool warnedUnbound_ = false;
    int hitsPassed_ = 0;
};

}  // namespace platform
