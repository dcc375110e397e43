/*
 * Runs a monster as a small state machine held in flags: Update latches it awake, Movement picks
 * between chase and attack, and HealthChecker takes hits and ends it. Two coroutines time the
 * clips, each holding a flag that blocks its own action until the clip's length has passed. The
 * game manager carries state too: its timer flag is both read and cleared here, and kills are
 * counted on it.
 */
#include "enemies/Enemy2Movement.h"

#include <string>

#include "enemies/Pursuit.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "level/GameManager.h"
#include "player/FPSController.h"

namespace {
constexpr const char* kHurtAudioName = "HurtAudio";
}

void Enemy2Movement::Start() {
    isAlive = true;
    healthFinished = false;
    // True means ready to strike, not striking: WaitForAttackAnim lowers it while the clip runs.
    isAttacking = true;
    isAttacked = false;
    gm = engine::Ref<GameManager>(GameManager::Find(engine()));
    fpsc = engine::Ref<FPSController>(FPSController::Find(engine()));
    anims = engine::Ref<engine::Animation>(GetComponent<engine::Animation>());
}

// A cross-fade to the clip that is running goes on with it rather than starting it over (the
// chase asks for its run every frame); one that has played to its end starts again.
void Enemy2Movement::CrossFade(const char* clip) const {
    engine::Animation* a = anims.Get();
    if (a == nullptr || (a->IsPlaying(clip) && a->currentTime() < a->ClipLength(clip))) return;
    a->CrossFade(clip, kCrossFadeSeconds);
}

// Without an animation the length is 0, so the waits built on it ask for no delay.
float Enemy2Movement::ClipLength(const char* clip) const {
    engine::Animation* a = anims.Get();
    return a ? a->ClipLength(clip) : 0.0f;
}

void Enemy2Movement::Update() {
    GameManager* manager = gm.Get();
    // Movement clears the manager's flag at close range, so autoAttack remembers that it was once
    // up and keeps the monster awake.
    if (manager && manager->timerEndAttack && !autoAttack) {
        autoAttack = true;
        engine().log().Info("Enemy2Movement: \"" + gameObject().name + "\" wakes");
    }
    if (autoAttack) Movement();
}

void Enemy2Movement::Movement() {
    GameManager* manager = gm.Get();
    FPSController* record = fpsc.Get();
    engine::GameObject* player = record ? record->fpsPlayer.Get() : nullptr;
    if (manager == nullptr || player == nullptr) return;
    const engine::Vec3 self = transform().position();
    const engine::Vec3 target = player->transform.position();
    if (isAttacked || !isAlive) return;
    const float d = engine::Vec3::Distance(self, target);

    // With d at 40 the monster runs only while the flag is up; at 20 it runs either way. Both
    // branches use the d measured before the step.
    if ((d > kAttackDistance && d <= kChaseDistance) || manager->timerEndAttack) {
        CrossFade(kRunClip);
        pursuit::LookAt(gameObject(), target);
        transform().SetPosition(pursuit::MoveTowards(self, target, kSpeed * engine().time().deltaTime));
    }
    if (d < kAttackDistance) {
        manager->timerEndAttack = false;
        pursuit::LookAt(gameObject(), target);
        if (isAttacking) {
            CrossFade(kAttackClip);
            StartCoroutine(WaitForAttackAnim());
        }
    }
}

engine::Routine Enemy2Movement::WaitForAttackAnim() {
    isAttacking = false;
    co_await engine::WaitForSeconds{ClipLength(kAttackClip)};
    isAttacking = true;
    HurtSound();
}

void Enemy2Movement::HurtSound() {
    FPSController* record = fpsc.Get();
    GameManager* manager = gm.Get();
    engine::GameObject* player = record ? record->fpsPlayer.Get() : nullptr;
    engine::GameObject* hurt = player ? player->FindChild(kHurtAudioName) : nullptr;
    auto* source = hurt ? hurt->GetComponent<engine::AudioSource>() : nullptr;
    if (source == nullptr || manager == nullptr) return;
    const auto& clips = manager->accessSounds.manageSounds.playerHurtFX;
    if (clips.empty()) {
        engine().log().Warning("Enemy2Movement: the level gives no hurt sounds; the attack is silent");
        return;
    }
    source->clip = clips[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(clips.size())))];
    if (!source->isPlaying()) source->Play();
}

// The damage comes before the death check, so the killing hit ends the monster in the same call:
// from 100, two hits of 50 reach 0.
void Enemy2Movement::HealthChecker() {
    GameManager* manager = gm.Get();
    FPSController* record = fpsc.Get();
    if (healthEnemy >= 0 && !isAttacked) {
        // Stop forgets the current clip, so CrossFade can't take it as still running and starts
        // the hit from its beginning.
        if (engine::Animation* a = anims.Get()) a->Stop();
        isAttacked = true;
        healthEnemy -= record && record->isTorch ? kTorchDamage : kGunDamage;
        CrossFade(kHitClip);
        StartCoroutine(WaitForHitAnim());
    }
    if (healthEnemy <= 0 && !healthFinished) {
        if (manager) manager->enemiesKilled += 1;
        // Movement tests isAlive, so an attack wait that ends later and raises isAttacking again
        // starts no new attack.
        isAlive = false;
        if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        healthFinished = true;
        isAttacking = false;
        if (engine::Animation* a = anims.Get()) a->Stop();
        CrossFade(kDeathClip);
        engine().log().Info("Enemy2Movement: \"" + gameObject().name + "\" is dead" +
                            (manager ? " (" + std::to_string(manager->enemiesKilled) + " of " +
                                           std::to_string(manager->noOfEnemies) + " down)"
                                     : std::string()));
        if (manager && !manager->deathOnce) {
            manager->deathOnce = true;
            manager->timerStarted = true;
        }
        // A death clip of 2 s gives removal after 2.5 s.
        engine().Destroy(&gameObject(), ClipLength(kDeathClip) + kGoneAfterDeath);
    }
}

// Until isAttacked drops here, Movement returns early and further hits take no health.
engine::Routine Enemy2Movement::WaitForHitAnim() {
    co_await engine::WaitForSeconds{ClipLength(kHitClip)};
    isAttacked = false;
}
