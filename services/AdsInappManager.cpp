#include "services/AdsInappManager.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "platform/Analytics.h"

using platform::AdFormat;

engine::Ref<AdsInappManager> AdsInappManager::instance;

namespace {

// The first-open counter: how many launches have started the ad network, up to the app-open
// moment of the second.
constexpr const char* kFirstOpenKey = "notOpeningFirstTime";

struct FormatKeys {
    const char* refreshRate;
    const char* retryDelay;
    const char* clickEvent;
};

// Indexed by AdFormat.
constexpr FormatKeys kFormatKeys[platform::kAdFormatCount] = {
    {"banner_ad_refresh_rate", "banner_ad_retry_delay", "ad_banner_clicked"},
    {"mrec_ad_refresh_rate", "mrec_ad_retry_delay", "ad_mrec_clicked"},
    {"interstitial_ad_refresh_rate", "interstitial_ad_retry_delay", "ad_interstitial_clicked"},
    {"rewarded_ad_refresh_rate", "rewarded_ad_retry_delay", "ad_rewarded_clicked"},
    {"appopenad_refresh_rate", "appopenad_retry_delay", "ad_appopenclicked"},
};

const FormatKeys& Keys(AdFormat format) { return kFormatKeys[static_cast<std::size_t>(format)]; }

}  // namespace

// ---- Creation and start-up ----

void AdsInappManager::Awake() {
    claimed_ = engine::ClaimSingleton(*this, instance, "Ad manager");
    if (!claimed_) return;
    appStateListener_ = network().AddAppStateListener([me = self()](platform::AppState state) {
        if (AdsInappManager* m = me.Get()) m->OnAppStateChanged(state);
    });
}

void AdsInappManager::OnEnable() {
    if (claimed_) StartCoroutine(ClearRewardAtFrameEnd());
}

void AdsInappManager::Start() {
    appOpenAdOrientation = engine().app().orientation;
    InitializeGoogleAds();
}

void AdsInappManager::OnDisable() {
    // Their routines have just ended with the deactivation.
    interstitialLeadIn_ = false;
    appOpenDelayRunning_ = false;
}

void AdsInappManager::OnDestroy() {
    engine::ReleaseSingleton(*this, instance);
    if (!claimed_) return;
    // Find, not Get: a network is not worth making just to say goodbye to it.
    if (auto* net = engine().services().Find<platform::AdNetwork>()) net->RemoveAppStateListener(appStateListener_);
    // Nothing the network still holds may call back into a manager that is gone.
    for (auto* view : {&bannerView, &bannerMREC})
        if (*view) (*view)->Destroy();
    for (auto* ad : {&interstitial, &rewardedAd, &appOpenAd})
        if (*ad) (*ad)->Destroy();
}

platform::AdNetwork& AdsInappManager::network() { return engine().services().Get<platform::AdNetwork>(); }

void AdsInappManager::InitializeGoogleAds() {
    platform::AdNetwork& net = network();
    // Before the start call, so that even the initialisation completion comes on the main loop.
    net.SetRaiseEventsOnMainLoop(true);
    engine().log().Info(std::string("Ad manager: raiseEventsOnMainLoop = ") +
                        (net.raiseEventsOnMainLoop() ? "true" : "false"));
    if (initializeStarted_) return;
    initializeStarted_ = true;
    net.Initialize([me = self()](const platform::AdapterStatusMap& statuses) {
        if (AdsInappManager* m = me.Get()) m->OnInitialized(statuses);
    });
}

void AdsInappManager::OnInitialized(const platform::AdapterStatusMap& statuses) {
    bool anyReady = false;
    for (const auto& [name, state] : statuses) {
        if (state == platform::AdapterState::NotReady) engine().log().Error("Adapter: " + name + " not ready.");
        if (state == platform::AdapterState::Ready) {
            engine().log().Error("Adapter: " + name + " is initialized.");
            anyReady = true;
        }
    }
    if (!anyReady) return;

    Invoke([this] { RequestAdmobInterstitial(); }, 1);
    if (usingBannerAd) Invoke([this] { RequestAdmobBanner(); }, 10);
    if (usingMREC) Invoke([this] { RequestAdmobMREC(); }, 10);
    // The first two launches keep the app-open ad back: the player has not seen the game yet.
    const std::int32_t opened = engine().store().GetInt(kFirstOpenKey);
    double appOpenDelay = 0.5;
    if (opened == 0 || opened == 1) {
        engine().store().SetInt(kFirstOpenKey, opened + 1);
        engine().store().SaveInBackground();
        appOpenDelay = 11;
    }
    Invoke([this] { RequestAppOpenAd(); }, appOpenDelay);
    if (usingRewardedAd) Invoke([this] { RequestAdmobRewardedAd(); }, 12);
}

