#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Application.h"
#include "engine/Deferred.h"
#include "engine/Listeners.h"
#include "engine/Random.h"
#include "engine/Services.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

// Our stand-in for a mobile ad SDK, with a built-in test ad network behind it: it fills every
// request with a labelled test ad after a latency, fails where its settings say so, and keeps
// what is on screen as plain state for tests and a front end. All its timing runs on the
// engine's unscaled clock and everything it reports is delivered in its Tick, on the main loop.

// The five kinds of ad the network serves.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };
inline constexpr std::size_t kAdFormatCount = 5;
// "banner", "mrec", "interstitial", "rewarded", "app-open": how log lines name a format.
const char* AdFormatName(AdFormat format);

// How an ad mediation adapter came out of initialisation.
enum class AdapterState { Ready, NotReady, Other };

// Adapter name -> state, in name order.
using AdapterStatusMap = std::map<std::string, AdapterState>;

// Where a banner view sits on the screen; the order of the values is fixed.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class AdSizeKind { Standard, MediumRectangle, AnchoredAdaptive };

// A banner view's size in screen pixels.
struct AdSize {
    AdSizeKind kind = AdSizeKind::Standard;
    int width = 320;
    int height = 50;

    static AdSize Standard() { return {AdSizeKind::Standard, 320, 50}; }
    static AdSize MediumRectangle() { return {AdSizeKind::MediumRectangle, 300, 250}; }
    // Full screen width, with a height that keeps a banner's proportions: about 1/6.4 of the
    // width upright, flatter sideways (a landscape screen has little height to spare), and never
    // under the smallest height a banner can be read at.
    static AdSize AnchoredAdaptive(engine::ScreenOrientation orientation, int screenWidth);
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// What the game asks for with a load. Ours carries nothing: the test network fills any request.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return {}; }
    };
};

// Why a load or a show went wrong.
struct AdError {
    int code = 0;
    std::string message;
};

// Error codes the test network reports.
inline constexpr int kAdErrorInternal = 0;
inline constexpr int kAdErrorInvalidRequest = 1;
inline constexpr int kAdErrorNoFill = 3;
inline constexpr int kAdErrorScripted = 100;
inline constexpr int kAdErrorNotShowable = 101;
inline constexpr int kAdErrorScreenBusy = 102;

// What an impression earned.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

// What a rewarded ad grants when it has been watched to the end.
struct AdReward {
    std::string type = "Reward";
    double amount = 1;
};

// The test network's behaviour for one format.
struct AdFormatSettings {
    // Share of loads (beyond the scripted failures) that get an ad; the rest fail with no fill.
    double fillRate = 1.0;
    // The first N loads of this format fail, whatever the fill rate.
    int failFirstLoads = 0;
    // The first N shows of this format fail to show.
    int failFirstShows = 0;
};

struct AdNetworkSettings {
    // The mediation adapters initialisation reports on. One ready adapter: the built-in network.
    AdapterStatusMap adapters = {{"TestAdNetwork", AdapterState::Ready}};
    // Unscaled seconds from the start call to its completion.
    double initLatencySeconds = 0.25;
    // Unscaled seconds from a load call to its outcome, success or failure alike.
    double loadLatencySeconds = 1.0;
    // A loaded full-screen ad stops being showable this long after it loaded.
    double expirySeconds = 3600;
    // How long a full-screen ad stays up before it closes itself (nobody taps close headless).
    double displaySeconds = 5;
    // The network's own random source (fill draws).
    std::uint64_t seed = 1;
    // Per format, indexed by AdFormat.
    std::array<AdFormatSettings, kAdFormatCount> formats{};

    AdFormatSettings& format(AdFormat f) { return formats[static_cast<std::size_t>(f)]; }
    const AdFormatSettings& format(AdFormat f) const { return formats[static_cast<std::size_t>(f)]; }
};

// Reads the "ads" settings object:
//   {"adapters": {"<name>": "ready" | "not_ready" | "other", ...},
//    "init_latency_seconds": s, "load_latency_seconds": s, "expiry_seconds": s,
//    "display_seconds": s, "seed": n, "fill_rate": 0..1 (every format),
//    "formats": {"banner" | "mrec" | "interstitial" | "rewarded" | "app_open":
//                {"fill_rate": 0..1, "fail_first_loads": n, "fail_first_shows": n}}}
// Every key is optional. A value of the wrong type or out of range, or an unknown key, is logged
// and the setting keeps its value; "adapters" is taken whole or not at all. False when anything
// was refused.
bool ApplyAdNetworkSettings(const nlohmann::json& json, AdNetworkSettings& settings, engine::Log& log);

