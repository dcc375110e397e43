/*
 * Simulates the loading, showing, clicking and closing of ads, and parses the settings that steer
 * it. Game code owns the ad handles; the network keeps a raw pointer to each in a map under its
 * id, and a handle removes its entry when destroyed. Calls on a handle go through the shared link
 * to the network, which updates its state at once but queues the events. Queued actions carry ids
 * rather than pointers and look the ad up again when they run, so an ad destroyed meanwhile gets
 * nothing. Tick runs the queue, then closes a full-screen ad whose time is up.
 */
#include "platform/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"

namespace platform {

namespace {

constexpr double kMaxSeconds = 86400;
constexpr int kMaxScriptedCount = 1000000;

// Relies on the enum values running from 0 in declaration order, the same order kFormatKeys and
// the counters use.
std::size_t Index(AdFormat format) { return static_cast<std::size_t>(format); }

std::string Label(AdFormat format) {
    std::string name = AdFormatName(format);
    return "Test " + name;
}

// For example, an unfilled load reads "code 3: No fill" in the log.
std::string Describe(const AdError& error) { return "code " + std::to_string(error.code) + ": " + error.message; }

// Stream formatting keeps the messages short: 86400 prints as "86400" and 0.25 as "0.25", where
// std::to_string would pad them with zeros to six decimals.
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Settings keys of the per-format objects, in AdFormat order.
constexpr const char* kFormatKeys[kAdFormatCount] = {"banner", "mrec", "interstitial", "rewarded", "app_open"};

}  // namespace

// Returns string literals, so the pointer stays valid for the whole run. These names are for the
// log and differ from the settings keys in one place: "app-open" here, "app_open" there.
const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "app-open";
    }
    // Reached only by a value outside the enum. With no default case in the switch, a compiler can
    // still warn when a new format is not handled.
    return "banner";
}

// Scales the height with the width, rounds it to the nearest pixel, then applies the minimum.
// Upright at 1080 wide: 1080 * 50 / 320 = 168.75, so 169. Sideways at 1920 wide: 1920 * 32 / 568
// is about 108.2, so 108. Upright at 300 wide the result would be 47, so the minimum of 50 wins.
AdSize AdSize::AnchoredAdaptive(engine::ScreenOrientation orientation, int screenWidth) {
    // A zero or negative screen width becomes 1, so the size is positive in both directions.
    const int width = std::max(1, screenWidth);
    const bool upright = orientation == engine::ScreenOrientation::Portrait;
    const double ratio = upright ? 50.0 / 320.0 : 32.0 / 568.0;
    const int least = upright ? 50 : 32;
    const int height = std::max(least, static_cast<int>(std::lround(width * ratio)));
    return {AdSizeKind::AnchoredAdaptive, width, height};
}

// ---- Settings ----

namespace {

// Reads single settings into their targets and remembers whether anything was refused. A target is
// written only after its value has passed every check, so a refused one keeps what it held, and an
// absent key is not an error.
class SettingsReader {
public:
    SettingsReader(engine::Log& log) : log_(log) {}

    void Refuse(const std::string& what) {
        log_.Warning("Ads settings: " + what);
        ok_ = false;
    }

