/*
 * Checks how files of the numbered levels are read, judged by the loaded level or by the exact
 * list of problems. Two small texts serve as the base: kMinimal for the fields every level needs,
 * and kFight for enemy groups and messages. Most tests change one of them with Replace and hand
 * the result to ParseLevel, which needs no file on disk. The last tests write to a temporary
 * folder to cover missing and empty files, and a set in which one level is broken.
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

TEST(LevelFileTest, EveryShippedLevelLoadsWithoutAProblem) {
    const auto set = scenes::level::LoadLevelSet(scenes::level::DefaultContentDir());
    for (const auto& p : set.problems) ADD_FAILURE() << p.Text();
    // Stops at the first level that did not load, because the code below dereferences the first
    // one without another check.
    for (int i = 0; i < scenes::level::kLevelFiles; ++i) ASSERT_TRUE(set.levels[static_cast<std::size_t>(i)]) << i;
    const auto& first = *set.levels[0];
    EXPECT_TRUE(first.cutscene);
    EXPECT_GE(first.checkpoints.size(), 7u) << "six checkpoints from the spawn point to the final one";
    // Chain() gives the checkpoints in the order they are walked, following each "next", so its
    // last entry has to be the final one wherever it stands in the file.
    EXPECT_TRUE(first.Chain().back()->final);
    EXPECT_FALSE(first.hints.empty());
    EXPECT_FALSE(first.enemyGroups.empty());
    EXPECT_FALSE(first.creepySounds.empty());
    EXPECT_FALSE(first.batteries.empty());
    EXPECT_TRUE(first.girl);
}

// The smallest level the game accepts, to break one field at a time.
constexpr const char* kMinimal = R"({
  "format": 1, "title": "Yard", "spawn": {"position": [0, 0, 0]},
  "geometry": [{"center": [0, -0.5, 0], "size": [20, 1, 20]}],
  "checkpoints": [{"name": "A", "position": [0, 0, 5], "next": "B"}, {"name": "B", "position": [0, 0, 9], "final": true}]
})";

TEST(LevelFileTest, TheSmallestLevelLoads) {
    const LoadResult r = ParseLevel(kMinimal, "yard.json");
    EXPECT_TRUE(r.problems.empty()) << ::testing::PrintToString(Texts(r));
    ASSERT_TRUE(r.level);
    // Both checkpoints are on the chain: A is the start and names B, and B is final and names
    // nothing.
    EXPECT_EQ(r.level->Chain().size(), 2u);
}

// Separate from the kFight cases further down, because each suite breaks a base text of its own.
class BrokenLevelTest : public ::testing::TestWithParam<BrokenCase> {};

// A broken file is refused, and the message names the file and the field.
TEST_P(BrokenLevelTest, IsRefusedNamingTheFileAndTheField) { levelfiletest::ExpectRefused(kMinimal, GetParam()); }

// Some slips cause a second problem, and both are listed in the order the loader reports them.
// Renaming B to "A" repeats a name and also leaves A's "next" pointing at no checkpoint. A
// misspelt "size" is first missing and then an unknown field. The number 1e999 fails in the JSON
// parser, before any field is looked at, so that message names no field. In "NoFinal" B leads back
// to A, yet only the missing final checkpoint is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"UnknownField", "\"title\": \"Yard\"", "\"title\": \"Yard\", \"colour\": 3",
                   "colour: is not a field of this object"},
        BrokenCase{"MisspeltNestedField", "\"size\": [20, 1, 20]", "\"sise\": [20, 1, 20]",
                   "geometry[0].size: is missing", "geometry[0].sise: is not a field of this object"},
        BrokenCase{"WrongFormat", "\"format\": 1", "\"format\": 2", "format: is 2; this game reads format 1"},
        BrokenCase{"MissingSpawn", "\"spawn\": {\"position\": [0, 0, 0]},", "", "spawn: is missing"},
        BrokenCase{"ShortVector", "\"position\": [0, 0, 0]", "\"position\": [0, 0]",
                   "spawn.position: must be a list of three numbers"},
        BrokenCase{"NonFiniteNumber", "\"position\": [0, 0, 0]", "\"position\": [0, 1e999, 0]",
                   "not valid JSON: number overflow parsing '1e999'"},
        BrokenCase{"NegativeSize", "[20, 1, 20]", "[20, -1, 20]",
                   "geometry[0].size[1]: must be a size above 0 and at most 5000"},
        BrokenCase{
            "UnknownSurface", "\"size\": [20, 1, 20]", "\"size\": [20, 1, 20], \"look\": {\"surface\": \"lava\"}",
            "geometry[0].look.surface: unknown surface \"lava\" (known: plain, ground, grass, gravel, wall, wood, "
            "bark, stone, metal)"},
        BrokenCase{"ColourOutOfRange", "\"size\": [20, 1, 20]",
                   "\"size\": [20, 1, 20], \"look\": {\"color\": [2, 0, 0]}",
                   "geometry[0].look.color[0]: must be a number from 0 to 1"},
        BrokenCase{"NextNamesNothing", "\"next\": \"B\"", "\"next\": \"C\"",
                   "checkpoints[0].next: no checkpoint is named \"C\""},
        BrokenCase{"NoFinal", "\"final\": true", "\"next\": \"A\"",
                   "checkpoints: there must be exactly one checkpoint with \"final\": true, not 0"},
        BrokenCase{"EnemiesNameNothing", "\"next\": \"B\"", "\"next\": \"B\", \"enemies\": \"Pack\"",
                   "checkpoints[0].enemies: no enemy group is named \"Pack\""},
        BrokenCase{"HintNamesNothing", "\"next\": \"B\"", "\"next\": \"B\", \"hint\": \"Note\"",
                   "checkpoints[0].hint: no hint is named \"Note\""},
        BrokenCase{"TheFinalBringsSomethingUp", "\"final\": true", "\"final\": true, \"hint\": \"Note\"",
                   "checkpoints[1]: the final checkpoint completes the level and brings nothing up; move next, "
                   "enemies and hint to the checkpoint before it"},
        BrokenCase{"NameUsedTwice", "\"name\": \"B\"", "\"name\": \"A\"",
                   "checkpoints[1].name: the name \"A\" is already used at checkpoints[0]",
                   "checkpoints[0].next: no checkpoint is named \"B\""},
        BrokenCase{"GroupNobodyReleases", "\"title\": \"Yard\"",
                   "\"title\": \"Yard\", \"enemyGroups\": [{\"name\": \"Pack\", \"enemies\": [{\"name\": \"E\", "
                   "\"position\": [0, 0, 0]}]}]",
                   "enemyGroups[0]: no checkpoint releases \"Pack\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A fight and what follows it: the group's last death changes the message, and the final
// checkpoint closes the level with one of its own.
constexpr const char* kFight = R"({
  "format": 1, "title": "Yard", "spawn": {"position": [0, 0, 0]},
  "geometry": [{"center": [0, -0.5, 0], "size": [20, 1, 20]}],
  "checkpoints": [{"name": "A", "position": [0, 0, 5], "next": "B", "enemies": "Pack", "message": "SHOOT IT!"},
                  {"name": "B", "position": [0, 0, 9], "final": true, "message": "HOME AT LAST"}],
  "enemyGroups": [{"name": "Pack", "enemies": [{"name": "E", "position": [0, 0, -5]}],
                   "cleared": {"message": "IT IS DEAD. GO ON"}}]
})";

// Every variant is cut out of kFight by its exact text, line break and indentation included.
// Reindenting that text would make Replace find nothing and fail the test.
TEST(LevelFileTest, AGroupsClearedMessageAndTheFinalCheckpointsMessageLoad) {
    const LoadResult r = ParseLevel(kFight, "yard.json");
    ASSERT_TRUE(r.level) << ::testing::PrintToString(Texts(r));
    ASSERT_TRUE(r.level->enemyGroups[0].cleared);
    EXPECT_EQ(r.level->enemyGroups[0].cleared->message, "IT IS DEAD. GO ON");
    EXPECT_EQ(r.level->checkpoints[1].message, "HOME AT LAST");
    EXPECT_EQ(r.level->enemyGroups[0].enemies[0].kind, "ghoul") << "unless the file says otherwise";
    // Giving a kind explicitly must override the default that was checked on the line before.
    const LoadResult keeper =
        ParseLevel(Replace(kFight, "{\"name\": \"E\",", "{\"name\": \"E\", \"kind\": \"keeper\","), "yard.json");
    ASSERT_TRUE(keeper.level) << ::testing::PrintToString(Texts(keeper));
    EXPECT_EQ(keeper.level->enemyGroups[0].enemies[0].kind, "keeper");

    // Left out, the group's last death brings nothing; an empty text clears the message.
    const LoadResult bare = ParseLevel(
        Replace(kFight, ",\n                   \"cleared\": {\"message\": \"IT IS DEAD. GO ON\"}", ""), "yard.json");
    ASSERT_TRUE(bare.level) << ::testing::PrintToString(Texts(bare));
    EXPECT_FALSE(bare.level->enemyGroups[0].cleared);
    const LoadResult empty = ParseLevel(Replace(kFight, "\"IT IS DEAD. GO ON\"", "\"\""), "yard.json");
    ASSERT_TRUE(empty.level) << ::testing::PrintToString(Texts(empty));
    // An empty message is not the same as none: `cleared` is still there and holds an empty text,
    // while the variant before it has no `cleared` at all.
    EXPECT_EQ(empty.level->enemyGroups[0].cleared->message, "");

    // The length is counted in characters: eighty ellipses are three bytes each and fit.
    std::string dots;
    for (int i = 0; i < 80; ++i) dots += "\u2026";
    const LoadResult wide = ParseLevel(Replace(kFight, "IT IS DEAD. GO ON", dots), "yard.json");
    ASSERT_TRUE(wide.level) << ::testing::PrintToString(Texts(wide));
    EXPECT_EQ(wide.level->enemyGroups[0].cleared->message->size(), 240u);
}

// Works on kFight, since kMinimal has no enemy group and no message to break.
class BrokenMomentTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMomentTest, IsRefusedNamingTheFileAndTheField) { levelfiletest::ExpectRefused(kFight, GetParam()); }

// One character above the limit of 240, the shortest text that must be refused.
const std::string kTooLong(241, 'A');

// Where the replaced text includes its quotes, the case changes the type of the value; where it
// leaves them out, only the words change and the value stays a text. The misspelt "mesage" gives a
// single problem, so a `cleared` without a message is not itself reported as missing something.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMomentTest,
    ::testing::Values(BrokenCase{"ClearedIsNotAnObject", "{\"message\": \"IT IS DEAD. GO ON\"}",
                                 "\"IT IS DEAD. GO ON\"", "enemyGroups[0].cleared: must be an object"},
                      BrokenCase{"ClearedMessageIsNotAText", "\"IT IS DEAD. GO ON\"", "3",
                                 "enemyGroups[0].cleared.message: must be a text"},
                      BrokenCase{"ClearedMessageIsTooLong", "IT IS DEAD. GO ON", kTooLong,
                                 "enemyGroups[0].cleared.message: is 241 characters long; a message is at most 240"},
                      BrokenCase{"ClearedHasAnUnknownKey", "{\"message\"", "{\"mesage\"",
                                 "enemyGroups[0].cleared.mesage: is not a field of this object"},
                      BrokenCase{"TheFinalMessageIsTooLong", "HOME AT LAST", kTooLong,
                                 "checkpoints[1].message: is 241 characters long; a message is at most 240"},
                      BrokenCase{"TheFinalMessageIsNotAText", "\"HOME AT LAST\"", "[\"HOME\"]",
                                 "checkpoints[1].message: must be a text"},
                      BrokenCase{"AnEnemyOfNoKnownKind", "{\"name\": \"E\",", "{\"name\": \"E\", \"kind\": \"dragon\",",
                                 "enemyGroups[0].enemies[0].kind: must be \"ghoul\", \"brute\" or \"keeper\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelFileTest, ACheckpointOffTheChainAndACircleAreRefused) {
    // Adds C as a third checkpoint that also leads to B. A claims B first, so the problem falls on
    // C, at index 2, and names A as the one that was there before.
    const std::string offChain = Replace(
        kMinimal, "{\"name\": \"B\", \"position\": [0, 0, 9], \"final\": true}",
        "{\"name\": \"B\", \"position\": [0, 0, 9], \"final\": true}, {\"name\": \"C\", \"position\": [0, 0, 1], "
        "\"next\": \"B\"}");
    EXPECT_EQ(Texts(ParseLevel(offChain, "yard.json")),
              (std::vector<std::string>{"yard.json: checkpoints[2].next: \"B\" is already brought up by \"A\""}));
    // A now leads to C and C back to A, while B stays as the one final checkpoint. No checkpoint
    // is brought up twice, so it is the walk from A that finds the fault, on coming back to A. B
    // is never reached, but that is not reported separately.
    const std::string circle =
        Replace(Replace(kMinimal, "\"next\": \"B\"", "\"next\": \"C\""), "{\"name\": \"B\",",
                "{\"name\": \"C\", \"position\": [0, 0, 1], \"next\": \"A\"}, {\"name\": \"B\",");
    EXPECT_EQ(Texts(ParseLevel(circle, "yard.json")),
              (std::vector<std::string>{"yard.json: checkpoints: the chain from \"A\" runs in a circle at \"A\""}));
}

TEST(LevelFileTest, TextThatIsNotJsonIsRefusedWithWhereItBroke) {
    const auto texts = Texts(ParseLevel(Replace(kMinimal, "\"title\": \"Yard\",", "\"title\" \"Yard\","), "yard.json"));
    ASSERT_EQ(texts.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // beginning of the message and leaves the parser's further wording free.
    EXPECT_EQ(texts[0].rfind("yard.json: not valid JSON: parse error at line 2, column 29", 0), 0u) << texts[0];
}

TEST(LevelFileTest, EveryProblemIsReportedNotOnlyTheFirst) {
    // Makes two unrelated slips, one at the top of the file and one inside a checkpoint. Reading
    // has to go on after the missing title for the second to be found, and the index [1] points at
    // the y value that became a text.
    std::string text = Replace(kMinimal, "\"title\": \"Yard\", ", "");
    text = Replace(text, "[0, 0, 5]", "[0, \"up\", 5]");
    EXPECT_EQ(Texts(ParseLevel(text, "yard.json")),
              (std::vector<std::string>{"yard.json: title: is missing",
                                        "yard.json: checkpoints[0].position[1]: must be a number within ±10000"}));
}

TEST(LevelFileTest, AFileThatIsNotThereOrNotAFileIsRefused) {
    testsupport::TempFolder folder("levels");
    EXPECT_EQ(Texts(scenes::level::LoadLevelFile(folder.path() / "none.json")),
              std::vector<std::string>{(folder.path() / "none.json").string() + ": there is no such file"});
    // The folder itself exists, so it passes the check for a missing file and has to be turned
    // away for what it is.
    EXPECT_EQ(Texts(scenes::level::LoadLevelFile(folder.path())),
              std::vector<std::string>{folder.path().string() + ": is not a regular file"});
    // Writing an empty text still creates the file. It is there and it is a regular file, so it
    // gets as far as the parser, which finds no JSON in it; only the number of problems is
    // checked.
    std::ofstream(folder.path() / "empty.json") << "";
    EXPECT_EQ(scenes::level::LoadLevelFile(folder.path() / "empty.json").problems.size(), 1u);
}

TEST(LevelFileTest, ASetWithABrokenLevelKeepsTheOthers) {
    testsupport::TempFolder folder("levels");
    std::filesystem::create_directories(folder.path() / "levels");
    // The first level gets an opening cutscene, put in before "geometry" so that the commas around
    // it stay right. The other levels are written without one.
    const std::string first = Replace(kMinimal, "\"geometry\"",
                                      "\"cutscene\": {\"car\": {\"start\": [0, 0, -50], \"path\": [{\"to\": [0, 0, 0], "
                                      "\"seconds\": 5}]}}, \"geometry\"");
    std::ofstream(folder.path() / "levels" / "level1.json") << first;
    // The index counts from 0 and the file names from 1, so i == 3 writes level4.json. Its lone
    // brace is JSON that never ends, which breaks this one file and no other.
    for (int i = 1; i < scenes::level::kLevelFiles; ++i)
        std::ofstream(folder.path() / "levels" / scenes::level::LevelFileName(i)) << (i == 3 ? "{" : kMinimal);
    const auto set = scenes::level::LoadLevelSet(folder.path());
    EXPECT_TRUE(set.levels[0]);
    EXPECT_FALSE(set.levels[3]);
    // The level after the broken one must be there too, which shows that loading carries on past a
    // failure and does not stop at it.
    EXPECT_TRUE(set.levels[4]);
    // Exactly one problem also means that the other levels, the first with its cutscene and the
    // rest without, are accepted as written. The count is asserted because the next line reads the
    // first entry.
    ASSERT_EQ(set.problems.size(), 1u);
    EXPECT_NE(set.problems[0].where.find("level4.json"), std::string::npos);
}

}  // namespace