// ---- Shared helpers ----

bool AdsInappManager::SwitchedOff(const char* key) const { return engine().store().GetString(key) == "false"; }

double AdsInappManager::RefreshRate(AdFormat format) { return StoredSeconds(Keys(format).refreshRate); }

double AdsInappManager::RetryDelay(AdFormat format) { return StoredSeconds(Keys(format).retryDelay); }

double AdsInappManager::StoredSeconds(const char* key) {
    const float value = engine().store().GetFloat(key);
    if (std::isfinite(value) && value >= 0) return value;
    // A negative or endless wait would retry at once for ever or never again: take it as unset.
    if (badStoredKeys_.insert(key).second)
        engine().log().Warning(std::string("Ad manager: stored \"") + key +
                               "\" is not a usable number of seconds; using 0");
    return 0;
}

void AdsInappManager::SetPanel(engine::ObjectRef& panel, bool active, const char* name, bool& warned) {
    if (engine::GameObject* object = panel.Get()) {
        object->SetActive(active);
    } else if (!warned) {
        warned = true;
        engine().log().Warning(std::string("Ad manager: ") + name + " is not set; skipping it");
    }
}

void AdsInappManager::Clicked(AdFormat format) {
    auto& analytics = engine().services().Get<platform::Analytics>();
    analytics.LogEvent(Keys(format).clickEvent);
    analytics.LogEvent("user_clicked_ad");
}

// ---- Banner display ----

void AdsInappManager::ShowBanner() {
    engine().log().Info("AdsInappManager: ShowBanner");
    ShowBannerNow();
}

void AdsInappManager::ShowBannerNow() {
    if (SwitchedOff("show_banner_ad")) {
        SetPanel(BannerBackImage, false, "BannerBackImage", warnedBackImage_);
        return;
    }
    SetPanel(BannerBackImage, true, "BannerBackImage", warnedBackImage_);
    isBannerShowing = true;
    if (bannerView) bannerView->Show();
}

void AdsInappManager::HideBanner() {
    engine().log().Info("AdsInappManager: HideBanner");
    HideBannerNow();
}

void AdsInappManager::HideBannerNow() {
    isBannerShowing = false;
    SetPanel(BannerBackImage, false, "BannerBackImage", warnedBackImage_);
    if (bannerView) bannerView->Hide();
}

void AdsInappManager::ShowMREC() {
    engine().log().Info("AdsInappManager: ShowMREC");
    if (SwitchedOff("show_mrec_ad")) return;
    isMRECShowing = true;
    if (bannerMREC) bannerMREC->Show();
}

void AdsInappManager::HideMREC() {
    engine().log().Info("AdsInappManager: HideMREC");
    isMRECShowing = false;
    if (bannerMREC) bannerMREC->Hide();
}

// ---- Interstitial display ----

bool AdsInappManager::IsInterstitialReady() const { return interstitial && interstitial->CanShow(); }

void AdsInappManager::ShowInterstitial() {
    engine().log().Info("AdsInappManager: ShowInterstitial");
    if (SwitchedOff("show_interstitial_ad") || !IsInterstitialReady()) return;
    if (interstitialLeadIn_) {
        engine().log().Info("Ad manager: an interstitial is already on its way");
        return;
    }
    SetPanel(loadingAdPanel, true, "loadingAdPanel", warnedLoadingPanel_);
    StartCoroutine(ShowingInterstitial());
}

engine::Routine AdsInappManager::ShowingInterstitial() {
    interstitialLeadIn_ = true;
    // Real time: the pause screens ask for an interstitial with the game's clock stopped.
    co_await engine::WaitForSecondsRealtime{2.5};
    interstitialLeadIn_ = false;
    showAppOpenAd = false;
    if (IsInterstitialReady()) {
        interstitial->Show();
    } else {
        SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
        StartCoroutine(HideNoAdPanel());
    }
}

engine::Routine AdsInappManager::HideNoAdPanel() {
    SetPanel(noAdAvailablePanel, true, "noAdAvailablePanel", warnedNoAdPanel_);
    co_await engine::WaitForSeconds{1.5};
    SetPanel(noAdAvailablePanel, false, "noAdAvailablePanel", warnedNoAdPanel_);
}

