/*
 * Checks how app::CommandLine::Parse turns an argument list into one of three outcomes, Run, Error
 * or Help, and what can be read from the result afterwards. Options are looked at only for lines
 * that should run, and the message from error() only for lines that should be refused. Two tables
 * of bad lines go through the same parameterised test, while tables of good lines pair their
 * arguments with the expected answer of playsItself() or drawsSeed(). The last part needs no
 * parse: it passes two environment-style values straight to DefaultDataDir and compares the folder
 * it picks. Nothing here starts a runner, so the file names in the arguments are only text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::CommandLine;
using Args = std::vector<std::string>;

// The two forms are "--name value" and "--name=value", mixed here in one line. The space in
// "/tmp/h d" shows that an argument is kept whole and not split again at blanks.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
    CommandLine line =
        CommandLine::Parse({"--headless", "--seconds", "12.5", "--data-dir=/tmp/h d", "--seed", "18446744073709551615",
                            "--calendar=1700000000", "--trace", "--script", "in.txt", "--autoplay", "--services",
                            "s.json", "--set", "ads.fill_rate=0.5", "--set=consent.region=eea", "--log", "run.log"});
    // An assert and not an expect, because the options checked below mean something only if the
    // whole line was accepted.
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    const app::RunnerOptions& o = line.options();
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_EQ(o.dataDir, "/tmp/h d");
    EXPECT_TRUE(line.dataDirGiven());
    // This is 2^64 - 1, the largest seed that fits. Reading it by way of a double would round it
    // to 2^64, so the check also holds the parser to whole-number reading. The refused cases below
    // include the next number up.
    EXPECT_EQ(o.seed, 18446744073709551615u);
    // Must stop the test when the optional is empty, since the next line dereferences it.
    ASSERT_TRUE(o.calendar.has_value());
    EXPECT_DOUBLE_EQ(*o.calendar, 1700000000);
    EXPECT_TRUE(o.trace);
    EXPECT_FALSE(o.traceDebug) << "the debug lines only with --trace=all";
    EXPECT_EQ(o.scriptPath, "in.txt");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.servicesPath, "s.json");
    // A repeated --set adds to the list, in the order given. In "--set=consent.region=eea" only
    // the first equals sign parts the option from its value; the second belongs to the setting.
    EXPECT_EQ(o.serviceSettings, (Args{"ads.fill_rate=0.5", "consent.region=eea"}));
    EXPECT_EQ(o.logPath, "run.log");
}

// No arguments at all is a valid run. The calendar stays an empty optional and dataDirGiven()
// stays false, so a caller can tell "not given" from a value that was typed, such as a calendar of
// 0.
TEST(CommandLine, DefaultsLeaveTheWallClockAndDataFolderToTheCaller) {
    CommandLine line = CommandLine::Parse({});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run);
    EXPECT_FALSE(line.options().headless);
    EXPECT_DOUBLE_EQ(line.options().seconds, 60);
    EXPECT_FALSE(line.options().calendar.has_value());
    EXPECT_FALSE(line.dataDirGiven());
}

// The value has to be attached with an equals sign. "--trace all" is among the refused cases,
// because there "all" is a stray argument.
TEST(CommandLine, TraceAllAsksForTheDebugLinesToo) {
    const CommandLine line = CommandLine::Parse({"--trace=all"});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    EXPECT_TRUE(line.options().trace);
    EXPECT_TRUE(line.options().traceDebug);
}

// Arguments are judged from left to right and the first one that settles the outcome wins. In the
// first line "nan" is refused before --help is reached; in the second --help ends the reading, so
// the unknown --bogus does no harm.
TEST(CommandLine, ReadsInOrderAndStopsAtHelp) {
    EXPECT_EQ(CommandLine::Parse({"--seconds", "nan", "--help"}).outcome(), CommandLine::Outcome::Error);
    EXPECT_EQ(CommandLine::Parse({"--trace", "--help", "--bogus"}).outcome(), CommandLine::Outcome::Help);
}

// `expected` is a piece of the message, not all of it, so a case can pin just the part that
// matters and leave the other wording free.
struct BadArgs {
    Args args;
    const char* expected;
};

// Adds no state of its own. It exists so that both tables below, told apart by their prefixes
// "Cases" and "Combinations", run through the one test body.
class CommandLineRefuses : public testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRefuses, WithAMessage) {
    CommandLine line = CommandLine::Parse(GetParam().args);
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Error);
    // The message is searched for the fragment, and printed in full when the fragment is not
    // there.
    EXPECT_NE(line.error().find(GetParam().expected), std::string::npos) << line.error();
}

// Faults in a single option. A following "--trace" is not swallowed as the value of --seconds, and
// an empty "--data-dir=" counts as no value, yet "-1" is taken as a value and then fails the
// range. Numbers must be used up to the end, so "30s" is refused, and nan and inf do not pass as
// numbers. 18446744073709551616 is 2^64, one more than a seed can hold. ".x=1" fails because the
// section before the dot is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    testing::Values(
        BadArgs{{"--window"}, "unknown option --window"}, BadArgs{{"-h"}, "unexpected argument \"-h\""},
        BadArgs{{"30"}, "unexpected argument \"30\""}, BadArgs{{"--"}, "unexpected argument"},
        BadArgs{{"--seconds"}, "--seconds needs a value"}, BadArgs{{"--seconds", "--trace"}, "--seconds needs a value"},
        BadArgs{{"--data-dir="}, "--data-dir needs a value"}, BadArgs{{"--script"}, "--script needs a value"},
        BadArgs{{"--seconds", "soon"}, "not \"soon\""}, BadArgs{{"--seconds", "30s"}, "not \"30s\""},
        BadArgs{{"--seconds", "-1"}, "0 or more"}, BadArgs{{"--seconds=nan"}, "not \"nan\""},
        BadArgs{{"--seconds", "inf"}, "not \"inf\""}, BadArgs{{"--calendar", "-5"}, "0 or more"},
        BadArgs{{"--seed", "-1"}, "--seed needs a whole number"},
        BadArgs{{"--seed", "1.5"}, "--seed needs a whole number"},
        BadArgs{{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        BadArgs{{"--trace=yes"}, "--trace takes one value, all (--trace=all), not \"yes\""},
        BadArgs{{"--trace", "all"}, "unexpected argument \"all\""}, BadArgs{{"--trace="}, "not \"\""},
        BadArgs{{"--headless=all"}, "--headless takes no value"},
        BadArgs{{"--set", "fill_rate=1"}, "SECTION.KEY=VALUE"},
        BadArgs{{"--set", "ads.fill_rate"}, "SECTION.KEY=VALUE"}, BadArgs{{"--set", ".x=1"}, "SECTION.KEY=VALUE"}));

// Every pair that makes no sense together is refused, whichever comes first; each case names the
// options in the order given.
INSTANTIATE_TEST_SUITE_P(
    Combinations, CommandLineRefuses,
    testing::Values(
        BadArgs{{"--autoplay", "--autoplay-defeat"}, "--autoplay and --autoplay-defeat cannot go together"},
        BadArgs{{"--autoplay-panels", "--autoplay-replay"}, "--autoplay-panels and --autoplay-replay cannot go"},
        BadArgs{{"--autoplay-defeat", "--autoplay-panels"}, "--autoplay-defeat and --autoplay-panels cannot go"},
        BadArgs{{"--autoplay-panels", "--sandbox"},
                "--autoplay-panels and --sandbox cannot go together: the sandbox has one built-in round, --autoplay"},
        BadArgs{{"--sandbox", "--autoplay-defeat"}, "--sandbox and --autoplay-defeat cannot go together"},
        BadArgs{{"--scene", "MainMenu", "--sandbox"},
                "--scene and --sandbox cannot go together: the sandbox is a scene"},
        BadArgs{{"--sandbox", "--fixed-level", "2"}, "--sandbox and --fixed-level cannot go together"},
        BadArgs{{"--sandbox", "--content", "c"}, "--sandbox and --content cannot go together"},
        BadArgs{{"--sandbox", "--level", "2"}, "--sandbox and --level cannot go together"},
        BadArgs{{"--level", "2"}, "--level chooses the level \"MainGame 1\" plays: give --scene \"MainGame 1\""},
        BadArgs{{"--level", "2", "--scene", "MainGame"}, "give --scene \"MainGame 1\" with it"},
        BadArgs{{"--fixed-level", "2"},
                "--fixed-level chooses the level \"MainGame\" plays: give --scene \"MainGame\" or --scene "
                "\"Loading\" with it"},
        BadArgs{{"--autoplay", "--fixed-level", "3"}, "--fixed-level chooses the level \"MainGame\" plays"},
        BadArgs{{"--scene", "MainGame 1", "--fixed-level", "2"}, "--fixed-level chooses the level \"MainGame\""},
        BadArgs{{"--scene", "MainGame 1", "--level", "0"},
                "--level needs a level of \"MainGame 1\", 1 to 6, not \"0\""},
        BadArgs{{"--scene", "MainGame 1", "--level", "7"}, "1 to 6, not \"7\""},
        BadArgs{{"--scene", "MainGame 1", "--level=two"}, "1 to 6, not \"two\""},
        BadArgs{{"--autoplay-panels", "--scene", "MainMenu"},
                "--autoplay-panels cannot start in \"MainMenu\" (it plays from \"Splash\")"},
        BadArgs{{"--scene", "SelectLevel", "--autoplay"},
                "--autoplay cannot start in \"SelectLevel\" (it plays from \"Splash\", \"MainGame 1\", \"Loading\", "
                "\"MainGame\", \"LevelComplete\", \"LevelFailed\")"},
        BadArgs{{"--autoplay-replay", "--scene", "MainGame 1"},
                "--autoplay-replay cannot start in \"MainGame 1\" (it plays from \"Loading\", \"MainGame\")"},
        BadArgs{{"--monkey", "3", "--autoplay"}, "--monkey and --autoplay cannot go together: random input on top"},
        BadArgs{{"--autoplay-replay", "--monkey", "3"}, "--autoplay-replay and --monkey cannot go together"},
        BadArgs{{"--autoplay-panels", "--monkey=3"}, "--autoplay-panels and --monkey cannot go together"},
        BadArgs{{"--monkey", "3", "--autoplay-defeat"}, "--monkey and --autoplay-defeat cannot go together"},
        BadArgs{{"--screenshot", "1", "a.png", "--headless"},
                "--screenshot and --headless cannot go together: a screenshot is taken of the window"},
        BadArgs{{"--autoplay-defeat", "--scene", "MainGame"},
                "--autoplay-defeat cannot start in \"MainGame\" (it plays from \"Splash\", \"MainGame 1\")"},
        BadArgs{{"--check-level", "l.json", "--headless"},
                "--check-level checks a file and runs nothing; not with --headless"},
        BadArgs{{"--trace", "--check-level", "l.json"},
                "--check-level checks a file and runs nothing; not with --trace"},
        BadArgs{{"--check-level", "l.json", "--content", "c"}, "not with --content"},
        BadArgs{{"--seconds", "5", "--seconds", "10"}, "--seconds is given twice; give it once"},
        BadArgs{{"--scene", "Splash", "--scene=MainMenu"}, "--scene is given twice"},
        BadArgs{{"--autoplay", "--autoplay"}, "--autoplay is given twice"},
        BadArgs{{"--frame-report", "--headless", "--sandbox"},
                "--frame-report and --headless cannot go together: the report times the window's frames"},
        BadArgs{{"--scene", "MainGame", "--frame-report", "--autoplay"},
                "--frame-report and --autoplay cannot go together: the frame report walks its own path"},
        BadArgs{{"--frame-report", "--sandbox", "--script", "s.txt"}, "--frame-report and --script cannot go"},
        BadArgs{{"--monkey", "2", "--frame-report", "--sandbox"}, "--monkey and --frame-report cannot go"},
        BadArgs{{"--frame-report"}, "--frame-report walks a level: give --scene \"MainGame 1\" with --level"},
        BadArgs{{"--frame-report", "--scene", "MainMenu"}, "--frame-report walks a level"}));

TEST(CommandLine, TakesTheCombinationsThatMeanSomethingAndKnowsWhichPlayThemselves) {
    // The flag is the expected playsItself(): true for the built-in rounds, the monkey and the
    // frame report, false for a plain script. --set and --screenshot appear twice in one line on
    // purpose: they may be repeated, unlike --seconds, --scene or --autoplay, which are refused
    // the second time.
    const std::vector<std::pair<Args, bool>> cases = {
        {{"--sandbox", "--autoplay"}, true},
        {{"--autoplay", "--script", "s.txt", "--scene", "MainGame"}, true},
        {{"--autoplay-defeat", "--scene", "MainGame 1"}, true},
        {{"--autoplay-panels", "--scene", "Splash"}, true},
        {{"--autoplay-replay", "--scene", "MainGame", "--fixed-level", "2"}, true},
        {{"--scene", "MainGame 1", "--level", "6", "--autoplay"}, true},
        {{"--autoplay-panels", "--data-dir", "d"}, true},
        {{"--monkey", "1", "--sandbox"}, true},
        {{"--monkey", "1", "--scene", "MainMenu", "--script", "s.txt", "--record", "r.txt"}, true},
        {{"--script", "s.txt", "--headless", "--trace"}, false},
        {{"--set", "ads.fill_rate=1", "--set", "web.x=1", "--screenshot", "1", "a.png", "--screenshot", "2", "b.png"},
         false},
        {{"--check-level", "l.json"}, false},
        // Its own walk, in a folder of its own: it plays itself.
        {{"--frame-report", "--scene", "MainGame 1", "--level", "5"}, true},
        {{"--frame-report", "--scene", "MainGame", "--fixed-level", "3", "--seconds", "20"}, true},
        {{"--sandbox", "--frame-report"}, true},
    };
    for (const auto& [args, playsItself] : cases) {
        const CommandLine line = CommandLine::Parse(args);
        // An expect, so one refused line does not hide the results of the cases after it. Naming a
        // case by args.front() needs a list that is not empty, which holds for this table.
        EXPECT_EQ(line.outcome(), CommandLine::Outcome::Run) << args.front() << ": " << line.error();
        EXPECT_EQ(line.playsItself(), playsItself) << args.front();
    }
}

// A person's own session in the window gets a seed of its own; every run that must repeat (headless,
// a seed given, a script to replay, a round or the monkey, pictures) keeps the one it is given.
TEST(CommandLine, OnlyAPersonsWindowSessionDrawsItsSeed) {
    // What counts is that a seed was given, not its value: "--seed 1" names the default and still
    // stops the draw. --record and --trace alone do not stop it, but --script does.
    const std::vector<std::pair<Args, bool>> cases = {
        {{}, true},
        {{"--sandbox"}, true},
        {{"--scene", "MainGame 1", "--level", "3", "--record", "r.txt", "--trace"}, true},
        {{"--headless"}, false},
        {{"--seed", "1"}, false},
        {{"--seed=99", "--record", "r.txt"}, false},
        {{"--script", "round.txt"}, false},
        {{"--autoplay"}, false},
        {{"--sandbox", "--autoplay"}, false},
        {{"--autoplay-panels"}, false},
        {{"--monkey", "3"}, false},
        {{"--screenshot", "16.5", "menu.png"}, false},
        {{"--headless", "--sandbox", "--trace"}, false},
    };
    for (const auto& [args, draws] : cases) {
        const CommandLine line = CommandLine::Parse(args);
        ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
        // The whole line is joined for the failure text, as the first case has no arguments and so
        // no front() to show.
        std::string joined;
        bool seedGiven = false;
        for (const std::string& a : args) {
            joined += a + " ";
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // accepts both "--seed" and "--seed=99". The flag, once set, survives the arguments
            // that follow.
            seedGiven = seedGiven || a.rfind("--seed", 0) == 0;
        }
        EXPECT_EQ(line.drawsSeed(), draws) << joined;
        // Lines with a seed are left out, since "--seed=99" would rightly not give 1. For the rest
        // the default must still be in place even when drawsSeed() is true.
        if (!seedGiven) {
            EXPECT_EQ(line.options().seed, 1u) << "the parse leaves the draw to its caller: " << joined;
        }
    }
}

// The two inputs are pointers so that a variable that is not set (nullptr) and one that is set but
// empty ("") can be tried separately.
struct DataDirCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

class CommandLineDataDir : public testing::TestWithParam<DataDirCase> {};

TEST_P(CommandLineDataDir, FollowsTheXdgRules) {
    EXPECT_EQ(CommandLine::DefaultDataDir(GetParam().xdg, GetParam().home).string(), GetParam().expected);
}

// Only an absolute first value is used, with "/horror" added. Unset, empty and relative values all
// fall back to ".local/share/horror" under the home folder. With no usable home either, the result
// is an empty path and not a folder relative to wherever the program was started, so a caller has
// to be ready for an empty path.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineDataDir,
                         testing::Values(DataDirCase{"/x/data", "/home/p", "/x/data/horror"},
                                         DataDirCase{nullptr, "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{"", "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{"relative/data", "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{nullptr, nullptr, ""}, DataDirCase{nullptr, "", ""}));

}  // namespace
