#pragma once

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class FPSController;
class GameManager;

// A monster of the fixed levels. Dormant until the level's attack timer has run out once
// (GameManager::timerEndAttack seen set); from then on, every frame: it chases the player
// (straight at him, 5 units a second, never past him) while he is more than 5 and at most 30
// units away, or from any distance while the timer's flag is up; within 5 units it clears the
// flag and attacks, one attack per "Attack" clip, each ending with a hurt sound on the player's
// "HurtAudio". At exactly 5 units, or beyond 30 with the flag clear, it does nothing new.
//
// Hits (HealthChecker, bound in the scene to the gun's hit) take 10 with the torch flag set and
// 50 without, and stagger it for the "Hit" clip; a hit during the stagger does nothing. At 0 or
// less it dies once: one kill counted, its hit volume off, the "Death" clip, gone 0.5 s after it;
// the level's first death starts the attack timer. Its own object carries the Animation with the
// clips "move_forward_fast", "Attack", "Hit" and "Death", and a BoxCollider (the hit volume).
class Enemy2Movement : public engine::Component {
public:
    static constexpr float kSpeed = 5;
    static constexpr float kAttackDistance = 5;
    static constexpr float kChaseDistance = 30;
    static constexpr float kTorchDamage = 10;
    static constexpr float kGunDamage = 50;
    static constexpr float kCrossFadeSeconds = 0.2f;
    static constexpr double kGoneAfterDeath = 0.5;
    static constexpr const char* kRunClip = "move_forward_fast";
    static constexpr const char* kAttackClip = "Attack";
    static constexpr const char* kHitClip = "Hit";
    static constexpr const char* kDeathClip = "Death";

    float healthEnemy = 100;
    bool isAlive = false;
    bool healthFinished = false;
    bool isAttacking = false;
    bool isAttacked = false;
    bool autoAttack = false;
    engine::Ref<GameManager> gm;
    engine::Ref<FPSController> fpsc;
    engine::Ref<engine::Animation> anims;

    // One step of the chase and the attack.
    void Movement();
    // One hit on the monster.
    void HealthChecker();
    // A hurt clip picked at random on the player's "HurtAudio", started unless it already plays.
    void HurtSound();
    engine::Routine WaitForAttackAnim();
    engine::Routine WaitForHitAnim();

protected:
    void Start() override;
    void Update() override;

private:
    void CrossFade(const char* clip) const;
    float ClipLength(const char* clip) const;
};
