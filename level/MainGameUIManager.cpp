/*
 * Drives the pause screen and the first-play tutorial by showing and hiding objects and by
 * stopping and restarting the time scale. Both screens set the scale to 0 when they open, and
 * resume, replay, the menu and the last tutorial page set it back to 1; a new way out has to do
 * the same. The minimap and the FPSController are looked up on this object at each use and skipped
 * when absent.
 */
#include "level/MainGameUIManager.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "level/GameManager.h"
#include "player/FPSController.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

namespace {
constexpr const char* kWho = "MainGameUIManager";

void Show(const engine::ObjectRef& o, bool shown) {
    if (engine::GameObject* g = o.Get()) g->SetActive(shown);
}
}  // namespace

void MainGameUIManager::ShowMinimap(bool shown) {
    if (auto* gm = GetComponent<GameManager>()) {
        Show(gm->MinimapBg, shown);
        Show(gm->MinimapMask, shown);
    }
}

void MainGameUIManager::PauseButtonClicked() {
    ScreenServices::ClickSound(engine(), kWho);
    Show(PauseContainer, true);
    ShowMinimap(false);
    engine().time().timeScale = 0;
    ScreenServices::Ads(engine(), kWho, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
}

void MainGameUIManager::ResumeButtonClicked() {
    ScreenServices::ClickSound(engine(), kWho);
    engine().time().timeScale = 1;
    ShowMinimap(true);
    Show(PauseContainer, false);
}

// A fade stands still while the time scale is 0: it is set back first.
void MainGameUIManager::FadeTo(const char* scene) {
    ScreenServices::ClickSound(engine(), kWho);
    engine().time().timeScale = 1;
    Initiate::Fade(scene, engine::Color::Black(), 1);
}

void MainGameUIManager::ReplayButtonClicked() { FadeTo("Loading"); }

void MainGameUIManager::MainMenuButtonClicked() { FadeTo("MainMenu"); }

void MainGameUIManager::ShowTutorialOnFirst() {
    if (engine().store().GetInt(progress::kFirstPlay) != 0) return;
    if (auto* record = GetComponent<FPSController>()) record->SetEnabled(false);
    engine().time().timeScale = 0;
    Show(TutorialPanel, true);
    engine().log().Info(std::string(kWho) + ": tutorial opened");
}

void MainGameUIManager::TutorialNextButtonPressed() {
    // Raised before the page is chosen. With 3 pages, two presses show pages 1 and 2, and the
    // third makes it 3, which is past the end and closes the tutorial. Without a panel the list is
    // empty, so the first press closes it.
    ++next;
    engine::GameObject* panel = TutorialPanel.Get();
    const auto pages = panel ? panel->children() : std::vector<engine::GameObject*>{};
    if (next < static_cast<int>(pages.size())) {
        // Hiding all the pages first means the code need not know which one was showing.
        for (engine::GameObject* page : pages) page->SetActive(false);
        pages[static_cast<std::size_t>(next)]->SetActive(true);
    } else {
        // Written before the save is started, so that the save includes it.
        engine().store().SetInt(progress::kFirstPlay, 1);
        engine().store().SaveInBackground();
        if (auto* record = GetComponent<FPSController>()) record->SetEnabled(true);
        Show(TutorialPanel, false);
        engine().time().timeScale = 1;
        engine().log().Info(std::string(kWho) + ": tutorial closed");
    }
    ScreenServices::ClickSound(engine(), kWho);
}
