/*
 * Checks the timing and shared state of interstitial, app-open and rewarded ads by stepping to the
 * frame in which an ad, a panel or a permission should change. The formats meet in showAppOpenAd:
 * an interstitial or rewarded show takes that permission away, and an interstitial's close gives
 * it back 3 s later. An app-open ad also pushes the banner aside and restores it afterwards. The
 * interstitial lead-in runs on real time, while the no-ad notice and the permission's return run
 * on game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/services/AdsTestKit.h"

using adstest::AdsGame;
using adstest::Frames;
using platform::AdFormat;

namespace {

// Store key of the launch counter. Tests that call ShowAppOpenAd directly store 3 first, since
// lower values hold such a call back; a return from the background gets through without it.
constexpr const char* kCounter = "notOpeningFirstTime";

// Back from another app: the network passes the notice on in its next tick.
void ReturnToForeground(AdsGame& game) {
    // The Step between the two changes lets the network see the app in the background. After the
    // second Step a due app-open ad already has its delay running.
    game.engine.app().SetInForeground(false);
    game.Step();
    game.engine.app().SetInForeground(true);
    game.Step();
}

TEST(AdsInappManagerFullScreenTest, InterstitialLeadInRunsOnRealTimeWhilePaused) {
    AdsGame game;
    AdsInappManager& ads = game.Place();
    game.Seconds(3);
    ASSERT_TRUE(ads.IsInterstitialReady());
    game.engine.time().timeScale = 0;
    ads.ShowInterstitial();
    EXPECT_TRUE(game.Up(game.loadingPanel));
    // Stops one frame short of the lead-in's end, so the single Step below pins the show to its
    // exact frame. The app-open permission goes with the show, not with the call.
    game.Step(static_cast<int>(Frames(2.5)) - 1);
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_TRUE(ads.showAppOpenAd());
    game.Step();
    EXPECT_TRUE(game.FullScreenUp(AdFormat::Interstitial)) << "2.5 s of real time, game clock stopped";
    EXPECT_FALSE(ads.showAppOpenAd());
    EXPECT_TRUE(game.Up(game.loadingPanel)) << "up until the ad closes";
    game.Seconds(5);
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_FALSE(game.Up(game.loadingPanel));
    // The app-open permission comes back 3 s of game time after the close: not while paused.
    game.Seconds(10);
    EXPECT_FALSE(ads.showAppOpenAd());
    game.engine.time().timeScale = 1;
    game.Seconds(3);
    EXPECT_TRUE(ads.showAppOpenAd());
}

TEST(AdsInappManagerFullScreenTest, AnInterstitialGoneByTheEndOfTheLeadInLeavesTheNoticeUpWhilePaused) {
    AdsGame game;
    game.networkSettings.expirySeconds = 3;  // loaded at about 2.3 s, gone at about 5.3 s
    AdsInappManager& ads = game.Place();
    // The ad has about 1.8 s left here, less than the 2.5 s lead-in: it is ready when asked for
    // and gone before the lead-in ends at 6 s.
    game.Seconds(3.5);
    ASSERT_TRUE(ads.IsInterstitialReady());
    game.engine.time().timeScale = 0;
    ads.ShowInterstitial();
    game.Seconds(2.5);
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_FALSE(game.Up(game.loadingPanel));
    EXPECT_TRUE(game.Up(game.noAdPanel));
    // The permission goes down at the end of the lead-in even though no ad appeared.
    EXPECT_FALSE(ads.showAppOpenAd());
    game.Seconds(20);
    EXPECT_TRUE(game.Up(game.noAdPanel)) << "1.5 s of game time, which stands still";
    game.engine.time().timeScale = 1;
    game.Step(static_cast<int>(Frames(1.5)) - 1);
    EXPECT_TRUE(game.Up(game.noAdPanel));
    game.Step();
    EXPECT_FALSE(game.Up(game.noAdPanel));
    // Nothing asks for a replacement of an ad that went stale unshown.
    game.Seconds(60);
    EXPECT_EQ(game.Loads(AdFormat::Interstitial), 1);
}

TEST(AdsInappManagerFullScreenTest, ShowInterstitialWithNothingReadyDoesNothingAtAll) {
    AdsGame game;
    AdsInappManager& ads = game.Place();
    game.Seconds(1.5);  // the first interstitial is still loading
    const std::size_t before = game.engine.log().Entries().size();
    ads.ShowInterstitial();
    EXPECT_FALSE(game.Up(game.loadingPanel));
    game.Seconds(5);
    EXPECT_FALSE(game.Up(game.noAdPanel));
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_TRUE(ads.showAppOpenAd());
    // The load under way may finish in these 5 s and be logged, so just lines holding "Ad
    // manager:" count as a reaction.
    const auto entries = game.engine.log().Entries();
    for (std::size_t i = before; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].text.find("Ad manager:"), std::string::npos) << entries[i].text;
}

// ---- App-open ads and the banner ----

struct AppOpenCase {
    const char* name;
    bool usingBannerAd;
    bool failShow;
};

class AppOpenBannerTest : public ::testing::TestWithParam<AppOpenCase> {};

TEST_P(AppOpenBannerTest, TheBannerMakesWayAndComesBackAfterwards) {
    const AppOpenCase& c = GetParam();
    AdsGame game;  // first launch: the counter keeps the pre-loading moment quiet, not a return
    if (c.failShow) game.networkSettings.format(AdFormat::AppOpen).failFirstShows = 1;
    AdsInappManager& ads = game.Place([&](AdsInappManager& m) { m.usingBannerAd = c.usingBannerAd; });
    game.Step();
    ads.ShowBanner();
    // On a first launch the app-open request waits 11 s after the network is ready, so 13 s are
    // needed before that ad is in.
    game.Seconds(13);
    ASSERT_TRUE(ads.IsAdAvailableAppOpen());
    EXPECT_EQ(game.BannerOnScreen("test-banner"), c.usingBannerAd);

    ReturnToForeground(game);
    EXPECT_TRUE(game.Up(game.loadingPanel));
    EXPECT_FALSE(game.Up(game.backImage));
    EXPECT_FALSE(game.BannerOnScreen("test-banner"));
    // Set in the case without banners as well: the flag does not depend on a banner having been
    // up.
    EXPECT_TRUE(ads.bannerhiddenforappopen());
    game.Step(static_cast<int>(Frames(1.5)) - 1);
    EXPECT_FALSE(game.network->FullScreenUp());
    game.Step();
    if (!c.failShow) {
        EXPECT_TRUE(game.FullScreenUp(AdFormat::AppOpen));
        // The opened notice gets one more frame to reach the manager before isShowingAd is read;
        // the failure notice below gets the same.
        game.Step();
        EXPECT_TRUE(ads.isShowingAd());
        game.Seconds(5);
    } else {
        game.Step();
    }
    EXPECT_FALSE(ads.isShowingAd());
    EXPECT_FALSE(ads.appOpenAd());
    EXPECT_FALSE(game.Up(game.loadingPanel));
    EXPECT_EQ(game.BannerOnScreen("test-banner"), c.usingBannerAd);
    EXPECT_EQ(ads.isBannerShowing(), c.usingBannerAd) << "with usingBannerAd clear the wish stays off";
    EXPECT_EQ(game.Up(game.backImage), c.usingBannerAd);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppOpenBannerTest,
                         ::testing::Values(AppOpenCase{"Closed", true, false}, AppOpenCase{"FailedToShow", true, true},
                                           AppOpenCase{"NoBanners", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Rewarded ads ----

// Notes in which frame passes the reward flag is up.
struct RewardProbe : engine::Component {
    // Must be set before the next frame runs, since Note reads through it without a check.
    AdsInappManager* ads = nullptr;
    // Entries join frame number and pass, such as "905 update", so a flag left up into a second
    // frame would add entries.
    std::vector<std::string> seen;
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnGUI() override { Note("gui"); }
    void Note(const char* pass) {
        if (ads->userGrantedReward()) seen.push_back(std::to_string(engine().time().frameCount) + " " + pass);
    }
};

TEST(AdsInappManagerFullScreenTest, ARewardedShowBlocksAppOpenAdsUntilAnInterstitialHasClosed) {
    AdsGame game;
    game.engine.store().SetInt(kCounter, 3);
    AdsInappManager& ads = game.Place([](AdsInappManager& m) { m.usingRewardedAd = true; });
    auto& probe = game.engine.CreateObject("Probe").AddComponent<RewardProbe>();
    probe.ads = &ads;
    game.Seconds(14);
    // With all three ads in from the start, an app-open ad that stays away later is held back by
    // the permission, not by its load.
    ASSERT_TRUE(ads.IsRewardedAvailable() && ads.IsAdAvailableAppOpen() && ads.IsInterstitialReady());

    ads.FetchAndCheckRewardedAd("coins", 7);
    EXPECT_TRUE(game.FullScreenUp(AdFormat::Rewarded));
    EXPECT_TRUE(game.Up(game.loadingPanel));
    EXPECT_EQ(ads.sName(), "coins");
    EXPECT_EQ(ads.temp(), 7);
    EXPECT_FALSE(ads.showAppOpenAd());
    game.Seconds(5);
    EXPECT_FALSE(game.network->FullScreenUp());
    EXPECT_FALSE(game.Up(game.loadingPanel));
    // The reward comes in as the ad closes, in a frame the ad still holds: the game sees the
    // flag through the whole of its first frame after the ad, and it is down when that ends.
    EXPECT_TRUE(probe.seen.empty());
    game.Step();
    const long long rewardFrame = game.FrameOf("Ads: reward granted");
    const std::string at = std::to_string(rewardFrame + 1);
    // The GUI pass runs twice in a frame, hence two gui entries. The flag has to last through all
    // these passes, so that game code in whichever one can see the reward.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{at + " update", at + " late", at + " gui", at + " gui"}));
    EXPECT_FALSE(ads.userGrantedReward());

    ReturnToForeground(game);
    // Twice the 1.5 s app-open delay, so an ad that was on its way would be up by now.
    game.Seconds(3);
    EXPECT_FALSE(game.network->FullScreenUp()) << "no app-open ad after a rewarded one";
    EXPECT_FALSE(game.Up(game.loadingPanel));

    ads.ShowInterstitial();
    game.Seconds(2.5 + 5 + 3);  // lead-in, on screen, then the permission returns
    EXPECT_TRUE(ads.showAppOpenAd());
    ReturnToForeground(game);
    game.Seconds(1.5);
    EXPECT_TRUE(game.FullScreenUp(AdFormat::AppOpen));
}

// ---- Requests after a close, and while a load is under way ----

struct CloseCase {
    const char* name;
    AdFormat format;
};

class CloseRetryTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseRetryTest, TheNextLoadFollowsTheRefreshRateAfterAClose) {
    const CloseCase& c = GetParam();
    AdsGame game;
    game.engine.store().SetInt(kCounter, 3);
    game.engine.store().SetFloat("interstitial_ad_refresh_rate", 5);
    game.engine.store().SetFloat("rewarded_ad_refresh_rate", 5);
    game.engine.store().SetFloat("appopenad_refresh_rate", 5);
    AdsInappManager& ads = game.Place([](AdsInappManager& m) { m.usingRewardedAd = true; });
    game.Seconds(14);
    if (c.format == AdFormat::Interstitial) ads.ShowInterstitial();
    if (c.format == AdFormat::Rewarded) ads.FetchAndCheckRewardedAd("coins", 1);
    if (c.format == AdFormat::AppOpen) ads.ShowAppOpenAd();
    // Enough for the slowest case: an interstitial takes 2.5 s of lead-in, 5 s on screen and 5 s
    // of refresh wait, 12.5 s in all.
    game.Seconds(15);
    const std::string name = platform::AdFormatName(c.format);
    const long long closed = game.FrameOf("Ads: " + name + " closed");
    ASSERT_GT(closed, 0);
    // Index 1 is the second request; index 0 is the load that brought the ad just closed.
    EXPECT_EQ(game.FrameOf("Ads: " + name + " load requested", 1) - closed, Frames(5));
    EXPECT_EQ(game.Loads(c.format), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, CloseRetryTest,
                         ::testing::Values(CloseCase{"Interstitial", AdFormat::Interstitial},
                                           CloseCase{"Rewarded", AdFormat::Rewarded},
                                           CloseCase{"AppOpen", AdFormat::AppOpen}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsInappManagerFullScreenTest, AReAllowDuringAnInterstitialLoadStartsNoSecondLoad) {
    AdsGame game;
    AdsInappManager& ads = game.Place();
    game.Seconds(1.5);
    ASSERT_TRUE(ads.isInterstitial1Loading());
    ads.allowInterstitialAdRequest();
    EXPECT_TRUE(ads.isInterstitiaAllowedToRequestAd()) << "the permission stays set";
    game.Seconds(2);
    EXPECT_EQ(game.Loads(AdFormat::Interstitial), 1);
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.RequestAdmobInterstitial();  // one held and showable: nothing either
    EXPECT_EQ(game.Loads(AdFormat::Interstitial), 1);
    EXPECT_TRUE(ads.isInterstitiaAllowedToRequestAd());
}

TEST(AdsInappManagerFullScreenTest, ASecondCallDuringALeadInOrAnAppOpenDelayShowsTheAdOnce) {
    AdsGame game;
    game.engine.store().SetInt(kCounter, 3);
    AdsInappManager& ads = game.Place();
    game.Seconds(3);
    ads.ShowInterstitial();
    game.Seconds(1);
    // This comes 1 s into the lead-in and must not restart it: a fresh 2.5 s would end 3.5 s after
    // the first call, and the check at 3 s would find no ad.
    ads.ShowInterstitial();
    game.Seconds(2);
    EXPECT_TRUE(game.FullScreenUp(AdFormat::Interstitial));
    EXPECT_TRUE(game.Up(game.loadingPanel));
    EXPECT_FALSE(game.Up(game.noAdPanel)) << "no notice over the ad on screen";
    // The ad has been up for about 0.5 s. It closes in 4.5 s and the permission returns 3 s after
    // that, so 8 s leave half a second to spare.
    game.Seconds(5 + 3);

    ads.ShowAppOpenAd();
    game.Seconds(1);
    // A second trigger in the middle of the 1.5 s delay. A restart would put the ad off to about
    // 2.5 s, past the check at 2 s.
    ReturnToForeground(game);
    game.Seconds(1);
    EXPECT_TRUE(game.FullScreenUp(AdFormat::AppOpen));
    EXPECT_EQ(game.Count("Ads: app-open failed to show"), 0u);
}

}  // namespace
