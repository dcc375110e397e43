/*
 * Runs the level check over fixed levels and compares its exit code and its two output texts with
 * what is expected. One case goes through the level files of the default content folder; the
 * others build a small level with Yard, change one thing in it and hand the text to Check, whose
 * messages call it yard.json. In these cases a problem gives code 1 and a line in err, while a
 * note goes to out and leaves the code at 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/LevelCheck.h"
#include "scenes/LevelData.h"
#include "tests/app/LevelCheckKit.h"
#include "tests/support/TempFolder.h"

namespace {

// A walled fixed yard of five checkpoints; the last goes where the case puts it, the monsters are
// the case's.
std::string Yard(const std::string& last, const std::string& monsters = R"([{"name": "M", "position": [5, 0, 5]}])",
                 const std::string& secondPage = "two") {
    // The first two arguments are pasted in as raw JSON, while secondPage lands between quotes and
    // so must hold nothing that needs escaping. The order of the geometry matters, because
    // messages name entries by index: 0 is the floor, 1 to 4 the outer walls, 5 to 8 the walls of
    // a small closed cell around x 6, z 7.45.
    return R"({"format": 1, "kind": "fixed", "title": "Yard", "spawn": {"position": [0, 0, -6]},
  "geometry": [
    {"center": [0, -0.5, 0], "size": [20, 1, 20]},
    {"center": [0, 1.5, 10.5], "size": [22, 3, 1]}, {"center": [0, 1.5, -10.5], "size": [22, 3, 1]},
    {"center": [10.5, 1.5, 0], "size": [1, 3, 20]}, {"center": [-10.5, 1.5, 0], "size": [1, 3, 20]},
    {"center": [6, 1.5, 6], "size": [4, 3, 0.3]}, {"center": [6, 1.5, 8.9], "size": [4, 3, 0.3]},
    {"center": [4, 1.5, 7.45], "size": [0.3, 3, 3.2]}, {"center": [8, 1.5, 7.45], "size": [0.3, 3, 3.2]}
  ],
  "checkpoints": [{"name": "A", "position": [0, 0, -3]}, {"name": "B", "position": [0, 0, 0], "startsAttackTimer": true},
                  {"name": "C", "position": [-4, 0, 2]}, {"name": "D", "position": [-4, 0, 6]},
                  {"name": "E", "position": )" +
           last + R"(}],
  "monsters": )" +
           monsters + R"(,
  "girlGhost": {"position": [-6, 0, -6], "target": [-8, 0, -8]},
  "tutorial": [{"title": "1", "text": "one"}, {"title": "2", "text": ")" +
           secondPage + R"("}, {"title": "3", "text": "three"}]})";
}

using levelchecktest::Check;
using levelchecktest::Checked;

TEST(FixedLevelCheckTest, EveryShippedFixedLevelIsWalkable) {
    for (int n = 1; n <= scenes::level::kFixedLevels; ++n) {
        const Checked c = Check(scenes::level::DefaultContentDir() / "levels" / scenes::level::FixedLevelFileName(n));
        EXPECT_EQ(c.code, 0) << c.err;
        EXPECT_EQ(c.out.find("note:"), std::string::npos) << c.out;
        EXPECT_NE(c.out.find("(fixed)"), std::string::npos) << c.out;
    }
}

TEST(FixedLevelCheckTest, AWalkableYardIsFineAndACheckpointNoWalkReachesIsAProblem) {
    const Checked fine = Check(Yard("[4, 0, -4]"));
    EXPECT_EQ(fine.code, 0) << fine.err;
    // With position 0, rfind only asks whether the text starts this way; the length of the walk
    // that follows is left open.
    EXPECT_EQ(fine.out.rfind("yard.json: ok: \"Yard\" (fixed), 5 checkpoints, a walk of about ", 0), 0u) << fine.out;
    EXPECT_NE(fine.out.find(" m, 1 monster\n"), std::string::npos) << fine.out;

    // This point is inside the cell, whose walls stand at x 4 and 8 and at z 6 and 8.9 and overlap
    // at the corners.
    const Checked closed = Check(Yard("[6, 0, 7.45]"));
    EXPECT_EQ(closed.code, 1);
    EXPECT_EQ(closed.err,
              "horror: yard.json: checkpoints[4] \"E\": no walk from \"D\" reaches it\n"
              "horror: yard.json: 1 problem\n");
}

TEST(FixedLevelCheckTest, ADressNobodyMadeIsAProblemToTheCheck) {
    std::string yard = Yard("[4, 0, -4]");
    // This text occurs once, at geometry[5]; the next wall differs in its z, 8.9. If the wording
    // in Yard changes, find returns npos and replace throws.
    const std::string wall = R"({"center": [6, 1.5, 6], )";
    yard.replace(yard.find(wall), wall.size(), wall + R"("dress": "hedges", )");
    const Checked c = Check(yard);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err.rfind("horror: yard.json: geometry[5].dress: unknown dress \"hedges\" (known: ", 0), 0u) << c.err;
    EXPECT_NE(c.err.find("); drawn as its plain box\nhorror: yard.json: 1 problem\n"), std::string::npos) << c.err;
    EXPECT_EQ(c.out, "");
}

// A tutorial page's text too long for the page, even at the readable size, is a problem of its
// own field.
TEST(FixedLevelCheckTest, ATutorialPageTooLongForThePageIsAProblem) {
    // The sentence has 45 characters, so the loop stops after 34 copies, at 1530.
    std::string page;
    while (page.size() < 1500) page += "Hold RUN to run, FIRE to shoot, R to reload. ";
    const Checked c = Check(Yard("[4, 0, -4]", R"([{"name": "M", "position": [5, 0, 5]}])", page));
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.err.rfind("horror: yard.json: tutorial[1].text: does not fit its box (1400 x 300 on the 1920 x 1080 "
                          "screen) even at the smallest readable size, 28: only ",
                          0),
              0u)
        << c.err;
    EXPECT_NE(c.err.find("horror: yard.json: 1 problem\n"), std::string::npos) << c.err;
}

// Once the first of them is within 5 m of the player, those beyond 30 m stand: a pack spread
// wider than 25 m is worth a look.
TEST(FixedLevelCheckTest, MonstersStandingFarApartAreANote) {
    // The two are 13 m apart along both x and z: 13 * sqrt(2) is about 18.4 m, under the 25 m
    // limit.
    const Checked c = Check(Yard("[4, 0, -4]", R"([{"name": "M", "position": [5, 0, 5]},
                                                   {"name": "N", "position": [-8, 0, -8]}])"));
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.out.find("note:"), std::string::npos) << "18 m apart is a pack";
    // The widest pair sets the figure: M to N is 29 * sqrt(2), about 41 m, while N to O is about
    // 31 m and M to O 18 m.
    const Checked far = Check(Yard("[4, 0, -4]", R"([{"name": "M", "position": [9, 0, 9]},
                                                      {"name": "N", "position": [-20, 0, -20], "yaw": 45},
                                                      {"name": "O", "position": [9, 0, -9]}])"));
    EXPECT_EQ(far.code, 0);
    EXPECT_NE(far.out.find("yard.json: note: the monsters stand up to 41 m apart; more than 25 m, the charge may "
                           "leave the farthest standing"),
              std::string::npos)
        << far.out;
}

}  // namespace
