/*
 * Sets up the chosen level when the scene starts, either directly or by way of the timed opening
 * cutscene, and then answers calls from the level scripts and the pause menu. Start fixes the
 * level index in playing_, and the hand-over later uses it to pick the spawn point and the level
 * content. The cutscene ends by timer or by skip, and cutsceneToken_ tells a waking timer whether
 * it is still current. Pausing works through the engine's shared time scale, so each way out of
 * the pause sets it back to 1.
 */
#include "level/MainGameManager.h"

#include <string>

#include "engine/Engine.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

engine::Ref<MainGameManager> MainGameManager::instance;

namespace {
constexpr const char* kWho = "MainGameManager";
constexpr float kFadeDamp = 1;

// Gives null both for an index outside the list and for an empty reference, so callers need one
// check and a list shorter than the number of levels is not read past its end.
engine::GameObject* At(const std::vector<engine::ObjectRef>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].Get() : nullptr;
}

void Show(const engine::ObjectRef& o, bool shown) {
    if (engine::GameObject* g = o.Get()) g->SetActive(shown);
}
}  // namespace

void MainGameManager::Awake() { instance = engine::Ref<MainGameManager>(this); }

int MainGameManager::LevelToPlay() {
    const int selected = engine().store().GetInt(progress::kLevelSelected);
    if (selected >= 0 && selected < progress::kLevelCount) return selected;
    // Level select and the result screens only ever write 0 to 5; anything else is a damaged
    // store, and the first level is the one every player has.
    engine().log().Warning(std::string(kWho) + ": \"LevelSelected\" is " + std::to_string(selected) +
                           ", which is not a level; playing the first level");
    return 0;
}

void MainGameManager::Start() {
    instance = engine::Ref<MainGameManager>(this);
    playing_ = LevelToPlay();
    // The stored value is read again, not the corrected one. A damaged value such as 9 plays level
    // 0 but is not 0 here, so it takes the direct path without the cutscene.
    const int selected = engine().store().GetInt(progress::kLevelSelected);
    if (selected != 0 || engine().store().GetInt(progress::kFirstTime) != 0) {
        engine::GameObject* body = player.Get();
        if (engine::GameObject* spawn = At(spawnPoints, playing_); spawn && body) {
            body->transform.SetPosition(spawn->transform.position());
            body->transform.SetRotation(spawn->transform.rotation());
        }
        // The level content comes up before the player, who has already been moved, so he becomes
        // active at the spawn point with his level around him. HandOver keeps the same order.
        if (engine::GameObject* level = At(levels, playing_)) level->SetActive(true);
        if (body) body->SetActive(true);
    } else {
        Show(cutscene, true);
        StartCoroutine(WaitForCutscene(cutsceneToken_));
        Show(tutorialcanvas, true);
    }
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::HideBanner, "HideBanner");
}

engine::Routine MainGameManager::WaitForCutscene(int token) {
    co_await engine::WaitForSeconds{kCutsceneSeconds};
    // The routine holds the token it was started with. If that was 0 and a skip has since raised
    // the counter to 1, they differ, and the player is not put back at the spawn point in the
    // middle of play.
    if (token == cutsceneToken_) HandOver();
}

// Position only: after the cutscene the player keeps the facing he has in the scene.
void MainGameManager::HandOver() {
    ++cutsceneToken_;
    Show(cutscene, false);
    engine::GameObject* body = player.Get();
    if (engine::GameObject* spawn = At(spawnPoints, playing_); spawn && body)
        body->transform.SetPosition(spawn->transform.position());
    if (engine::GameObject* level = At(levels, playing_)) level->SetActive(true);
    if (body) body->SetActive(true);
}

void MainGameManager::SkipCutscene() {
    engine().log().Info(std::string(kWho) + ": cutscene skipped");
    HandOver();
}

void MainGameManager::LevelComplete() { StartCoroutine(Completing()); }

engine::Routine MainGameManager::Completing() {
    engine().log().Info("LEVEL COMPLETE");
    co_await engine::WaitForSeconds{kSecondsBeforeComplete};
    FadeTo("LevelComplete");
}

// Every scene change in this class goes through here, so completion, failure, replay and the menu
// share one colour and damp.
void MainGameManager::FadeTo(const char* scene) { Initiate::Fade(scene, engine::Color::Black(), kFadeDamp); }

void MainGameManager::LevelFailed() { FadeTo("LevelFailed"); }

void MainGameManager::PlayLaughingSound() {
    engine::AudioSource* s = source.Get();
    // Checked first because front() needs at least one entry; without a source or a clip the call
    // does nothing.
    if (s == nullptr || environmentSound.empty()) return;
    s->clip = nullptr;
    s->clip = environmentSound.front();
    s->Play();
}

void MainGameManager::HideHintPanel() {
    engine().time().timeScale = 1;
    Show(hintPanel, false);
    Show(playerControls, true);
}

void MainGameManager::PauseButtonClicked() {
    Show(PauseContainer, true);
    engine().time().timeScale = 0;
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::ShowBanner, "ShowBanner");
}

void MainGameManager::ResumeButtonClicked() {
    ScreenServices::ClickSound(engine(), kWho);
    engine().time().timeScale = 1;
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::HideBanner, "HideBanner");
    Show(PauseContainer, false);
}

// The time scale is back at 1 before each fade starts: a fade stands still while it is 0.
void MainGameManager::ReplayButtonClicked() {
    ScreenServices::ClickSound(engine(), kWho);
    engine().time().timeScale = 1;
    FadeTo("MainGame 1");
}

void MainGameManager::MainMenuButtonClicked() {
    ScreenServices::ClickSound(engine(), kWho);
    engine().time().timeScale = 1;
    FadeTo("MainMenu");
}