// ---- App-open display ----

bool AdsInappManager::IsAdAvailableAppOpen() const { return appOpenAd && appOpenAd->CanShow(); }

void AdsInappManager::ShowAppOpenAd() {
    engine().log().Info("AdsInappManager: app-open ad requested");
    const std::int32_t opened = engine().store().GetInt(kFirstOpenKey);
    if (opened == 1) return;
    if (opened == 2) {
        engine().store().SetInt(kFirstOpenKey, 3);
        engine().store().SaveInBackground();
        return;
    }
    ShowAdIfAvailable();
}

void AdsInappManager::OnAppStateChanged(platform::AppState state) {
    // The counter is not asked here: coming back to the game may show one on any launch.
    if (state == platform::AppState::Foreground && IsAdAvailableAppOpen()) ShowAdIfAvailable();
}

void AdsInappManager::ShowAdIfAvailable() {
    if (!showAppOpenAd || isShowingAd || appOpenDelayRunning_ || SwitchedOff("show_appopen_ad") ||
        !IsAdAvailableAppOpen())
        return;
    if (isBannerShowing) bannerhiddenforappopen = true;
    HideBannerNow();
    SetPanel(loadingAdPanel, true, "loadingAdPanel", warnedLoadingPanel_);
    StartCoroutine(showOpenDelay());
}

engine::Routine AdsInappManager::showOpenDelay() {
    appOpenDelayRunning_ = true;
    co_await engine::WaitForSeconds{1.5};
    appOpenDelayRunning_ = false;
    // Held is enough: one that can no longer be shown reports a show failure, which cleans up
    // like a close.
    if (appOpenAd)
        appOpenAd->Show();
    else
        SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
}

engine::Routine AdsInappManager::PermitAppOpenAdShow() {
    co_await engine::WaitForSeconds{3};
    showAppOpenAd = true;
}

// ---- Rewarded display ----

bool AdsInappManager::IsRewardedAvailable() const { return rewardedAd && rewardedAd->CanShow(); }

void AdsInappManager::FetchAndCheckRewardedAd(const std::string& rewardID, int index) {
    if (SwitchedOff("show_rewarded_ad") || !IsRewardedAvailable()) return;
    SetPanel(loadingAdPanel, true, "loadingAdPanel", warnedLoadingPanel_);
    sName = rewardID;
    temp = index;
    showAppOpenAd = false;
    rewardedAd->Show([me = self()](const platform::AdReward&) {
        if (AdsInappManager* m = me.Get()) m->userGrantedReward = true;
    });
}

engine::Routine AdsInappManager::ClearRewardAtFrameEnd() {
    // End of frame, not LateUpdate: the reward arrives with the network's deliveries after
    // Update, so only the end-of-frame step leaves it up for the rest of that frame.
    for (;;) {
        co_await engine::EndOfFrame{};
        userGrantedReward = false;
    }
}

void AdsInappManager::GetReward() {}

// ---- Links ----

void AdsInappManager::OpenLink(std::string_view link, const char* what) {
    if (link.empty()) {
        engine().log().Warning("Ad manager: account " + std::to_string(static_cast<int>(selectStore)) + " has no " +
                               what + " link; nothing opened");
        return;
    }
    engine().app().OpenURL(link);
}

void AdsInappManager::PrivacyPolicy() {
    engine().log().Info("AdsInappManager: PrivacyPolicy");
    OpenLink(PrivacyPolicyLink(selectStore), "privacy-policy");
}

void AdsInappManager::MoreGames() {
    engine().log().Info("AdsInappManager: MoreGames");
    OpenLink(MoreGamesLink(selectStore), "more-games");
}

void AdsInappManager::RateUs() {
    engine().log().Info("AdsInappManager: RateUs");
    if (engine().app().platform != engine::RuntimePlatform::Android) return;
    engine().app().OpenURL(std::string(kStoreLinkPrefix) + engine().app().identifier);
}

// ---- Banner and medium-rectangle loading ----

void AdsInappManager::allowBannerAdRequest() {
    isBannerAllowedToRequestAd = true;
    RequestAdmobBanner();
}

