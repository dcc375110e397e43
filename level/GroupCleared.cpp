#include "level/GroupCleared.h"

#include <algorithm>

#include "engine/Engine.h"
#include "platform/EnemyAgent.h"

namespace {
void CollectAgents(engine::GameObject& o, std::vector<engine::ObjectRef>& out) {
    for (engine::GameObject* child : o.children()) {
        if (child->GetComponent<platform::EnemyAgent>() != nullptr) out.emplace_back(child);
        CollectAgents(*child, out);
    }
}
}  // namespace

// Starts on the frame after the release, when the releasing checkpoint has written its message.
void GroupCleared::Start() {
    CollectAgents(gameObject(), agents_);
    if (LevelEvent* e = then.Get())
        if (engine::Text* m = e->message.Get()) e->replaces = m->text;
}

void GroupCleared::Update() {
    // A dead agent's body is destroyed a few seconds on: gone counts as dead.
    const bool alive = std::any_of(agents_.begin(), agents_.end(), [](const engine::ObjectRef& o) {
        const engine::GameObject* g = o.Get();
        const auto* agent = g ? g->GetComponent<platform::EnemyAgent>() : nullptr;
        return agent != nullptr && !agent->isDead();
    });
    if (alive) return;
    engine().log().Info("Enemies cleared: \"" + gameObject().name + "\"");
    SetEnabled(false);
    if (LevelEvent* e = then.Get()) e->Happen();
}
