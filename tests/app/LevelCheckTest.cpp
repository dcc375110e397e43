#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LevelCheck.h"
#include "scenes/LevelData.h"
#include "tests/app/LevelCheckKit.h"
#include "tests/scenes/LevelFileKit.h"
#include "tests/support/TempFolder.h"

namespace {

// A walled yard; the second checkpoint, the final one, goes where the case puts it.
std::string Yard(const std::string& second, const std::string& extra = "") {
    return R"({"format": 1, "title": "Yard", "spawn": {"position": [0, 0, -6]},
  "geometry": [
    {"center": [0, -0.5, 0], "size": [20, 1, 20]},
    {"center": [0, 1.5, 10.5], "size": [22, 3, 1]}, {"center": [0, 1.5, -10.5], "size": [22, 3, 1]},
    {"center": [10.5, 1.5, 0], "size": [1, 3, 20]}, {"center": [-10.5, 1.5, 0], "size": [1, 3, 20]},
    {"name": "Closet", "center": [6, 1.5, 6], "size": [4, 3, 0.3]}, {"center": [6, 1.5, 8.9], "size": [4, 3, 0.3]},
    {"center": [4, 1.5, 7.45], "size": [0.3, 3, 3.2]}, {"center": [8, 1.5, 7.45], "size": [0.3, 3, 3.2]}
  ],
  "checkpoints": [{"name": "A", "position": [0, 0, 0], "next": "B")" +
           extra + R"(}, {"name": "B", "position": )" + second + R"(, "final": true, "message": "HOME"}])" +
           (extra.empty()
                ? ""
                : R"(, "enemyGroups": [{"name": "Pack", "enemies": [{"name": "E", "position": [2, 0, 2]}]}])") +
           "}";
}

using levelchecktest::Check;
using levelchecktest::Checked;

// Every level the game ships is walkable, and no message of it is left standing: each fight is
// followed by its group's message, each level closes with one.
TEST(LevelCheckTest, EveryShippedLevelIsFineWithoutAStaleMessage) {
    for (int i = 0; i < scenes::level::kLevelFiles; ++i) {
        const Checked c = Check(scenes::level::DefaultContentDir() / "levels" / scenes::level::LevelFileName(i));
        EXPECT_EQ(c.code, 0) << c.err;
        EXPECT_EQ(c.out.find("message"), std::string::npos) << c.out;
    }
}

TEST(LevelCheckTest, AWalkableLevelIsFineAndSummed) {
    const Checked c = Check(Yard("[0, 0, 6]"));
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.err, "");
    // 12 m straight, snapped to the grid's cell centres at both ends.
    EXPECT_EQ(c.out, "yard.json: ok: \"Yard\", 2 checkpoints, a walk of about 13 m, 0 enemies in 0 groups\n");
}

TEST(LevelCheckTest, ACheckpointNoWalkReachesIsAProblem) {
    const Checked c = Check(Yard("[6, 0, 7.45]"));
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err,
              "horror: yard.json: checkpoints[1] \"B\": no walk from \"A\" reaches it\n"
              "horror: yard.json: 1 problem\n");
}

TEST(LevelCheckTest, AnEnemyReleasedTooCloseIsANoteNotAProblem) {
    const Checked c = Check(Yard("[0, 0, 6]", ", \"enemies\": \"Pack\""));
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_NE(c.out.find("yard.json: note: enemy \"E\" starts 3 m from \"A\""), std::string::npos) << c.out;
}

// A fight's message that nothing follows stays up after the fight, and a final checkpoint without
// a message leaves the last objective up over the fade: notes, for the level's writer.
TEST(LevelCheckTest, MessagesThatWouldGoStaleAreNoted) {
    std::string yard = Yard("[0, 0, 6]", ", \"enemies\": \"Pack\", \"message\": \"SHOOT IT!\"");
    Checked c = Check(yard);
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_NE(c.out.find("yard.json: note: enemyGroups[0] \"Pack\" has no \"cleared\" message: \"SHOOT IT!\" stays up "
                         "after its last death\n"),
              std::string::npos)
        << c.out;

    yard.replace(yard.find("\"enemies\": [{"), 0, "\"cleared\": {\"message\": \"IT IS DEAD\"}, ");
    c = Check(yard);
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out.find("has no"), std::string::npos) << c.out;

    const std::string closing = ", \"message\": \"HOME\"";
    yard.erase(yard.find(closing), closing.size());
    c = Check(yard);
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_NE(c.out.find("yard.json: note: checkpoints[1] \"B\" is the final checkpoint and has no message: the last "
                         "objective stays up while the level fades out\n"),
              std::string::npos)
        << c.out;
}

