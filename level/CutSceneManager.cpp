/*
 * Runs the opening as a chain of coroutines: WaitForCutScene starts MainPlayerActivation, which
 * starts WaitForTutorial. Start chooses where the chain is entered, at the drive or directly at
 * the hand-over, from the isCutscene flag that GameManager sets in its Awake. Update works beside
 * the chain on two flags, the skip request and the engine wind-down.
 */
#include "level/CutSceneManager.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "level/GameManager.h"
#include "level/MainGameUIManager.h"
#include "player/FPSController.h"

namespace {
void Show(const engine::ObjectRef& o, bool shown) {
    if (engine::GameObject* g = o.Get()) g->SetActive(shown);
}

void Enable(engine::Component* c, bool enabled) {
    if (c) c->SetEnabled(enabled);
}
}  // namespace

engine::AudioSource* CutSceneManager::EngineSound() const {
    engine::GameObject* c = car.Get();
    return c ? c->GetComponent<engine::AudioSource>() : nullptr;
}

void CutSceneManager::Start() {
    skipAnim = false;
    auto* gm = GetComponent<GameManager>();
    if (gm && gm->isCutscene) {
        // The record stays disabled during the drive; MainPlayerActivation enables it again once
        // the level is on screen.
        Enable(GetComponent<FPSController>(), false);
        soundPitch = false;
        Enable(EngineSound(), true);
        engine::GameObject* drive = cutscene.Get();
        carAnim = engine::Ref<engine::Animation>(drive ? drive->GetComponent<engine::Animation>() : nullptr);
        if (engine::Animation* anim = carAnim.Get()) anim->CrossFade(kDriveClip, kCrossFadeSeconds);
        StartCoroutine(WaitForCutScene());
    } else {
        Show(car, false);
        StartCoroutine(MainPlayerActivation());
    }
}

void CutSceneManager::Update() {
    if (skipAnim) {
        // Cleared before the skip runs, so one request cannot start the hand-over again on the
        // following frame.
        skipAnim = false;
        SkipAnim();
    }
    auto* gm = GetComponent<GameManager>();
    if (gm && gm->isCutscene && soundPitch) {
        if (engine::AudioSource* sound = EngineSound()) {
            // At 60 frames a second the 1.5 s wind-down allows about 90 steps, which takes a pitch
            // of 1 down to about 0.1 before MainPlayerActivation switches the sound off.
            sound->pitch -= kPitchStep;
            if (sound->pitch <= 0) soundPitch = false;
        } else {
            soundPitch = false;
        }
    }
}

void CutSceneManager::CutSceneSkip() { skipAnim = true; }

void CutSceneManager::SkipAnim() {
    engine().log().Info("CutSceneManager: cutscene skipped");
    // Must come before the new hand-over is started: a WaitForCutScene still waiting would
    // otherwise start a second one when its time is up.
    StopAllCoroutines();
    if (engine::Animation* anim = carAnim.Get()) anim->Stop();
    StartCoroutine(MainPlayerActivation());
}

engine::Routine CutSceneManager::WaitForCutScene() {
    engine::Animation* anim = carAnim.Get();
    // With no animation the wait is 0 s, so the chain still reaches the hand-over.
    co_await engine::WaitForSeconds{anim ? anim->ClipLength(kDriveClip) : 0.0};
    soundPitch = true;
    co_await engine::WaitForSeconds{kWindDownSeconds};
    StartCoroutine(MainPlayerActivation());
}

engine::Routine CutSceneManager::MainPlayerActivation() {
    auto* gm = GetComponent<GameManager>();
    Enable(EngineSound(), false);
    if (gm) gm->CutSceneEnded();
    Show(forFading, true);
    engine::GameObject* fading = forFading.Get();
    engine::Animation* fade =
        fading && !fading->children().empty() ? fading->children().front()->GetComponent<engine::Animation>() : nullptr;
    if (fade) fade->CrossFade(kFadeClip, kCrossFadeSeconds);
    co_await engine::WaitForSeconds{fade ? fade->ClipLength(kFadeClip) : 0.0};
    // Sets the spawn position once more after the fade, just before the player object is shown.
    if (gm) gm->CutSceneEnded();
    co_await engine::WaitForSeconds{kSettleSeconds};

    if (engine::GameObject* c = car.Get())
        if (engine::GameObject* camera = c->FindChild(kCarCameraName)) camera->SetActive(false);
    auto* record = GetComponent<FPSController>();
    if (record) Show(record->fpsPlayer, true);
    Show(forFading, false);
    Show(mainCanvas, true);
    if (gm) {
        if (engine::GameObject* bg = gm->MinimapBg.Get()) Enable(bg->GetComponent<engine::Image>(), true);
        Show(gm->MinimapMask, true);
        // This also ends the pitch steps in Update, which test the flag every frame.
        gm->isCutscene = false;
        gm->isCutsceneEnd = true;
    }
    Enable(record, true);
    engine().log().Info("CutSceneManager: the player has the controls");
    StartCoroutine(WaitForTutorial());
}

engine::Routine CutSceneManager::WaitForTutorial() {
    co_await engine::WaitForSeconds{kTutorialDelaySeconds};
    if (auto* ui = GetComponent<MainGameUIManager>()) ui->ShowTutorialOnFirst();
}
