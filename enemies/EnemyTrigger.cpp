/*
 * On the player's entry, sets a flag that Update reads to move the object while a coroutine counts
 * down to its removal.
 */
#include "enemies/EnemyTrigger.h"

#include "engine/Engine.h"

void EnemyTrigger::Start() { once = false; }

void EnemyTrigger::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player" || once) return;
    once = true;
    // With no child the flight still happens, only without a figure to show.
    if (!gameObject().children().empty()) gameObject().children().front()->SetActive(true);
    engine().log().Info("EnemyTrigger: \"" + gameObject().name + "\" flies");
    StartCoroutine(WaitForDestroy());
}

void EnemyTrigger::Update() {
    if (once)
        transform().SetPosition(transform().position() + transform().forward() * (kSpeed * engine().time().deltaTime));
}

engine::Routine EnemyTrigger::WaitForDestroy() {
    co_await engine::WaitForSeconds{kFlightSeconds};
    engine().Destroy(&gameObject());
}
