/*
 * Feeds short scripts to InputScript::Parse and checks the events and errors that come out. Two
 * tables cover single lines, one of lines that must give one event and one of lines that must give
 * one error, with each row run as its own case. Whole scripts then check line counting, sorting by
 * time and the trip through Format and back. No state is shared: each test parses its own text.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::InputScript;
using app::ScriptAction;
using engine::KeyCode;

// One script line and the event it must become. Rows give "", None or zero for what their action
// does not use, and those are compared too, so a value that strays into the wrong field fails the
// case.
struct GoodLine {
    const char* text;
    double time;
    ScriptAction action;
    const char* name;
    KeyCode key;
    engine::Vec2 position;
    engine::Vec2 motion = {};
};

class InputScriptGoodLine : public testing::TestWithParam<GoodLine> {};

TEST_P(InputScriptGoodLine, ReadsAsOneEvent) {
    const GoodLine& c = GetParam();
    InputScript script = InputScript::Parse(c.text);
    ASSERT_TRUE(script.ok()) << script.errors().front().message;
    // Has to be an ASSERT: front() below is undefined on an empty list, so the test must stop here
    // when no event came out.
    ASSERT_EQ(script.events().size(), 1u);
    const app::ScriptEvent& e = script.events().front();
    EXPECT_DOUBLE_EQ(e.time, c.time);
    EXPECT_EQ(e.action, c.action);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.position, c.position);
    EXPECT_EQ(e.motion, c.motion);
    EXPECT_EQ(e.line, 1);
}

// In "TapButton   # the splash" the # follows blanks and cuts the name to TapButton, while in
// "Slot#2" it belongs to the name. Times may use an exponent, so 1e1 is 10 s, and a carriage
// return at the end is not part of the key's name.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptGoodLine,
    testing::Values(
        GoodLine{"1.0 click TapButton", 1.0, ScriptAction::Click, "TapButton", KeyCode::None, {}},
        // The rest of the line is the name: inner spaces stay, outer ones go.
        GoodLine{"  2.5\tclick   Play  Button \t", 2.5, ScriptAction::Click, "Play  Button", KeyCode::None, {}},
        GoodLine{"3 click TapButton   # the splash", 3, ScriptAction::Click, "TapButton", KeyCode::None, {}},
        GoodLine{"3 click Slot#2", 3, ScriptAction::Click, "Slot#2", KeyCode::None, {}},
        GoodLine{"0 keydown Escape", 0, ScriptAction::KeyDown, "", KeyCode::Escape, {}},
        GoodLine{"4 keyup LeftControl\r", 4, ScriptAction::KeyUp, "", KeyCode::LeftControl, {}},
        GoodLine{"1e1 key X", 10, ScriptAction::Key, "", KeyCode::X, {}},
        GoodLine{"6 mouse 960 540.5", 6, ScriptAction::Mouse, "", KeyCode::None, {960, 540.5f}},
        GoodLine{"7 mouse -10 0", 7, ScriptAction::Mouse, "", KeyCode::None, {-10, 0}},
        // Mouse look: counts, x right, y up; the pointer stays where it is.
        GoodLine{"7.5 look 12 -7", 7.5, ScriptAction::Look, "", KeyCode::None, {}, {12, -7}},
        GoodLine{"7.5 look -0.5 1e3", 7.5, ScriptAction::Look, "", KeyCode::None, {}, {-0.5f, 1000}},
        GoodLine{"8 quit", 8, ScriptAction::Quit, "", KeyCode::None, {}},
        GoodLine{"9 background", 9, ScriptAction::Background, "", KeyCode::None, {}},
        GoodLine{"9.5 foreground", 9.5, ScriptAction::Foreground, "", KeyCode::None, {}},
        GoodLine{"10 adclick banner", 10, ScriptAction::AdClick, "banner", KeyCode::None, {}},
        GoodLine{"10 adclick fullscreen", 10, ScriptAction::AdClick, "fullscreen", KeyCode::None, {}},
        GoodLine{"11 adclose", 11, ScriptAction::AdClose, "", KeyCode::None, {}}));

struct BadLine {
    const char* text;  // written as line 3, after a comment and a sound line
    const char* expected;
};

class InputScriptBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLine, IsReportedWithItsLineNumber) {
    const BadLine& c = GetParam();
    InputScript script = InputScript::Parse(std::string("# opening\n1 click TapButton\n") + c.text + "\n");
    ASSERT_EQ(script.errors().size(), 1u);
    EXPECT_EQ(script.errors().front().line, 3);
    EXPECT_NE(script.errors().front().message.find(c.expected), std::string::npos) << script.errors().front().message;
    EXPECT_FALSE(script.ok());
}

// -1 is a number and gets a message of its own, while nan and inf are refused as times. 1e39 fits
// a double but not a float, whose largest value is about 3.4e38. Action names are case-sensitive,
// and "click # no name" has no name left once its comment is gone.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptBadLine,
    testing::Values(BadLine{"soon click A", "must start with a time"},
                    BadLine{"1.5s click A", "must start with a time"}, BadLine{"nan quit", "must start with a time"},
                    BadLine{"inf quit", "must start with a time"}, BadLine{"-1 click A", "before the start"},
                    BadLine{"2", "an action must follow"}, BadLine{"2 jump", "unknown action \"jump\""},
                    BadLine{"2 Click A", "unknown action \"Click\""}, BadLine{"2 click", "needs the name"},
                    BadLine{"2 click # no name, only a comment", "needs the name"},
                    BadLine{"2 key", "needs a key name"}, BadLine{"2 keydown Q", "unknown key \"Q\""},
                    BadLine{"2 keyup X R", "unexpected \"R\""}, BadLine{"2 mouse 5", "two numbers"},
                    BadLine{"2 mouse left top", "two numbers"}, BadLine{"2 mouse 1 2 3", "unexpected \"3\""},
                    BadLine{"2 look 5", "DX and DY"}, BadLine{"2 look 1 2 3", "unexpected \"3\""},
                    BadLine{"2 look 0 1e39", "DX and DY"}, BadLine{"2 quit now", "takes nothing"},
                    BadLine{"2 background 5", "takes nothing"}, BadLine{"2 adclick", "banner or fullscreen"},
                    BadLine{"2 adclick mrec", "banner or fullscreen"},
                    BadLine{"2 adclick banner twice", "unexpected \"twice\""},
                    // Out of every integer or float range: refused before any conversion.
                    BadLine{"0 touch down 11111111111111111111 0 0", "finger must be a whole number"},
                    BadLine{"0 pointerdown LookArea -99999999999999999999 0 0", "finger must be a whole number"},
                    BadLine{"0 touch down 1.5 0 0", "finger must be a whole number"},
                    BadLine{"0 touch move 0 1e39 0", "position must be two numbers"},
                    BadLine{"2 mouse 0 -1e300", "two numbers"}, BadLine{"2 axis Vertical 1e40", "axis value"}));

TEST(InputScript, ReportsEveryBadLineAndCountsSkippedLines) {
    InputScript script = InputScript::Parse("bad\n\n   \n# note\n4 quit\r\n5 fly\n");
    ASSERT_EQ(script.errors().size(), 2u);
    EXPECT_EQ(script.errors()[0].line, 1);
    EXPECT_EQ(script.errors()[1].line, 6);
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(script.events()[0].line, 5);
}

TEST(InputScript, SortsByTimeKeepingTheWrittenOrderOfTies) {
    InputScript script = InputScript::Parse("3 click C\n1 click B\n3 click D\n0.5 click A\n1 click TapButton\n");
    InputScript autoplay = InputScript::Parse("1.0 click TapButton\n");
    ASSERT_TRUE(autoplay.ok());
    // Sorted, the script is A at 0.5, B and TapButton at 1, C and D at 3. The tap already in
    // autoplay is also at 1.0 and was there first, so it stays ahead of the appended B.
    autoplay.Append(script);
    std::vector<std::string> order;
    for (const auto& e : autoplay.events()) order.push_back(e.name);
    // The built-in tap comes first at 1.0 s; the appended lines follow in the order written.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "TapButton", "B", "TapButton", "C", "D"}));
    // Index 3 is the appended tap, which keeps the line number from its own script, the fifth.
    EXPECT_EQ(autoplay.events()[3].line, 5);
    EXPECT_DOUBLE_EQ(autoplay.events()[1].time, 1.0);
}

}  // namespace

namespace {

// A recording is written with Format and read back with Parse: every action, names with spaces,
// positions and values of full float precision, and a time that is a sum of frame steps must
// come back exactly.
TEST(InputScriptFormat, EveryLineItWritesParsesBackToTheSameEvent) {
    double frameTime = 0;
    // 1001 steps of 1/60 s come to about 16.683 s. 1/60 has no exact binary form, so the sum
    // carries rounding error in its last digits, and a time written with too few digits would read
    // back as another double.
    for (int i = 0; i < 1001; ++i) frameTime += 1.0 / 60;
    const std::string text =
        "1 click Play Button\n2 keydown LeftShift\n2 keyup LeftShift\n3 key X\n"
        "4 mouse 960.123456 541\n4.5 look -125 7.12345695\n5 touch down 0 1400 500\n5 touch move 0 1400.55566 "
        "35.9995003\n"
        "5 touch up 0 1400 497\n6 pointerdown Look Area -1 12.3456789 34\n"
        "6 pointerup RunButton 1 520 200\n7 axis Vertical -0.333333343\n8 background\n9 foreground\n"
        "10 adclick banner\n11 adclose\n12 quit\n";
    const app::InputScript first = app::InputScript::Parse(text);
    ASSERT_TRUE(first.ok());
    std::string written;
    // Taken by value: the shift in time must not touch `first`, which the loop below compares
    // with.
    for (app::ScriptEvent e : first.events()) {
        e.time += frameTime;
        written += app::InputScript::Format(e) + "\n";
    }
    const app::InputScript again = app::InputScript::Parse(written);
    ASSERT_TRUE(again.ok()) << written;
    ASSERT_EQ(again.events().size(), first.events().size());
    for (std::size_t i = 0; i < first.events().size(); ++i) {
        const app::ScriptEvent &a = first.events()[i], &b = again.events()[i];
        // Compared exactly: the written time came from this same addition, so any difference would
        // come from the text.
        EXPECT_EQ(b.time, a.time + frameTime) << i;
        EXPECT_EQ(app::InputScript::Describe(b), app::InputScript::Describe(a)) << i;
        // The trace rounds positions and values; the recording must not.
        EXPECT_EQ(b.position.x, a.position.x) << i;
        EXPECT_EQ(b.position.y, a.position.y) << i;
        EXPECT_EQ(b.value, a.value) << i;
        EXPECT_EQ(b.motion, a.motion) << i;
    }
}

}  // namespace
