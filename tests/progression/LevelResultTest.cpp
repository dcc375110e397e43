/*
 * Checks the level-complete and level-failed screens: what opening them and pressing their buttons
 * writes to the progress store, when that is saved, and whether the next scene loads directly or
 * through a fade. A test seeds the store, opens a screen, clicks, then compares the store, its
 * save count and the log. LevelSelected is the zero-based index of the level being played, and
 * LevelLocked is the highest index unlocked. There are six levels, with indices 0 to 5.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ProgressStore.h"
#include "progression/LevelCompleteManager.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using shelltest::ShellGame;
using Calls = std::vector<std::string>;

constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();

// The result screens with the rating question silenced: its writes and saves stay out of the way.
struct ResultGame : ShellGame {
    ResultGame() { engine.store().SetInt("NeverRate", 1); }
    engine::ProgressStore& store() { return engine.store(); }
};

// GoogleTest finds PrintTo by argument lookup and prints the case's name instead of its raw bytes
// when a test fails.
struct UnlockCase {
    const char* name;
    std::optional<std::int32_t> selected, locked;  // none: the key is absent
    std::int32_t lockedAfter;
    friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
};

class LevelCompleteUnlockTest : public ::testing::TestWithParam<UnlockCase> {};

// The level just played unlocks the next one only when it is the highest unlocked level, and the
// unlock is not flushed yet.
TEST_P(LevelCompleteUnlockTest, RaisesLevelLockedOnlyForTheHighestUnlockedLevel) {
    const UnlockCase& c = GetParam();
    ResultGame game;
    // An absent key is left unset on purpose. Both then count as 0, the level played equals the
    // highest one unlocked, and the result is 1.
    if (c.selected) game.store().SetInt("LevelSelected", *c.selected);
    if (c.locked) game.store().SetInt("LevelLocked", *c.locked);
    game.Open("LevelComplete");
    EXPECT_EQ(game.store().GetInt("LevelLocked"), c.lockedAfter);
    // Opening the screen changes the value in memory only. The save comes with a later button
    // press.
    EXPECT_EQ(game.store().SaveCount(), 0);
    EXPECT_EQ(game.Errors(), 0u);
}

// The two values are compared for equality, so -1 and -1 still give 0, while level 1 against 3
// leaves 3 alone. At the largest int the value stays put, because adding one would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCompleteUnlockTest,
                         ::testing::Values(UnlockCase{"FirstEverLevel", std::nullopt, std::nullopt, 1},
                                           UnlockCase{"Highest", 3, 3, 4}, UnlockCase{"OlderLevel", 1, 3, 3},
                                           UnlockCase{"SixthLevel", 5, 5, 6}, UnlockCase{"NegativeBoth", -1, -1, 0},
                                           UnlockCase{"TopOfTheInt", kTop, kTop, kTop}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelCompleteTest, NextAfterTheSixthLevelWrapsToTheFirstAndTheUnlockIsDurable) {
    gametest::TempDataFolder folder;
    ResultGame game;
    game.store().Open(folder.path());
    // Set again after Open, so the rating question stays silenced whatever Open did with the value
    // from the constructor.
    game.store().SetInt("NeverRate", 1);
    game.store().SetInt("LevelSelected", 5);
    game.store().SetInt("LevelLocked", 5);
    game.store().Save();
    game.Open("LevelComplete");
    // The unlock may go one past the last index: 6 names no level but records that the sixth one
    // was finished.
    ASSERT_EQ(game.store().GetInt("LevelLocked"), 6);

    game.engine.input().QueueClick("NextButton");
    game.Step();
    EXPECT_EQ(game.store().GetInt("LevelSelected"), 0);
    EXPECT_EQ(game.Scene(), "MainGame 1") << "loaded at the end of the click's frame, without a fade";
    EXPECT_EQ(game.Fade(), nullptr);

    // What a crash right now would leave, once the writer thread is done: the unlock, and the
    // level played before the new choice.
    ASSERT_TRUE(game.store().Flush());
    engine::Log log;
    // A second store reads the folder afresh, so only what reached the disk counts and not what
    // the first one holds in memory.
    engine::ProgressStore reopened(log);
    reopened.Open(folder.path());
    EXPECT_EQ(reopened.GetInt("LevelLocked"), 6);
    // The next button has to save before it writes the new choice. That is why the disk still says
    // 5 while memory already holds 0.
    EXPECT_EQ(reopened.GetInt("LevelSelected"), 5);
}

struct NextCase {
    const char* name;
    std::int32_t selected, next;
    friend void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }
};

class LevelCompleteNextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(LevelCompleteNextTest, SelectsTheFollowingLevelAndLoadsItDirectly) {
    ResultGame game;
    game.store().SetInt("LevelSelected", GetParam().selected);
    game.store().SetInt("LevelLocked", 5);
    game.Open("LevelComplete");
    // Two presses in one frame: the second must not skip a level.
    game.engine.input().QueueClick("NextButton");
    // With index 2 selected, one press gives 3. If the second press counted too, the result would
    // be 4 and the scene could load twice.
    game.engine.input().QueueClick("NextButton");
    game.Step();
    EXPECT_EQ(game.store().GetInt("LevelSelected"), GetParam().next);
    EXPECT_EQ(game.Scene(), "MainGame 1");
    EXPECT_EQ(game.LoadsOf("MainGame 1"), 1u);
}

// Index 5 is the last, so 6 wraps to 0. Stored values outside the range, such as 9 or -4, also
// lead to the first level and not to 10 or -3.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCompleteNextTest,
                         ::testing::Values(NextCase{"AfterThird", 2, 3}, NextCase{"AfterFifth", 4, 5},
                                           NextCase{"AfterSixth", 5, 0}, NextCase{"OlderBuildIndexAbove", 9, 0},
                                           NextCase{"OlderBuildIndexBelow", -4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReplayCase {
    const char* name;
    int currentLevel;
    std::int32_t selected;
    friend void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }
};

class LevelCompleteReplayTest : public ::testing::TestWithParam<ReplayCase> {};

// Whatever was just played (here index 3), replay selects currentLevel - 1; a setting that is no
// level replays the first.
TEST_P(LevelCompleteReplayTest, SelectsCurrentLevelMinusOneFlushedAndLoadsDirectly) {
    ResultGame game;
    game.store().SetInt("LevelSelected", 3);
    game.Open("LevelComplete");
    // Set after opening, as the manager exists only once its scene is loaded. The field counts
    // levels from one, the store from zero.
    game.engine.FindObjectOfType<LevelCompleteManager>()->currentLevel = GetParam().currentLevel;
    game.Click("ReplayButton");
    EXPECT_EQ(game.store().GetInt("LevelSelected"), GetParam().selected);
    // Opening saves nothing, so this one save belongs to the click.
    EXPECT_EQ(game.store().SaveCount(), 1);
    EXPECT_EQ(game.Scene(), "MainGame 1");
    EXPECT_EQ(game.Fade(), nullptr);
}

// Setting 5 selects index 4. Settings 0 and 7 would give -1 and 6, which are no levels, so both
// select 0. The lowest int has to be caught before one is subtracted, since the subtraction would
// overflow.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCompleteReplayTest,
                         ::testing::Values(ReplayCase{"SceneSetting", 1, 0}, ReplayCase{"Fifth", 5, 4},
                                           ReplayCase{"Zero", 0, 0}, ReplayCase{"Seven", 7, 0},
                                           ReplayCase{"Lowest", std::numeric_limits<int>::min(), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelCompleteTest, MenuFadesToTheMainMenu) {
    ResultGame game;
    game.Open("LevelComplete");
    game.Click("MenuButton");
    ASSERT_NE(game.Fade(), nullptr);
    EXPECT_EQ(game.Fade()->fadeScene, "MainMenu");
    // StepUntilScene returns -1 when the scene never comes, so a positive count means the fade got
    // there within 200 frames.
    EXPECT_GT(game.StepUntilScene("MainMenu", 200), 0);
}

class ResultScreenAdsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ResultScreenAdsTest, OpenWithAnInterstitialThenTheBannerOrSkipLinesWithoutAnAdManager) {
    // The log lines start with the manager's name, so "LevelComplete" becomes
    // "LevelCompleteManager".
    const std::string screen = std::string(GetParam()) + "Manager";
    {
        // The inner block ends this game before the one without an ad manager is built, which
        // keeps their logs apart.
        ResultGame game;
        game.PlaceAds();
        game.Open(GetParam());
        EXPECT_EQ(game.ServiceCalls(), (Calls{"AdsInappManager: ShowInterstitial", "AdsInappManager: ShowBanner"}));
    }
    ResultGame game;
    game.Open(GetParam());
    EXPECT_EQ(game.ServiceCalls(), (Calls{screen + ": no ad manager; ShowInterstitial skipped",
                                          screen + ": no ad manager; ShowBanner skipped"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultScreenAdsTest, ::testing::Values("LevelComplete", "LevelFailed"));

TEST(LevelFailedTest, ReplayPlaysTheSameLevelAgainWithoutTouchingTheStore) {
    ResultGame game;
    game.store().SetInt("LevelSelected", 4);
    game.store().SetInt("LevelLocked", 4);
    game.Open("LevelFailed");
    // Taken after opening, so the comparison covers only what the click does.
    const auto before = game.store().Values();
    game.Click("ReplayButton");
    EXPECT_EQ(game.Scene(), "MainGame 1");
    EXPECT_EQ(game.Fade(), nullptr);
    EXPECT_EQ(game.store().Values(), before);
    EXPECT_EQ(game.store().SaveCount(), 0);
}

TEST(LevelFailedTest, MoreGamesStaysAndMenuLoadsTheMenuDirectly) {
    ResultGame game;
    game.PlaceAds();
    game.Open("LevelFailed");
    // Marks the end of the log after opening, which leaves out the interstitial and banner lines
    // the screen has already written.
    const std::size_t from = game.LogSize();
    const int sounds = game.SoundPlays();
    game.Click("MoreGamesButton");
    EXPECT_EQ(game.ServiceCalls(from), (Calls{"AdsInappManager: MoreGames"}));
    EXPECT_EQ(game.Scene(), "LevelFailed");
    game.Click("MenuButton");
    // One sound for each of the two clicks.
    EXPECT_EQ(game.SoundPlays(), sounds + 2);
    // The menu is there as soon as the click is handled, unlike on the level-complete screen,
    // where the same button starts a fade.
    EXPECT_EQ(game.Scene(), "MainMenu");
    EXPECT_EQ(game.Fade(), nullptr);
}

}  // namespace
