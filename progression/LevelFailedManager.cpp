#include "progression/LevelFailedManager.h"

#include <string>

#include "engine/Engine.h"
#include "progression/ScreenServices.h"

namespace {
constexpr const char* kScreen = "LevelFailedManager";
constexpr const char* kLevelScene = "MainGame 1";
constexpr const char* kMenuScene = "MainMenu";
}  // namespace

void LevelFailedManager::Start() {
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowBanner, "ShowBanner");
}

bool LevelFailedManager::Leaving(const char* what) {
    if (!leaving_) return false;
    engine().log().Warning(std::string("LevelFailedManager: already leaving; ") + what + " ignored");
    return true;
}

void LevelFailedManager::ReplayClicked() {
    if (Leaving("replay button")) return;
    leaving_ = true;
    ScreenServices::ClickSound(engine(), kScreen);
    engine().LoadScene(kLevelScene);
}

void LevelFailedManager::MenuClicked() {
    if (Leaving("menu button")) return;
    leaving_ = true;
    ScreenServices::ClickSound(engine(), kScreen);
    engine().LoadScene(kMenuScene);
}

void LevelFailedManager::MoreGamesClicked() {
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::MoreGames, "MoreGames");
}