void AdsInappManager::RequestAdmobBanner() {
    if (!isBannerAllowedToRequestAd) return;
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    isBannerAllowedToRequestAd = false;
    const auto& app = engine().app();
    const platform::AdSize size = isUsingAdaptiveBanner
                                      ? platform::AdSize::AnchoredAdaptive(app.orientation, app.screenWidth)
                                      : platform::AdSize::Standard();
    bannerView = network().CreateBanner(admobBannerID, size, selectAdmobAdPosition);
    bannerView->Load(platform::AdRequest{});
    ListenToAdEvents();
}

void AdsInappManager::ListenToAdEvents() {
    if (!bannerView) return;
    auto me = self();
    bannerView->onLoaded = [me] {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        m->isBannerAllowedToRequestAd = true;
        // A loaded view is drawn until hidden: take it off when no screen wants it, or when an
        // app-open ad is under way (it comes back when that closes).
        if (!m->isBannerShowing && m->bannerView) m->HideBannerNow();
        if (m->bannerhiddenforappopen) m->HideBannerNow();
    };
    bannerView->onLoadFailed = [me](const platform::AdError&) {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        if (m->bannerView) {
            m->bannerView->Destroy();
            m->bannerView.reset();
        }
        m->Invoke([m] { m->allowBannerAdRequest(); },
                  m->RefreshRate(AdFormat::Banner) + m->RetryDelay(AdFormat::Banner));
    };
    bannerView->onClicked = [me] {
        if (AdsInappManager* m = me.Get()) m->Clicked(AdFormat::Banner);
    };
}

void AdsInappManager::allowMrecAdRequest() {
    isMrecAllowedToRequestAd = true;
    RequestAdmobMREC();
}

void AdsInappManager::RequestAdmobMREC() {
    if (!isMrecAllowedToRequestAd) return;
    if (bannerMREC) {
        bannerMREC->Destroy();
        bannerMREC.reset();
    }
    isMrecAllowedToRequestAd = false;
    bannerMREC = network().CreateBanner(admobBannerMRECID, platform::AdSize::MediumRectangle(), MRECBannerPosition);
    bannerMREC->Load(platform::AdRequest::Builder().Build());
    ListenToAdEventsmrec();
}

void AdsInappManager::ListenToAdEventsmrec() {
    if (!bannerMREC) return;
    auto me = self();
    bannerMREC->onLoaded = [me] {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        m->isMrecAllowedToRequestAd = true;
        if (m->bannerMREC && !m->isMRECShowing) m->bannerMREC->Hide();
    };
    bannerMREC->onLoadFailed = [me](const platform::AdError&) {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        if (m->bannerMREC) {
            m->bannerMREC->Destroy();
            m->bannerMREC.reset();
        }
        m->Invoke([m] { m->allowMrecAdRequest(); },
                  m->RefreshRate(AdFormat::MediumRectangle) + m->RetryDelay(AdFormat::MediumRectangle));
    };
    bannerMREC->onClicked = [me] {
        if (AdsInappManager* m = me.Get()) m->Clicked(AdFormat::MediumRectangle);
    };
}

// ---- Full-screen loading ----

void AdsInappManager::allowInterstitialAdRequest() {
    isInterstitiaAllowedToRequestAd = true;
    RequestAdmobInterstitial();
}

void AdsInappManager::RequestAdmobInterstitial() {
    if (!isInterstitiaAllowedToRequestAd) return;
    if (IsInterstitialReady() || isInterstitial1Loading) return;
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    isInterstitiaAllowedToRequestAd = false;
    isInterstitial1Loading = true;
    network().LoadInterstitial(
        admobInterstitialID1, platform::AdRequest{},
        [me = self()](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            if (AdsInappManager* m = me.Get()) m->OnInterstitialLoaded(std::move(ad), error);
        });
}

void AdsInappManager::OnInterstitialLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                           std::optional<platform::AdError> error) {
    if (error || !ad) {
        if (ad) ad->Destroy();
        // The request itself comes back, not the re-allow: the permission is set again at once,
        // so a re-allow arriving meanwhile may start the next load sooner.
        Invoke([this] { RequestAdmobInterstitial(); },
               RefreshRate(AdFormat::Interstitial) + RetryDelay(AdFormat::Interstitial));
        isInterstitial1Loading = false;
        isInterstitiaAllowedToRequestAd = true;
        return;
    }
    isInterstitial1Loading = false;
    if (interstitial) interstitial->Destroy();
    interstitial = std::move(ad);
    RegisterEventHandlers(*interstitial, AdFormat::Interstitial);
}

