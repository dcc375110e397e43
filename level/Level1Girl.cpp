/*
 * Schedules the girl's appearance on the first Update only, clearing `once` so that later frames
 * add no second timer; touching the start object cancels it.
 */
#include "level/Level1Girl.h"

#include "engine/Engine.h"

void Level1Girl::Update() {
    if (!once) return;
    once = false;
    Invoke([this] { GirlActive(); }, kAppearSeconds);
}

void Level1Girl::GirlActive() const {
    if (engine::GameObject* g = girl.Get()) g->SetActive(true);
}

void Level1Girl::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherName != kStartName) return;
    if (engine::GameObject* start = contact.other.Get()) engine().Destroy(start);
    engine().Destroy(&gameObject());
}
