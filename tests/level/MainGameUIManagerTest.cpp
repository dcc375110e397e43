/*
 * Checks the pause screen and the first-play tutorial of MainGameUIManager in a FixedScene, by
 * calling the button handlers and looking at objects, time scale, log and store. Pausing and the
 * tutorial both stop the game through the time scale, so each test also checks that it runs again
 * afterwards. The tutorial test goes further and reads the saved flag back from disk through a
 * second store.
 */
#include <gtest/gtest.h>

#include "engine/ProgressStore.h"
#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

struct Screens : FixedScene {
    // Steps one frame, so that tests begin with the scene already started.
    explicit Screens(Layout layout = {.level = 2}) : FixedScene(layout) { Step(); }
    // The handler's own lines, in order, from `from` on.
    std::vector<std::string> LinesSince(std::size_t from) {
        // Keeps only lines that begin with the manager's prefix (rfind from position 0 matches
        // nowhere else), so log lines from other parts of the scene cannot disturb the order
        // compared.
        std::vector<std::string> lines;
        const auto entries = engine.log().Entries();
        for (std::size_t i = from; i < entries.size(); ++i)
            if (entries[i].text.rfind("MainGameUIManager: ", 0) == 0) lines.push_back(entries[i].text);
        return lines;
    }
};

TEST(MainGameUIManagerTest, PauseFreezesTheLevelHidesTheMinimapAndAsksForAnInterstitial) {
    Screens game;
    const std::size_t from = game.engine.log().Entries().size();
    game.ui->PauseButtonClicked();
    EXPECT_TRUE(game.Shown("PauseContainer"));
    EXPECT_FALSE(game.Object("MinimapBg")->activeSelf());
    EXPECT_FALSE(game.Shown("MinimapMask"));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    EXPECT_EQ(game.LinesSince(from),
              (std::vector<std::string>{"MainGameUIManager: no sound object; click sound skipped",
                                        "MainGameUIManager: no ad manager; ShowInterstitial skipped"}));
    game.gm->TimerForAttacking();
    // Read after the call that sets the timer going, so only the frames stepped next could change
    // it. The comparison is exact because at time scale 0 nothing may be added at all.
    const float timer = game.gm->timer;
    game.Step(kSecond);
    EXPECT_EQ(game.gm->timer, timer) << "scaled time stands still";

    game.ui->ResumeButtonClicked();
    EXPECT_FALSE(game.Shown("PauseContainer"));
    EXPECT_TRUE(game.Shown("MinimapBg"));
    EXPECT_TRUE(game.Shown("MinimapMask"));
    EXPECT_EQ(game.engine.time().timeScale, 1);
}

struct LeaveCase {
    const char* name;
    void (MainGameUIManager::*handler)();
    const char* scene;
};

class PauseLeaveTest : public ::testing::TestWithParam<LeaveCase> {};

// Replay goes through the loading screen; both set the time back before their fade.
TEST_P(PauseLeaveTest, LeavingFromThePauseScreenRunsTheGameAgainFirst) {
    Screens game;
    // Pausing brings the time scale to 0 first, so the 1 checked below can only come from the
    // leave handler.
    game.ui->PauseButtonClicked();
    (game.ui->*GetParam().handler)();
    EXPECT_EQ(game.engine.time().timeScale, 1);
    EXPECT_GT(game.StepUntilScene(GetParam().scene, 5 * kSecond), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PauseLeaveTest,
                         ::testing::Values(LeaveCase{"Replay", &MainGameUIManager::ReplayButtonClicked, "Loading"},
                                           LeaveCase{"MainMenu", &MainGameUIManager::MainMenuButtonClicked,
                                                     "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

class FirstPlayTutorialTest : public ::testing::TestWithParam<int> {};

// N pages take N presses: presses 1 to N-1 turn the page, press N closes the tutorial for good,
// saved at once.
TEST_P(FirstPlayTutorialTest, APanelOfNPagesClosesOnTheNthPress) {
    gametest::TempDataFolder folder("tutorial");
    const int pages = GetParam();
    Screens game(Layout{.level = 2, .tutorialPages = pages});
    // Opened before the tutorial runs, so that the flag saved on closing has a folder to go to.
    game.engine.store().Open(folder.path());
    game.ui->ShowTutorialOnFirst();
    EXPECT_TRUE(game.Shown("TutorialPanel"));
    EXPECT_TRUE(game.Shown("Page1"));
    EXPECT_FALSE(game.record->enabled());
    EXPECT_EQ(game.engine.time().timeScale, 0);
    // With 3 pages, press 1 shows Page2 and press 2 shows Page3, each time alone. With 1 page the
    // loop is passed over and the press after it closes the panel.
    for (int press = 1; press < pages; ++press) {
        game.ui->TutorialNextButtonPressed();
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(game.Shown("Page" + std::to_string(page)), page == press + 1) << "press " << press;
        // Turning a page must not mark the tutorial as done: quitting halfway shows it again.
        EXPECT_EQ(game.engine.store().GetInt("FirstPlay"), 0);
    }
    game.ui->TutorialNextButtonPressed();
    EXPECT_FALSE(game.Shown("TutorialPanel"));
    EXPECT_TRUE(game.record->enabled());
    EXPECT_EQ(game.engine.time().timeScale, 1);

    ASSERT_TRUE(game.engine.store().Flush());  // written on the store's own thread
    engine::Log log;
    // A separate store knows only what is on disk, so it cannot be satisfied by the value the
    // game's own store holds in memory.
    engine::ProgressStore saved(log);
    saved.Open(folder.path());
    EXPECT_EQ(saved.GetInt("FirstPlay"), 1) << "written to disk when it closes, not at the end of the run";

    game.ui->ShowTutorialOnFirst();
    EXPECT_FALSE(game.Shown("TutorialPanel")) << "never again once it has been gone through";
    EXPECT_EQ(game.engine.time().timeScale, 1);
}

// One page is the edge where the first press is also the last; three pages include one that is
// neither first nor last.
INSTANTIATE_TEST_SUITE_P(Pages, FirstPlayTutorialTest, ::testing::Values(1, 3));

}  // namespace