    // Both limits are accepted, 0 included, which makes the matching wait end as soon as possible.
    // The finite check is needed for NaN, which would slip through the two range comparisons.
    void Seconds(const nlohmann::json& object, const char* key, double& target) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
            it->get<double>() > kMaxSeconds) {
            Refuse("\"" + std::string(key) + "\" must be a number of seconds from 0 to " + Number(kMaxSeconds) +
                   "; keeping " + Number(target));
            return;
        }
        target = it->get<double>();
    }

    // True when the key was there and taken.
    bool Share(const nlohmann::json& object, const std::string& where, const char* key, double& target) {
        auto it = object.find(key);
        if (it == object.end()) return false;
        // The range test is written as a negated "inside the range", so NaN, which compares false
        // with everything, is refused too.
        if (!it->is_number() || !(it->get<double>() >= 0 && it->get<double>() <= 1)) {
            Refuse("\"" + where + key + "\" must be a number from 0 to 1; keeping " + Number(target));
            return false;
        }
        target = it->get<double>();
        return true;
    }

    // Takes only numbers stored as JSON integers, so 3.0 is refused although it is whole. The
    // upper limit is checked before the cast below, so the narrowing to int cannot overflow.
    void Count(const nlohmann::json& object, const std::string& where, const char* key, int& target) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > kMaxScriptedCount) {
            Refuse("\"" + where + key + "\" must be a whole number from 0 to " + std::to_string(kMaxScriptedCount) +
                   "; keeping " + std::to_string(target));
            return;
        }
        target = static_cast<int>(it->get<long long>());
    }

    // Reports each key that is not in the list, with its full path, such as "formats.banner.". An
    // unknown key makes the overall result false but does not stop the known keys beside it from
    // being applied.
    void Unknown(const nlohmann::json& object, std::initializer_list<const char*> known, const std::string& where) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool listed = false;
            for (const char* k : known) listed = listed || it.key() == k;
            if (!listed) Refuse("unknown setting \"" + where + it.key() + "\" ignored");
        }
    }

    bool ok() const { return ok_; }

private:
    engine::Log& log_;
    bool ok_ = true;
};

// The match is exact and case-sensitive: "Ready" gives an empty result, as does a value that is
// not a string.
std::optional<AdapterState> ParseAdapterState(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "ready") return AdapterState::Ready;
    if (text == "not_ready") return AdapterState::NotReady;
    if (text == "other") return AdapterState::Other;
    return std::nullopt;
}

}  // namespace

// Applies settings one by one as they pass, with no rollback: a false result can still leave other
// settings changed. For example, a fill_rate of 0.5 with formats.banner.fill_rate of 2 sets all
// formats to 0.5, refuses the 2, leaves banner at 0.5 and returns false.
bool ApplyAdNetworkSettings(const nlohmann::json& json, AdNetworkSettings& settings, engine::Log& log) {
    SettingsReader read(log);
    if (!json.is_object()) {
        read.Refuse("the \"ads\" settings must be an object; keeping every default");
        return false;
    }
    read.Unknown(json,
                 {"adapters", "init_latency_seconds", "load_latency_seconds", "expiry_seconds", "display_seconds",
                  "seed", "fill_rate", "formats"},
                 "");

    if (auto it = json.find("adapters"); it != json.end()) {
        // Taken whole or not at all: half a list of adapters would describe a device nobody has.
        AdapterStatusMap adapters;
        // An empty object is accepted and leaves no adapters at all. The first empty name or
        // unknown state ends the loop, and the partly filled local map is then dropped.
        bool good = it->is_object();
        if (good) {
            for (auto a = it->begin(); a != it->end() && good; ++a) {
                auto state = ParseAdapterState(*a);
                good = !a.key().empty() && state.has_value();
                if (good) adapters[a.key()] = *state;
            }
        }
        if (good)
            settings.adapters = std::move(adapters);
        else
            read.Refuse(
                "\"adapters\" must map adapter names to \"ready\", \"not_ready\" or \"other\"; keeping the "
                "adapter list as it was");
    }
    read.Seconds(json, "init_latency_seconds", settings.initLatencySeconds);
    read.Seconds(json, "load_latency_seconds", settings.loadLatencySeconds);
    read.Seconds(json, "expiry_seconds", settings.expirySeconds);
    read.Seconds(json, "display_seconds", settings.displaySeconds);
    if (auto it = json.find("seed"); it != json.end()) {
        // Tests the stored number type, not the value: parsed JSON text stores a whole number of 0
        // or more as unsigned, while negative and fractional numbers get other types and are
        // refused.
        if (it->is_number_unsigned())
            settings.seed = it->get<std::uint64_t>();
        else
            read.Refuse("\"seed\" must be a whole number of 0 or more; keeping " + std::to_string(settings.seed));
    }
    // One fill rate for every format first; a format's own entry below has the last word.
    if (double fill = 1; read.Share(json, "", "fill_rate", fill))
        for (auto& f : settings.formats) f.fillRate = fill;
    if (auto it = json.find("formats"); it != json.end()) {
        if (!it->is_object()) {
            read.Refuse("\"formats\" must be an object; keeping every format's settings");
        } else {
            read.Unknown(*it, {"banner", "mrec", "interstitial", "rewarded", "app_open"}, "formats.");
            for (std::size_t f = 0; f < kAdFormatCount; ++f) {
                auto entry = it->find(kFormatKeys[f]);
                // A format that is not mentioned keeps what it has by now, which includes a shared
                // fill_rate taken just above.
                if (entry == it->end()) continue;
                const std::string where = std::string("formats.") + kFormatKeys[f] + ".";
                if (!entry->is_object()) {
                    read.Refuse("\"formats." + std::string(kFormatKeys[f]) + "\" must be an object; keeping it");
                    continue;
                }
                read.Unknown(*entry, {"fill_rate", "fail_first_loads", "fail_first_shows"}, where);
                AdFormatSettings& target = settings.formats[f];
                read.Share(*entry, where, "fill_rate", target.fillRate);
                read.Count(*entry, where, "fail_first_loads", target.failFirstLoads);
                read.Count(*entry, where, "fail_first_shows", target.failFirstShows);
            }
        }
    }
    return read.ok();
}

