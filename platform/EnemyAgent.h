#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace platform {

// Where a hit landed on an agent, as the enemy-AI package tells it. The gun aims at nothing in
// particular, so it always passes None.
enum class DamageTarget { None, Head, Body, Limb };

// What an agent is doing, for a front end to animate it by.
enum class AgentState { Idle, Walk, Run, Attack, Hit, Dead };
// "idle", "walk", "run", "attack", "hit", "dead".
const char* AgentStateName(AgentState state);

// Our stand-in for an agent of the enemy-AI package: a monster with health that takes damage
// from the player's weapons and dies at zero. Put it on the object that carries the moving body
// (a Rigidbody), so a ray hit on any of its colliders reports this object as the body.
//
// Dying: "EnemyAgent: "NAME" died" goes to the log once, every collider on the object and its
// children is switched off (shots pass through the corpse), and the object is destroyed
// `destroyDelay` seconds later (never, when the delay is negative). The state stays readable
// until then.
class EnemyAgent : public engine::Component {
public:
    float health = 100;
    // Seconds between death and removal; negative keeps the body in the scene.
    float destroyDelay = 3;
    // What one attack on the player takes off (see Attack).
    int attackDamage = 10;

    // The package's damage operation. Amounts that are not finite are refused with a log line;
    // negative ones count as 0 (an attack never heals). Hits on a dead agent change nothing.
    void TakeDamage(float amount, DamageTarget targetType, engine::GameObject* attacker, float ragdollForce,
                    bool critical);

    // One attack on `target`: passes attackDamage to the DamageRelay on it. False when there is
    // no relay, the relay's player is already dead, or this agent is dead.
    bool Attack(engine::GameObject& target);

    bool isDead() const { return dead_; }
    AgentState state() const { return dead_ ? AgentState::Dead : AgentState::Idle; }
    int hitCount() const { return hits_; }
    float lastDamage() const { return lastDamage_; }
    float lastRagdollForce() const { return lastRagdollForce_; }
    bool lastCritical() const { return lastCritical_; }
    DamageTarget lastTarget() const { return lastTarget_; }
    // Empty when the last hit had no attacker (or the attacker is gone).
    engine::ObjectRef lastAttacker() const { return lastAttacker_; }

private:
    void Die();

    bool dead_ = false;
    int hits_ = 0;
    float lastDamage_ = 0;
    float lastRagdollForce_ = 0;
    bool lastCritical_ = false;
    DamageTarget lastTarget_ = DamageTarget::None;
    engine::ObjectRef lastAttacker_;
};

}  // namespace platform
