#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::CommandLine;
using Args = std::vector<std::string>;

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    CommandLine line =
        CommandLine::Parse({"--headless", "--seconds", "12.5", "--data-dir=/tmp/h d", "--seed", "18446744073709551615",
                            "--calendar=1700000000", "--trace", "--script", "in.txt", "--autoplay", "--services",
                            "s.json", "--set", "ads.fill_rate=0.5", "--set=consent.region=eea"});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run) << line.error();
    const app::RunnerOptions& o = line.options();
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(o.seconds, 12.5);
    EXPECT_EQ(o.dataDir, "/tmp/h d");
    EXPECT_TRUE(line.dataDirGiven());
    EXPECT_EQ(o.seed, 18446744073709551615u);
    ASSERT_TRUE(o.calendar.has_value());
    EXPECT_DOUBLE_EQ(*o.calendar, 1700000000);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.scriptPath, "in.txt");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.servicesPath, "s.json");
    EXPECT_EQ(o.serviceSettings, (Args{"ads.fill_rate=0.5", "consent.region=eea"}));
}

TEST(CommandLine, DefaultsLeaveTheWallClockAndDataFolderToTheCaller) {
    CommandLine line = CommandLine::Parse({});
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Run);
    EXPECT_FALSE(line.options().headless);
    EXPECT_DOUBLE_EQ(line.options().seconds, 60);
    EXPECT_FALSE(line.options().calendar.has_value());
    EXPECT_FALSE(line.dataDirGiven());
}

TEST(CommandLine, ReadsInOrderAndStopsAtHelp) {
    EXPECT_EQ(CommandLine::Parse({"--seconds", "nan", "--help"}).outcome(), CommandLine::Outcome::Error);
    EXPECT_EQ(CommandLine::Parse({"--trace", "--help", "--bogus"}).outcome(), CommandLine::Outcome::Help);
}

struct BadArgs {
    Args args;
    const char* expected;
};

class CommandLineRefuses : public testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRefuses, WithAMessage) {
    CommandLine line = CommandLine::Parse(GetParam().args);
    ASSERT_EQ(line.outcome(), CommandLine::Outcome::Error);
    EXPECT_NE(line.error().find(GetParam().expected), std::string::npos) << line.error();
}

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
        BadArgs{{"--trace=yes"}, "--trace takes no value"}, BadArgs{{"--set", "fill_rate=1"}, "SECTION.KEY=VALUE"},
        BadArgs{{"--set", "ads.fill_rate"}, "SECTION.KEY=VALUE"}, BadArgs{{"--set", ".x=1"}, "SECTION.KEY=VALUE"}));

struct DataDirCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

class CommandLineDataDir : public testing::TestWithParam<DataDirCase> {};

TEST_P(CommandLineDataDir, FollowsTheXdgRules) {
    EXPECT_EQ(CommandLine::DefaultDataDir(GetParam().xdg, GetParam().home).string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineDataDir,
                         testing::Values(DataDirCase{"/x/data", "/home/p", "/x/data/horror"},
                                         DataDirCase{nullptr, "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{"", "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{"relative/data", "/home/p", "/home/p/.local/share/horror"},
                                         DataDirCase{nullptr, nullptr, ""}, DataDirCase{nullptr, "", ""}));

}  // namespace