void AdsInappManager::allowRewardedAdRequest() {
    isRewardedAllowedToRequestAd = true;
    RequestAdmobRewardedAd();
}

void AdsInappManager::RequestAdmobRewardedAd() {
    if (!isRewardedAllowedToRequestAd) return;
    if (IsRewardedAvailable()) return;
    isRewardedAllowedToRequestAd = false;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    network().LoadRewarded(
        admobRewardedID, platform::AdRequest{},
        [me = self()](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            if (AdsInappManager* m = me.Get()) m->OnRewardedLoaded(std::move(ad), error);
        });
}

void AdsInappManager::OnRewardedLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                       std::optional<platform::AdError> error) {
    if (error || !ad) {
        if (ad) ad->Destroy();
        Invoke([this] { allowRewardedAdRequest(); }, RefreshRate(AdFormat::Rewarded) + RetryDelay(AdFormat::Rewarded));
        return;
    }
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd = std::move(ad);
    RegisterEventHandlers(*rewardedAd, AdFormat::Rewarded);
}

void AdsInappManager::allowAppOpenAdRequest() {
    isAppOpenAllowedToRequestAd = true;
    RequestAppOpenAd();
}

void AdsInappManager::RequestAppOpenAd() {
    if (!isAppOpenAllowedToRequestAd) return;
    isAppOpenAllowedToRequestAd = false;
    if (appOpenAd) {
        // One still showable is kept; the permission stays down until the next re-allow.
        if (appOpenAd->CanShow()) return;
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    network().LoadAppOpen(
        admobAppOpenAdID, appOpenAdOrientation, platform::AdRequest{},
        [me = self()](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
            if (AdsInappManager* m = me.Get()) m->OnAppOpenLoaded(std::move(ad), error);
        });
}

void AdsInappManager::OnAppOpenLoaded(std::shared_ptr<platform::FullScreenAd> ad,
                                      std::optional<platform::AdError> error) {
    if (error || !ad) {
        if (ad) ad->Destroy();
        Invoke([this] { allowAppOpenAdRequest(); }, RefreshRate(AdFormat::AppOpen) + RetryDelay(AdFormat::AppOpen));
        return;
    }
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd = std::move(ad);
    RegisterEventHandlers(*appOpenAd, AdFormat::AppOpen);
}

void AdsInappManager::RegisterEventHandlers(platform::FullScreenAd& ad, AdFormat format) {
    auto me = self();
    ad.onClicked = [me, format] {
        if (AdsInappManager* m = me.Get()) m->Clicked(format);
    };
    if (format == AdFormat::AppOpen) {
        ad.onFullScreenOpened = [me] {
            if (AdsInappManager* m = me.Get()) m->isShowingAd = true;
        };
    }
    // A failure to show is handled exactly as a close.
    ad.onFullScreenClosed = [me, format] {
        if (AdsInappManager* m = me.Get()) m->OnFullScreenOver(format);
    };
    ad.onFullScreenFailed = [me, format](const platform::AdError&) {
        if (AdsInappManager* m = me.Get()) m->OnFullScreenOver(format);
    };
}

void AdsInappManager::OnFullScreenOver(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            if (interstitial) {
                interstitial->Destroy();
                interstitial.reset();
            }
            SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
            Invoke([this] { allowInterstitialAdRequest(); }, RefreshRate(AdFormat::Interstitial));
            StartCoroutine(PermitAppOpenAdShow());
            break;
        case AdFormat::Rewarded:
            if (rewardedAd) {
                rewardedAd->Destroy();
                rewardedAd.reset();
            }
            // No PermitAppOpenAdShow: app-open ads stay blocked until an interstitial closes.
            Invoke([this] { allowRewardedAdRequest(); }, RefreshRate(AdFormat::Rewarded));
            SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
            break;
        case AdFormat::AppOpen:
            if (appOpenAd) {
                appOpenAd->Destroy();
                appOpenAd.reset();
            }
            isShowingAd = false;
            if (usingBannerAd && bannerhiddenforappopen) {
                bannerhiddenforappopen = false;
                engine().log().Info("Ad manager: the banner comes back after the app-open ad");
                ShowBannerNow();
            }
            SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
            StartCoroutine(PermitAppOpenAdShow());
            Invoke([this] { allowAppOpenAdRequest(); }, RefreshRate(AdFormat::AppOpen));
            break;
        case AdFormat::Banner:
        case AdFormat::MediumRectangle: break;
    }
}
