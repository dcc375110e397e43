// Every selectable level shipped in content/levels played through by the player bot, as by a
// player who chose it at level select: the proof that each one can be completed.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Runner.h"
#include "scenes/LevelData.h"
#include "tests/app/PlayedRound.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::Lines;
using apptest::Played;

Played PlayLevel(int level, std::uint64_t seed) {
    testsupport::TempFolder folder("level-round");
    app::RunnerOptions options;
    options.headless = true;
    options.trace = true;
    options.autoplay = true;
    options.startScene = "MainGame 1";
    options.level = level;
    options.seed = seed;
    options.seconds = 1500;
    options.calendar = 1700000000;
    options.dataDir = folder.path() / "data";
    std::ostringstream out, err;
    const int code = app::Runner(options, out, err).Run();
    return Played::From(code, out.str(), err.str());
}

class EveryLevel : public testing::TestWithParam<std::tuple<int, std::uint64_t>> {};

// The level's whole chain of checkpoints walked in its order up to the final one, "LEVEL
// COMPLETE", the complete screen's menu button, and the run ends at the menu; the player never
// dies and nothing goes wrong on the way.
TEST_P(EveryLevel, IsPlayedThroughByTheBot) {
    const auto [level, seed] = GetParam();
    const scenes::level::LevelSet set = scenes::level::LoadLevelSet(scenes::level::DefaultContentDir());
    ASSERT_TRUE(set.levels[static_cast<std::size_t>(level - 1)].has_value()) << "the level file has problems";
    const scenes::level::LevelData& data = *set.levels[static_cast<std::size_t>(level - 1)];

    const Played round = PlayLevel(level, seed);
    ASSERT_EQ(round.exitCode, 0) << round.err;
    EXPECT_EQ(round.err, "");

    std::vector<std::string> chain;
    for (const scenes::level::Checkpoint* c : data.Chain())
        chain.push_back("info: Checkpoint: \"" + c->name + "\"" + (c->final ? " (final)" : ""));
    EXPECT_EQ(round.With("info: Checkpoint: "), chain);
    EXPECT_EQ(round.With("info: LEVEL COMPLETE").size(), 1u);
    // The closing message is up before the fade takes the level away.
    const std::string closing = "info: Message: \"" + data.Chain().back()->message.value_or("") + "\"";
    EXPECT_EQ(round.Count(closing), 1u) << closing;
    EXPECT_LT(round.TimeOf(closing), round.TimeOf("Scene loaded: \"LevelComplete\""));
    EXPECT_EQ(round.With("Player died").size(), 0u);
    EXPECT_EQ(round.With("bot: the level is done; "),
              std::vector<std::string>{"bot: the level is done; pressing MenuButton"});
    EXPECT_EQ(round.With("warning: "), std::vector<std::string>{});
    EXPECT_EQ(round.FaultLines(), Lines{});
    ASSERT_FALSE(round.lines.empty());
    EXPECT_NE(round.lines.back().find("in scene \"MainMenu\""), std::string::npos) << round.lines.back();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel,
                         testing::Combine(testing::Range(1, scenes::level::kLevelFiles + 1),
                                          testing::Values(std::uint64_t{1}, std::uint64_t{7})),
                         [](const testing::TestParamInfo<EveryLevel::ParamType>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
