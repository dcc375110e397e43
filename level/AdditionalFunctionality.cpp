/*
 * Applies the effects of a checkpoint to objects the scene has bound. Start takes the two shared
 * interface references from the manager once, and the effect methods then work on stored
 * references alone.
 */
#include "level/AdditionalFunctionality.h"

#include "engine/Engine.h"
#include "level/MainGameManager.h"

namespace {
void Show(const engine::ObjectRef& o, bool shown) {
    if (engine::GameObject* g = o.Get()) g->SetActive(shown);
}
}  // namespace

void AdditionalFunctionality::Start() {
    // Without a manager, both references keep whatever value they already had.
    if (MainGameManager* manager = MainGameManager::instance.Get()) {
        playerControlObject = manager->playerControls;
        hintpanel = manager->hintPanel;
    }
}

void AdditionalFunctionality::ActiveNextCheckPoint() const { Show(nextCheckPoint, true); }

void AdditionalFunctionality::EnableEnemies() {
    Show(enemy, true);
    if (engine::GameObject* group = enemy.Get()) engine().log().Info("Enemies released: \"" + group->name + "\"");
}

void AdditionalFunctionality::ShowHint() {
    engine().time().timeScale = 0;
    Show(playerControlObject, false);
    Show(hintpanel, true);
    Show(hint, true);
}

void AdditionalFunctionality::ShowMessage() {
    engine::Text* m = message.Get();
    // Both tests come before the element is hidden, so an unset message leaves the old text on
    // screen untouched.
    if (m == nullptr || !newMessage) return;
    m->gameObject().SetActive(false);
    m->text = *newMessage;
    m->gameObject().SetActive(true);
}
