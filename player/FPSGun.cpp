/*
 * Runs a hitscan gun on two locks: Update reads input and starts a shot or a reload, each sets its
 * lock, and a coroutine clears that lock after a wait. Shots are counted in bulletShooted and come
 * off magazine only when Reloading runs, so between reloads magazine still includes the rounds
 * already fired from the load. The label is rebuilt from these counts every frame.
 */
#include "player/FPSGun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "platform/EnemyAgent.h"
#include "player/GunTarget.h"

void FPSGun::OnPointerDownShootPressed() { shootPressed = true; }
void FPSGun::OnPointerUpShootPressed() { shootPressed = false; }

void FPSGun::Start() {
    bulletShooted = 0;
    gunAnimation = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    PlayClip(kReloadClip);
    WriteLabel();
}

// A wait cut off by switching the gun away never reaches the line that clears its lock, and Update
// would then refuse both shots and reloads.
void FPSGun::OnEnable() {
    isShooting = false;
    isReloading = false;
}

// With 30 carried, a load of 10 and 3 fired, this gives "7 / 20".
std::string FPSGun::LabelText() const {
    return std::to_string(bulletsFirePerRound - bulletShooted) + " / " +
           std::to_string(std::max(0, magazine - bulletsFirePerRound));
}

void FPSGun::WriteLabel() const {
    if (engine::Text* label = bulletText.Get()) label->text = LabelText();
}

void FPSGun::PlayClip(std::size_t slot) {
    auto* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) return;
    // A slot past the end of the list sets a null clip, so the previous sound is not replayed in
    // its place.
    source->clip = slot < soundClip.size() ? soundClip[slot] : nullptr;
    source->Play();
}

void FPSGun::Update() {
    WriteLabel();
    const engine::Input& input = engine().input();
    if ((input.GetKeyDown(engine::KeyCode::X) || shootPressed) && !isShooting && !isReloading) {
        if (magazine != 0) {
            Shooting();
        } else if (auto* source = GetComponent<engine::AudioSource>(); source && !source->isPlaying()) {
            // Not restarted while it sounds, however often the button is pressed.
            PlayClip(kEmptyClip);
        }
    }
    // A shot started above has already set isShooting, so firing and R in the same frame shoots
    // without reloading.
    if (input.GetKeyDown(engine::KeyCode::R) && !isShooting && !isReloading && magazine != 0) Reloading();
}

void FPSGun::Shooting() {
    if (engine::ParticleSystem* flash = muzzleFlash.Get()) flash->Play();
    ++bulletShooted;
    if (engine::Animator* a = gunAnimation.Get()) a->SetTrigger("isShooting");
    PlayClip(kShotClip);
    engine::GameObject* muzzle = shootingPoint.Get();
    // Monsters within earshot come for the shooter.
    platform::MakeNoise(engine(), muzzle ? muzzle->transform.position() : transform().position(), kShotNoiseRadius);
    // Locked before the early returns below, so a shot without a muzzle or a hit still costs the
    // full wait.
    isShooting = true;
    StartCoroutine(WaitAfterShoot());

    if (muzzle == nullptr) return;
    // The ray follows the muzzle's forward direction, so the muzzle must be turned towards the
    // reticle point before the cast.
    if (engine::GameObject* aim = reticleMidPoint.Get())
        muzzle->transform.SetRotation(
            engine::Quat::LookRotation(aim->transform.position() - muzzle->transform.position()));

    engine::RaycastHit hit;
    if (!engine().physics().Raycast(muzzle->transform.position(), muzzle->transform.forward(), hit, kRange, layerMask))
        return;
    // (The engine has no debug-line drawing; the ray is not drawn.)
    engine::ObjectRef struck = hit.collider->gameObject().ref();
    // Copied before any damage is dealt, so the impact choice and the log line use the values from
    // the moment of the hit.
    const std::string struckName = struck->name;
    const std::string struckTag = struck->tag;

    // The body's tag decides damage, while the struck collider's own object decides the impact
    // further down.
    if (hit.body && hit.body->CompareTag("ghost")) {
        if (auto* agent = hit.body->GetComponent<platform::EnemyAgent>()) {
            agent->TakeDamage(static_cast<float>(DamageAmount), platform::DamageTarget::None, nullptr, kRagdollForce,
                              false);
        } else if (auto* target = hit.body->GetComponent<GunTarget>()) {
            target->Hit();
        } else if (!warnedNoAgent_) {
            warnedNoAgent_ = true;
            engine().log().Warning("FPSGun: \"" + hit.body->name +
                                   "\" is tagged \"ghost\" but has no agent and no GunTarget; no damage");
        }
    }

    if (struckTag == "Environment")
        SpawnImpact(environmentImapct, hit);
    else if (struckTag == "ghost")
        SpawnImpact(monsterbloodImpact, hit);

    // Named at error level by design; marked so that a reader does not take it for a fault.
    engine().log().ErrorAsSpecified(struckName);
}

