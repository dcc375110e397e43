/*
 * Runs MainGameManager in the hand-built two-level scene of LevelScene and checks what can be seen
 * from outside: which objects are shown, where the player stands, the time scale, the log and the
 * scene a fade ends in. The two numbers given to LevelScene are the stored level choice and
 * first-time flag; they are written before the scene loads, so they decide how it opens. With (1,
 * 1) a test begins in the second level with no cutscene, while the defaults begin with it. Each
 * test then steps frames and calls the manager's handlers directly, as the buttons would.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/level/LevelTestKit.h"

namespace {

using leveltest::LevelScene;
// Spans are counted in frames, so half a second is kSecond / 2, or 30 steps at 60 frames per
// second.
constexpr int kSecond = gametest::kFramesPerSecond;

// Compares axis by axis with a small tolerance, so float rounding passes and a failure names the
// axis that is off.
void ExpectAt(const engine::GameObject& o, engine::Vec3 p) {
    EXPECT_NEAR(o.transform.position().x, p.x, 1e-4f);
    EXPECT_NEAR(o.transform.position().y, p.y, 1e-4f);
    EXPECT_NEAR(o.transform.position().z, p.z, 1e-4f);
}
// Only the turn about y is compared, since the kit turns things about no other axis: 45 for the
// player, 90 for Spawn1 and 180 for Spawn2, so a facing tells where it came from.
float Yaw(const engine::GameObject& o) { return o.transform.eulerAngles().y; }

struct StartCase {
    const char* name;
    int selected;   // -1: absent
    int firstTime;  // -1: absent
    bool cutscene;
    int level;  // the level shown at once, when there is no cutscene
};

class StartTest : public ::testing::TestWithParam<StartCase> {};

// The first level opens with its cutscene until the tutorial has been closed once; every other
// start shows the chosen level with the player at its spawn point, facing its way.
TEST_P(StartTest, ShowsTheChosenLevelOrTheCutscene) {
    const StartCase& c = GetParam();
    LevelScene game(c.selected, c.firstTime);
    // The opening is decided in the scene's first frame, so nothing is read before this step.
    game.Step();
    EXPECT_EQ(game.Shown("Cutscene"), c.cutscene);
    EXPECT_EQ(game.Shown("TutorialCanvas"), c.cutscene);
    EXPECT_EQ(game.Shown("Player"), !c.cutscene);
    // Both levels are checked, so showing the right one together with the other would fail too.
    // During the cutscene neither may show.
    for (int i = 0; i < LevelScene::kLevels; ++i)
        EXPECT_EQ(game.Shown("Level" + std::to_string(i + 1)), !c.cutscene && i == c.level) << i;
    if (!c.cutscene) {
        // Levels count from 0 but object names from 1: level 1 looks up "Spawn2", which stands at
        // (20, 1, 5) with a yaw of 180.
        const engine::GameObject& spawn = *game.Object("Spawn" + std::to_string(c.level + 1));
        ExpectAt(*game.Object("Player"), spawn.transform.position());
        EXPECT_NEAR(Yaw(*game.Object("Player")), Yaw(spawn), 1e-3f);
    }
    // The kit sets up no ad manager, so this line is the trace of the banner call. Exactly one
    // means that every kind of start hides the banner once.
    EXPECT_EQ(game.Lines("MainGameManager: no ad manager; HideBanner skipped"), 1u);
}

// The first two cases differ only in whether the keys exist, so an absent key must act like 0. The
// last two differ only in the flag, which must not matter for the second level.
INSTANTIATE_TEST_SUITE_P(Cases, StartTest,
                         ::testing::Values(StartCase{"FirstPlay", -1, -1, true, 0},
                                           StartCase{"FirstLevelChosenFirstPlay", 0, 0, true, 0},
                                           StartCase{"FirstLevelAfterTheTutorial", 0, 1, false, 0},
                                           StartCase{"SecondLevelFirstPlay", 1, -1, false, 1},
                                           StartCase{"SecondLevelAfterTheTutorial", 1, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainGameManagerTest, TheCutsceneHandsOverAfter24SecondsByPositionOnly) {
    LevelScene game;
    // The routine starts with the scene's first frame: 24 s from then is frame 1 + 24 x 60.
    game.Step(24 * kSecond);
    EXPECT_TRUE(game.Shown("Cutscene"));
    EXPECT_FALSE(game.Shown("Player"));
    // Frame 1441, the first at which a full 24 s have passed since the routine began.
    game.Step();
    EXPECT_FALSE(game.Shown("Cutscene"));
    EXPECT_TRUE(game.Shown("Player"));
    EXPECT_TRUE(game.Shown("Level1"));
    ExpectAt(*game.Object("Player"), game.Object("Spawn1")->transform.position());
    // Spawn1 has a yaw of 90, so 45 shows that the handover copied the position alone. A start
    // without the cutscene copies both.
    EXPECT_NEAR(Yaw(*game.Object("Player")), 45, 1e-3f) << "the scene's facing stays";
    // The tutorial screen is its own business: only its close button puts it away.
    EXPECT_TRUE(game.Shown("TutorialCanvas"));
}

TEST(MainGameManagerTest, ASkipHandsOverAtOnceAndNothingMovesThePlayerAt24Seconds) {
    LevelScene game;
    game.Step(5 * kSecond);
    game.manager->SkipCutscene();
    // Checked with no step in between: the skip must hand over inside the call, not in a later
    // frame.
    EXPECT_FALSE(game.Shown("Cutscene"));
    EXPECT_TRUE(game.Shown("Player"));
    EXPECT_TRUE(game.Shown("Level1"));
    engine::GameObject& body = *game.Object("Player");
    // Away from the spawn point, so that a late second handover would show as a jump back to it.
    body.transform.SetPosition({-3, 0, -3});
    // 5 s + 25 s is past the 24 s mark at which the cutscene's routine would have ended.
    game.Step(25 * kSecond);
    ExpectAt(body, {-3, 0, -3});
}

TEST(MainGameManagerTest, EveryCompletionStartsItsOwnRoutineAndItsOwnFade) {
    LevelScene game(1, 1);
    game.Step();
    game.manager->LevelComplete();
    game.Step(kSecond / 2);
    game.manager->LevelComplete();
    EXPECT_EQ(game.Lines("LEVEL COMPLETE"), 2u);
    // 120 - 30 - 1 = 89 steps, which makes 119 frames since the first call, one short of 2 s.
    game.Step(2 * kSecond - kSecond / 2 - 1);
    EXPECT_EQ(game.CountShown("Fader"), 0u) << "2 s after the first call, not before";
    game.Step();
    EXPECT_EQ(game.CountShown("Fader"), 1u);
    // The second call came 30 frames after the first, so its fade follows 30 frames later. The
    // first fader must still be there, or the count would stay at 1.
    game.Step(kSecond / 2);
    EXPECT_EQ(game.CountShown("Fader"), 2u);
    EXPECT_GT(game.StepUntilScene("LevelComplete", 10 * kSecond), 0);
}

TEST(MainGameManagerTest, FailingFadesToTheFailedScreenAtOnce) {
    LevelScene game(1, 1);
    game.Step();
    game.manager->LevelFailed();
    // No frame has run since the call, so the fade must be created by the call itself, unlike a
    // completion's, which waits 2 s.
    EXPECT_NE(game.engine.Find("Fader"), nullptr);
    EXPECT_GT(game.StepUntilScene("LevelFailed", 10 * kSecond), 0);
}

TEST(MainGameManagerTest, TheLaughStartsOverEveryTime) {
    LevelScene game(1, 1);
    game.Step();
    game.manager->PlayLaughingSound();
    game.Step(kSecond / 2);
    game.manager->PlayLaughingSound();
    EXPECT_EQ(game.laugh->playCount(), 2);
    EXPECT_EQ(game.laugh->clip->name, "laugh");
    // The clip lasts 1.5 s, so the first laugh was still running. Had it played on, its time would
    // be about 0.5 s; below 0.02 means it started over, with room for one frame (1/60 s).
    EXPECT_LT(game.laugh->playTime(), 0.02f);
}

TEST(MainGameManagerTest, PauseFreezesAndOffersAdsAndResumeHidesTheBannerAgain) {
    LevelScene game(1, 1);
    game.Step();
    // The start has already logged a skipped HideBanner. Reading from this index keeps that line
    // out of the list compared below.
    const std::size_t before = game.engine.log().Entries().size();
    game.manager->PauseButtonClicked();
    EXPECT_TRUE(game.Shown("PauseContainer"));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    game.manager->ResumeButtonClicked();
    EXPECT_FALSE(game.Shown("PauseContainer"));
    EXPECT_EQ(game.engine.time().timeScale, 1);
    std::vector<std::string> calls;
    const auto entries = game.engine.log().Entries();
    for (std::size_t i = before; i < entries.size(); ++i)
        if (entries[i].text.find(" skipped") != std::string::npos) calls.push_back(entries[i].text);
    // Compared as an ordered list, so a missing, extra or swapped call fails. With neither ad
    // manager nor sound object in the scene, the skip lines are the record of what was asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"MainGameManager: no ad manager; ShowInterstitial skipped",
                                               "MainGameManager: no ad manager; ShowBanner skipped",
                                               "MainGameManager: no sound object; click sound skipped",
                                               "MainGameManager: no ad manager; HideBanner skipped"}));
}

struct LeaveCase {
    const char* name;
    // A pointer to the member, so that one test body can press either button.
    void (MainGameManager::*handler)();
    const char* scene;
};

class LeavePausedTest : public ::testing::TestWithParam<LeaveCase> {};

// Leaving from the pause menu sets the time going again first: a fade stands still at time scale 0.
TEST_P(LeavePausedTest, RestoresTimeThenFades) {
    LevelScene game(1, 1);
    game.Step();
    game.manager->PauseButtonClicked();
    (game.manager->*GetParam().handler)();
    // Read before any step, so the handler itself must have put the time back.
    EXPECT_EQ(game.engine.time().timeScale, 1);
    EXPECT_GT(game.StepUntilScene(GetParam().scene, 10 * kSecond), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavePausedTest,
                         ::testing::Values(LeaveCase{"Replay", &MainGameManager::ReplayButtonClicked, "MainGame 1"},
                                           LeaveCase{"MainMenu", &MainGameManager::MainMenuButtonClicked, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainGameManagerTest, ADamagedLevelChoicePlaysTheFirstLevel) {
    // The scene has levels 0 and 1 only. The first-time flag stays unwritten, which with a stored
    // 0 would bring the cutscene, yet the fallback goes straight into play with the player shown.
    LevelScene game(9, -1);
    game.Step();
    EXPECT_TRUE(game.Shown("Level1"));
    EXPECT_TRUE(game.Shown("Player"));
    EXPECT_EQ(game.Lines("\"LevelSelected\" is 9, which is not a level; playing the first level"), 1u);
}

}  // namespace
