/*
 * Tests the level selection screen: which levels are open for a stored "LevelLocked", what a
 * chosen level writes to the store, and how the screen is left. Stored values have to be in place
 * before Open, which runs the scene's first frame. After that the tests click buttons by name and
 * read the results from the objects, the store and the running fade.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "progression/SelectLevelManager.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using shelltest::ShellGame;

// One stored "LevelLocked" and the number of levels it should open; PrintTo makes a failure show
// the case's name.
struct UnlockCase {
    const char* name;
    std::optional<std::int32_t> levelLocked;  // none: the key is absent
    int openLevels;
    friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
};

class UnlockCheckTest : public ::testing::TestWithParam<UnlockCase> {};

// Each level is open (lock hidden, label shown, button pressable) exactly when its index is at
// most "LevelLocked"; the first level always is.
TEST_P(UnlockCheckTest, OpensLevelsUpToLevelLockedAndStopsAtTheLastButton) {
    ShellGame game;
    // An absent key is left unwritten, so that the missing-key path is tested apart from a stored
    // 0.
    if (GetParam().levelLocked) game.engine.store().SetInt("LevelLocked", *GetParam().levelLocked);
    game.Open("SelectLevel");

    for (int level = 0; level < 6; ++level) {
        const std::string n = std::to_string(level + 1);
        // `openLevels` is a count and "LevelLocked" an index: a stored 2 opens indices 0, 1 and 2,
        // so the count is 3 and LevelLock4 is the first lock shown.
        const bool open = level < GetParam().openLevels;
        EXPECT_EQ(game.Shown("LevelLock" + n), !open) << "level " << n;
        EXPECT_EQ(game.Shown("LevelLabel" + n), open) << "level " << n;
        EXPECT_EQ(game.Object("LevelButton" + n)->GetComponent<engine::Button>()->interactable, open) << "level " << n;
    }
    EXPECT_EQ(game.Errors(), 0u);
}

// Values below 0 still leave the first level open, and values past 5 open no more than six. The
// largest int32 would catch a check that adds one to the stored value, since that sum overflows.
INSTANTIATE_TEST_SUITE_P(LevelLocked, UnlockCheckTest,
                         ::testing::Values(UnlockCase{"Absent", std::nullopt, 1}, UnlockCase{"Negative", -3, 1},
                                           UnlockCase{"Zero", 0, 1}, UnlockCase{"Two", 2, 3}, UnlockCase{"Five", 5, 6},
                                           UnlockCase{"SixAfterTheLastLevel", 6, 6},
                                           UnlockCase{"Largest", std::numeric_limits<std::int32_t>::max(), 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SelectLevelTest, LevelButtonSelectsItsLevelUnflushedAndFadesToTheLevelOnce) {
    ShellGame game;
    game.engine.store().SetInt("LevelLocked", 5);
    game.Open("SelectLevel");
    // Taken after opening, so only saves caused by the click could change it.
    const int saves = game.engine.store().SaveCount();
    SoundManager* sounds = SoundManager::Find(game.engine);
    ASSERT_NE(sounds, nullptr);

    game.Click("LevelButton3");
    // Buttons count from 1 and the stored index from 0, so LevelButton3 stores 2.
    EXPECT_EQ(game.engine.store().GetInt("LevelSelected"), 2);
    EXPECT_EQ(game.engine.store().SaveCount(), saves);
    EXPECT_EQ(sounds->GetComponent<engine::AudioSource>()->clip, sounds->levelSound);
    ASSERT_NE(game.Fade(), nullptr);
    EXPECT_EQ(game.Fade()->fadeScene, "MainGame 1");
    EXPECT_EQ(game.Fade()->fadeColor, engine::Color::Black());
    EXPECT_EQ(game.Fade()->fadeDamp, 1.0f);

    // A second level chosen while the screen fades away changes nothing and starts no second fade.
    game.Click("LevelButton5");
    EXPECT_EQ(game.engine.store().GetInt("LevelSelected"), 2);
    EXPECT_GT(game.StepUntilScene("MainGame 1", 200), 0);
    EXPECT_EQ(game.LoadsOf("MainGame 1"), 1u);
}

TEST(SelectLevelTest, LockedButtonsAndIndicesOutsideTheSixLevelsSelectNothing) {
    ShellGame game;
    game.Open("SelectLevel");
    game.Click("LevelButton2");
    auto* manager = game.engine.FindObjectOfType<SelectLevelManager>();
    // Calling the handler directly gets past the buttons, none of which has such an index: 6 and
    // -1 lie just outside the valid 0 to 5.
    manager->SelectLevelClicked(6);
    manager->SelectLevelClicked(-1);
    game.Step();
    EXPECT_FALSE(game.engine.store().HasKey("LevelSelected"));
    EXPECT_EQ(game.Fade(), nullptr);
}

TEST(SelectLevelTest, BackClicksAndFadesToTheMenu) {
    ShellGame game;
    game.Open("SelectLevel");
    const int sounds = game.SoundPlays();
    game.Click("BackButton");
    EXPECT_EQ(game.SoundPlays(), sounds + 1);
    ASSERT_NE(game.Fade(), nullptr);
    EXPECT_EQ(game.Fade()->fadeScene, "MainMenu");
    EXPECT_GT(game.StepUntilScene("MainMenu", 200), 0);
}

}  // namespace