// ---- Handles ----

AdBannerView::AdBannerView(std::shared_ptr<detail::AdNetworkLink> link, std::uint64_t id, AdFormat format,
                           std::string unitId, AdSize size, AdPosition position)
    : link_(std::move(link)), id_(id), format_(format), unitId_(std::move(unitId)), size_(size), position_(position) {}

AdBannerView::~AdBannerView() { Destroy(); }

// A call on a destroyed view, or after the network is gone, does nothing and raises no failure
// event. The other calls on both handle types are guarded the same way.
void AdBannerView::Load(const AdRequest&) {
    if (!destroyed_ && link_->network) link_->network->LoadBanner(id_);
}

void AdBannerView::Show() {
    if (!destroyed_ && link_->network) link_->network->SetBannerHidden(id_, false);
}

void AdBannerView::Hide() {
    if (!destroyed_ && link_->network) link_->network->SetBannerHidden(id_, true);
}

void AdBannerView::Destroy() {
    // Makes a second call harmless, which happens whenever a view is destroyed explicitly and its
    // destructor runs later.
    if (destroyed_) return;
    // Set before the handlers are released, because releasing them can run destructors of captured
    // objects, and calls those make on this view must already be ignored.
    destroyed_ = true;
    // The handlers hold what the game gave them; let go of it now, not when the last owner does.
    onLoaded = nullptr;
    onLoadFailed = nullptr;
    onPaid = nullptr;
    onImpressionRecorded = nullptr;
    onClicked = nullptr;
    onFullScreenOpened = nullptr;
    onFullScreenClosed = nullptr;
    // The entry has to go while this object still exists: the network reads the format through its
    // raw pointer for the log, and would be left with a dangling pointer otherwise.
    if (link_->network) link_->network->ForgetBanner(id_);
}

bool AdBannerView::visible() const { return !destroyed_ && link_->network && link_->network->BannerVisible(id_); }

FullScreenAd::FullScreenAd(std::shared_ptr<detail::AdNetworkLink> link, std::uint64_t id, AdFormat format,
                           std::string unitId)
    : link_(std::move(link)), id_(id), format_(format), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() { Destroy(); }

bool FullScreenAd::CanShow() const { return !destroyed_ && link_->network && link_->network->FullScreenCanShow(id_); }

// Without a reward callback, a rewarded ad watched to the end closes with no reward granted or
// logged.
void FullScreenAd::Show() { Show(nullptr); }

void FullScreenAd::Show(std::function<void(const AdReward&)> onReward) {
    if (!destroyed_ && link_->network) link_->network->ShowFullScreen(id_, std::move(onReward));
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    onPaid = nullptr;
    onImpressionRecorded = nullptr;
    onClicked = nullptr;
    onFullScreenOpened = nullptr;
    onFullScreenClosed = nullptr;
    onFullScreenFailed = nullptr;
    if (link_->network) link_->network->ForgetFullScreen(id_);
}

