/*
 * Takes hits and runs their consequences in a fixed order: bar, sound, overlay, hit listeners, and
 * at zero or below the fall and the level failure. Two coroutines handle what comes later, hiding
 * the hit overlay and switching the player object off.
 */
#include "level/DuskmoorPlayerHealth.h"

#include <string>

#include "engine/Engine.h"
#include "level/MainGameManager.h"
#include "platform/Tween.h"

void DuskmoorPlayerHealth::Start() { ShowBar(); }

void DuskmoorPlayerHealth::ShowBar() const {
    if (engine::Image* bar = healthBar.Get()) bar->SetFillAmount(CurrentHealth / kFullBar);
}

void DuskmoorPlayerHealth::Fire(const std::vector<std::function<void()>>& listeners) {
    // A copy: a listener may add or remove listeners.
    const auto calls = listeners;  // NOLINT(performance-unnecessary-copy-initialization)
    // Empty entries are skipped because calling an empty std::function throws.
    for (const auto& call : calls)
        if (call) call();
}

void DuskmoorPlayerHealth::DamagePlayer(int amount) {
    CurrentHealth -= static_cast<float>(amount);
    ShowBar();
    if (engine::AudioSource* s = source.Get()) {
        s->clip = nullptr;
        s->clip = hurt;
        s->Play();
    }
    IsAttacked();
    Fire(DamageEvent);
    engine().log().Info("Player hit: " + std::to_string(amount) + ", health " +
                        std::to_string(static_cast<int>(CurrentHealth)));
    // The hit listeners have already run, so this reads the health as they left it.
    if (CurrentHealth <= 0) {
        StartCoroutine(Dying());
        PlayerDeath();
    }
}

void DuskmoorPlayerHealth::IsAttacked() {
    if (engine::GameObject* overlay = attackEffect.Get()) overlay->SetActive(true);
    StartCoroutine(DisableAttackEffect());
}

engine::Routine DuskmoorPlayerHealth::DisableAttackEffect() const {
    co_await engine::WaitForSeconds{kAttackEffectSeconds};
    if (engine::GameObject* overlay = attackEffect.Get()) overlay->SetActive(false);
}

void DuskmoorPlayerHealth::PlayerDeath() {
    engine().log().Info("Player died");
    Fire(DeathEvent);
    // Called after the death listeners and without waiting for Dying, whose 2 s run alongside the
    // fade.
    if (MainGameManager* manager = MainGameManager::instance.Get()) manager->LevelFailed();
}

void DuskmoorPlayerHealth::Death() { StartCoroutine(Dying()); }

engine::Routine DuskmoorPlayerHealth::Dying() {
    if (engine::GameObject* overlay = fader.Get()) overlay->SetActive(true);
    platform::PlayTweens(gameObject(), kRotateTweens);
    platform::PlayTweens(gameObject(), kMoveTweens);
    // The tweens play on this same object, so it has to stay active until the fall is over.
    co_await engine::WaitForSeconds{kDyingSeconds};
    gameObject().SetActive(false);
}