void FPSGun::SpawnImpact(const engine::Prefab& prefab, const engine::RaycastHit& hit) {
    if (engine::GameObject* copy = engine().Instantiate(prefab, hit.point, engine::Quat::LookRotation(hit.normal)))
        engine().Destroy(copy, kImpactSeconds);
}

engine::Routine FPSGun::WaitAfterShoot() {
    co_await engine::WaitForSeconds{kShotLockSeconds};
    // Reloading sets isReloading before the shot lock is dropped, so one lock hands over to the
    // other without a gap.
    if (bulletShooted == bulletsFirePerRound && magazine != 0) Reloading();
    isShooting = false;
}

// With 25 carried and loads of 10, the first full load leaves 15 (15 / 10 is 1, the load stays 10)
// and the second leaves 5 (5 / 10 is 0, the load becomes 5).
void FPSGun::Reloading() {
    if (engine::Animator* a = gunAnimation.Get()) a->SetTrigger("isReloading");
    PlayClip(kReloadClip);
    isReloading = true;
    // Only the view is reset; isZoomed stays set so that WaitAfterReload knows to restore the
    // zoom.
    if (isZoomed) {
        SetEyeFov(kNormalFov);
        ShowOverlay(false);
    }
    // The rounds fired come off what is carried; the load counts as full again. Shots that no
    // reload followed can add up to more than is carried: the total stops at 0 rather than
    // going negative, which would let an empty gun fire for ever.
    magazine = std::max(0, magazine - bulletShooted);
    bulletShooted = 0;
    // The last, partial load shows exactly what is left.
    if (bulletsFirePerRound != 0 && magazine / bulletsFirePerRound <= 0) bulletsFirePerRound = magazine;
    StartCoroutine(WaitAfterReload());
}

engine::Routine FPSGun::WaitAfterReload() {
    co_await engine::WaitForSeconds{kReloadSeconds};
    isReloading = false;
    // Tested after the wait, so a Zooming call made during the reload decides which view comes
    // back.
    if (isZoomed) {
        SetEyeFov(kZoomedFov);
        ShowOverlay(true);
    }
}

// Each overlay's first child becomes the point Shooting aims at; an overlay without children
// leaves the previous aim point in place.
void FPSGun::Zooming() {
    if (isZoomed) {
        SetEyeFov(kNormalFov);
        ShowOverlay(false);
        if (engine::GameObject* normal = normalShooting.Get(); normal && !normal->children().empty())
            reticleMidPoint = normal->children().front()->ref();
        isZoomed = false;
    } else {
        SetEyeFov(kZoomedFov);
        ShowOverlay(true);
        if (engine::GameObject* zoomed = zoomedShooting.Get(); zoomed && !zoomed->children().empty())
            reticleMidPoint = zoomed->children().front()->ref();
        isZoomed = true;
    }
}

void FPSGun::SetEyeFov(float fov) const {
    engine::GameObject* eye = mainEye.Get();
    if (eye == nullptr) return;
    engine::Camera* camera = eye->GetComponent<engine::Camera>();
    if (camera == nullptr) camera = eye->GetComponentInChildren<engine::Camera>(true);
    if (camera) camera->fieldOfView = fov;
}

void FPSGun::ShowOverlay(bool zoomed) const {
    if (engine::GameObject* z = zoomedShooting.Get()) z->SetActive(zoomed);
    if (engine::GameObject* n = normalShooting.Get()) n->SetActive(!zoomed);
}
