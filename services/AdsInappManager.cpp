#include "services/AdsInappManager.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "platform/Analytics.h"
#include "services/RemoteKeys.h"

engine::Ref<AdsInappManager> AdsInappManager::instance;

namespace {

// The first-open counter: how many launches have started the ad network, up to the app-open
// moment of the second.
constexpr const char* kFirstOpenKey = "notOpeningFirstTime";

platform::AdRequest EmptyRequest() { return {}; }
platform::AdRequest BuiltRequest() { return platform::AdRequest::Builder().Build(); }

}  // namespace

// How one format differs from the others; the code of the cycle is the same for all five.
struct AdsInappManager::FormatRow {
    // The stored refresh rate R and retry delay D, and the click's own analytics event.
    const char* refreshRate;
    const char* retryDelay;
    const char* clickEvent;
    // The scene setting that holds the ad unit id.
    std::string AdsInappManager::*unit;

    // ---- Views (banner, medium rectangle) ----
    // The remote switch of the Show call.
    const char* showSwitch = nullptr;
    // The view's size, unless it `mayAdapt` and the scene asks for the adaptive banner.
    platform::AdSize (*size)() = nullptr;
    bool mayAdapt = false;
    platform::AdPosition AdsInappManager::*position = nullptr;
    platform::AdRequest (*request)() = nullptr;
    // A backdrop that follows the screens' wish (the banner's): the setting, its name in the
    // warning when it is not set, and whether that warning has been given.
    engine::ObjectRef AdsInappManager::*backdrop = nullptr;
    const char* backdropName = nullptr;
    bool AdsInappManager::*backdropWarned = nullptr;
    // A view that finishes loading while an app-open ad is under way is taken off at once.
    bool yieldsToAppOpen = false;

    // ---- Full-screen formats ----
    // A load in flight is marked, and a request meanwhile does nothing.
    bool marksLoading = false;
    // A request that finds a showable ad held leaves the permission set; without this it
    // clears the permission all the same and keeps the ad.
    bool keepsPermissionWhileShowable = false;
    // A failed load sets the permission again at once, and R + D later the request itself
    // comes back rather than the re-allow.
    bool failureRequestsAgain = false;
    // A close (or a failed show) lets app-open ads show again 3 s later.
    bool closePermitsAppOpen = false;
    // Opening and closing set and clear isShowingAd; the close brings back the banner hidden
    // for the ad.
    bool tracksShowing = false;
};

const AdsInappManager::FormatRow& AdsInappManager::Row(Format format) {
    // Indexed by AdFormat.
    static const FormatRow rows[platform::kAdFormatCount] = {
        {.refreshRate = remote::kBannerRefreshRate,
         .retryDelay = remote::kBannerRetryDelay,
         .clickEvent = "ad_banner_clicked",
         .unit = &AdsInappManager::admobBannerID,
         .showSwitch = remote::kShowBannerAd,
         .size = &platform::AdSize::Standard,
         .mayAdapt = true,
         .position = &AdsInappManager::selectAdmobAdPosition,
         .request = &EmptyRequest,
         .backdrop = &AdsInappManager::BannerBackImage,
         .backdropName = "BannerBackImage",
         .backdropWarned = &AdsInappManager::warnedBackImage_,
         .yieldsToAppOpen = true},
        {.refreshRate = remote::kMrecRefreshRate,
         .retryDelay = remote::kMrecRetryDelay,
         .clickEvent = "ad_mrec_clicked",
         .unit = &AdsInappManager::admobBannerMRECID,
         .showSwitch = remote::kShowMrecAd,
         .size = &platform::AdSize::MediumRectangle,
         .position = &AdsInappManager::MRECBannerPosition,
         .request = &BuiltRequest},
        {.refreshRate = remote::kInterstitialRefreshRate,
         .retryDelay = remote::kInterstitialRetryDelay,
         .clickEvent = "ad_interstitial_clicked",
         .unit = &AdsInappManager::admobInterstitialID1,
         .marksLoading = true,
         .keepsPermissionWhileShowable = true,
         .failureRequestsAgain = true,
         .closePermitsAppOpen = true},
        {.refreshRate = remote::kRewardedRefreshRate,
         .retryDelay = remote::kRewardedRetryDelay,
         .clickEvent = "ad_rewarded_clicked",
         .unit = &AdsInappManager::admobRewardedID,
         .keepsPermissionWhileShowable = true},
        {.refreshRate = remote::kAppOpenRefreshRate,
         .retryDelay = remote::kAppOpenRetryDelay,
         .clickEvent = "ad_appopenclicked",
         .unit = &AdsInappManager::admobAppOpenAdID,
         .closePermitsAppOpen = true,
         .tracksShowing = true},
    };
    return rows[static_cast<std::size_t>(format)];
}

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
    appOpenAdOrientation_ = engine().app().orientation;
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
    for (AdSlot& slot : slots_) {
        if (slot.view) slot.view->Destroy();
        if (slot.ad) slot.ad->Destroy();
    }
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

