#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/AdNetwork.h"
#include "services/Stores.h"

namespace platform {
class Analytics;
}

// A reward handler a game may put in the slot; nothing calls it yet.
using RewardMethod = std::function<void()>;

// The ad manager: the one way screens and levels show or hide ads and open the publisher's
// links. It lives for the run on a persistent object, starts the ad network once, requests each
// format after fixed delays and re-requests after every close or failed load, and answers the
// screens' display calls under the remote on/off switches mirrored into the progress store.
//
// Creation: the first one claims `instance` and survives scene changes; a later copy destroys
// its own object at once. Every handler runs on the main loop (the network delivers there), so
// nothing is locked. Delays are game time (they stand still while the game is paused) except
// the interstitial's lead-in, which is real time so that a pause screen's ad still comes up.
// A display call shows nothing while no ad of its format is held.
class AdsInappManager : public engine::Component {
public:
    // The one live instance, or empty: screens skip their ad step when it is.
    static engine::Ref<AdsInappManager> instance;

    // ---- Scene settings ----
    std::string admobBannerID;
    std::string admobBannerMRECID;
    std::string admobInterstitialID1;
    std::string admobRewardedID;
    std::string admobAppOpenAdID;
    // The ad account's application identifier: held for the scene, never passed on.
    std::string admobAppID;
    // Whose privacy-policy and more-games links open.
    Stores selectStore = NightfallStudio;
    // Banners are requested; also whether the banner returns after an app-open ad.
    bool usingBannerAd = true;
    bool usingMREC = false;
    bool usingRewardedAd = false;
    // Anchored adaptive banner at full screen width when set, the standard size otherwise.
    bool isUsingAdaptiveBanner = false;
    platform::AdPosition selectAdmobAdPosition = platform::AdPosition::Top;
    platform::AdPosition MRECBannerPosition = platform::AdPosition::Top;
    // Overlay while a full-screen ad is about to come up.
    engine::ObjectRef loadingAdPanel;
    // Notice shown for 1.5 s when an interstitial turned out not to be there.
    engine::ObjectRef noAdAvailablePanel;
    // Backdrop behind the banner.
    engine::ObjectRef BannerBackImage;

    // ---- Run-time state ----
    engine::ScreenOrientation appOpenAdOrientation = engine::ScreenOrientation::LandscapeLeft;
    std::shared_ptr<platform::AdBannerView> bannerView;
    std::shared_ptr<platform::AdBannerView> bannerMREC;
    std::shared_ptr<platform::FullScreenAd> interstitial;
    std::shared_ptr<platform::FullScreenAd> rewardedAd;
    std::shared_ptr<platform::FullScreenAd> appOpenAd;
    // The screens' last wish for each view; they outlive the views themselves.
    bool isBannerShowing = false;
    bool isMRECShowing = false;
    bool bannerhiddenforappopen = false;
    // An app-open ad is on screen (opened until closed or failed).
    bool isShowingAd = false;
    // App-open ads may be shown now; cleared by interstitial and rewarded shows.
    bool showAppOpenAd = true;
    bool isInterstitial1Loading = false;
    bool isBannerAllowedToRequestAd = true;
    bool isMrecAllowedToRequestAd = true;
    bool isInterstitiaAllowedToRequestAd = true;
    bool isRewardedAllowedToRequestAd = true;
    bool isAppOpenAllowedToRequestAd = true;
    // Up from the moment the reward is reported to the end of that frame (cleared at the
    // frame's end-of-frame step, after LateUpdate and the GUI passes have seen it).
    bool userGrantedReward = false;
    std::string sName;
    int temp = 0;
    RewardMethod rewardMethod;

    // ---- Display calls of the screens ----
    // The banner wish: shows the backdrop and the banner view when one is held. With the remote
    // switch at "false" only the backdrop goes.
    void ShowBanner();
    void HideBanner();
    void ShowMREC();
    void HideMREC();
    // After a 2.5 s real-time lead-in with the loading panel up; nothing at all when no
    // interstitial is ready or the switch is off.
    void ShowInterstitial();
    bool IsInterstitialReady() const;
    // The pre-loading screen's app-open moment, governed by the first-open counter.
    void ShowAppOpenAd();
    bool IsAdAvailableAppOpen() const;
    void FetchAndCheckRewardedAd(const std::string& rewardID, int index);
    bool IsRewardedAvailable() const;
    // Reward collection is the game's affair; this does nothing.
    void GetReward();
    // Shows the no-ad notice for 1.5 s of game time.
    engine::Routine HideNoAdPanel();

    // ---- Links ----
    void PrivacyPolicy();
    void MoreGames();
    // The store page of this app; only on Android.
    void RateUs();

    // ---- Requests (run by the manager's own delayed calls and handlers) ----
    void allowBannerAdRequest();
    void RequestAdmobBanner();
    void ListenToAdEvents();
    void allowMrecAdRequest();
    void RequestAdmobMREC();
    void ListenToAdEventsmrec();
    void allowInterstitialAdRequest();
    void RequestAdmobInterstitial();
    void allowRewardedAdRequest();
    void RequestAdmobRewardedAd();
    void allowAppOpenAdRequest();
    void RequestAppOpenAd();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InitializeGoogleAds();
    void OnInitialized(const platform::AdapterStatusMap& statuses);
    void OnAppStateChanged(platform::AppState state);
    void ShowAdIfAvailable();
    engine::Routine showOpenDelay();
    engine::Routine ShowingInterstitial();
    engine::Routine PermitAppOpenAdShow();
    engine::Routine ClearRewardAtFrameEnd();

    void RegisterEventHandlers(platform::FullScreenAd& ad, platform::AdFormat format);
    void OnInterstitialLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                              const std::optional<platform::AdError>& error);
    void OnRewardedLoaded(std::shared_ptr<platform::FullScreenAd> ad, const std::optional<platform::AdError>& error);
    void OnAppOpenLoaded(std::shared_ptr<platform::FullScreenAd> ad, const std::optional<platform::AdError>& error);
    void OnFullScreenOver(platform::AdFormat format);

    // The work of ShowBanner / HideBanner without the call line, for the manager's own use.
    void ShowBannerNow();
    void HideBannerNow();
    // True when the stored switch is exactly "false".
    bool SwitchedOff(const char* key) const;
    // The stored refresh rate R and retry delay D of a format, read now.
    double RefreshRate(platform::AdFormat format);
    double RetryDelay(platform::AdFormat format);
    // A stored number of seconds; a negative or endless one counts as 0 (logged once per key).
    double StoredSeconds(const char* key);
    void SetPanel(engine::ObjectRef& panel, bool active, const char* name, bool& warned);
    void OpenLink(std::string_view link, const char* what);
    platform::AdNetwork& network();
    // The format's two click events, in order.
    void Clicked(platform::AdFormat format);
    // The view/ad handlers reach the manager through this, so none outlives it.
    engine::Ref<AdsInappManager> self() const { return engine::Ref<AdsInappManager>(this); }

    bool claimed_ = false;
    bool initializeStarted_ = false;
    int appStateListener_ = 0;
    // A lead-in already running shows the interstitial; a second one would find it gone and put
    // the no-ad notice over the ad on screen.
    bool interstitialLeadIn_ = false;
    // Likewise the app-open delay: a second one would show the same ad twice.
    bool appOpenDelayRunning_ = false;
    bool warnedLoadingPanel_ = false;
    bool warnedNoAdPanel_ = false;
    bool warnedBackImage_ = false;
    std::set<std::string> badStoredKeys_;
};