// ---- The network ----

AdNetwork::AdNetwork(engine::Engine& engine, AdNetworkSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      link_(std::make_shared<detail::AdNetworkLink>()),
      random_(settings_.seed),
      pending_(engine.time()) {
    // Each handle shares this link object, so clearing the one pointer in the destructor cuts all
    // of them off at once.
    link_->network = this;
    // The listener only queues the change with the state it was told. The game's own listeners are
    // then called from Tick, like the ad events.
    appStateListenerId_ = engine_.app().AddStateListener([this](bool foreground) {
        const AppState state = foreground ? AppState::Foreground : AppState::Background;
        Later(0, [this, state] { appStateListeners_.Notify(state); });
    });
}

AdNetwork::~AdNetwork() {
    // The listener captures this network, so it must be removed before the object goes away.
    engine_.app().RemoveStateListener(appStateListenerId_);
    // Handles still held somewhere now read as destroyed instead of reaching a dead network.
    link_->network = nullptr;
}

// Reads the unscaled clock, so ad expiry and display time do not depend on the game's time scale.
double AdNetwork::Now() const { return engine_.time().unscaledTime; }

void AdNetwork::Later(double delay, std::function<void()> action) { pending_.After(delay, std::move(action)); }

// The flag is set only when the latency has passed, so a second call before that logs a first
// initialisation again, and both callers get their completion. Loads do not look at the flag:
// those made before initialisation are served too.
void AdNetwork::Initialize(InitCompletion done) {
    engine_.log().Info(initialized_ ? "Ads: initialising again" : "Ads: initialising");
    Later(settings_.initLatencySeconds, [this, done = std::move(done)] {
        initialized_ = true;
        std::size_t ready = 0;
        for (const auto& [name, state] : settings_.adapters) ready += state == AdapterState::Ready ? 1 : 0;
        engine_.log().Info("Ads: initialised (" + std::to_string(settings_.adapters.size()) + " adapters, " +
                           std::to_string(ready) + " ready)");
        if (done) done(settings_.adapters);
    });
}

// The caller must have counted the load already. With failFirstLoads = 2, loads 1 and 2 fail as
// scripted and load 3 is the first to reach the fill draw. Scripted failures return before the
// draw and so take nothing from the random sequence.
std::optional<AdError> AdNetwork::DrawLoadOutcome(AdFormat format) {
    const AdFormatSettings& fs = settings_.format(format);
    if (counters_[Index(format)].loads <= fs.failFirstLoads) return AdError{kAdErrorScripted, "Scripted load failure"};
    if (!random_.Chance(fs.fillRate)) return AdError{kAdErrorNoFill, "No fill"};
    return std::nullopt;
}

std::shared_ptr<AdBannerView> AdNetwork::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    const AdFormat format = size.kind == AdSizeKind::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner;
    // Banners and full-screen ads share one id sequence. It starts at 1, which leaves 0 free to
    // mean that no ad is up, and ids are not reused, so a late queued action cannot hit a newer
    // ad.
    const std::uint64_t id = nextId_++;
    // The constructor is private, so std::make_shared could not call it. The caller gets the only
    // owning pointer; dropping it destroys the view and removes its entry.
    std::shared_ptr<AdBannerView> view(new AdBannerView(link_, id, format, unitId, size, position));
    banners_[id].view = view.get();
    return view;
}

