/*
 * Drives the main menu by clicking its buttons by name and reads the results from panel
 * visibility, the log and the scene loads. Calls to the ad manager and the cross promotion are
 * compared as ordered lists of log lines, usually from a mark taken just before the click. The
 * last group covers the remote configuration check, which runs on a worker thread in real time.
 * Those tests therefore have to wait for the service itself, since stepping frames does not wait
 * for the worker.
 */
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/RemoteConfigService.h"
#include "progression/MainMenuUIManager.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using platform::DependencyStatus;
using shelltest::ShellGame;
using Calls = std::vector<std::string>;

// The menu with the ad manager and the cross promotion placed, opened and started.
struct MenuGame : ShellGame {
    // The services are placed before the scene opens, because the menu already asks for the banner
    // while it starts. Passing false leaves both out, for the test of the skipped steps.
    explicit MenuGame(bool services = true) {
        if (services) {
            PlaceAds();
            PlacePromo();
        }
        Open("MainMenu");
        menu = engine.FindObjectOfType<MainMenuUIManager>();
    }
    MainMenuUIManager* menu = nullptr;
};

TEST(MainMenuTest, ExitPanelHidesTheBannerAndBringsItBackEachTime) {
    MenuGame game;
    ASSERT_NE(game.menu, nullptr);
    EXPECT_EQ(game.ServiceCalls(), Calls{"AdsInappManager: ShowBanner"});
    // The second round shows that closing the panel restores everything the next opening needs.
    for (int round = 1; round <= 2; ++round) {
        // Marking the log here leaves out the calls of the start and of the previous round, so the
        // list below holds one opening and one closing.
        const std::size_t from = game.LogSize();
        const int sounds = game.SoundPlays();
        game.Click("ExitButton");
        EXPECT_TRUE(game.Shown("ExitPanel"));
        game.Click("ExitNoButton");
        EXPECT_FALSE(game.Shown("ExitPanel"));
        EXPECT_EQ(game.ServiceCalls(from), (Calls{"CrossPromo: ShowCrossPromotionIcon", "AdsInappManager: HideBanner",
                                                  "CrossPromo: HideCrossPromotionIcon", "AdsInappManager: ShowBanner"}))
            << "round " << round;
        // Opening and answering No make one sound each, hence two more per round.
        EXPECT_EQ(game.SoundPlays(), sounds + 2);
    }
    // Yes quits, without a click sound.
    game.Click("ExitButton");
    // Counted after the exit click, so that click's own sound is not mistaken for one made by Yes.
    const int sounds = game.SoundPlays();
    game.Click("ExitYesButton");
    EXPECT_TRUE(game.engine.app().quitRequested());
    EXPECT_EQ(game.SoundPlays(), sounds);
}

TEST(MainMenuTest, WithoutAdManagerOrCrossPromotionEachStepIsSkippedWithALine) {
    MenuGame game(false);
    game.Click("ExitButton");
    EXPECT_TRUE(game.Shown("ExitPanel"));
    // The first line comes from the menu's start and the other two from the exit click. The panel
    // still opens, so a missing service skips its own step and not the rest of the handler.
    EXPECT_EQ(game.ServiceCalls(), (Calls{"MainMenuUIManager: no ad manager; ShowBanner skipped",
                                          "MainMenuUIManager: no cross promotion; ShowCrossPromotionIcon skipped",
                                          "MainMenuUIManager: no ad manager; HideBanner skipped"}));
}

// One way into the shared continue panel: the menu button that opens it, the go-on button it must
// show, the one it must hide, and the ad manager call that follows.
struct ContinueCase {
    const char* name;
    const char* menuButton;
    const char* goOn;    // the one go-on button shown
    const char* hidden;  // the other
    const char* adCall;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
    // its messages instead of the raw bytes of the struct.
    friend void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }
};

class ContinuePanelTest : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(ContinuePanelTest, ShowsItsGoOnButtonAndOpensTheLinkOrCancels) {
    const ContinueCase& c = GetParam();
    MenuGame game;
    game.Click(c.menuButton);
    EXPECT_TRUE(game.Shown("ContinuePanel"));
    EXPECT_TRUE(game.Shown(c.goOn));
    EXPECT_FALSE(game.Shown(c.hidden));
    // Cancelling first and then opening the panel again shows that a cancel leaves the menu button
    // usable.
    game.Click("ContinueCancelButton");
    EXPECT_FALSE(game.Shown("ContinuePanel"));

