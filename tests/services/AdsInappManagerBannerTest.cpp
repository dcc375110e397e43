/*
 * Drives the ad manager frame by frame against a test ad network and checks when banners load,
 * show, hide and are asked for again. A test builds an AdsGame, sets any network faults, and calls
 * Place to create the manager. It then steps the clock and reads the result from the manager, the
 * screen and the log. One parameterized suite gives a show or hide call before the banner is in;
 * the other measures the wait after failed loads for all five formats.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/services/AdsTestKit.h"

using adstest::AdsGame;
using adstest::Frames;
using platform::AdFormat;

namespace {

// ---- The banner wish outlives the views ----

struct WishCase {
    // Becomes the end of the test's name through the generator below, so it must be unique and
    // hold just letters, digits or underscores.
    const char* name;
    int failedLoads;  // the first loads of the banner that fail
    double callAt;    // seconds into the run of the Show/Hide call
    bool show;        // ShowBanner, else HideBanner
};

class BannerWishTest : public ::testing::TestWithParam<WishCase> {};

TEST_P(BannerWishTest, TheNextViewFollowsTheLastWishWhenItLoads) {
    const WishCase& c = GetParam();
    AdsGame game;
    game.networkSettings.format(AdFormat::Banner).failFirstLoads = c.failedLoads;
    AdsInappManager& ads = game.Place();
    game.Seconds(c.callAt);
    if (c.show)
        ads.ShowBanner();
    else
        ads.HideBanner();
    EXPECT_EQ(game.Up(game.backImage), c.show) << "the backdrop follows at once";
    EXPECT_FALSE(game.BannerOnScreen("test-banner"));
    // A view together with a returned request permission is what this file takes to mean that a
    // load has come in.
    ASSERT_TRUE(game.StepUntil([&] { return ads.bannerView() && ads.isBannerAllowedToRequestAd(); }, 30));
    EXPECT_EQ(game.BannerOnScreen("test-banner"), c.show);
    // Counting log lines catches a view that was shown and hidden again, which a look at the
    // screen afterwards would miss.
    EXPECT_EQ(game.Count("Ads: showing test banner"), c.show ? 1u : 0u) << "a hidden view never flashes up";
    EXPECT_EQ(game.Loads(AdFormat::Banner), c.failedLoads + 1);
}

// The times are placed around the first request: 2 s comes before it, 10.5 s falls within the
// load, 11.5 s follows the first failure. If the manager's request delay changes, these have to
// move with it.
INSTANTIATE_TEST_SUITE_P(Cases, BannerWishTest,
                         ::testing::Values(WishCase{"ShowBeforeTheFirstRequest", 0, 2, true},
                                           WishCase{"ShowWhileLoading", 0, 10.5, true},
                                           WishCase{"HideBeforeLoad", 0, 10.5, false},
                                           WishCase{"ShowAfterAFailedLoad", 1, 11.5, true},
                                           WishCase{"HideAfterAFailedLoad", 1, 11.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch is read in the call itself: the second ShowBanner finds "false", takes the backdrop
// down, and leaves the banner and its showing flag as they were.
TEST(AdsInappManagerBannerTest, SwitchedOffTheBackdropGoesButAShownBannerStays) {
    AdsGame game;
    AdsInappManager& ads = game.Place();
    game.Seconds(12);
    ads.ShowBanner();
    ASSERT_TRUE(game.BannerOnScreen("test-banner"));
    game.engine.store().SetString("show_banner_ad", "false");
    ads.ShowBanner();
    EXPECT_FALSE(game.Up(game.backImage));
    EXPECT_TRUE(game.BannerOnScreen("test-banner"));
    EXPECT_TRUE(ads.isBannerShowing());
    EXPECT_EQ(game.Count("AdsInappManager: ShowBanner"), 2u);
}

TEST(AdsInappManagerBannerTest, TheMediumRectangleLoadsUnaskedAndStaysHiddenUntilShown) {
    AdsGame game;
    AdsInappManager& ads = game.Place([](AdsInappManager& m) {
        m.usingMREC = true;
        m.MRECBannerPosition = platform::AdPosition::Center;
    });
    game.Seconds(12);
    ASSERT_TRUE(ads.bannerMREC());
    EXPECT_EQ(ads.bannerMREC()->size(), platform::AdSize::MediumRectangle());
    EXPECT_FALSE(game.BannerOnScreen("test-mrec"));
    ads.ShowMREC();
    auto screen = game.network->BannersOnScreen();
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0].unitId, "test-mrec");
    EXPECT_EQ(screen[0].position, platform::AdPosition::Center);
    EXPECT_FALSE(game.Up(game.backImage)) << "the banner backdrop is not the rectangle's";
    ads.HideMREC();
    EXPECT_FALSE(game.BannerOnScreen("test-mrec"));
}

TEST(AdsInappManagerBannerTest, TheAdaptiveBannerSpansTheScreen) {
    AdsGame game;
    game.engine.app().screenWidth = 1280;
    AdsInappManager& ads = game.Place([](AdsInappManager& m) {
        m.isUsingAdaptiveBanner = true;
        m.selectAdmobAdPosition = platform::AdPosition::BottomRight;
    });
    game.Seconds(11);
    ASSERT_TRUE(ads.bannerView());
    EXPECT_EQ(ads.bannerView()->size().kind, platform::AdSizeKind::AnchoredAdaptive);
    EXPECT_EQ(ads.bannerView()->size().width, 1280);
    EXPECT_EQ(ads.bannerView()->position(), platform::AdPosition::BottomRight);
}

TEST(AdsInappManagerBannerTest, ABannerThatLoadsDuringAnAppOpenAdWaitsForItsClose) {
    AdsGame game;
    // With 3 stored, the app-open ad is requested soon after the network is ready, so it is in
    // while the banner is still loading at 10.5 s.
    game.engine.store().SetInt("notOpeningFirstTime", 3);
    AdsInappManager& ads = game.Place();
    game.Step();
    ads.ShowBanner();
    game.Seconds(10.5);  // the app-open ad is in; the banner is loading
    game.engine.app().SetInForeground(false);
    game.engine.app().SetInForeground(true);
    game.Step();
    ASSERT_TRUE(ads.bannerhiddenforappopen());
    // These 1.5 s do two jobs: they run out the delay before the app-open ad appears and let the
    // banner load finish.
    game.Seconds(1.5);
    ASSERT_TRUE(game.FullScreenUp(AdFormat::AppOpen));
    ASSERT_TRUE(ads.bannerView() && ads.isBannerAllowedToRequestAd()) << "loaded meanwhile";
    EXPECT_FALSE(game.BannerOnScreen("test-banner"));
    game.Seconds(5);
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_TRUE(game.BannerOnScreen("test-banner"));
    EXPECT_TRUE(game.Up(game.backImage));
}

// ---- Retries after a failed load: R + D from the store, read when the failure comes ----

struct RetryCase {
    const char* name;
    AdFormat format;
    bool stored;  // R = 5 and D = 20 stored; none otherwise
};

class LoadRetryTest : public ::testing::TestWithParam<RetryCase> {};

// The keys must match the manager's letter for letter, or the stored numbers go unread. App-open
// has no underscore before "ad", unlike the others.
const char* RateKey(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner_ad_refresh_rate";
        case AdFormat::MediumRectangle: return "mrec_ad_refresh_rate";
        case AdFormat::Interstitial: return "interstitial_ad_refresh_rate";
        case AdFormat::Rewarded: return "rewarded_ad_refresh_rate";
        case AdFormat::AppOpen: return "appopenad_refresh_rate";
    }
    return "";
}

const char* DelayKey(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner_ad_retry_delay";
        case AdFormat::MediumRectangle: return "mrec_ad_retry_delay";
        case AdFormat::Interstitial: return "interstitial_ad_retry_delay";
        case AdFormat::Rewarded: return "rewarded_ad_retry_delay";
        case AdFormat::AppOpen: return "appopenad_retry_delay";
    }
    return "";
}

TEST_P(LoadRetryTest, TwoFailuresInARowAreEachRetriedAfterRPlusD) {
    const RetryCase& c = GetParam();
    AdsGame game;
    game.networkSettings.format(c.format).failFirstLoads = 2;
    if (c.stored) {
        game.engine.store().SetFloat(RateKey(c.format), 5);
        game.engine.store().SetFloat(DelayKey(c.format), 20);
    }
    AdsInappManager& ads = game.Place([](AdsInappManager& m) {
        m.usingMREC = true;
        m.usingRewardedAd = true;
    });
    const std::string name = platform::AdFormatName(c.format);
    ASSERT_TRUE(game.StepUntil([&] { return game.Logged("Ads: " + name + " failed to load"); }, 20));
    // Checked with stored numbers alone: without them the retry goes out in the same frame as the
    // failure, and there is no wait to look into.
    if (c.format == AdFormat::Interstitial && c.stored) {
        EXPECT_TRUE(ads.isInterstitiaAllowedToRequestAd()) << "set again during the wait";
        EXPECT_FALSE(ads.isInterstitial1Loading());
    }
    // Two waits of 5 + 20 = 25 s take 50 s, which leaves 10 s for the loads themselves and for a
    // surplus request to show up.
    game.Seconds(60);
    // Without stored numbers the retry comes at the next pass of the delayed calls, which is
    // later in the same frame: failures are reported just before that pass.
    const long long gap = c.stored ? Frames(25) : 0;
    // Request 0 is the first load, so failure 0 is answered by request 1 and failure 1 by request
    // 2. Comparing frames makes a retry one frame off fail.
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(game.FrameOf("Ads: " + name + " load requested", n + 1) -
                      game.FrameOf("Ads: " + name + " failed to load", n),
                  gap)
            << "failure " << n + 1;
    EXPECT_EQ(game.Loads(c.format), 3) << "the third load succeeds and nothing more is asked";
}

std::vector<RetryCase> RetryCases() {
    return {
        {"Banner", AdFormat::Banner, true},
        {"BannerNothingStored", AdFormat::Banner, false},
        {"Mrec", AdFormat::MediumRectangle, true},
        {"Interstitial", AdFormat::Interstitial, true},
        {"InterstitialNothingStored", AdFormat::Interstitial, false},
        {"Rewarded", AdFormat::Rewarded, true},
        {"AppOpen", AdFormat::AppOpen, true},
        {"AppOpenNothingStored", AdFormat::AppOpen, false},
    };
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadRetryTest, ::testing::ValuesIn(RetryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsInappManagerBannerTest, AnUnusableStoredDelayCountsAsNoneAndSaysSo) {
    AdsGame game;
    game.networkSettings.format(AdFormat::Banner).failFirstLoads = 2;
    // The negative delay and the NaN rate below are each replaced by 0, so the wait is 0 + 0 and a
    // retry comes at the next pass of the delayed calls.
    game.engine.store().SetFloat("banner_ad_retry_delay", -30);
    game.engine.store().SetFloat("banner_ad_refresh_rate", std::numeric_limits<float>::quiet_NaN());
    game.Place();
    game.Seconds(20);
    EXPECT_EQ(game.Loads(AdFormat::Banner), 3) << "retried, neither never nor at once for ever";
    // Two failures read both keys, four reads in all, yet just two warnings are expected.
    EXPECT_EQ(game.Count("is not a usable number of seconds; using 0"), 2u) << "once per key";
}

}  // namespace