void AdNetwork::LoadBanner(std::uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    const AdBannerView& view = *it->second.view;
    const AdFormat format = view.format();
    ++counters_[Index(format)].loads;
    engine_.log().Info("Ads: " + std::string(AdFormatName(format)) + " load requested (unit " + view.unitId() + ")");
    // The outcome is settled at the request, not after the latency, so the random draws follow the
    // order of the calls. A missing unit id skips the draw but was counted: with failFirstLoads =
    // 1 it uses up the scripted failure, and the next valid load goes to the fill draw.
    std::optional<AdError> outcome =
        view.unitId().empty() ? AdError{kAdErrorInvalidRequest, "Missing ad unit id"} : DrawLoadOutcome(format);
    Later(settings_.loadLatencySeconds, [this, id, format, outcome] {
        auto found = banners_.find(id);
        if (found == banners_.end()) return;  // destroyed while loading: nothing more is said
        const std::string name = AdFormatName(format);
        if (outcome) {
            // A failed reload also takes down the ad the view was showing before. The screen state
            // is refreshed before the handler runs, so the handler sees the view as already gone
            // from the screen.
            found->second.loaded = false;
            engine_.log().Info("Ads: " + name + " failed to load (" + Describe(*outcome) + ")");
            RefreshBannerScreen(id);
            RaiseBanner(id, [error = *outcome](AdBannerView& v) {
                // The handler is copied before the call because it may destroy its own ad, which
                // empties the member; calling the member directly would destroy the function while
                // it is running. Each event below is raised this way.
                auto raise = v.onLoadFailed;
                if (raise) raise(error);
            });
            return;
        }
        // The found entry must not be used once the handler has run, since the handler may destroy
        // the view. That is why the refresh below takes the id and looks it up again.
        found->second.loaded = true;
        found->second.impressionDue = true;
        engine_.log().Info("Ads: " + name + " loaded");
        // The game hears of the load before the view is drawn, so a view it hides at once never
        // flashes up.
        RaiseBanner(id, [](AdBannerView& v) {
            auto raise = v.onLoaded;
            if (raise) raise();
        });
        RefreshBannerScreen(id);
    });
}

// The hidden flag is independent of loading: a view hidden before or during a load stays hidden
// when the load succeeds, and still gets its loaded event.
void AdNetwork::SetBannerHidden(std::uint64_t id, bool hidden) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    it->second.hidden = hidden;
    RefreshBannerScreen(id);
}

// Computed from the flags rather than from wasVisible, which lags until the next refresh. Inside
// the loaded handler of a new view this is already true while wasVisible is still false.
bool AdNetwork::BannerVisible(std::uint64_t id) const {
    auto it = banners_.find(id);
    return it != banners_.end() && it->second.loaded && !it->second.hidden;
}

// Acts only on a change of visibility and must be called after each change of the loaded or hidden
// flag. If a new view is hidden in its loaded handler, visible and wasVisible are both false, so
// nothing is logged and the impression stays due until Show.
void AdNetwork::RefreshBannerScreen(std::uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    BannerState& state = it->second;
    const bool visible = state.loaded && !state.hidden;
    if (visible == state.wasVisible) return;
    state.wasVisible = visible;
    const AdBannerView& view = *state.view;
    const std::string name = AdFormatName(view.format());
    if (!visible) {
        engine_.log().Info("Ads: " + name + " off screen");
        return;
    }
    engine_.log().Info("Ads: showing test " + name + " (unit " + view.unitId() + ")");
    if (!state.impressionDue) return;
    // Cleared before the event is queued, so hiding and showing the view again before the next
    // Tick does not record a second impression.
    state.impressionDue = false;
    Later(0, [this, id] {
        RaiseBanner(id, [](AdBannerView& v) {
            auto raise = v.onImpressionRecorded;
            if (raise) raise();
        });
        // Raised through a fresh lookup, because the impression handler may have destroyed the
        // view. The value is in millionths: 1000 stands for 0.001 USD.
        RaiseBanner(id, [](AdBannerView& v) {
            auto raise = v.onPaid;
            if (raise) raise(AdValue{1000, "USD"});
        });
    });
}

// Queued actions for this view are not cancelled; they find no entry under its id and end there.
void AdNetwork::ForgetBanner(std::uint64_t id) {
    auto it = banners_.find(id);
    if (it == banners_.end()) return;
    const std::string name = AdFormatName(it->second.view->format());
    if (it->second.wasVisible) engine_.log().Info("Ads: " + name + " off screen");
    engine_.log().Info("Ads: " + name + " destroyed");
    banners_.erase(it);
}

