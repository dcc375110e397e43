/*
 * Checks what the manager does around the ads: counting launches, keeping to one copy, obeying
 * stored switches, opening links, logging clicks and doing without scene objects. The network
 * becoming ready is the turning point: the launch counter is raised then and app-open requests are
 * timed from it, while without a ready adapter nothing is requested. Tests that need app-open ads
 * early store a counter of 3 before Place. Switches are written after the ads have loaded, so they
 * are tested at the moment of the show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/AdsTestKit.h"

using adstest::AdsGame;
using adstest::Frames;
using platform::AdFormat;

namespace {

// Log text that marks the frame in which the network is ready; the app-open request delay is
// measured from it.
constexpr const char* kReady = "Adapter: TestAdNetwork is initialized.";
constexpr const char* kCounter = "notOpeningFirstTime";

bool Ready(AdsGame& game) { return game.Logged(kReady); }

TEST(AdsInappManagerSetupTest, FirstOpenCounterHoldsTheAppOpenAdBackForTwoLaunches) {
    struct Launch {
        // Counter right after the network is ready: a launch raises 0 to 1 and 1 to 2, and leaves
        // 3 alone.
        int counterAtReady;
        bool savedAtReady;
        double requestDelay;
        // Counter after a direct ShowAppOpenAd: at 2 the call moves it to 3 and still shows
        // nothing; at 1 it changes nothing.
        int counterAfterCall;
        bool shows;
    };
    const Launch launches[] = {
        {1, true, 11, 1, false},
        {2, true, 11, 3, false},
        {3, false, 0.5, 3, true},
    };
    // Declared outside the loop so that the saved counter passes from one AdsGame to the next, as
    // it would between real launches.
    gametest::TempDataFolder folder;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("launch " + std::to_string(i + 1));
        const Launch& expect = launches[i];
        AdsGame game;
        game.engine.store().Open(folder.path());
        game.Place();
        if (i == 0) {
            // Before the network is ready the counter still reads 0: the call finds no ad.
            game.Step();
            // If this early call raised the counter, the value at ready would no longer be the 1
            // expected below.
            game.ads->ShowAppOpenAd();
            EXPECT_FALSE(game.Up(game.loadingPanel));
        }
        ASSERT_TRUE(game.StepUntil([&] { return Ready(game); }));
        EXPECT_EQ(game.engine.store().GetInt(kCounter), expect.counterAtReady);
        EXPECT_EQ(game.engine.store().SaveCount() > 0, expect.savedAtReady);
        ASSERT_TRUE(game.StepUntil([&] { return game.ads->appOpenAd() != nullptr; }));
        EXPECT_EQ(game.FrameOf("Ads: app-open load requested") - game.FrameOf(kReady), Frames(expect.requestDelay));

        // Taken after any save made at ready, so the comparison sees just what the call itself
        // saves.
        const int saves = game.engine.store().SaveCount();
        game.ads->ShowAppOpenAd();
        EXPECT_EQ(game.engine.store().GetInt(kCounter), expect.counterAfterCall);
        EXPECT_EQ(game.engine.store().SaveCount(), saves + (i == 1 ? 1 : 0)) << "2 -> 3 is saved at once";
        EXPECT_EQ(game.Up(game.loadingPanel), expect.shows);
        game.Seconds(1.5);
        EXPECT_EQ(game.FullScreenUp(AdFormat::AppOpen), expect.shows);
    }
}

TEST(AdsInappManagerSetupTest, OneManagerPerRunStartsTheNetworkOnceWithEventsOnTheMainLoop) {
    AdsGame game;
    AdsInappManager& first = game.Place();
    // The copy is already destroyed when AddComponent returns, so the reference it hands back must
    // not be used and is dropped here.
    game.engine.CreateObject("Second ad manager").AddComponent<AdsInappManager>();
    EXPECT_EQ(game.engine.FindIncludingInactive("Second ad manager"), nullptr) << "gone at once";
    EXPECT_TRUE(AdsInappManager::instance.Is(&first));
    EXPECT_EQ(game.Count("Ad manager: a later copy removed itself"), 1u);
    game.Seconds(2);
    EXPECT_EQ(game.Count("Ads: initialising"), 1u);
    EXPECT_TRUE(game.Logged("Ad manager: raiseEventsOnMainLoop = true"));
    EXPECT_FALSE(game.Logged("raiseEventsOnMainLoop is off"));
    EXPECT_EQ(first.appOpenAdOrientation(), game.engine.app().orientation);

    // Gone, it hears no more app-state notices and its ads leave the screen with it.
    game.Seconds(10);
    ASSERT_TRUE(game.ads->bannerView());
    // From here on the reference first points to a destroyed object and must not be used.
    game.engine.DestroyImmediate(&first.gameObject());
    EXPECT_FALSE(AdsInappManager::instance);
    EXPECT_TRUE(game.network->BannersOnScreen().empty());
    game.engine.app().SetInForeground(false);
    game.engine.app().SetInForeground(true);
    game.Seconds(5);
    EXPECT_EQ(game.Loads(AdFormat::Interstitial), 1);
}

TEST(AdsInappManagerSetupTest, WithNoReadyAdapterNothingIsEverRequested) {
    AdsGame game;
    game.networkSettings.adapters = {{"Mediation", platform::AdapterState::NotReady},
                                     {"Pending", platform::AdapterState::Other}};
    game.Place([](AdsInappManager& m) {
        m.usingMREC = true;
        m.usingRewardedAd = true;
    });
    game.Seconds(60);
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Error, "Adapter: Mediation not ready."));
    EXPECT_FALSE(game.Logged("Adapter: Pending"));
    for (AdFormat f :
         {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
        EXPECT_EQ(game.Loads(f), 0) << platform::AdFormatName(f);
    // The counter is raised when the network becomes ready, so a run without a ready adapter does
    // not count as a launch.
    EXPECT_FALSE(game.engine.store().HasKey(kCounter));
}

// ---- The remote switches: only the exact text "false" turns a format off ----

struct GateCase {
    AdFormat format;
    const char* stored;  // null: never stored
    bool shown;
};

class AdsGateTest : public ::testing::TestWithParam<GateCase> {};

// App-open is written "appopen_ad" here, with an underscore that its refresh and retry keys do not
// have.
const char* GateKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "show_banner_ad";
        case AdFormat::MediumRectangle: return "show_mrec_ad";
        case AdFormat::Interstitial: return "show_interstitial_ad";
        case AdFormat::Rewarded: return "show_rewarded_ad";
        case AdFormat::AppOpen: return "show_appopen_ad";
    }
    return "";
}

TEST_P(AdsGateTest, OnlyFalseSwitchesTheFormatOff) {
    const GateCase& c = GetParam();
    AdsGame game;
    game.engine.store().SetInt(kCounter, 3);
    game.Place([](AdsInappManager& m) {
        m.usingMREC = true;
        m.usingRewardedAd = true;
    });
    game.Seconds(14);
    // All five ads are in before the switch is written, so an ad that stays away was stopped at
    // the show and not at the load.
    ASSERT_TRUE(game.ads->interstitial() && game.ads->rewardedAd() && game.ads->appOpenAd() && game.ads->bannerView() &&
                game.ads->bannerMREC());
    if (c.stored) game.engine.store().SetString(GateKey(c.format), c.stored);

    bool shown = false;
    switch (c.format) {
        case AdFormat::Banner:
            game.ads->ShowBanner();
            shown = game.BannerOnScreen("test-banner");
            EXPECT_EQ(game.Up(game.backImage), c.shown);
            break;
        case AdFormat::MediumRectangle:
            game.ads->ShowMREC();
            shown = game.BannerOnScreen("test-mrec");
            break;
        case AdFormat::Interstitial:
            game.ads->ShowInterstitial();
            EXPECT_EQ(game.Up(game.loadingPanel), c.shown);
            // The waits differ by format: 2.5 s of lead-in here, 1.5 s of delay for app-open, and
            // none for a rewarded ad, which is up when the call returns.
            game.Seconds(2.5);
            shown = game.FullScreenUp(c.format);
            break;
        case AdFormat::Rewarded:
            game.ads->FetchAndCheckRewardedAd("coins", 2);
            EXPECT_EQ(game.Up(game.loadingPanel), c.shown);
            shown = game.FullScreenUp(c.format);
            break;
        case AdFormat::AppOpen:
            game.ads->ShowAppOpenAd();
            EXPECT_EQ(game.Up(game.loadingPanel), c.shown);
            game.Seconds(1.5);
            shown = game.FullScreenUp(c.format);
            break;
    }
    EXPECT_EQ(shown, c.shown);
}

std::vector<GateCase> GateCases() {
    std::vector<GateCase> cases;
    for (AdFormat f :
         {AdFormat::Banner, AdFormat::MediumRectangle, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
        cases.push_back({f, "false", false});
        // One capital letter is enough to leave the format on, so the comparison must stay
        // case-sensitive.
        cases.push_back({f, "False", true});
        cases.push_back({f, "0", true});
        cases.push_back({f, "", true});
        cases.push_back({f, nullptr, true});
    }
    return cases;
}

// Five formats by five stored states give 25 cases. Without a name generator they are numbered
// from 0, so case 5 is the medium rectangle with "false".
INSTANTIATE_TEST_SUITE_P(Switches, AdsGateTest, ::testing::ValuesIn(GateCases()));

// ---- Links ----

TEST(AdsInappManagerSetupTest, LinksFollowTheAccountAndRateUsOnlyOnAndroid) {
    AdsGame game;
    AdsInappManager& ads = game.Place();
    const auto& opened = game.engine.app().openedUrls();

    ads.selectStore = CrimsonAtticApps;
    EXPECT_EQ(static_cast<int>(CrimsonAtticApps), 10);
    ads.PrivacyPolicy();
    ads.MoreGames();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], kPrivacyPolicyLinks[10]);
    EXPECT_EQ(opened[1], kMoreGamesLinks[10]);

    // One past account 10. The cast lets the number through, so the link calls have to catch it
    // instead of indexing the tables with it.
    ads.selectStore = static_cast<Stores>(11);
    ads.PrivacyPolicy();
    ads.MoreGames();
    EXPECT_EQ(opened.size(), 2u) << "no account 11: nothing opens";
    EXPECT_EQ(game.Count("Ad manager: account 11 has no"), 2u);

    ads.RateUs();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], "market://details?id=" + game.engine.app().identifier);
    game.engine.app().platform = engine::RuntimePlatform::LinuxPlayer;
    ads.RateUs();
    EXPECT_EQ(opened.size(), 3u);
    // Both calls of a kind are logged although one of them opened nothing: the line does not
    // depend on a link being opened.
    for (const char* line : {"AdsInappManager: PrivacyPolicy", "AdsInappManager: MoreGames", "AdsInappManager: RateUs"})
        EXPECT_EQ(game.Count(line), 2u) << line;

    // Every placeholder link is one the app will open.
    for (int s = 0; s < kStoreCount; ++s) {
        EXPECT_TRUE(PrivacyPolicyLink(static_cast<Stores>(s)).starts_with("https://"));
        EXPECT_TRUE(MoreGamesLink(static_cast<Stores>(s)).starts_with("https://"));
    }
    EXPECT_TRUE(PrivacyPolicyLink(static_cast<Stores>(-1)).empty());
}

TEST(AdsInappManagerSetupTest, ClicksLogTheFormatsEventThenTheCommonOne) {
    AdsGame game;
    game.engine.store().SetInt(kCounter, 3);
    AdsInappManager& ads = game.Place([](AdsInappManager& m) {
        m.usingMREC = true;
        m.usingRewardedAd = true;
    });
    game.Seconds(14);
    ads.ShowBanner();
    ads.ShowMREC();
    ASSERT_TRUE(game.network->ClickBanner("test-banner"));
    // Gives the main loop a frame to deliver the click, so that both of its events are recorded
    // before the next click.
    game.Step();
    ASSERT_TRUE(game.network->ClickBanner("test-mrec"));
    game.Step();
    // App-open first: a rewarded show keeps app-open ads back for the rest of this test.
    ads.ShowAppOpenAd();
    game.Seconds(1.5);
    ASSERT_TRUE(game.network->ClickFullScreen());
    game.Seconds(6);
    ads.ShowInterstitial();
    game.Seconds(2.5);
    ASSERT_TRUE(game.network->ClickFullScreen());
    game.Seconds(6);
    ads.FetchAndCheckRewardedAd("coins", 1);
    game.Step();
    ASSERT_TRUE(game.network->ClickFullScreen());
    game.Step();
    EXPECT_EQ(game.analytics().EventNames(),
              (std::vector<std::string>{"ad_banner_clicked", "user_clicked_ad", "ad_mrec_clicked", "user_clicked_ad",
                                        "ad_appopenclicked", "user_clicked_ad", "ad_interstitial_clicked",
                                        "user_clicked_ad", "ad_rewarded_clicked", "user_clicked_ad"}));
}

}  // namespace

namespace {

TEST(AdsInappManagerSetupTest, MissingSceneObjectsAreSkippedWithOneWarningEach) {
    AdsGame game;
    AdsInappManager& ads = game.Place([](AdsInappManager& m) {
        // Not needed in this run, since both shows find an ad ready; no warning is checked for it.
        m.loadingAdPanel.Reset();
        m.noAdAvailablePanel.Reset();
        m.BannerBackImage.Reset();
    });
    game.Seconds(3);
    for (int i = 0; i < 2; ++i) {
        ads.ShowBanner();
        ads.HideBanner();
        ads.ShowInterstitial();
        // Lead-in and ad take 2.5 + 5 = 7.5 s. The other 1.5 s let the next interstitial load; no
        // refresh rate is stored, so its request is not put off.
        game.Seconds(9);
    }
    // Two ShowBanner and two HideBanner calls ran without the image, and the warning still comes
    // once.
    EXPECT_EQ(game.Count("Ad manager: BannerBackImage is not set"), 1u);
    EXPECT_EQ(game.Count("Ad manager: loadingAdPanel is not set"), 1u);
    // One first load, then one after each of the two closes.
    EXPECT_EQ(game.Loads(AdFormat::Interstitial), 3) << "shown twice without the panels, and loaded again";
}

}  // namespace
