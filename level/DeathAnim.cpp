/*
 * Moves the main camera toward its marker once the player's controller is off. Start resolves the
 * player record and both ends of the glide a single time, and Update then calls Death, which asks
 * ControllerOn before it takes a step. The trigger handler works apart from the glide and passes
 * the camera's arrival on through the record.
 */
#include "level/DeathAnim.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "platform/FirstPersonController.h"
#include "player/FPSController.h"

namespace {
// The main camera: the first shown camera tagged "MainCamera".
engine::GameObject* MainCamera(engine::Engine& engine) {
    engine::GameObject* tagged = engine.FindWithTag("MainCamera");
    return tagged && tagged->GetComponent<engine::Camera>() ? tagged : nullptr;
}
}  // namespace

void DeathAnim::Start() {
    fpsc = engine::Ref<FPSController>(FPSController::Find(engine()));
    engine::GameObject* camera = MainCamera(engine());
    startMarker = camera;
    engine::GameObject* holder = camera ? camera->parent() : nullptr;
    endMarker = holder ? holder->FindChild(kEndMarkerName) : nullptr;
    if (!startMarker || !endMarker)
        engine().log().Warning("DeathAnim: no main camera with a \"Cube\" beside it; there is no death camera");
    // No step while the player is alive: a death camera that moves the living player's view would
    // push it a little toward the ground at every level start.
    Death();
}

void DeathAnim::Update() { Death(); }

bool DeathAnim::ControllerOn() {
    FPSController* record = fpsc.Get();
    engine::GameObject* player = record ? record->fpsPlayer.Get() : nullptr;
    auto* controller = player ? player->GetComponent<platform::FirstPersonController>() : nullptr;
    if (controller == nullptr) {
        if (!warned_)
            engine().log().Warning("DeathAnim: the player has no first-person controller to watch; no death camera");
        warned_ = true;
        // A controller that cannot be found counts as switched on, which keeps the camera still;
        // warned_ holds the message to one, as this runs every frame.
        return true;
    }
    return controller->enabled();
}

void DeathAnim::Death() {
    if (ControllerOn()) return;
    engine::GameObject* camera = startMarker.Get();
    engine::GameObject* end = endMarker.Get();
    if (camera == nullptr || end == nullptr) return;
    const float t = engine::Clamp01(speed * engine().time().deltaTime);
    // The start is the camera's current position, so each step covers a share of what remains: at
    // speed 1 and 0.02 s frames, a distance of 10 becomes 9.8, then 9.604.
    camera->transform.SetPosition(engine::Vec3::Lerp(camera->transform.position(), end->transform.position(), t));
}

void DeathAnim::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "MainCamera") return;
    if (FPSController* record = fpsc.Get()) record->onceDied = true;
    engine().log().Info(contact.otherName);
}
