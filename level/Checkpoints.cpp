#include "level/Checkpoints.h"

#include <string>

#include "engine/Engine.h"
#include "level/GameManager.h"
#include "platform/Minimap.h"

void Checkpoints::Start() {
    gm = engine::Ref<GameManager>(GameManager::Find(engine()));
    once = true;
}

void Checkpoints::DestroyMarker() {
    if (auto* item = GetComponent<platform::MinimapItem>())
        if (engine::GameObject* marker = item->marker.Get()) engine().Destroy(marker);
}

void Checkpoints::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player") return;
    const std::string name = "Checkpoint: \"" + gameObject().name + "\"";
    if (!gameObject().CompareTag(kFinalTag)) {
        engine().log().Info(name);
        DestroyMarker();
        engine().Destroy(&gameObject());
        return;
    }
    GameManager* manager = gm.Get();
    if (manager == nullptr) return;
    // At least as many kills as enemies, not exactly as many: level 1 counts one kill before the
    // first shot, so a player who kills every one of its monsters is one over, and must not be
    // shut out of the level's end for it.
    if (manager->enemiesKilled < manager->noOfEnemies) {
        engine().log().Info(name + " (final) waits: " + std::to_string(manager->enemiesKilled) + " of " +
                            std::to_string(manager->noOfEnemies) + " enemies down");
        return;
    }
    engine().log().Info(name + " (final)");
    LevelObjects();
    if (once) {
        once = false;
        StartCoroutine(manager->LevelComplete());
    }
    DestroyMarker();
    engine().Destroy(&gameObject(), kFinalGoesAfter);
}

void Checkpoints::LevelObjects() const {
    GameManager* manager = gm.Get();
    if (manager == nullptr || manager->currentLevel != 1) return;
    engine::GameObject* found = manager->Levels.Get();
    for (const std::string& name : {std::string("Level") + std::to_string(manager->currentLevel),
                                    std::string("LevelObjs"), std::string("Marry"), std::string("lastgirl")})
        found = found ? found->FindChild(name) : nullptr;
    if (found) found->SetActive(false);
    const auto index = static_cast<std::size_t>(manager->currentLevel - 1);
    if (index < manager->lvlobjs.size())
        if (engine::GameObject* ending = manager->lvlobjs[index].Get()) ending->SetActive(true);
}