void AdNetwork::LoadInterstitial(const std::string& unitId, const AdRequest&, LoadCompletion done) {
    LoadFullScreen(AdFormat::Interstitial, unitId, std::move(done));
}

void AdNetwork::LoadRewarded(const std::string& unitId, const AdRequest&, LoadCompletion done) {
    LoadFullScreen(AdFormat::Rewarded, unitId, std::move(done));
}

void AdNetwork::LoadAppOpen(const std::string& unitId, engine::ScreenOrientation, const AdRequest&,
                            LoadCompletion done) {
    // The test network has one creative for every orientation.
    LoadFullScreen(AdFormat::AppOpen, unitId, std::move(done));
}

// Unlike a banner, the ad object is created only when the load succeeds, so a failed load uses no
// id and there is no handle to cancel a load with.
void AdNetwork::LoadFullScreen(AdFormat format, const std::string& unitId, LoadCompletion done) {
    ++counters_[Index(format)].loads;
    const std::string name = AdFormatName(format);
    engine_.log().Info("Ads: " + name + " load requested (unit " + unitId + ")");
    std::optional<AdError> outcome =
        unitId.empty() ? AdError{kAdErrorInvalidRequest, "Missing ad unit id"} : DrawLoadOutcome(format);
    Later(settings_.loadLatencySeconds, [this, format, name, unitId, outcome, done = std::move(done)] {
        if (outcome) {
            engine_.log().Info("Ads: " + name + " failed to load (" + Describe(*outcome) + ")");
            if (done) done(nullptr, outcome);
            return;
        }
        const std::uint64_t id = nextId_++;
        std::shared_ptr<FullScreenAd> ad(new FullScreenAd(link_, id, format, unitId));
        FullScreenState& state = fullScreens_[id];
        state.ad = ad.get();
        // The lifetime counts from the end of the load, not from the request. The entry must be
        // complete before the completion is called, since that may show the ad or drop it at once.
        state.expiresAt = Now() + settings_.expirySeconds;
        engine_.log().Info("Ads: " + name + " loaded");
        // A caller that does not keep the ad lets it go here, and the network forgets it.
        if (done) done(std::move(ad), std::nullopt);
    });
}

// Does not consider whether another ad is up, so an ad can report that it can be shown and still
// fail with the screen-busy error.
bool AdNetwork::FullScreenCanShow(std::uint64_t id) const {
    auto it = fullScreens_.find(id);
    return it != fullScreens_.end() && !it->second.shown && !engine::Reached(Now(), it->second.expiresAt);
}

void AdNetwork::ShowFullScreen(std::uint64_t id, std::function<void(const AdReward&)> onReward) {
    auto it = fullScreens_.find(id);
    if (it == fullScreens_.end()) return;
    FullScreenState& state = it->second;
    const AdFormat format = state.ad->format();
    const std::string name = AdFormatName(format);
    // The order of these checks matters. FullScreenCanShow is false for a shown ad too, so testing
    // shown first leaves expiry as the only other reason. The show counter is raised in the last
    // test alone: with failFirstShows = 1, expired or blocked attempts do not use up the scripted
    // failure.
    std::optional<AdError> failure;
    if (state.shown)
        failure = AdError{kAdErrorNotShowable, "The ad has already been shown"};
    else if (!FullScreenCanShow(id))
        failure = AdError{kAdErrorNotShowable, "The ad has expired"};
    else if (upId_ != 0)
        failure = AdError{kAdErrorScreenBusy, "Another full-screen ad is on screen"};
    else if (++counters_[Index(format)].shows <= settings_.format(format).failFirstShows)
        failure = AdError{kAdErrorScripted, "Scripted show failure"};

    if (failure) {
        // A failed show uses the ad up, as a real one would be.
        if (failure->code == kAdErrorScripted) state.shown = true;
        engine_.log().Info("Ads: " + name + " failed to show (" + Describe(*failure) + ")");
        Later(0, [this, id, error = *failure] {
            RaiseFullScreen(id, [&error](FullScreenAd& ad) {
                auto raise = ad.onFullScreenFailed;
                if (raise) raise(error);
            });
        });
        return;
    }
    state.shown = true;
    state.onReward = std::move(onReward);
    // The entry is already in the map, as SetUp needs it to pick the text for the frame hold.
    SetUp(id);
    upSince_ = Now();
    upUntil_ = Now() + settings_.displaySeconds;
    engine_.log().Info("Ads: showing test " + name + " (unit " + state.ad->unitId() + ")");
    Later(0, [this, id] {
        RaiseFullScreen(id, [](FullScreenAd& ad) {
            auto raise = ad.onFullScreenOpened;
            if (raise) raise();
        });
        // Each of the three events does its own lookup, so an ad destroyed in the opened handler
        // gets neither the impression nor the paid event.
        RaiseFullScreen(id, [](FullScreenAd& ad) {
            auto raise = ad.onImpressionRecorded;
            if (raise) raise();
        });
        RaiseFullScreen(id, [](FullScreenAd& ad) {
            auto raise = ad.onPaid;
            if (raise) raise(AdValue{5000, "USD"});
        });
    });
}