// The bounds: ground the player can walk to from the spawn must not run out to the edge of the
// level, where he would walk off the world; ground past a wall he cannot reach is no problem.
TEST(LevelCheckTest, GroundThatRunsOutOfTheLevelIsAProblem) {
    auto yard = [](const std::string& east) {
        return R"({"format": 1, "title": "Yard", "spawn": {"position": [0, 0, -6]},
  "geometry": [
    {"center": [0, -0.5, 0], "size": [30, 1, 20]},
    {"center": [0, 1.5, 10.5], "size": [32, 3, 1]}, {"center": [0, 1.5, -10.5], "size": [32, 3, 1]},
    {"center": [-10.5, 1.5, 0], "size": [1, 3, 20]})" +
               east + R"(],
  "checkpoints": [{"name": "A", "position": [0, 0, 0], "final": true}]})";
    };
    const Checked closed = Check(yard(R"(, {"center": [10.5, 1.5, 0], "size": [1, 3, 20]})"));
    EXPECT_EQ(closed.code, 0) << closed.err;
    const Checked open = Check(yard(""));
    EXPECT_EQ(open.code, 1);
    EXPECT_NE(open.err.find("horror: yard.json: geometry: the ground the player walks reaches the level's edge at ("),
              std::string::npos)
        << open.err;
    EXPECT_NE(open.err.find("close it with a wall"), std::string::npos) << open.err;
}

// A hint card's title or text, or a message, that its element cannot hold even at the readable
// size is a problem named by its field; the texts that fit are not named. The fixture's hint text
// is as long as a level file lets a text be.
TEST(LevelCheckTest, TextsTooLongForTheirBoxesAreProblemsByField) {
    const Checked c = Check(std::filesystem::path(HORROR_SOURCE_DIR) / "tests/fixtures/levels/texts-too-long.json");
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.out, "");
    const std::string at = "horror: texts-too-long.json: ";
    EXPECT_EQ(c.err, at +
                         "hints[0].title: does not fit its box (1200 x 90 on the 1920 x 1080 screen) even at the "
                         "smallest readable size, 40: only 100 of its 132 characters show; shorten it\n" +
                         at +
                         "hints[0].text: does not fit its box (1200 x 300 on the 1920 x 1080 screen) even at the "
                         "smallest readable size, 28: only 872 of its 1993 characters show; shorten it\n" +
                         at +
                         "checkpoints[0].message: does not fit its box (740 x 130 on the 1920 x 1080 screen) "
                         "even at the smallest readable size, 28: only 192 of its 198 characters show; "
                         "shorten it\n" +
                         at + "3 problems\n");
}

TEST(LevelCheckTest, AFileWithProblemsStopsBeforeTheWalk) {
    const Checked c = Check(Yard("[0, 0]"));
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err,
              "horror: yard.json: checkpoints[1].position: must be a list of three numbers\n"
              "horror: yard.json: 1 problem\n");
    EXPECT_EQ(c.out, "");
}

// The game plays a level with a dress it has no mesh for, the block plain; the check, which is for
// the designer, counts it as a problem and walks the level all the same. A dress it knows changes
// nothing of the walk.
TEST(LevelCheckTest, ADressNobodyMadeIsAProblemToTheCheckAndAKnownOneChangesNothing) {
    const std::string closet = R"({"name": "Closet", )";
    const Checked wrong =
        Check(levelfiletest::Replace(Yard("[6, 0, 7.45]"), closet, closet + R"("dress": "wardrobe", )"));
    EXPECT_EQ(wrong.code, 1);
    EXPECT_EQ(wrong.err,
              "horror: yard.json: geometry[5].dress: unknown dress \"wardrobe\" (known: gravestone, cross, tomb, "
              "tree, trunk, crown, log, hedge, fence, railing, bed, pew, bench, table, barrel, barrels, pillar, "
              "well); drawn as its plain box\n"
              "horror: yard.json: checkpoints[1] \"B\": no walk from \"A\" reaches it\n"
              "horror: yard.json: 2 problems\n");

    const Checked fenced = Check(levelfiletest::Replace(Yard("[0, 0, 6]"), closet, closet + R"("dress": "fence", )"));
    EXPECT_EQ(fenced.code, 0) << fenced.err;
    EXPECT_EQ(fenced.out, Check(Yard("[0, 0, 6]")).out);
}

}  // namespace
