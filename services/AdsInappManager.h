#pragma once

#include <array>
#include <cstddef>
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

    // A slot for the game's reward handler; the manager never calls it.
    RewardMethod rewardMethod;

    // ---- Run-time state, read by name; only the manager changes it ----
    // The screen orientation when the manager started; every app-open load passes it.
    engine::ScreenOrientation appOpenAdOrientation() const { return appOpenAdOrientation_; }
    // The views and ads held, empty while none is.
    const std::shared_ptr<platform::AdBannerView>& bannerView() const { return Slot(Format::Banner).view; }
    const std::shared_ptr<platform::AdBannerView>& bannerMREC() const { return Slot(Format::MediumRectangle).view; }
    const std::shared_ptr<platform::FullScreenAd>& interstitial() const { return Slot(Format::Interstitial).ad; }
    const std::shared_ptr<platform::FullScreenAd>& rewardedAd() const { return Slot(Format::Rewarded).ad; }
    const std::shared_ptr<platform::FullScreenAd>& appOpenAd() const { return Slot(Format::AppOpen).ad; }
    // The screens' last wish for each view; they outlive the views themselves.
    bool isBannerShowing() const { return Slot(Format::Banner).wanted; }
    bool isMRECShowing() const { return Slot(Format::MediumRectangle).wanted; }
    // The banner was taken off to make way for an app-open ad, and comes back when it closes.
    bool bannerhiddenforappopen() const { return bannerhiddenforappopen_; }
    // An app-open ad is on screen (opened until closed or failed).
    bool isShowingAd() const { return isShowingAd_; }
    // App-open ads may be shown now; cleared by interstitial and rewarded shows.
    bool showAppOpenAd() const { return showAppOpenAd_; }
    // An interstitial load is under way.
    bool isInterstitial1Loading() const { return Slot(Format::Interstitial).loading; }
    // Each format's request permission: clear from the start of a load until it is allowed again.
    bool isBannerAllowedToRequestAd() const { return Slot(Format::Banner).allowedToRequest; }
    bool isMrecAllowedToRequestAd() const { return Slot(Format::MediumRectangle).allowedToRequest; }
    bool isInterstitiaAllowedToRequestAd() const { return Slot(Format::Interstitial).allowedToRequest; }
    bool isRewardedAllowedToRequestAd() const { return Slot(Format::Rewarded).allowedToRequest; }
    bool isAppOpenAllowedToRequestAd() const { return Slot(Format::AppOpen).allowedToRequest; }
    // Up from the moment the reward is reported to the end of that frame (cleared at the
    // frame's end-of-frame step, after LateUpdate and the GUI passes have seen it). The reward
    // comes as the ad closes, in a frame the ad still holds, where none of those passes run: the
    // flag then stays up through the game's first frame after the ad.
    bool userGrantedReward() const { return userGrantedReward_; }
    // The reward id and index passed to the last rewarded show.
    const std::string& sName() const { return sName_; }
    int temp() const { return temp_; }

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
    // Every format follows one cycle: the request starts a load while the permission is set
    // and clears it; the re-allow sets it and requests at once. A failed load re-allows R + D
    // seconds later (the interstitial requests again then, its permission set at once); a
    // closed full-screen ad re-allows R later; a loaded view sets its permission again.
    void allowBannerAdRequest() { Allow(Format::Banner); }
    void RequestAdmobBanner() { Request(Format::Banner); }
    // Subscribes the manager to the events of the banner view held.
    void ListenToAdEvents() { ListenToViewEvents(Format::Banner); }
    void allowMrecAdRequest() { Allow(Format::MediumRectangle); }
    void RequestAdmobMREC() { Request(Format::MediumRectangle); }
    void ListenToAdEventsmrec() { ListenToViewEvents(Format::MediumRectangle); }
    void allowInterstitialAdRequest() { Allow(Format::Interstitial); }
    void RequestAdmobInterstitial() { Request(Format::Interstitial); }
    void allowRewardedAdRequest() { Allow(Format::Rewarded); }
    void RequestAdmobRewardedAd() { Request(Format::Rewarded); }
    void allowAppOpenAdRequest() { Allow(Format::AppOpen); }
    void RequestAppOpenAd() { Request(Format::AppOpen); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using Format = platform::AdFormat;
    // What the manager holds of one format.
    struct AdSlot {
        bool allowedToRequest = true;
        // The interstitial's in-flight mark; the other formats rely on the permission alone.
        bool loading = false;
        // Views only: a screen wants it on screen.
        bool wanted = false;
        // The view (banner, medium rectangle) or the loaded ad (the full-screen formats) held.
        std::shared_ptr<platform::AdBannerView> view;
        std::shared_ptr<platform::FullScreenAd> ad;
    };
    // How the formats differ, one row each (defined with the code).
    struct FormatRow;
    static const FormatRow& Row(Format format);

    const AdSlot& Slot(Format format) const { return slots_[static_cast<std::size_t>(format)]; }
    AdSlot& Slot(Format format) { return slots_[static_cast<std::size_t>(format)]; }
    static bool IsView(Format format) { return format == Format::Banner || format == Format::MediumRectangle; }

    void InitializeGoogleAds();
    void OnInitialized(const platform::AdapterStatusMap& statuses);
    void OnAppStateChanged(platform::AppState state);
    void ShowAdIfAvailable();
    engine::Routine showOpenDelay();
    engine::Routine ShowingInterstitial();
    engine::Routine PermitAppOpenAdShow();
    engine::Routine ClearRewardAtFrameEnd();

    void Allow(Format format);
    void Request(Format format);
    void RequestView(Format format);
    void ListenToViewEvents(Format format);
    void LoadFullScreen(Format format);
    void OnFullScreenLoaded(Format format, std::shared_ptr<platform::FullScreenAd> ad,
                            const std::optional<platform::AdError>& error);
    void RegisterEventHandlers(platform::FullScreenAd& ad, Format format);
    void OnFullScreenOver(Format format);
    // Held, and the network says it can be shown.
    bool Ready(Format format) const;

    // The wish of the screens for a view, with its remote switch and the banner's backdrop; the
    // work of ShowBanner / HideBanner / ShowMREC / HideMREC without the call line.
    void ShowView(Format format);
    void HideView(Format format);
    // True when the stored switch is exactly "false".
    bool SwitchedOff(const char* key) const;
    // The stored refresh rate R and retry delay D of a format, read now.
    double RefreshRate(Format format);
    double RetryDelay(Format format);
    // A stored number of seconds; a negative or endless one counts as 0 (logged once per key).
    double StoredSeconds(const char* key);
    void SetPanel(engine::ObjectRef& panel, bool active, const char* name, bool& warned);
    void OpenLink(std::string_view link, const char* what);
    platform::AdNetwork& network();
    // The format's two click events, in order.
    void Clicked(Format format);
    // The view/ad handlers reach the manager through this, so none outlives it.
    engine::Ref<AdsInappManager> self() const { return engine::Ref<AdsInappManager>(this); }

    std::array<AdSlot, platform::kAdFormatCount> slots_{};
    engine::ScreenOrientation appOpenAdOrientation_ = engine::ScreenOrientation::LandscapeLeft;
    bool bannerhiddenforappopen_ = false;
    bool isShowingAd_ = false;
    bool showAppOpenAd_ = true;
    bool userGrantedReward_ = false;
    std::string sName_;
    int temp_ = 0;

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
