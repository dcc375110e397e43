// The fixed levels' built-in rounds, played through the headless runner on the game's real scenes,
// and the command line that chooses them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "tests/app/PlayedRound.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::Lines;
using apptest::Played;

Played Play(const std::filesystem::path& data, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--trace", "--calendar", "1700000000", "--seconds", "300"});
    app::CommandLine line = app::CommandLine::Parse(args);
    EXPECT_EQ(line.outcome(), app::CommandLine::Outcome::Run) << line.error();
    app::RunnerOptions options = line.options();
    options.dataDir = data;
    std::ostringstream out, err;
    const int code = app::Runner(options, out, err).Run();
    return Played::From(code, out.str(), err.str());
}

int Stored(const std::filesystem::path& data, const char* key) {
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(data);
    return store.GetInt(key);
}

// Level 1 as a first-time player meets it, straight from the command line into "MainGame": the
// car's opening watched, the tutorial paged through, the checkpoints in their order, the attack
// timer started at the road's end and the monsters shot once they come, the last checkpoint, the
// complete screen, the menu. A second round on the same progress skips the opening it has seen,
// and the tutorial does not come again.
TEST(FixedAutoplay, TheBotPlaysLevelOneThroughAndSkipsTheOpeningTheSecondTime) {
    testsupport::TempFolder folder("fixed");
    const Played run = Play(folder.path() / "data", {"--autoplay", "--scene", "MainGame"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.With("Scene loaded: "), (Lines{"info: Scene loaded: \"MainGame\" (build position 6)",
                                                 "info: Scene loaded: \"LevelComplete\" (build position 7)",
                                                 "info: Scene loaded: \"MainMenu\" (build position 2)"}));
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);

    EXPECT_EQ(run.Count("bot: watching the opening"), 1u);
    EXPECT_EQ(run.Count("info: Car"), 2u) << "through the ghost's marker and the girl's";
    EXPECT_EQ(run.With("bot: read page "),
              (Lines{"bot: read page 1 of the tutorial; next", "bot: read page 2 of the tutorial; next",
                     "bot: read page 3 of the tutorial; next"}));
    EXPECT_LT(run.TimeOf("CutSceneManager: the player has the controls"), run.TimeOf("tutorial opened"));
    EXPECT_EQ(run.Count("MainGameUIManager: tutorial closed"), 1u);

    EXPECT_EQ(
        run.With("info: Checkpoint: "),
        (Lines{"info: Checkpoint: \"RoadStart\"", "info: Checkpoint: \"Milestone\"", "info: Checkpoint: \"RoadEnd\"",
               "info: Checkpoint: \"OldOak\"", "info: Checkpoint: \"GardenGate\"", "info: Checkpoint: \"Hallway\"",
               "info: Checkpoint: \"BackRoom\" (final)"}));
    // The timer starts at the road's end and the pack wakes about 14 s later; none dies before.
    const double timer = run.TimeOf("GameManager: the attack timer is running");
    EXPECT_NEAR(run.TimeOf("the monsters charge") - timer, 14, 0.1);
    EXPECT_EQ(run.Count("\" wakes"), 3u);
    EXPECT_EQ(run.Count("\" is dead ("), 3u);
    EXPECT_GT(run.TimeOf("\" is dead ("), run.TimeOf("\" wakes", 2));
    EXPECT_GE(run.Count("\" in sight at "), 3u);
    EXPECT_EQ(run.Count("EnemyMovement: \"GirlGhost\" runs"), 1u);
    EXPECT_EQ(run.Count("EnemyTrigger: "), 2u);
    EXPECT_EQ(run.Count("info: LEVEL COMPLETE"), 1u);
    EXPECT_GT(run.TimeOf("Scene loaded: \"LevelComplete\"") - run.TimeOf("info: LEVEL COMPLETE"), 2);
    EXPECT_EQ(run.Count("bot: the level is done; pressing MenuButton"), 1u);
    EXPECT_NE(run.lines.back().find("run: the game quit at "), std::string::npos) << run.lines.back();
    EXPECT_EQ(Stored(folder.path() / "data", "FirstPlay"), 1) << "the tutorial was gone through";

    const Played again = Play(folder.path() / "data", {"--autoplay", "--scene", "MainGame"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.Count("bot: the opening, seen before; skipping it"), 1u);
    EXPECT_EQ(again.Count("CutSceneManager: cutscene skipped"), 1u);
    EXPECT_EQ(again.Count("tutorial opened"), 0u);
    EXPECT_EQ(again.Count("info: Checkpoint: "), 7u);
    EXPECT_EQ(again.Count("info: LEVEL COMPLETE"), 1u);
    // A run that opens "MainGame" has none of the shell's persistent objects: the complete screen's
    // rating question, due now that the first round set its clock, has no pop-up to ask in.
    EXPECT_EQ(again.With("warning: "),
              (Lines{"warning: RatingManager: no \"PopupCanvas\" with a PopUpManager; no rating question"}));
}

// From "Loading" and its bar into "MainGame"; the pause screen's replay goes back through
// "Loading"; the second pause leaves for the main menu.
TEST(FixedAutoplay, TheReplayRoundGoesThroughLoadingAndEndsAtTheMenu) {
    testsupport::TempFolder folder("fixed");
    const Played run = Play(folder.path() / "data", {"--autoplay-replay"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.With("Scene loaded: "), (Lines{"info: Scene loaded: \"Loading\" (build position 5)",
                                                 "info: Scene loaded: \"MainGame\" (build position 6)",
                                                 "info: Scene loaded: \"Loading\" (build position 5)",
                                                 "info: Scene loaded: \"MainGame\" (build position 6)",
                                                 "info: Scene loaded: \"MainMenu\" (build position 2)"}));
    // 2 s, then the background load's half second.
    for (std::size_t visit : {0, 1})
        EXPECT_NEAR(run.TimeOf("Scene loaded: \"MainGame\"", visit) - run.TimeOf("Scene loaded: \"Loading\"", visit),
                    2.5, 0.05);
    EXPECT_EQ(run.Count("bot: pausing"), 2u);
    EXPECT_EQ(run.Count("Click: \"ReplayButton\""), 1u);
    EXPECT_EQ(run.Count("Click: \"MainMenuButton\""), 1u);
    EXPECT_EQ(run.Count("MainGameUIManager: no ad manager; ShowInterstitial skipped"), 2u) << "asked at every pause";
    EXPECT_EQ(run.Count("CutSceneManager: cutscene skipped"), 2u);
    EXPECT_EQ(run.Count("warning: "), 0u);
    EXPECT_EQ(run.Faults(), 0u);
    EXPECT_NE(run.lines.back().find("in scene \"MainMenu\""), std::string::npos) << run.lines.back();
}

struct LineCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // empty: accepted
};

class FixedCommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FixedCommandLineTest, TakesTheFixedLevelsOptionsAndRefusesWhatCannotBe) {
    const app::CommandLine line = app::CommandLine::Parse(GetParam().args);
    if (std::string(GetParam().error).empty()) {
        EXPECT_EQ(line.outcome(), app::CommandLine::Outcome::Run) << line.error();
    } else {
        EXPECT_EQ(line.outcome(), app::CommandLine::Outcome::Error);
        EXPECT_EQ(line.error(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedCommandLineTest,
    ::testing::Values(
        LineCase{"SceneAndLevel", {"--scene", "MainGame", "--fixed-level=3", "--autoplay"}, ""},
        LineCase{"Replay", {"--autoplay-replay", "--fixed-level", "2"}, ""},
        LineCase{"LevelZero", {"--fixed-level", "0"}, "--fixed-level needs a level of \"MainGame\", 1 to 3, not \"0\""},
        LineCase{"LevelFour", {"--fixed-level", "4"}, "--fixed-level needs a level of \"MainGame\", 1 to 3, not \"4\""},
        LineCase{
            "LevelWord", {"--fixed-level", "two"}, "--fixed-level needs a level of \"MainGame\", 1 to 3, not \"two\""},
        LineCase{"ReplayAndAutoplay",
                 {"--autoplay", "--autoplay-replay"},
                 "--autoplay and --autoplay-replay cannot go together: they are different built-in rounds; give one"},
        LineCase{
            "AutoplayAfterReplay",
            {"--autoplay-replay", "--autoplay-defeat"},
            "--autoplay-replay and --autoplay-defeat cannot go together: they are different built-in rounds; give one"},
        LineCase{"ReplayInTheSandbox",
                 {"--sandbox", "--autoplay-replay"},
                 "--sandbox and --autoplay-replay cannot go together: the sandbox has one built-in round, --autoplay"},
        LineCase{"SceneWithoutName", {"--scene"}, "--scene needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedAutoplay, AnUnknownSceneIsRefusedBeforeAnythingRuns) {
    testsupport::TempFolder folder("fixed");
    app::RunnerOptions options;
    options.headless = true;
    options.startScene = "MainGam";
    std::ostringstream out, err;
    EXPECT_EQ(app::Runner(options, out, err).Run(), app::Runner::kExitUsage);
    EXPECT_NE(err.str().find("horror: there is no scene named \"MainGam\" (the scenes: \"Splash\", \"PreLoading\", "),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("nothing was run"), std::string::npos);
}

}  // namespace
