#include "progression/MainMenuUIManager.h"

#include <string>

#include "engine/Engine.h"
#include "progression/Initiate.h"
#include "progression/Rating1.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"
#include "services/CrossPromo.h"

namespace {
constexpr const char* kScreen = "MainMenuUIManager";
constexpr const char* kNextScene = "SelectLevel";
constexpr float kFadeDamp = 1;
// The interstitial comes once the loading panel has been seen, and the fade once it has had its
// moment.
constexpr double kSecondsBeforeInterstitial = 1;
constexpr double kSecondsAfterInterstitial = 1;

void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void MainMenuUIManager::Start() {
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowBanner, "ShowBanner");
    CheckRemoteConfig();
}

void MainMenuUIManager::CheckRemoteConfig() {
    // The run's service: it outlives the menu and joins its check's worker when the run ends, so
    // the completion below always finds the log it writes to.
    platform::RemoteConfigService& service = engine().services().Get<platform::RemoteConfigService>();
    engine().log().Info("MainMenuUIManager: checking the remote configuration service");
    // Runs on the worker thread: it touches only the app slot (its own shared copy) and the log,
    // which takes lines from any thread. A success stays quiet so that the trace of a run does not
    // depend on when the worker gets its turn.
    service.CheckAndFixDependenciesAsync(
        [slot = app, defaultApp = service.DefaultInstance(), log = &engine().log()](platform::DependencyStatus status) {
            if (status == platform::DependencyStatus::Available)
                slot->Set(defaultApp);
            else
                log->Error(std::string("MainMenuUIManager: could not resolve all remote configuration dependencies: ") +
                           platform::DependencyStatusName(status));
        });
}

void MainMenuUIManager::PlayButtonPressed() {
    ScreenServices::ClickSound(engine(), kScreen);
    StartCoroutine(WaitForLevelSelect());
}

engine::Routine MainMenuUIManager::WaitForLevelSelect() {
    // Hiding the menu's buttons also keeps a second press of play from starting a second departure.
    SetShown(MenuPanel, false);
    SetShown(LoadingPanel, true);
    co_await engine::WaitForSeconds{kSecondsBeforeInterstitial};
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
    co_await engine::WaitForSeconds{kSecondsAfterInterstitial};
    Initiate::Fade(kNextScene, engine::Color::Black(), kFadeDamp);
}

void MainMenuUIManager::ShowExitPanel() {
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Promo(engine(), kScreen, &CrossPromo::ShowCrossPromotionIcon, "ShowCrossPromotionIcon");
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::HideBanner, "HideBanner");
    SetShown(exitPanel, true);
    engine().log().Info("MainMenuUIManager: exit panel shown");
}

void MainMenuUIManager::HideExitPanel() {
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Promo(engine(), kScreen, &CrossPromo::HideCrossPromotionIcon, "HideCrossPromotionIcon");
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowBanner, "ShowBanner");
    SetShown(exitPanel, false);
    engine().log().Info("MainMenuUIManager: exit panel hidden");
}

void MainMenuUIManager::ExitGame() { engine().app().Quit(); }

void MainMenuUIManager::ShowContinuePanelForMoreGames() {
    ScreenServices::ClickSound(engine(), kScreen);
    SetShown(moreGamesButton, true);
    SetShown(privacyButton, false);
    SetShown(continuePanel, true);
    engine().log().Info("MainMenuUIManager: continue panel shown for more games");
}

void MainMenuUIManager::ShowContinuePanelForPrivacy() {
    ScreenServices::ClickSound(engine(), kScreen);
    SetShown(moreGamesButton, false);
    SetShown(privacyButton, true);
    SetShown(continuePanel, true);
    engine().log().Info("MainMenuUIManager: continue panel shown for the privacy policy");
}

void MainMenuUIManager::CloseContinuePanel() {
    SetShown(continuePanel, false);
    engine().log().Info("MainMenuUIManager: continue panel hidden");
}

void MainMenuUIManager::HideContinuePanel() {
    ScreenServices::ClickSound(engine(), kScreen);
    CloseContinuePanel();
}

void MainMenuUIManager::MoreGamesClicked() {
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::MoreGames, "MoreGames");
    CloseContinuePanel();
}

void MainMenuUIManager::PrivacyPolicyClicked() {
    ScreenServices::ClickSound(engine(), kScreen);
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::PrivacyPolicy, "PrivacyPolicy");
    CloseContinuePanel();
}

void MainMenuUIManager::RateUsClicked() {
    ScreenServices::ClickSound(engine(), kScreen);
    Rating1* rating = Rating1::instance.Get();
    engine::GameObject* panel = rating ? rating->rateUs.Get() : nullptr;
    if (panel == nullptr) {
        engine().log().Info("MainMenuUIManager: no star panel; rate us skipped");
        return;
    }
    panel->SetActive(true);
    engine().log().Info("MainMenuUIManager: star panel shown");
}
