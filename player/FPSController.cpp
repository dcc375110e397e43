/*
 * Resets the torch and death flags at start and gives the light toggle its second sprite; Find
 * looks the record up by object name.
 */
#include "player/FPSController.h"

#include "engine/Engine.h"
#include "engine/UI.h"

FPSController* FPSController::Find(engine::Engine& engine) {
    engine::GameObject* object = engine.Find(kObjectName);
    return object ? object->GetComponent<FPSController>() : nullptr;
}

void FPSController::Start() {
    isTorch = true;
    onceDied = false;
    engine::GameObject* toggle = lightToggle.Get();
    engine::Image* image = toggle ? toggle->GetComponent<engine::Image>() : nullptr;
    // Index 1 is read below, hence two entries; the flags are already set by then.
    if (image == nullptr || toggleImages.size() < 2) {
        engine().log().Warning(
            "FPSController: the light toggle or its two images are missing; its look is left as it is");
        return;
    }
    image->sprite = toggleImages[1];
}
