#include "platform/EnemyAgent.h"

#include <cmath>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "platform/DamageRelay.h"

namespace platform {

const char* AgentStateName(AgentState state) {
    switch (state) {
        case AgentState::Idle: return "idle";
        case AgentState::Walk: return "walk";
        case AgentState::Run: return "run";
        case AgentState::Attack: return "attack";
        case AgentState::Hit: return "hit";
        case AgentState::Dead: return "dead";
    }
    return "idle";
}

namespace {
void DisableColliders(engine::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* collider = dynamic_cast<engine::Collider*>(c.get())) collider->SetEnabled(false);
    for (engine::GameObject* child : object.children()) DisableColliders(*child);
}
}  // namespace

void EnemyAgent::TakeDamage(float amount, DamageTarget targetType, engine::GameObject* attacker, float ragdollForce,
                            bool critical) {
    if (dead_) return;
    if (!std::isfinite(amount)) {
        engine().log().Warning("EnemyAgent: ignored a hit of a non-finite amount on \"" + gameObject().name + "\"");
        return;
    }
    if (amount < 0) amount = 0;
    ++hits_;
    lastDamage_ = amount;
    lastRagdollForce_ = ragdollForce;
    lastCritical_ = critical;
    lastTarget_ = targetType;
    lastAttacker_ = attacker ? attacker->ref() : engine::ObjectRef();
    health -= amount;
    if (health <= 0) Die();
}

bool EnemyAgent::Attack(engine::GameObject& target) {
    if (dead_) return false;
    auto* relay = target.GetComponent<DamageRelay>();
    if (relay == nullptr || relay->playerDead()) return false;
    relay->ReceiveDamage(attackDamage);
    return true;
}

void EnemyAgent::Die() {
    dead_ = true;
    engine().log().Info("EnemyAgent: \"" + gameObject().name + "\" died");
    DisableColliders(gameObject());
    if (destroyDelay >= 0) engine().Destroy(&gameObject(), destroyDelay);
}

}  // namespace platform
