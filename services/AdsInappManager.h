#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The ad manager. For now only the entry points the shell screens call, each of which logs its
// name and does nothing else; the ad SDK set-up, the ad kinds and the links come later. Nothing
// places it yet, so the screens meet an empty `instance` and skip their ad steps.
class AdsInappManager : public engine::Component {
public:
    // The one live instance, or empty: screens skip their ad step when it is.
    static engine::Ref<AdsInappManager> instance;

    // The pre-loading screen's app-open moment. For now it only logs the request.
    void ShowAppOpenAd();

    // The banner wish of the main menu and the result screens.
    void ShowBanner();
    void HideBanner();
    // The main menu on its way to level select, and both result screens as they open.
    void ShowInterstitial();
    // The outside links of the main menu, the level-failed screen and the rating answers.
    void PrivacyPolicy();
    void MoreGames();
    void RateUs();
};
