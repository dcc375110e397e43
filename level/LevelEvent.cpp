/*
 * Writes a new objective message at most once, unless the objective has already changed.
 */
#include "level/LevelEvent.h"

#include "engine/Engine.h"

void LevelEvent::Happen() {
    if (happened_) return;
    // Set before the checks below, so a call that ends up writing nothing still uses up the event.
    happened_ = true;
    engine::Text* m = message.Get();
    if (m == nullptr || !newMessage) return;
    if (replaces && m->text != *replaces) {
        engine().log().Info("Message not replaced: the objective has moved on to \"" + m->text + "\"");
        return;
    }
    engine().log().Info("Message: \"" + *newMessage + "\"");
    m->gameObject().SetActive(false);
    m->text = *newMessage;
    m->gameObject().SetActive(true);
    if (engine::AudioSource* s = chime.Get()) s->Play();
}