    game.Click(c.menuButton);
    const std::size_t from = game.LogSize();
    game.Click(c.goOn);
    // The whole list is compared, so going on must make this one service call and no other.
    EXPECT_EQ(game.ServiceCalls(from), Calls{c.adCall});
    EXPECT_FALSE(game.Shown("ContinuePanel"));
}

INSTANTIATE_TEST_SUITE_P(Links, ContinuePanelTest,
                         ::testing::Values(ContinueCase{"MoreGames", "MoreGamesButton", "ContinueMoreGamesButton",
                                                        "ContinuePrivacyButton", "AdsInappManager: MoreGames"},
                                           ContinueCase{"Privacy", "PrivacyPolicyButton", "ContinuePrivacyButton",
                                                        "ContinueMoreGamesButton", "AdsInappManager: PrivacyPolicy"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenuTest, PlayShowsTheLoadingPanelAsksForAnInterstitialAfterOneSecondAndFadesAfterTwo) {
    MenuGame game;
    game.Click("PlayButton");
    EXPECT_FALSE(game.Shown("MenuPanel"));
    EXPECT_TRUE(game.Shown("LoadingPanel"));
    // Marked after the Play click, so the banner call made at the start does not count here.
    const std::size_t from = game.LogSize();
    // With 60 frames a second, 59 steps bring no request and the 60th brings the interstitial.
    // Another 59 bring no fade and the 120th creates it, so both moments are exact to the frame.
    game.Step(gametest::kFramesPerSecond - 1);
    EXPECT_EQ(game.ServiceCalls(from), Calls{});
    game.Step();
    EXPECT_EQ(game.ServiceCalls(from), Calls{"AdsInappManager: ShowInterstitial"});
    game.Step(gametest::kFramesPerSecond - 1);
    EXPECT_EQ(game.Fade(), nullptr);
    game.Step();
    ASSERT_NE(game.Fade(), nullptr);
    EXPECT_EQ(game.Fade()->fadeScene, "SelectLevel");
    EXPECT_GT(game.StepUntilScene("SelectLevel", 200), 0);
    // One load shows that the fade does not ask for the scene again on its later frames.
    EXPECT_EQ(game.LoadsOf("SelectLevel"), 1u);
}

TEST(MainMenuTest, RateUsOpensTheStarPanelOrIsSkippedWithoutIt) {
    {
        MenuGame game;
        game.Click("RateUsButton");
        EXPECT_TRUE(game.Shown("RateUsPanel"));
    }
    ShellGame game;
    // Opened with false, the scene has no star panel, and the click must end in a log line instead
    // of using a missing object.
    game.Open("MainMenu", false);
    game.Click("RateUsButton");
    EXPECT_TRUE(game.engine.log().Contains("MainMenuUIManager: no star panel; rate us skipped"));
}

// ---- The remote configuration check ----

// A service whose check reports `status` after `latency`.
platform::RemoteConfigSettings CheckSettings(DependencyStatus status, int latencyMs) {
    platform::RemoteConfigSettings settings;
    settings.dependencyStatus = status;
    settings.checkLatency = std::chrono::milliseconds(latencyMs);
    return settings;
}

// A dependency status for the service to report, and whether the menu ends up with the default
// application. Of the cases below, Available alone does.
struct CheckCase {
    const char* name;
    DependencyStatus status;
    bool keepsApp;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class MenuRemoteCheckTest : public ::testing::TestWithParam<CheckCase> {};

// The check runs on the run's service, on its worker, while the menu plays on; its completion
// fills `app` or logs the status as an error, and the menu works the same either way.
TEST_P(MenuRemoteCheckTest, KeepsTheDefaultAppOrLogsTheStatus) {
    ShellGame game;
    // The service is put in place before the menu scene loads, so the menu finds this one and does
    // not make one with default settings.
    auto& service =
        game.engine.services().Emplace<platform::RemoteConfigService>(game.engine, CheckSettings(GetParam().status, 2));
    game.engine.LoadSceneNow(game.engine.SceneIndex("PreLoading"));
    game.engine.LoadSceneNow(game.engine.SceneIndex("MainMenu"));
    auto* menu = game.engine.FindObjectOfType<MainMenuUIManager>();
    ASSERT_NE(menu, nullptr);
    // The menu starts its check in this step; waiting before it would find no check to wait for.
    game.Step();
    // Blocks until the worker has delivered its result. Without it the expectations would race
    // with the 2 ms latency.
    service.WaitForChecks();

    // Built from the status, so a menu that logs the wrong status fails as well.
    const std::string error =
        std::string("MainMenuUIManager: could not resolve all remote configuration dependencies: ") +
        platform::DependencyStatusName(GetParam().status);
    EXPECT_TRUE(game.engine.log().Contains("MainMenuUIManager: checking the remote configuration service"));
    if (GetParam().keepsApp) {
        ASSERT_NE(menu->app->Get(), nullptr);
        EXPECT_EQ(menu->app->Get(), service.DefaultInstance());
        // A kept application must come without an error line, while a failed status must log
        // exactly one.
        EXPECT_EQ(game.Errors(), 0u);
    } else {
        EXPECT_EQ(menu->app->Get(), nullptr);
        EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Error, error));
        EXPECT_EQ(game.Errors(), 1u);
    }
    // The menu has to stay usable after either outcome, so Play is tried in both.
    game.Click("PlayButton");
    EXPECT_TRUE(game.Shown("LoadingPanel"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, MenuRemoteCheckTest,
                         ::testing::Values(CheckCase{"Available", DependencyStatus::Available, true},
                                           CheckCase{"Missing", DependencyStatus::UnavailableMissing, false},
                                           CheckCase{"Disabled", DependencyStatus::UnavailableDisabled, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a service put in place, the menu makes the run's own one (default settings: all
// available) and keeps its default application; a later menu of the run uses the same service.
TEST(MenuRemoteCheckTest, UsesTheRunsServiceMadeOnFirstUse) {
    ShellGame game;
    game.Open("MainMenu");
    auto* service = game.engine.services().Find<platform::RemoteConfigService>();
    ASSERT_NE(service, nullptr);
    // The first menu's slot is filled by the worker, so it may be read only after this wait.
    service->WaitForChecks();
    auto* menu = game.engine.FindObjectOfType<MainMenuUIManager>();
    EXPECT_EQ(menu->app->Get(), service->DefaultInstance());
    // The reopened menu is a new object with a check of its own, which is why the test waits again
    // and looks the menu up again.
    game.Reopen("MainMenu");
    EXPECT_EQ(game.engine.services().Find<platform::RemoteConfigService>(), service);
    service->WaitForChecks();
    EXPECT_EQ(game.engine.FindObjectOfType<MainMenuUIManager>()->app->Get(), service->DefaultInstance());
}

// The menu may go (a scene change, the end of the run) while its check is still on the worker:
// the completion must neither touch a dead menu nor log into a dead engine.
TEST(MenuRemoteCheckTest, AMenuGoneDuringTheCheckIsSafeAndTheSlotStillFills) {
    // Declared outside the block so that the handle can still be read after the engine has been
    // destroyed.
    std::shared_ptr<platform::RemoteConfigAppHandle> slot;
    {
        ShellGame game;
        auto& service = game.engine.services().Emplace<platform::RemoteConfigService>(
            game.engine, CheckSettings(DependencyStatus::Available, 30));
        game.engine.LoadSceneNow(game.engine.SceneIndex("MainMenu"));
        // The menu holds its slot through a shared pointer. This copy keeps the slot alive when
        // the menu goes, so the completion still has somewhere to put the application.
        slot = game.engine.FindObjectOfType<MainMenuUIManager>()->app;
        game.Step();
        // The step has started a check of 30 ms, and the scene changes at once, so the menu is
        // normally gone well before its result arrives.
        game.engine.LoadSceneNow(game.engine.SceneIndex("SelectLevel"));
        EXPECT_EQ(game.engine.FindObjectOfType<MainMenuUIManager>(), nullptr);
        service.WaitForChecks();
        EXPECT_NE(slot->Get(), nullptr) << "the check outlived its menu";

        // And an engine that ends while a check runs: the service joins its worker first.
        game.engine.services().Emplace<platform::RemoteConfigService>(
            game.engine, CheckSettings(DependencyStatus::UnavailableOther, 30));
        game.engine.LoadSceneNow(game.engine.SceneIndex("MainMenu"));
        // The check starts here and the block ends directly after, so the engine is torn down with
        // the worker still busy.
        game.Step();
    }
    // The slot was filled by the earlier, successful check, and what it holds stays available
    // after the engine and its service have gone.
    EXPECT_NE(slot->Get(), nullptr);
}

}  // namespace
