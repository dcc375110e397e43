/*
 * Puts up the opening message of the chosen level, then turns trigger contacts on this object into
 * steps of the objective. A contact tagged as a checkpoint hides that object and lets its
 * AdditionalFunctionality decide what comes up next, while the final one hands over to
 * MainGameManager. The chime plays through the source that Start fetches, so that has to happen
 * before the first EnterChckPoint.
 */
#include "level/Interacter.h"

#include <string>

#include "engine/Engine.h"
#include "level/AdditionalFunctionality.h"
#include "level/MainGameManager.h"
#include "platform/Tween.h"
#include "progression/ProgressKeys.h"

void Interacter::Start() {
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    StartMessage();
    // Shown even when StartMessage wrote nothing, so a level number without a message of its own
    // still displays the scene's text.
    if (engine::Text* m = message.Get()) m->gameObject().SetActive(true);
    EnterChckPoint();
}

void Interacter::StartMessage() {
    engine::Text* m = message.Get();
    if (m == nullptr) return;
    switch (engine().store().GetInt(progress::kLevelSelected)) {
        case 0: m->text = kFirstLevelMessage; break;
        case 1: m->text = kSecondLevelMessage; break;
        case 2:
        case 3:
        case 4:
        case 5: m->text = kLaterLevelsMessage; break;
        default: break;
    }
}

void Interacter::Chime() {
    engine::AudioSource* s = audioSource.Get();
    if (s == nullptr) return;
    s->clip = nullptr;
    // front() on an empty list is undefined, so without clips the source is left with none.
    s->clip = clips.empty() ? nullptr : clips.front();
    s->Play();
}

void Interacter::EnterChckPoint() {
    Chime();
    if (engine::GameObject* i = icon.Get()) {
        platform::PlayTweens(*i, kColorTweens);
        platform::PlayTweens(*i, kScaleTweens);
    }
}

void Interacter::OnTriggerEnter(const engine::Contact& contact) {
    engine::GameObject* checkpoint = contact.other.Get();
    if (checkpoint == nullptr) return;
    if (contact.otherTag == kCheckpointTag) {
        engine().log().Info("Checkpoint: \"" + contact.otherName + "\"");
        // Hiding keeps the object and its components, so the extras can still be read below.
        checkpoint->SetActive(false);
        if (auto* extras = checkpoint->GetComponent<AdditionalFunctionality>()) {
            // The tests are independent, so one checkpoint can bring up several things. A new
            // message without a next checkpoint chimes but leaves the icon's tweens alone.
            if (extras->nextCheckPoint) {
                extras->ActiveNextCheckPoint();
                EnterChckPoint();
            }
            if (extras->enemy) extras->EnableEnemies();
            if (extras->hint) extras->ShowHint();
            if (extras->newMessage) {
                extras->ShowMessage();
                // Restarts the chime if the next checkpoint already started it.
                Chime();
            }
        } else {
            engine().log().Warning("Interacter: checkpoint \"" + contact.otherName +
                                   "\" has no AdditionalFunctionality; it brings nothing up");
        }
    }
    if (contact.otherTag == kFinalCheckpointTag) {
        engine().log().Info("Checkpoint: \"" + contact.otherName + "\" (final)");
        if (MainGameManager* manager = MainGameManager::instance.Get()) manager->LevelComplete();
    }
}
