#pragma once

#include <functional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The player's health in the levels of "MainGame 1", on the player object. Enemies hit it through
// the enemy-AI damage relay (DamagePlayer); the bar shows health / 100; every hit plays the hurt
// sound and flashes the hit overlay for 1 s; at 0 or below the player falls (the own object's
// "Rotate" and "Move" tweens, under the death overlay) and the level is failed at once.
class DuskmoorPlayerHealth : public engine::Component {
public:
    static constexpr float kFullBar = 100;
    static constexpr double kAttackEffectSeconds = 1;
    static constexpr double kDyingSeconds = 2;
    static constexpr const char* kRotateTweens = "Rotate";
    static constexpr const char* kMoveTweens = "Move";

    float CurrentHealth = 100;
    // Scene-bound listeners, fired on every hit and on death.
    std::vector<std::function<void()>> DamageEvent;
    std::vector<std::function<void()>> DeathEvent;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::AudioSource> source;
    engine::ClipPtr hurt;
    engine::ObjectRef attackEffect;  // the hit overlay, hidden at rest
    engine::ObjectRef fader;         // the death overlay, hidden at rest

    // One hit. A damage of 0 is still a hit (sound, overlay, event); every hit that leaves the
    // health at 0 or below runs the death again. The bar is health over a fixed 100, so a player
    // started above 100 shows a full bar.
    void DamagePlayer(int amount);
    void PlayerDeath();
    void IsAttacked();
    // Starts the fall alone (no failure); for scene bindings.
    void Death();
    engine::Routine DisableAttackEffect() const;
    engine::Routine Dying();

protected:
    void Start() override;

private:
    static void Fire(const std::vector<std::function<void()>>& listeners);
    void ShowBar() const;
};
