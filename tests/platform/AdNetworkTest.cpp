/*
 * Checks the simulated ad network with loads, shows, banners, teardown and app state, then the
 * reader of its settings and the analytics log. The network runs on engine time: a request is
 * made, frames are stepped, and the outcome arrives through callbacks during a step. So tests act,
 * step and then compare the recorded events, often one frame before and one frame after a
 * deadline. By default a load takes 1 s and a full-screen ad stays up for 5 s, and the settings of
 * a single test change those outcomes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "tests/progression/GameTestKit.h"

using platform::AdError;
using platform::AdFormat;
using platform::AdNetwork;
using platform::AdNetworkSettings;
using platform::FullScreenAd;

namespace {

// The network alone on an engine stepped at 60 frames per second.
struct NetworkGame : gametest::Game {
    explicit NetworkGame(AdNetworkSettings settings = {})
        : network(engine.services().Emplace<AdNetwork>(engine, std::move(settings))) {
        network.SetRaiseEventsOnMainLoop(true);
    }
    // Rounds to the nearest frame, because a product such as (10 - 1/60) x 60 may land just under
    // 599 and plain truncation would lose a frame.
    void Seconds(double s) { Step(static_cast<int>(std::llround(s * gametest::kFramesPerSecond))); }

    // Loads one full-screen ad of `format`; the outcome lands in `ad` / `error`.
    void Load(AdFormat format, std::shared_ptr<FullScreenAd>& ad, std::optional<AdError>& error) {
        // Writes to the caller's variables by reference, so they must live until the load has
        // finished.
        auto done = [&ad, &error](std::shared_ptr<FullScreenAd> a, std::optional<AdError> e) {
            ad = std::move(a);
            error = std::move(e);
        };
        // Only the three full-screen formats are handled; a banner format would start no load and
        // leave both results empty.
        if (format == AdFormat::Interstitial) network.LoadInterstitial("unit", {}, done);
        if (format == AdFormat::Rewarded) network.LoadRewarded("unit", {}, done);
        if (format == AdFormat::AppOpen)
            network.LoadAppOpen("unit", engine::ScreenOrientation::LandscapeLeft, {}, done);
    }
    std::shared_ptr<FullScreenAd> Loaded(AdFormat format) {
        std::shared_ptr<FullScreenAd> ad;
        std::optional<AdError> error;
        Load(format, ad, error);
        // The callback writes to the locals above, so the wait has to happen here, before they go
        // out of scope.
        Seconds(1);
        EXPECT_TRUE(ad) << "the default network fills every request after 1 s";
        return ad;
    }

    AdNetwork& network;
};

// Records the events raised on one full-screen ad.
std::vector<std::string>& Record(FullScreenAd& ad, std::vector<std::string>& out) {
    // The handlers keep a reference to `out`, so the vector must outlive the events of the ad. A
    // failure is stored with its message, which lets a test tell one reason from another.
    ad.onPaid = [&out](const platform::AdValue&) { out.push_back("paid"); };
    ad.onImpressionRecorded = [&out] { out.push_back("impression"); };
    ad.onClicked = [&out] { out.push_back("clicked"); };
    ad.onFullScreenOpened = [&out] { out.push_back("opened"); };
    ad.onFullScreenClosed = [&out] { out.push_back("closed"); };
    ad.onFullScreenFailed = [&out](const AdError& e) { out.push_back("failed: " + e.message); };
    return out;
}

TEST(AdNetworkTest, InitialisationReportsEachAdapterAfterItsLatencyOnTheMainLoop) {
    AdNetworkSettings settings;
    // Given in the wrong order on purpose, so that the name order checked below is not just the
    // order of insertion.
    settings.adapters = {{"Zeta", platform::AdapterState::NotReady}, {"Alpha", platform::AdapterState::Ready}};
    // A plain Game instead of NetworkGame, whose constructor switches main-loop events on; here
    // the setting has to stay off.
    gametest::Game game;
    auto& network = game.engine.services().Emplace<AdNetwork>(game.engine, settings);
    std::vector<std::string> heard;
    long long frame = -1;
    network.Initialize([&](const platform::AdapterStatusMap& statuses) {
        frame = game.engine.time().frameCount;
        for (const auto& [name, state] : statuses) heard.push_back(name);
    });
    // The default latency of 0.25 s is 15 frames at 60 per second, so 14 are not enough.
    game.Step(14);
    EXPECT_EQ(frame, -1) << "0.25 s have not passed";
    game.Step();
    EXPECT_EQ(frame, 15);
    EXPECT_EQ(heard, (std::vector<std::string>{"Alpha", "Zeta"})) << "in name order";
    EXPECT_TRUE(network.initialized());
    // Asked for events off the main loop, ours says once that it delivers there anyway.
    std::shared_ptr<FullScreenAd> ad;
    network.LoadInterstitial("unit", {}, [&](auto a, auto) { ad = a; });
    game.Step(60);
    EXPECT_TRUE(ad);
    EXPECT_EQ(game.engine.log().Count("raiseEventsOnMainLoop is off"), 1u);
}

TEST(AdNetworkTest, LoadsTakeTheirLatencyAndFailAsScriptedOrForWantOfFill) {
    AdNetworkSettings settings;
    // Attempts 0 and 1 fail as scripted and attempt 2 is filled, while a fill rate of 0 leaves
    // every rewarded request without an ad. The two failures carry different codes.
    settings.format(AdFormat::Interstitial).failFirstLoads = 2;
    settings.format(AdFormat::Rewarded).fillRate = 0;
    NetworkGame game(settings);
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
    for (int attempt = 0; attempt < 3; ++attempt) {
        game.Load(AdFormat::Interstitial, ad, error);
        game.Step(59);
        // Neither result may be set after 59 frames: failures take the full latency just as filled
        // loads do.
        EXPECT_FALSE(ad || error) << "nothing before 1 s";
        game.Step();
        if (attempt < 2) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, platform::kAdErrorScripted);
            EXPECT_FALSE(ad);
        } else {
            EXPECT_FALSE(error);
            ASSERT_TRUE(ad);
            EXPECT_TRUE(ad->CanShow());
        }
        // Cleared so that the next round's check before 1 s does not see the old failure. `ad`
        // needs no reset, since only the last attempt sets it.
        error.reset();
    }
    game.Load(AdFormat::Rewarded, ad, error);
    game.Seconds(1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, platform::kAdErrorNoFill);
    // Counts requests, not fills: the two that failed are included.
    EXPECT_EQ(game.network.LoadRequests(AdFormat::Interstitial), 3);
    // The first "unit" is the log's own word, the second the ad unit id these tests pass in.
    EXPECT_TRUE(game.engine.log().Contains("Ads: interstitial load requested (unit unit)"));
    EXPECT_TRUE(game.engine.log().Contains("Ads: rewarded failed to load (code 3: No fill)"));
}

TEST(AdNetworkTest, AFullScreenAdShowsOnceAndClosesItselfWithTheRewardJustBefore) {
    NetworkGame game;
    auto ad = game.Loaded(AdFormat::Rewarded);
    std::vector<std::string> events;
    Record(*ad, events);
    ad->Show([&events](const platform::AdReward&) { events.push_back("reward"); });
    // Refused straight after Show, before any frame has run, so an ad cannot be shown twice within
    // one frame.
    EXPECT_FALSE(ad->CanShow()) << "used once shown";
    ASSERT_TRUE(game.network.FullScreenUp());
    EXPECT_EQ(game.network.FullScreenUp()->label, "Test rewarded");
    // The events of showing come with the next step, not inside Show.
    game.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
    EXPECT_TRUE(game.network.ClickFullScreen());
    game.Step();
    EXPECT_EQ(events.back(), "clicked");
    events.clear();
    // Two frames have passed since Show, so 297 more make 299; the step after that completes the
    // 300 frames of 5 s.
    game.Step(5 * 60 - 3);
    EXPECT_TRUE(events.empty()) << "up for 5 s";
    game.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(game.network.FullScreenUp());
    // A used ad answers with a failure event, so a caller who waits for an outcome still gets one.
    ad->Show();
    game.Step();
    EXPECT_EQ(events.back(), "failed: The ad has already been shown");

    // Closed by the user before the end: no reward.
    auto second = game.Loaded(AdFormat::Rewarded);
    std::vector<std::string> early;
    Record(*second, early);
    second->Show([&early](const platform::AdReward&) { early.push_back("reward"); });
    game.Step();
    // Closed after a single frame of the 5 s. The reward belongs to an ad that ran to its end, so
    // only the closing is reported.
    EXPECT_TRUE(game.network.CloseFullScreen());
    game.Step();
    EXPECT_EQ(early.back(), "closed");
    EXPECT_EQ(std::count(early.begin(), early.end(), "reward"), 0);
}

TEST(AdNetworkTest, ShowFailuresExpiryAndABusyScreen) {
    AdNetworkSettings settings;
    settings.expirySeconds = 10;
    settings.format(AdFormat::AppOpen).failFirstShows = 1;
    NetworkGame game(settings);

    auto scripted = game.Loaded(AdFormat::AppOpen);
    std::vector<std::string> events;
    Record(*scripted, events);
    scripted->Show();
    game.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"failed: Scripted show failure"}));
    // A show that fails must leave the screen free, or the interstitials that follow would be
    // blocked by it.
    EXPECT_FALSE(game.network.FullScreenUp());

    auto first = game.Loaded(AdFormat::Interstitial);
    auto second = game.Loaded(AdFormat::Interstitial);
    // Stays up for 5 s, so the second Show one call later finds the screen taken.
    first->Show();
    std::vector<std::string> blocked;
    Record(*second, blocked);
    second->Show();
    game.Step();
    EXPECT_EQ(blocked, (std::vector<std::string>{"failed: Another full-screen ad is on screen"}));

    // Loads while the first interstitial is still up: a busy screen blocks showing, not loading.
    auto stale = game.Loaded(AdFormat::Interstitial);
    // 599 frames after the load the ad is still good; the 600th makes the 10 s and ends it, with
    // no call from the holder.
    game.Seconds(10 - 1.0 / 60);
    EXPECT_TRUE(stale->CanShow());
    game.Step();
    EXPECT_FALSE(stale->CanShow()) << "expired 10 s after loading";
    EXPECT_TRUE(game.engine.log().Contains("Ads: interstitial expired (unit unit)"));
    std::vector<std::string> late;
    Record(*stale, late);
    // The reason given is the expiry, not a used ad or a busy screen; the first ad's 5 s ended
    // long before.
    stale->Show();
    game.Step();
    EXPECT_EQ(late, (std::vector<std::string>{"failed: The ad has expired"}));
}

TEST(AdNetworkTest, BannerViewsShowWhenLoadedUnlessHiddenAndSitWhereAsked) {
    gametest::Game plain;
    plain.engine.app().screenWidth = 1080;
    const auto upright = platform::AdSize::AnchoredAdaptive(engine::ScreenOrientation::Portrait, 1080);
    const auto sideways = platform::AdSize::AnchoredAdaptive(engine::ScreenOrientation::LandscapeLeft, 1080);
    EXPECT_EQ(upright.width, 1080);
    EXPECT_GT(upright.height, sideways.height) << "sideways screens get a flatter banner";
    // A width of 0 must still give a banner at least 32 high instead of collapsing with the
    // screen.
    EXPECT_GE(platform::AdSize::AnchoredAdaptive(engine::ScreenOrientation::LandscapeLeft, 0).height, 32);
    // Pins the numeric value, so that reordering the enum does not go unnoticed.
    EXPECT_EQ(static_cast<int>(platform::AdPosition::Center), 6);

    NetworkGame game;
    auto banner = game.network.CreateBanner("b", platform::AdSize::Standard(), platform::AdPosition::BottomLeft);
    auto mrec = game.network.CreateBanner("m", platform::AdSize::MediumRectangle(), platform::AdPosition::Center);
    EXPECT_EQ(mrec->format(), AdFormat::MediumRectangle);
    int loaded = 0, impressions = 0, clicks = 0;
    banner->onLoaded = [&] { ++loaded; };
    banner->onImpressionRecorded = [&] { ++impressions; };
    banner->onClicked = [&] { ++clicks; };
    banner->Load({});
    // Hidden before its load: the wish is remembered and applies when the ad arrives, so it loads
    // without coming on screen.
    mrec->Hide();
    mrec->Load({});
    EXPECT_FALSE(game.network.ClickBanner()) << "nothing on screen yet";
    game.Seconds(1);
    EXPECT_EQ(loaded, 1);
    auto screen = game.network.BannersOnScreen();
    ASSERT_EQ(screen.size(), 1u) << "the hidden view stays off";
    EXPECT_EQ(screen[0].position, platform::AdPosition::BottomLeft);
    EXPECT_EQ(screen[0].label, "Test banner");
    game.Step();
    EXPECT_EQ(impressions, 1);
    // The ad is already loaded, so showing it takes effect at once, with no step and no new
    // request.
    mrec->Show();
    EXPECT_EQ(game.network.BannersOnScreen().size(), 2u);
    // A unit id that matches no banner on screen clicks nothing and says so.
    EXPECT_FALSE(game.network.ClickBanner("nobody"));
    EXPECT_TRUE(game.network.ClickBanner("b"));
    game.Step();
    EXPECT_EQ(clicks, 1);
    // Hiding and showing brings the same loaded ad back, so the impression count must stay where
    // it was.
    banner->Hide();
    banner->Show();
    game.Step();
    EXPECT_EQ(impressions, 1) << "one impression per load";
}

TEST(AdNetworkTest, DestroyedViewsAndAdsRaiseNothingMore) {
    NetworkGame game;
    auto banner = game.network.CreateBanner("b", platform::AdSize::Standard(), platform::AdPosition::Top);
    int bannerEvents = 0;
    banner->onLoaded = [&] { ++bannerEvents; };
    banner->onLoadFailed = [&](const AdError&) { ++bannerEvents; };
    banner->Load({});
    // Destroyed while the load is still under way. Both outcomes are counted above, so neither a
    // late success nor a late failure may reach the view.
    banner->Destroy();
    game.Seconds(2);
    EXPECT_EQ(bannerEvents, 0);
    EXPECT_TRUE(game.network.BannersOnScreen().empty());

    // Destroyed while up: off the screen, no close, no click, no reward.
    auto ad = game.Loaded(AdFormat::Rewarded);
    std::vector<std::string> events;
    Record(*ad, events);
    bool rewarded = false;
    ad->Show([&](const platform::AdReward&) { rewarded = true; });
    // The click is accepted, but its event waits for the next step. Destroying the ad first drops
    // it together with the opened, impression and paid events of the show.
    EXPECT_TRUE(game.network.ClickFullScreen());
    ad->Destroy();
    EXPECT_FALSE(game.network.FullScreenUp());
    // Past the 5 s display time, so a close or reward still pending would have come by now.
    game.Seconds(6);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(rewarded);

    // A load whose taker drops the ad: the network forgets it at once.
    game.network.LoadInterstitial("unit", {}, [](auto, auto) {});
    game.Seconds(1);
    EXPECT_TRUE(game.engine.log().Contains("Ads: interstitial destroyed"));

    // Handles that outlive their network are inert.
    auto kept = game.Loaded(AdFormat::Interstitial);
    auto view = game.network.CreateBanner("b", platform::AdSize::Standard(), platform::AdPosition::Top);
    // From here on `game.network` refers to a removed object, so only the two handles are touched.
    game.engine.services().Remove<AdNetwork>();
    EXPECT_FALSE(kept->CanShow());
    kept->Show();
    view->Load({});
    EXPECT_FALSE(view->visible());
}

TEST(AdNetworkTest, AppStateNoticesArriveInTheNextTick) {
    NetworkGame game;
    std::vector<platform::AppState> heard;
    int id = game.network.AddAppStateListener([&](platform::AppState s) { heard.push_back(s); });
    game.engine.app().SetInForeground(false);
    // The change itself calls no listener; the notice waits for the step.
    EXPECT_TRUE(heard.empty());
    // One step per change, so each state gets its own notice and the order can be compared.
    game.Step();
    game.engine.app().SetInForeground(true);
    game.Step();
    EXPECT_EQ(heard, (std::vector<platform::AppState>{platform::AppState::Background, platform::AppState::Foreground}));
    game.network.RemoveAppStateListener(id);
    // A third change after removal: the count staying at 2 shows that the listener is no longer
    // called.
    game.engine.app().SetInForeground(false);
    game.Step();
    EXPECT_EQ(heard.size(), 2u);
}

TEST(AdNetworkSettingsTest, ReadsEveryKeyAndKeepsDefaultsForBadValues) {
    engine::Log log;
    AdNetworkSettings settings;
    // Holds values that differ between levels: the common fill rate is 0.8 and the interstitial
    // has its own 0.5, so the banner, which has no entry, must end up with 0.8.
    const auto good = nlohmann::json::parse(R"({
        "adapters": {"Mediated": "not_ready", "Test": "ready", "Odd": "other"},
        "init_latency_seconds": 0.5, "load_latency_seconds": 2, "expiry_seconds": 60,
        "display_seconds": 3, "seed": 9, "fill_rate": 0.8,
        "formats": {"interstitial": {"fill_rate": 0.5, "fail_first_loads": 2, "fail_first_shows": 1}}
    })");
    EXPECT_TRUE(platform::ApplyAdNetworkSettings(good, settings, log));
    EXPECT_EQ(settings.adapters.size(), 3u);
    EXPECT_EQ(settings.adapters.at("Mediated"), platform::AdapterState::NotReady);
    EXPECT_DOUBLE_EQ(settings.loadLatencySeconds, 2);
    EXPECT_DOUBLE_EQ(settings.displaySeconds, 3);
    EXPECT_EQ(settings.seed, 9u);
    EXPECT_DOUBLE_EQ(settings.format(AdFormat::Interstitial).fillRate, 0.5);
    // Set for the interstitial alone; the banner's counters must not pick up another format's
    // script.
    EXPECT_EQ(settings.format(AdFormat::Interstitial).failFirstShows, 1);
    EXPECT_EQ(settings.format(AdFormat::Banner).failFirstLoads, 0);
    EXPECT_DOUBLE_EQ(settings.format(AdFormat::Banner).fillRate, 0.8) << "the common rate, where no format has its own";

    // Each text holds one fault: a wrong type, a value out of range, a fractional count, or a name
    // that is not known. Even an unknown key such as "load_latency" makes the call return false,
    // so a misspelt setting is reported instead of ignored.
    const char* bad[] = {
        R"([1, 2])",
        R"({"load_latency_seconds": "fast"})",
        R"({"load_latency_seconds": -1})",
        R"({"init_latency_seconds": 1e300})",
        R"({"expiry_seconds": true})",
        R"({"seed": -4})",
        R"({"adapters": {"Test": "ready", "Broken": "maybe"}})",
        R"({"adapters": ["Test"]})",
        R"({"formats": {"banner": {"fill_rate": 1.5}}})",
        R"({"fill_rate": "most"})",
        R"({"formats": {"banner": {"fail_first_loads": 2.5}}})",
        R"({"formats": {"poster": {}}})",
        R"({"formats": {"banner": 3}})",
        R"({"load_latency": 1})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        engine::Log badLog;
        // Fresh settings and a fresh log for each text, so neither a value nor a warning from an
        // earlier one can carry over.
        AdNetworkSettings kept;
        EXPECT_FALSE(platform::ApplyAdNetworkSettings(nlohmann::json::parse(text), kept, badLog));
        EXPECT_TRUE(badLog.Contains(engine::LogLevel::Warning, "Ads settings: "));
        // Compared with a newly made object, so these checks follow the defaults if they change.
        // The banner's fill rate and failure count below are pinned as plain numbers.
        EXPECT_DOUBLE_EQ(kept.loadLatencySeconds, AdNetworkSettings{}.loadLatencySeconds);
        EXPECT_DOUBLE_EQ(kept.initLatencySeconds, AdNetworkSettings{}.initLatencySeconds);
        EXPECT_EQ(kept.adapters, AdNetworkSettings{}.adapters);
        EXPECT_EQ(kept.seed, AdNetworkSettings{}.seed);
        EXPECT_DOUBLE_EQ(kept.format(AdFormat::Banner).fillRate, 1.0);
        EXPECT_EQ(kept.format(AdFormat::Banner).failFirstLoads, 0);
    }
}

// ---- Analytics ----

std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, so a missing log shows up as a failed
    // comparison.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AnalyticsTest, EventsGoToTheDataFolderOneLineEachAndBadNamesAreRefused) {
    gametest::TempDataFolder folder;
    gametest::Game game;
    // The log file goes into the store's folder, so the folder is opened before the first event.
    game.engine.store().Open(folder.path());
    auto& analytics = game.engine.services().Get<platform::Analytics>();
    // 30 frames are 0.5 s, which is the "0.500" at the start of each line in the file.
    game.Step(30);
    EXPECT_TRUE(analytics.LogEvent("ad_banner_clicked"));
    EXPECT_TRUE(analytics.LogEvent("user_clicked_ad"));
    // One name per rule: empty, a space, a dash, letters outside ASCII, and 41 characters, one
    // more than is allowed.
    for (const std::string& name : {std::string(), std::string("has space"), std::string("dash-ed"),
                                    std::string("\xc3\xa9t\xc3\xa9"), std::string(41, 'a')}) {
        EXPECT_FALSE(analytics.LogEvent(name));
    }
    // 40 characters are the longest name accepted, the other side of the edge from the 41 refused
    // above.
    EXPECT_TRUE(analytics.LogEvent(std::string(40, 'a')));
    EXPECT_EQ(game.engine.log().Count("Analytics: event name refused"), 5u);
    EXPECT_EQ(analytics.EventNames(),
              (std::vector<std::string>{"ad_banner_clicked", "user_clicked_ad", std::string(40, 'a')}));
    // Compares the whole file, so a refused name that still got written would fail it as well.
    EXPECT_EQ(ReadFile(folder.path() / "analytics.log"),
              "0.500 ad_banner_clicked\n0.500 user_clicked_ad\n0.500 " + std::string(40, 'a') + "\n");
}

TEST(AnalyticsTest, WithoutAFileEventsStayInMemoryAndAFailedWriteIsOnlyLogged) {
    gametest::Game memory;
    auto& inMemory = memory.engine.services().Get<platform::Analytics>();
    // No store folder was opened, so there is no path to write to, and events are kept in memory
    // only.
    EXPECT_TRUE(inMemory.FilePath().empty());
    EXPECT_TRUE(inMemory.LogEvent("user_clicked_ad"));
    EXPECT_EQ(inMemory.Events().size(), 1u);

    gametest::TempDataFolder folder;
    gametest::Game game;
    game.engine.store().Open(folder.path());
    // A folder where the file should be: every write fails.
    std::filesystem::create_directories(folder.path() / "analytics.log");
    auto& analytics = game.engine.services().Get<platform::Analytics>();
    EXPECT_TRUE(analytics.LogEvent("user_clicked_ad"));
    // Logged twice to make a run of failures. Both calls still return true and both events stay in
    // memory, because the return value judges the name, not the write.
    EXPECT_TRUE(analytics.LogEvent("user_clicked_ad"));
    EXPECT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(game.engine.log().Count("Analytics: could not write"), 1u) << "one line per run of failures";
}

}  // namespace
