/*
 * Asks for the ads on opening, then only reacts to its buttons. Replay and menu share one leave
 * guard and load their scenes without a fade.
 */
#include "progression/LevelFailedManager.h"

#include <string>

#include "engine/Engine.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

namespace {
constexpr const char* kScreen = "LevelFailedManager";
constexpr const char* kLevelScene = "MainGame 1";
constexpr const char* kMenuScene = "MainMenu";
}  // namespace

void LevelFailedManager::Start() {
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowBanner, "ShowBanner");
}

void LevelFailedManager::ReplayClicked() {
    // Checked before the click sound, so an ignored press makes no sound.
    if (!leave_.Begin(engine(), "replay button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    engine().LoadScene(kLevelScene);
}

void LevelFailedManager::MenuClicked() {
    if (!leave_.Begin(engine(), "menu button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    engine().LoadScene(kMenuScene);
}

void LevelFailedManager::MoreGamesClicked() {
    // No guard here: this button does not leave the screen, so it can be pressed repeatedly and
    // does not block replay or menu.
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::MoreGames, "MoreGames");
}