void AdNetwork::ForgetFullScreen(std::uint64_t id) {
    auto it = fullScreens_.find(id);
    if (it == fullScreens_.end()) return;
    const std::string name = AdFormatName(it->second.ad->format());
    // Destroying the ad that is up ends the frame hold, which would otherwise stay with no ad left
    // to close. Neither a closed event nor a reward follows.
    if (upId_ == id) {
        SetUp(0);
        engine_.log().Info("Ads: " + name + " taken off screen");
    }
    engine_.log().Info("Ads: " + name + " destroyed");
    fullScreens_.erase(it);
}

void AdNetwork::SetUp(std::uint64_t id) {
    upId_ = id;
    const auto up = fullScreens_.find(id);
    // With 0, or an id that has no entry, the frames are released. Every change of upId_ goes
    // through here, which keeps the hold in step with what is on screen.
    if (id == 0 || up == fullScreens_.end()) {
        ReleaseFrames();
        return;
    }
    switch (up->second.ad->format()) {
        case AdFormat::Interstitial: HoldFrames({"Ads", "the interstitial"}); break;
        case AdFormat::Rewarded: HoldFrames({"Ads", "the rewarded ad"}); break;
        case AdFormat::AppOpen: HoldFrames({"Ads", "the app-open ad"}); break;
        // Banner formats are not stored among the full-screen ads; they are listed so that the
        // switch covers the whole enum.
        case AdFormat::Banner:
        case AdFormat::MediumRectangle: ReleaseFrames(); break;
    }
}

void AdNetwork::CloseUp(bool watchedToEnd) {
    const std::uint64_t id = upId_;
    // The screen is freed before any handler runs, so the reward or closed handler can show
    // another ad at once without getting the screen-busy error. The id is saved first because this
    // call clears it.
    SetUp(0);
    auto it = fullScreens_.find(id);
    if (it == fullScreens_.end()) return;
    const AdFormat format = it->second.ad->format();
    engine_.log().Info("Ads: " + std::string(AdFormatName(format)) + " closed");
    if (watchedToEnd && format == AdFormat::Rewarded) {
        // Copied for the same reason as the event handlers: the reward handler may destroy the ad,
        // and the stored function would go with its entry.
        auto reward = it->second.onReward;
        if (reward) {
            AdReward granted;
            engine_.log().Info("Ads: reward granted (" + granted.type + " x" + Number(granted.amount) + ")");
            reward(granted);
        }
    }
    // The reward handler may have destroyed the ad; RaiseFullScreen looks it up again.
    RaiseFullScreen(id, [](FullScreenAd& ad) {
        auto raise = ad.onFullScreenClosed;
        if (raise) raise();
    });
}

void AdNetwork::RaiseBanner(std::uint64_t id, const std::function<void(AdBannerView&)>& raise) {
    auto it = banners_.find(id);
    if (it == banners_.end() || it->second.view == nullptr) return;
    raise(*it->second.view);
}