double AdsInappManager::RefreshRate(Format format) { return StoredSeconds(Row(format).refreshRate); }

double AdsInappManager::RetryDelay(Format format) { return StoredSeconds(Row(format).retryDelay); }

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

void AdsInappManager::Clicked(Format format) {
    auto& analytics = engine().services().Get<platform::Analytics>();
    analytics.LogEvent(Row(format).clickEvent);
    analytics.LogEvent("user_clicked_ad");
}

// ---- Banner and medium-rectangle display ----

void AdsInappManager::ShowBanner() {
    engine().log().Info("AdsInappManager: ShowBanner");
    ShowView(Format::Banner);
}

void AdsInappManager::HideBanner() {
    engine().log().Info("AdsInappManager: HideBanner");
    HideView(Format::Banner);
}

void AdsInappManager::ShowMREC() {
    engine().log().Info("AdsInappManager: ShowMREC");
    ShowView(Format::MediumRectangle);
}

void AdsInappManager::HideMREC() {
    engine().log().Info("AdsInappManager: HideMREC");
    HideView(Format::MediumRectangle);
}

void AdsInappManager::ShowView(Format format) {
    const FormatRow& row = Row(format);
    const bool off = SwitchedOff(row.showSwitch);
    // Switched off, only the backdrop goes: a banner already on screen stays, and so does the wish.
    if (row.backdrop) SetPanel(this->*row.backdrop, !off, row.backdropName, this->*row.backdropWarned);
    if (off) return;
    AdSlot& slot = Slot(format);
    slot.wanted = true;
    if (slot.view) slot.view->Show();
}

void AdsInappManager::HideView(Format format) {
    const FormatRow& row = Row(format);
    AdSlot& slot = Slot(format);
    slot.wanted = false;
    if (row.backdrop) SetPanel(this->*row.backdrop, false, row.backdropName, this->*row.backdropWarned);
    if (slot.view) slot.view->Hide();
}

// ---- Interstitial display ----

bool AdsInappManager::Ready(Format format) const {
    const AdSlot& slot = Slot(format);
    return slot.ad && slot.ad->CanShow();
}

bool AdsInappManager::IsInterstitialReady() const { return Ready(Format::Interstitial); }