class AdNetwork;

namespace detail {
// What the network's handles hold: a way back to the network that reads null once it is gone,
// so a handle that outlives its network is harmless.
struct AdNetworkLink {
    AdNetwork* network = nullptr;
};
}  // namespace detail

// A banner or medium-rectangle view. Made by AdNetwork::CreateBanner; not copyable. Destroying
// it (or dropping the last owner) takes it off the screen, and nothing is raised on it after.
// A loaded view is on screen unless it has been hidden.
class AdBannerView {
public:
    ~AdBannerView();
    AdBannerView(const AdBannerView&) = delete;
    AdBannerView& operator=(const AdBannerView&) = delete;

    // Raised in the network's Tick. Each may be left empty.
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenOpened;
    std::function<void()> onFullScreenClosed;

    void Load(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    std::uint64_t id() const { return id_; }
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool destroyed() const { return destroyed_; }
    // Loaded, not hidden, not destroyed: drawn on the screen.
    bool visible() const;

private:
    friend class AdNetwork;
    AdBannerView(std::shared_ptr<detail::AdNetworkLink> link, std::uint64_t id, AdFormat format, std::string unitId,
                 AdSize size, AdPosition position);

    std::shared_ptr<detail::AdNetworkLink> link_;
    std::uint64_t id_;
    AdFormat format_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool destroyed_ = false;
};

// A loaded interstitial, rewarded or app-open ad. Handed over by a load completion; not
// copyable. It can be shown once, until it expires; destroying it (or dropping the last owner)
// takes it off the screen, and nothing is raised on it after.
class FullScreenAd {
public:
    ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Raised in the network's Tick. Each may be left empty.
    std::function<void(const AdValue&)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenOpened;
    std::function<void()> onFullScreenClosed;
    std::function<void(const AdError&)> onFullScreenFailed;

    // Loaded, never shown, not expired, not destroyed.
    bool CanShow() const;
    // Puts the ad on screen; when it cannot be shown (or another ad is up), the failed event
    // follows instead. A rewarded ad calls `onReward` just before it closes itself.
    void Show();
    void Show(std::function<void(const AdReward&)> onReward);
    void Destroy();

    std::uint64_t id() const { return id_; }
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class AdNetwork;
    FullScreenAd(std::shared_ptr<detail::AdNetworkLink> link, std::uint64_t id, AdFormat format, std::string unitId);

    std::shared_ptr<detail::AdNetworkLink> link_;
    std::uint64_t id_;
    AdFormat format_;
    std::string unitId_;
    bool destroyed_ = false;
};

enum class AppState { Foreground, Background };

// The ad SDK stand-in, one per run (an engine service).
class AdNetwork : public engine::Service {
public:
    using InitCompletion = std::function<void(const AdapterStatusMap&)>;
    // Exactly one of the two is set.
    using LoadCompletion = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    using AppStateListener = std::function<void(AppState)>;

    explicit AdNetwork(engine::Engine& engine, AdNetworkSettings settings = {});
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    const AdNetworkSettings& settings() const { return settings_; }

    // The option to raise every ad event on the main loop. Ours always delivers there (in
    // Tick); with the option off it says so once in the log, as the game asked for otherwise.
    void SetRaiseEventsOnMainLoop(bool on) { raiseEventsOnMainLoop_ = on; }
    bool raiseEventsOnMainLoop() const { return raiseEventsOnMainLoop_; }

    // Initialises the network; `done` hears each adapter's state after the init latency. A
    // later call reports the same states again.
    void Initialize(InitCompletion done);
    bool initialized() const { return initialized_; }

    // A new banner or medium-rectangle view (the medium-rectangle size makes it the latter). It
    // shows nothing until loaded.
    std::shared_ptr<AdBannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);