void AdNetwork::RaiseFullScreen(std::uint64_t id, const std::function<void(FullScreenAd&)>& raise) {
    auto it = fullScreens_.find(id);
    if (it == fullScreens_.end() || it->second.ad == nullptr) return;
    raise(*it->second.ad);
}

int AdNetwork::AddAppStateListener(AppStateListener listener) { return appStateListeners_.Add(std::move(listener)); }

void AdNetwork::RemoveAppStateListener(int id) { appStateListeners_.Remove(id); }

// Returns copies, so the list stays usable after the views in it are destroyed.
std::vector<AdNetwork::BannerOnScreen> AdNetwork::BannersOnScreen() const {
    std::vector<BannerOnScreen> out;
    for (const auto& [id, state] : banners_) {
        if (!state.loaded || state.hidden) continue;
        const AdBannerView& v = *state.view;
        out.push_back({id, v.format(), v.unitId(), v.size(), v.position(), Label(v.format())});
    }
    return out;
}

std::optional<AdNetwork::FullScreenOnScreen> AdNetwork::FullScreenUp() const {
    // No entry has id 0, so with nothing up this finds nothing.
    auto it = fullScreens_.find(upId_);
    if (upId_ == 0 || it == fullScreens_.end()) return std::nullopt;
    const FullScreenAd& ad = *it->second.ad;
    return FullScreenOnScreen{upId_, ad.format(), ad.unitId(), Label(ad.format()), upSince_};
}

// Walks the views in id order, so the oldest visible match takes the tap. True means the tap was
// queued; if the view is destroyed before the next Tick, no clicked event follows.
bool AdNetwork::ClickBanner(std::string_view unitId) {
    for (const auto& [id, state] : banners_) {
        if (!state.loaded || state.hidden) continue;
        if (!unitId.empty() && state.view->unitId() != unitId) continue;
        engine_.log().Info("Ads: " + std::string(AdFormatName(state.view->format())) + " clicked");
        Later(0, [this, id = id] {
            RaiseBanner(id, [](AdBannerView& v) {
                auto raise = v.onClicked;
                if (raise) raise();
            });
        });
        return true;
    }
    return false;
}

bool AdNetwork::ClickFullScreen() {
    auto it = fullScreens_.find(upId_);
    if (upId_ == 0 || it == fullScreens_.end()) return false;
    engine_.log().Info("Ads: " + std::string(AdFormatName(it->second.ad->format())) + " clicked");
    Later(0, [this, id = upId_] {
        RaiseFullScreen(id, [](FullScreenAd& ad) {
            auto raise = ad.onClicked;
            if (raise) raise();
        });
    });
    return true;
}

bool AdNetwork::CloseFullScreen() {
    if (upId_ == 0) return false;
    Later(0, [this, id = upId_] {
        // Checked again at delivery: after two close calls in one frame, the second finds the id
        // changed and does nothing, even if a handler of the first has put a new ad up.
        if (upId_ == id) CloseUp(false);
    });
    return true;
}

void AdNetwork::Tick() {
    const double now = Now();
    // Only logs, once per ad; the entry stays until its handle is destroyed. No handler runs
    // inside this loop, so the map cannot change under it.
    for (auto& [id, state] : fullScreens_) {
        if (state.shown || state.expiryLogged || !engine::Reached(now, state.expiresAt)) continue;
        state.expiryLogged = true;
        engine_.log().Info("Ads: " + std::string(AdFormatName(state.ad->format())) + " expired (unit " +
                           state.ad->unitId() + ")");
    }

    if (pending_.AnyDue() && !raiseEventsOnMainLoop_ && !warnedMainLoopOff_) {
        warnedMainLoopOff_ = true;
        engine_.log().Warning(
            "Ads: raiseEventsOnMainLoop is off; the test network raises its events on the main loop all the same");
    }
    // Only what was due when this Tick began: whatever the handlers start now waits for the next.
    pending_.Run();

    // Comes after the queue, so a user's close that was waiting wins over the timed one even when
    // both fall in the same Tick: upId_ is cleared by then and no reward is granted.
    if (upId_ != 0 && engine::Reached(now, upUntil_)) CloseUp(true);
}

}  // namespace platform