void AdsInappManager::ShowInterstitial() {
    engine().log().Info("AdsInappManager: ShowInterstitial");
    if (SwitchedOff(remote::kShowInterstitialAd) || !IsInterstitialReady()) return;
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
    showAppOpenAd_ = false;
    if (IsInterstitialReady()) {
        Slot(Format::Interstitial).ad->Show();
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

bool AdsInappManager::IsAdAvailableAppOpen() const { return Ready(Format::AppOpen); }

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
    if (!showAppOpenAd_ || isShowingAd_ || appOpenDelayRunning_ || SwitchedOff(remote::kShowAppOpenAd) ||
        !IsAdAvailableAppOpen())
        return;
    if (isBannerShowing()) bannerhiddenforappopen_ = true;
    HideView(Format::Banner);
    SetPanel(loadingAdPanel, true, "loadingAdPanel", warnedLoadingPanel_);
    StartCoroutine(showOpenDelay());
}

engine::Routine AdsInappManager::showOpenDelay() {
    appOpenDelayRunning_ = true;
    co_await engine::WaitForSeconds{1.5};
    appOpenDelayRunning_ = false;
    // Held is enough: one that can no longer be shown reports a show failure, which cleans up
    // like a close.
    if (const auto& ad = Slot(Format::AppOpen).ad)
        ad->Show();
    else
        SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
}

engine::Routine AdsInappManager::PermitAppOpenAdShow() {
    co_await engine::WaitForSeconds{3};
    showAppOpenAd_ = true;
}

// ---- Rewarded display ----

bool AdsInappManager::IsRewardedAvailable() const { return Ready(Format::Rewarded); }

void AdsInappManager::FetchAndCheckRewardedAd(const std::string& rewardID, int index) {
    if (SwitchedOff(remote::kShowRewardedAd) || !IsRewardedAvailable()) return;
    SetPanel(loadingAdPanel, true, "loadingAdPanel", warnedLoadingPanel_);
    sName_ = rewardID;
    temp_ = index;
    showAppOpenAd_ = false;
    Slot(Format::Rewarded).ad->Show([me = self()](const platform::AdReward&) {
        if (AdsInappManager* m = me.Get()) m->userGrantedReward_ = true;
    });
}

engine::Routine AdsInappManager::ClearRewardAtFrameEnd() {
    // End of frame, not LateUpdate: the reward arrives with the network's deliveries after
    // Update, so only the end-of-frame step leaves it up for the rest of that frame.
    for (;;) {
        co_await engine::EndOfFrame{};
        userGrantedReward_ = false;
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

// ---- Loading: one cycle for every format ----

void AdsInappManager::Allow(Format format) {
    Slot(format).allowedToRequest = true;
    Request(format);
}

void AdsInappManager::Request(Format format) {
    AdSlot& slot = Slot(format);
    if (!slot.allowedToRequest) return;
    if (IsView(format)) {
        RequestView(format);
        return;
    }
    if (Row(format).keepsPermissionWhileShowable && (Ready(format) || slot.loading)) return;
    slot.allowedToRequest = false;
    if (slot.ad) {
        // Only the app-open ad gets here with one still showable: it is kept, and the permission
        // stays down until the next re-allow.
        if (slot.ad->CanShow()) return;
        slot.ad->Destroy();
        slot.ad.reset();
    }
    if (Row(format).marksLoading) slot.loading = true;
    LoadFullScreen(format);
}

void AdsInappManager::RequestView(Format format) {
    const FormatRow& row = Row(format);
    AdSlot& slot = Slot(format);
    if (slot.view) {
        slot.view->Destroy();
        slot.view.reset();
    }
    slot.allowedToRequest = false;
    const auto& app = engine().app();
    const platform::AdSize size = row.mayAdapt && isUsingAdaptiveBanner
                                      ? platform::AdSize::AnchoredAdaptive(app.orientation, app.screenWidth)
                                      : row.size();
    slot.view = network().CreateBanner(this->*row.unit, size, this->*row.position);
    slot.view->Load(row.request());
    ListenToViewEvents(format);
}

void AdsInappManager::ListenToViewEvents(Format format) {
    AdSlot& slot = Slot(format);
    if (!slot.view) return;
    auto me = self();
    slot.view->onLoaded = [me, format] {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        AdSlot& loaded = m->Slot(format);
        loaded.allowedToRequest = true;
        // A loaded view is drawn until hidden: take it off when no screen wants it, or (the
        // banner) when an app-open ad is under way; it comes back when that closes.
        if (!loaded.wanted && loaded.view) m->HideView(format);
        if (Row(format).yieldsToAppOpen && m->bannerhiddenforappopen_) m->HideView(format);
    };
    slot.view->onLoadFailed = [me, format](const platform::AdError&) {
        AdsInappManager* m = me.Get();
        if (m == nullptr) return;
        AdSlot& failed = m->Slot(format);
        if (failed.view) {
            failed.view->Destroy();
            failed.view.reset();
        }
        m->Invoke([m, format] { m->Allow(format); }, m->RefreshRate(format) + m->RetryDelay(format));
    };
    slot.view->onClicked = [me, format] {
        if (AdsInappManager* m = me.Get()) m->Clicked(format);
    };
}

void AdsInappManager::LoadFullScreen(Format format) {
    auto done = [me = self(), format](std::shared_ptr<platform::FullScreenAd> ad,
                                      std::optional<platform::AdError> error) {
        if (AdsInappManager* m = me.Get()) m->OnFullScreenLoaded(format, std::move(ad), error);
    };
    const std::string& unit = this->*Row(format).unit;
    switch (format) {
        case Format::Interstitial: network().LoadInterstitial(unit, platform::AdRequest{}, std::move(done)); break;
        case Format::Rewarded: network().LoadRewarded(unit, platform::AdRequest{}, std::move(done)); break;
        case Format::AppOpen:
            network().LoadAppOpen(unit, appOpenAdOrientation_, platform::AdRequest{}, std::move(done));
            break;
        case Format::Banner:
        case Format::MediumRectangle: break;
    }
}

void AdsInappManager::OnFullScreenLoaded(Format format, std::shared_ptr<platform::FullScreenAd> ad,
                                         std::optional<platform::AdError> error) {
    AdSlot& slot = Slot(format);
    if (error || !ad) {
        if (ad) ad->Destroy();
        const double wait = RefreshRate(format) + RetryDelay(format);
        if (Row(format).failureRequestsAgain) {
            // The request itself comes back, not the re-allow: the permission is set again at
            // once, so a re-allow arriving meanwhile may start the next load sooner.
            Invoke([this, format] { Request(format); }, wait);
            slot.allowedToRequest = true;
        } else {
            Invoke([this, format] { Allow(format); }, wait);
        }
        slot.loading = false;
        return;
    }
    slot.loading = false;
    if (slot.ad) slot.ad->Destroy();
    slot.ad = std::move(ad);
    RegisterEventHandlers(*slot.ad, format);
}

void AdsInappManager::RegisterEventHandlers(platform::FullScreenAd& ad, Format format) {
    auto me = self();
    ad.onClicked = [me, format] {
        if (AdsInappManager* m = me.Get()) m->Clicked(format);
    };
    if (Row(format).tracksShowing) {
        ad.onFullScreenOpened = [me] {
            if (AdsInappManager* m = me.Get()) m->isShowingAd_ = true;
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

void AdsInappManager::OnFullScreenOver(Format format) {
    const FormatRow& row = Row(format);
    AdSlot& slot = Slot(format);
    if (slot.ad) {
        slot.ad->Destroy();
        slot.ad.reset();
    }
    if (row.tracksShowing) {
        isShowingAd_ = false;
        if (usingBannerAd && bannerhiddenforappopen_) {
            bannerhiddenforappopen_ = false;
            engine().log().Info("Ad manager: the banner comes back after the app-open ad");
            ShowView(Format::Banner);
        }
    }
    SetPanel(loadingAdPanel, false, "loadingAdPanel", warnedLoadingPanel_);
    Invoke([this, format] { Allow(format); }, RefreshRate(format));
    // Not after a rewarded ad: app-open ads stay blocked until an interstitial closes.
    if (row.closePermitsAppOpen) StartCoroutine(PermitAppOpenAdShow());
}