    // Full-screen loads: `done` gets the ad, or the error, after the load latency.
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, LoadCompletion done);
    void LoadRewarded(const std::string& unitId, const AdRequest& request, LoadCompletion done);
    void LoadAppOpen(const std::string& unitId, engine::ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion done);

    // The app going to the background and back, from engine::Application, delivered in Tick.
    int AddAppStateListener(AppStateListener listener);
    void RemoveAppStateListener(int id);

    // ---- What is on screen (for tests and a front end) ----
    struct BannerOnScreen {
        std::uint64_t id = 0;
        AdFormat format = AdFormat::Banner;
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Top;
        std::string label;  // "Test banner", "Test mrec"
    };
    struct FullScreenOnScreen {
        std::uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        std::string label;  // "Test interstitial", ...
        double shownAt = 0;
    };
    // In creation order.
    std::vector<BannerOnScreen> BannersOnScreen() const;
    std::optional<FullScreenOnScreen> FullScreenUp() const;

    // A tap on the first banner view on screen (of `unitId` when given): its clicked event
    // follows in the next Tick. False when there is nothing to tap.
    bool ClickBanner(std::string_view unitId = {});
    // A tap on the full-screen ad that is up.
    bool ClickFullScreen();
    // The user closing the full-screen ad that is up before it ends: closed, with no reward.
    bool CloseFullScreen();

    // Loads asked for, per format, since the network was made.
    int LoadRequests(AdFormat format) const { return counters_[static_cast<std::size_t>(format)].loads; }

    void Tick() override;

private:
    friend class AdBannerView;
    friend class FullScreenAd;

    struct Counters {
        int loads = 0;
        int shows = 0;
    };
    struct BannerState {
        AdBannerView* view = nullptr;
        bool loaded = false;
        bool hidden = false;
        bool impressionDue = false;  // the first appearance after a load records an impression
        bool wasVisible = false;
    };
    struct FullScreenState {
        FullScreenAd* ad = nullptr;
        double expiresAt = 0;
        bool shown = false;
        bool expiryLogged = false;
        std::function<void(const AdReward&)> onReward;
    };
    double Now() const;
    void Later(double delay, std::function<void()> action);
    // The outcome of the next load of `format`: empty when it is filled.
    std::optional<AdError> DrawLoadOutcome(AdFormat format);
    void LoadFullScreen(AdFormat format, const std::string& unitId, LoadCompletion done);
    void RefreshBannerScreen(std::uint64_t id);

    // Called by the handles.
    void LoadBanner(std::uint64_t id);
    void SetBannerHidden(std::uint64_t id, bool hidden);
    void ForgetBanner(std::uint64_t id);
    bool BannerVisible(std::uint64_t id) const;
    bool FullScreenCanShow(std::uint64_t id) const;
    void ShowFullScreen(std::uint64_t id, std::function<void(const AdReward&)> onReward);
    void ForgetFullScreen(std::uint64_t id);

    // The full-screen ad on screen becomes `id` (0: none). A full-screen ad is a window of its
    // own over the app: while one is up the game stands still under it (Engine::held), as a
    // phone's game loses its focus to the ad.
    void SetUp(std::uint64_t id);
    void CloseUp(bool watchedToEnd);
    // Raises an event of a banner / full-screen ad if it is still alive then.
    void RaiseBanner(std::uint64_t id, const std::function<void(AdBannerView&)>& raise);
    void RaiseFullScreen(std::uint64_t id, const std::function<void(FullScreenAd&)>& raise);

    engine::Engine& engine_;
    AdNetworkSettings settings_;
    std::shared_ptr<detail::AdNetworkLink> link_;
    engine::Random random_;
    bool raiseEventsOnMainLoop_ = false;
    bool warnedMainLoopOff_ = false;
    bool initialized_ = false;
    std::uint64_t nextId_ = 1;
    // Every delivery: latencies, and the zero waits that put an event on the next Tick.
    engine::Deferred pending_;
    std::map<std::uint64_t, BannerState> banners_;
    std::map<std::uint64_t, FullScreenState> fullScreens_;
    std::array<Counters, kAdFormatCount> counters_{};
    // The full-screen ad on screen (0 for none) and when it closes itself.
    std::uint64_t upId_ = 0;
    double upSince_ = 0;
    double upUntil_ = 0;
    int appStateListenerId_ = 0;
    engine::Listeners<AppState> appStateListeners_;
};

}  // namespace platform
