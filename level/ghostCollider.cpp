/*
 * Shows or hides a named child of the car that drives in, with this marker's own object name
 * deciding which; a timed routine hides the ghost again.
 */
#include "level/ghostCollider.h"

#include "engine/Engine.h"

namespace {
void ShowChild(engine::GameObject& car, const char* name, bool shown) {
    if (engine::GameObject* child = car.FindChild(name)) child->SetActive(shown);
}
}  // namespace

void ghostCollider::OnTriggerEnter(const engine::Contact& contact) {
    engine().log().Info(contact.otherName);
    engine::GameObject* car = contact.other.Get();
    if (car == nullptr || contact.otherName != kCarName) return;
    if (gameObject().name == "ForGhost") {
        ShowChild(*car, "Ghost", true);
        StartCoroutine(WaitForGhostDisable(engine::Ref<engine::Collider>(car->GetComponent<engine::Collider>())));
    } else if (gameObject().name == "ForGirl") {
        ShowChild(*car, "girl", false);
    }
}

engine::Routine ghostCollider::WaitForGhostDisable(engine::Ref<engine::Collider> car) {
    co_await engine::WaitForSeconds{kGhostSeconds};
    // Resolved only after the wait, so a car that has gone in the meantime is left alone.
    if (engine::Collider* c = car.Get()) ShowChild(c->gameObject(), "Ghost", false);
}
