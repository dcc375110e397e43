/*
 * Plays the laugh through the level manager on any entry and, for the player only, makes the
 * figure disappear. The girl's exit shows the second child of her parent, while the ghost's exit
 * hides that child after a wait.
 */
#include "level/levelobjs.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "level/MainGameManager.h"

namespace {
engine::GameObject* SecondChildOfParent(const engine::GameObject& figure) {
    engine::GameObject* parent = figure.parent();
    // The child is picked by position, so reordering the parent's children changes which object is
    // affected.
    if (parent == nullptr || parent->children().size() < 2) return nullptr;
    return parent->children()[1];
}
}  // namespace

void levelobjs::OnTriggerEnter(const engine::Contact& contact) {
    engine().log().Info("TRIGGER");
    MainGameManager* manager = MainGameManager::instance.Get();
    if (manager) manager->PlayLaughingSound();
    if (contact.otherTag != "Player") return;
    engine::GameObject& figure = gameObject();
    if (figure.name == "girl") {
        if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        if (engine::GameObject* left = SecondChildOfParent(figure)) left->SetActive(true);
        figure.SetActive(false);
    } else if (figure.name == "ghost") {
        // Started on the manager when there is one, so the wait does not hang on this figure,
        // which is hidden right afterwards.
        engine::Component& owner = manager ? static_cast<engine::Component&>(*manager) : *this;
        owner.StartCoroutine(WaitForFading());
        figure.SetActive(false);
    }
}

engine::Routine levelobjs::WaitForFading() {
    // Taken before the wait: the figure may be gone when the routine wakes, the reference tells.
    const engine::ObjectRef fading = SecondChildOfParent(gameObject());
    co_await engine::WaitForSeconds{kFadingSeconds};
    if (engine::GameObject* f = fading.Get()) f->SetActive(false);
}
