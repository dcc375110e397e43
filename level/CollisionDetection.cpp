/*
 * Polls the checkpoint container every frame, so a checkpoint needs no link to its successor: once
 * the front child is gone, the next one is found here.
 */
#include "level/CollisionDetection.h"

#include "engine/Engine.h"
#include "level/GameManager.h"

void CollisionDetection::Start() { gm = engine::Ref<GameManager>(GameManager::Find(engine())); }

void CollisionDetection::Update() {
    GameManager* manager = gm.Get();
    engine::GameObject* container = manager ? manager->checkpoints.Get() : nullptr;
    if (container == nullptr || container->children().empty()) return;
    engine::GameObject* first = container->children().front();
    // A checkpoint already up is not activated again.
    if (!first->activeSelf()) first->SetActive(true);
}

void CollisionDetection::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag == "punch" || contact.otherTag == "ghost") engine().log().Info("WORKING");
}
