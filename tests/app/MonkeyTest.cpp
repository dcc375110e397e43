// Seeded random play (--monkey) in every scene of the game and in the player sandbox. Under the
// sanitizer build this is where a press nobody scripted finds undefined behaviour.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kCalendar = 1700000000;
// Per seed: long enough for a few screens to be pressed through, short enough for CI.
constexpr double kSeconds = 30;
constexpr std::uint64_t kSeeds[] = {1, 2, 3};

struct MonkeyRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A run in a fresh data folder; `folder` is emptied first.
MonkeyRun Play(const std::filesystem::path& folder, const std::string& scene, std::uint64_t seed, bool trace = false) {
    std::filesystem::remove_all(folder);
    app::RunnerOptions options;
    options.headless = true;
    options.seconds = kSeconds;
    options.calendar = kCalendar;
    options.dataDir = folder;
    options.monkeySeed = seed;
    options.trace = trace;
    options.sandbox = scene.empty();
    options.startScene = scene;
    std::ostringstream out, err;
    MonkeyRun run;
    run.exitCode = app::Runner(options, out, err).Run();
    run.out = out.str();
    run.err = err.str();
    return run;
}

class MonkeyInEveryScene : public testing::TestWithParam<const char*> {};

TEST_P(MonkeyInEveryScene, PlaysItsTimeThroughWithoutAFault) {
    testsupport::TempFolder folder("monkey");
    for (std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const MonkeyRun run = Play(folder.path(), GetParam(), seed);
        EXPECT_EQ(run.exitCode, app::Runner::kExitOk) << run.err;
        EXPECT_NE(run.out.find("time is up at 30.000 s"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("the monkey fed"), std::string::npos) << run.out;
    }
}

// "" is the player sandbox.
INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyInEveryScene,
                         testing::Values("Splash", "PreLoading", "MainMenu", "SelectLevel", "MainGame 1", "Loading",
                                         "MainGame", "LevelComplete", "LevelFailed", ""),
                         [](const auto& info) {
                             std::string name = *info.param ? info.param : "Sandbox";
                             std::erase(name, ' ');
                             return name;
                         });

// A failure it finds must be replayable: the same seed plays the same input to the same game.
TEST(Monkey, TheSameSeedPlaysTheSameRun) {
    testsupport::TempFolder folder("monkey");
    const MonkeyRun first = Play(folder.path(), "MainMenu", 7, true);
    const MonkeyRun second = Play(folder.path(), "MainMenu", 7, true);
    const MonkeyRun other = Play(folder.path(), "MainMenu", 8, true);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("input: click"), std::string::npos);
    // Compared whole, printed not at all: a trace is thousands of lines.
    EXPECT_TRUE(first.out == second.out);
    EXPECT_FALSE(other.out == first.out);
}

TEST(Monkey, AnUnknownStartingSceneIsRefusedBeforeAnyFrame) {
    testsupport::TempFolder folder("monkey");
    const MonkeyRun run = Play(folder.path(), "Attic", 1);
    EXPECT_EQ(run.exitCode, app::Runner::kExitUsage);
    EXPECT_NE(run.err.find("there is no scene named \"Attic\" (the scenes: \"Splash\", \"PreLoading\""),
              std::string::npos)
        << run.err;
}

}  // namespace
