/*
 * Checks how level files of the "fixed" kind are read, from the shipped set down to single broken
 * fields. ParseLevel is run on a small text held in memory, and the broken cases each change one
 * piece of that text and compare the full list of problems. LoadFixedLevelSet is run on the
 * shipped content and on a temporary folder, where the rules that depend on a level's number or on
 * which set is loading can be seen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenes/LevelData.h"
#include "tests/scenes/LevelFileKit.h"
#include "tests/support/TempFolder.h"

namespace {

using levelfiletest::BrokenCase;
using levelfiletest::Replace;
using levelfiletest::Texts;
using scenes::level::LoadResult;
using scenes::level::ParseLevel;

TEST(FixedLevelFileTest, EveryShippedFixedLevelLoadsWithoutAProblem) {
    const auto set = scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir());
    // Problems are reported without stopping the test, so all their texts are printed before a
    // missing level ends it below.
    for (const auto& p : set.problems) ADD_FAILURE() << p.Text();
    for (int n = 1; n <= scenes::level::kFixedLevels; ++n) {
        const auto* level = set.Level(n);
        // The checks below read through this pointer, so a level that did not load has to stop the
        // test here.
        ASSERT_NE(level, nullptr) << n;
        EXPECT_GE(level->checkpoints.size(), 5u);
        EXPECT_GE(level->tutorial.size(), 3u);
        EXPECT_FALSE(level->monsters.empty());
        EXPECT_FALSE(level->flyingScares.empty());
        // Ties both parts to the level's number: level 1 must have them and every other fixed
        // level must not.
        EXPECT_EQ(level->cutscene.has_value(), n == 1);
        EXPECT_EQ(level->reunion.has_value(), n == 1);
    }
    // Levels are numbered from 1, so 0 and 4 are the numbers just outside the range 1 to 3; both
    // answer null instead of reading past the set.
    EXPECT_EQ(set.Level(0), nullptr);
    EXPECT_EQ(set.Level(4), nullptr);
}

// The smallest fixed level the game accepts, to break one field at a time.
constexpr const char* kMinimal = R"({
  "format": 1, "kind": "fixed", "title": "Yard", "spawn": {"position": [0, 0, 0]},
  "geometry": [{"center": [0, -0.5, 0], "size": [40, 1, 40]}],
  "checkpoints": [{"name": "A", "position": [0, 0, 3]}, {"name": "B", "position": [0, 0, 6], "startsAttackTimer": true},
                  {"name": "C", "position": [0, 0, 9]}, {"name": "D", "position": [0, 0, 12]},
                  {"name": "E", "position": [0, 0, 15]}],
  "monsters": [{"name": "M", "position": [10, 0, 10]}],
  "girlGhost": {"position": [-5, 0, 5], "target": [-15, 0, 5]},
  "tutorial": [{"title": "1", "text": "one"}, {"title": "2", "text": "two"}, {"title": "3", "text": "three"}]
})";

TEST(FixedLevelFileTest, TheSmallestFixedLevelLoadsAsTheFixedKind) {
    const LoadResult r = ParseLevel(kMinimal, "yard.json");
    EXPECT_TRUE(r.problems.empty()) << ::testing::PrintToString(Texts(r));
    // A result carries its level in one of two places, by kind: a fixed file fills `fixed` and
    // leaves `level` empty.
    EXPECT_FALSE(r.level);
    ASSERT_TRUE(r.fixed);
    EXPECT_EQ(r.fixed->checkpoints.size(), 5u);
    EXPECT_TRUE(r.fixed->checkpoints[1].startsAttackTimer);
    // The text gives the monster no health, so 100 is the value the loader fills in.
    EXPECT_EQ(r.fixed->monsters[0].health, 100);
    EXPECT_EQ(r.fixed->place.title, "Yard");
}

// Needs no state of its own; the class gives the broken cases a suite name separate from the plain
// tests above.
class BrokenFixedLevelTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFixedLevelTest, IsRefusedNamingTheFileAndTheField) { levelfiletest::ExpectRefused(kMinimal, GetParam()); }

// Each case swaps the first match of its second text for the third, and the problems must match in
// number, wording and order. Taking out checkpoint D leaves four, hence "not 4". A timer on E
// breaks two rules at once: E is the last checkpoint, index 4, and B already starts the timer, so
// two are counted. The monster renamed to "A" shows that monsters and checkpoints share one set of
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFixedLevelTest,
    ::testing::Values(
        BrokenCase{"UnknownKind", "\"kind\": \"fixed\"", "\"kind\": \"arena\"",
                   "kind: must be \"fixed\" (or left out, for a level of \"MainGame 1\"), not \"arena\""},
        BrokenCase{"AFieldOfTheOtherKind", "\"title\": \"Yard\"", "\"title\": \"Yard\", \"hints\": []",
                   "hints: is not a field of this object"},
        BrokenCase{"NoHealthBarHere", "\"title\": \"Yard\"", "\"title\": \"Yard\", \"player\": {\"health\": 50}",
                   "player.health: is not a field of this object"},
        BrokenCase{"TooFewCheckpoints", "{\"name\": \"D\", \"position\": [0, 0, 12]},", "",
                   "checkpoints: a fixed level walks at least 5 checkpoints, not 4"},
        BrokenCase{"TwoTimers", "{\"name\": \"C\", \"position\": [0, 0, 9]}",
                   "{\"name\": \"C\", \"position\": [0, 0, 9], \"startsAttackTimer\": true}",
                   "checkpoints: the attack timer runs once; 2 checkpoints start it (give startsAttackTimer to one)"},
        BrokenCase{"TimerOnTheLast", "{\"name\": \"E\", \"position\": [0, 0, 15]}",
                   "{\"name\": \"E\", \"position\": [0, 0, 15], \"startsAttackTimer\": true}",
                   "checkpoints[4].startsAttackTimer: the last checkpoint completes the level; start the timer earlier",
                   "checkpoints: the attack timer runs once; 2 checkpoints start it (give startsAttackTimer to one)"},
        BrokenCase{"ShortTutorial", ", {\"title\": \"3\", \"text\": \"three\"}", "",
                   "tutorial: the tutorial has at least 3 pages, not 2"},
        BrokenCase{"NoGirlGhost", "\"girlGhost\": {\"position\": [-5, 0, 5], \"target\": [-15, 0, 5]},", "",
                   "girlGhost: is missing"},
        BrokenCase{"MonsterClipTooShort", "\"position\": [10, 0, 10]", "\"position\": [10, 0, 10], \"hitSeconds\": 0",
                   "monsters[0].hitSeconds: must be a number from 0.05 to 10"},
        BrokenCase{"AMonsterOfNoKnownKind", "{\"name\": \"M\",", "{\"name\": \"M\", \"kind\": \"girl\",",
                   "monsters[0].kind: must be \"ghoul\", \"brute\" or \"keeper\""},
        BrokenCase{"NameUsedTwice", "{\"name\": \"M\"", "{\"name\": \"A\"",
                   "monsters[0].name: the name \"A\" is already used at checkpoints[0]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 1 opens with the car and ends with the reunion, the others have neither; and each set
// takes only its own kind of file.
TEST(FixedLevelFileTest, TheSetsTakeTheirOwnKindAndLevelOneItsOpeningAndEnding) {
    testsupport::TempFolder folder("levels");
    // The loader is given the root folder and looks in its "levels" folder, so that has to exist
    // before the files are written.
    std::filesystem::create_directories(folder.path() / "levels");
    const std::string first = Replace(kMinimal, "\"tutorial\"",
                                      "\"cutscene\": {\"car\": {\"start\": [0, 0, -50], \"path\": [{\"to\": [0, 0, 0], "
                                      "\"seconds\": 5}]}}, \"reunion\": {\"wife\": [1, 0, 15], \"girl\": [2, 0, 15]}, "
                                      "\"tutorial\"");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a set is loaded. The same text goes in as levels 1 and 2, which leaves the
    // number as the only difference between them.
    std::ofstream(folder.path() / "levels" / "fixed1.json") << first;
    std::ofstream(folder.path() / "levels" / "fixed2.json") << first;
    std::ofstream(folder.path() / "levels" / "fixed3.json") << kMinimal;
    std::ofstream(folder.path() / "levels" / "level1.json") << kMinimal;
    const auto set = scenes::level::LoadFixedLevelSet(folder.path());
    EXPECT_NE(set.Level(1), nullptr);
    EXPECT_EQ(set.Level(2), nullptr);
    EXPECT_NE(set.Level(3), nullptr);
    // Level 2 breaks two rules, the cutscene and the reunion, and both are reported. The count
    // must hold before the two entries are read by index.
    ASSERT_EQ(set.problems.size(), 2u);
    EXPECT_EQ(set.problems[0].Text(),
              (folder.path() / "levels" / "fixed2.json").string() + ": cutscene: only level 1 has an opening cutscene");
    EXPECT_EQ(set.problems[1].Text(),
              (folder.path() / "levels" / "fixed2.json").string() + ": reunion: only level 1 ends with the reunion");

    const auto levels = scenes::level::LoadLevelSet(folder.path());
    EXPECT_FALSE(levels.levels[0]);
    // Of the files this set reads, the folder holds only level1.json, so its message is looked for
    // among the problems instead of comparing the whole list.
    bool named = false;
    for (const auto& p : levels.problems)
        named |= p.Text() == (folder.path() / "levels" / "level1.json").string() +
                                 ": kind: is a fixed level of \"MainGame\", not a level of \"MainGame 1\"";
    EXPECT_TRUE(named);
}

}  // namespace
