#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The player's gun, item 1 of the hands. One hitscan shot at a time with a 0.5 s lock between
// shots; a load of `bulletsFirePerRound` rounds out of the `magazine` rounds carried, reloaded
// with a 5 s lock by itself once a load is used up, or on request; a zoom that narrows the main
// eye and swaps the aiming overlay. Hits on "ghost" objects damage their enemy-AI agent (or, on a
// body without one, call its GunTarget); hits on "ghost" and "Environment" objects leave a
// short-lived impact.
//
// The label reads "LOAD / RESERVE": rounds left in the load (negative after shots that no reload
// followed, see below), and magazine - bulletsFirePerRound, never below 0.
//
// Switching the gun away ends its waits; bringing it back clears both locks, so an automatic
// reload that was still due is skipped and the load count can go below zero until the next one.
class FPSGun : public engine::Component {
public:
    static constexpr double kShotLockSeconds = 0.5;
    static constexpr double kReloadSeconds = 5;
    static constexpr float kRange = 2000;
    static constexpr float kRagdollForce = 100;
    static constexpr float kNormalFov = 80;
    static constexpr float kZoomedFov = 40;
    static constexpr double kImpactSeconds = 2;
    // How far a shot is heard by the monsters (world units).
    static constexpr float kShotNoiseRadius = 30;
    // soundClip slots.
    static constexpr std::size_t kReloadClip = 0;
    static constexpr std::size_t kShotClip = 1;
    static constexpr std::size_t kEmptyClip = 2;

    engine::ObjectRef mainEye;
    engine::ObjectRef normalShooting;
    engine::ObjectRef zoomedShooting;
    engine::ObjectRef reticleMidPoint;
    engine::ObjectRef shootingPoint;
    engine::Ref<engine::ParticleSystem> muzzleFlash;
    // [0] reload (also once when the gun starts), [1] shot, [2] empty click.
    std::vector<engine::ClipPtr> soundClip;
    int magazine = 0;
    int bulletsFirePerRound = 0;
    engine::Ref<engine::Text> bulletText;
    int DamageAmount = 5;
    engine::Prefab environmentImapct;
    engine::Prefab monsterbloodImpact;
    std::uint32_t layerMask = engine::Physics::kAllLayers;

    int bulletShooted = 0;
    bool shootPressed = false;
    bool isShooting = false;
    bool isReloading = false;
    bool isZoomed = false;
    engine::Ref<engine::Animator> gunAnimation;

    // The on-screen shoot button: held, it fires each time the shot lock ends.
    void OnPointerDownShootPressed();
    void OnPointerUpShootPressed();
    // Starts a reload whatever the locks and the rounds: the R key and the post-shot wait make
    // their own checks first.
    void Reloading();
    void Zooming();
    // One shot; the per-frame input test calls it when a shot is allowed.
    void Shooting();

    // "LOAD / RESERVE" as the label shows it.
    std::string LabelText() const;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine WaitAfterShoot();
    engine::Routine WaitAfterReload();
    void PlayClip(std::size_t slot);
    void SetEyeFov(float fov) const;
    void ShowOverlay(bool zoomed) const;
    void SpawnImpact(const engine::Prefab& prefab, const engine::RaycastHit& hit);
    void WriteLabel() const;

    bool warnedNoAgent_ = false;
};
