#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"

class GameManager;

// Keeps the current checkpoint of a fixed level up: every frame the first child of the level's
// checkpoint container (GameManager::checkpoints) is shown; nothing is hidden. Checkpoints are so
// reached in the container's order, one at a time. It also writes "WORKING" when something tagged
// "punch" or "ghost" enters its own trigger volume.
class CollisionDetection : public engine::Component {
public:
    engine::Ref<GameManager> gm;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
};
