/*
 * Checks input scripts at two levels: single lines through the parser, and whole scripts played by
 * the headless runner against the player sandbox. ScriptFile puts the text into a temporary file,
 * and SandboxRun plays it to the end inside its constructor. The tests then read the exit code,
 * the log text and the world as the run left it, which stays alive as long as the SandboxRun does.
 * Distances are measured from the spawn point.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/InputScript.h"
#include "app/Runner.h"
#include "platform/EnemyAgent.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using app::InputScript;
using app::ScriptAction;

TEST(PlayerScriptLines, TouchesPointersAndAxesParseAndDescribeThemselves) {
    // A name may contain spaces: in the Run Button line the last three values are the finger and
    // the position, and the words before them form the name.
    InputScript script = InputScript::Parse(
        "1 touch down 0 1400 500\n"
        "1 pointerdown LookArea 0 1400 500\n"
        "1.5 touch move 0 1410 550   # a look drag\n"
        "2 touch up 0 1410 550\n"
        "2 pointerup Run Button 2 520 200\n"
        "2 pointerdown LookArea -1 10 10\n"
        "3 axis Vertical 0.8\n"
        "3 axis Horizontal -4\n");
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(script.ok()) << script.errors().front().message;
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].action, ScriptAction::Touch);
    EXPECT_EQ(e[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(e[2].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(e[3].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(e[1].action, ScriptAction::PointerDown);
    EXPECT_EQ(e[1].name, "LookArea");
    EXPECT_EQ(e[4].name, "Run Button");
    EXPECT_EQ(e[4].finger, 2);
    // A pointer line takes finger -1, while a touch line refuses it, as the bad lines below show.
    EXPECT_EQ(e[5].finger, -1);
    EXPECT_EQ(e[6].action, ScriptAction::Axis);
    EXPECT_FLOAT_EQ(e[6].value, 0.8f);
    // The trailing # comment is not part of the event, so it does not come back in the
    // description.
    EXPECT_EQ(InputScript::Describe(e[2]), "touch move 0 1410 550");
    EXPECT_EQ(InputScript::Describe(e[4]), "pointerup \"Run Button\" 2 520 200");
    EXPECT_EQ(InputScript::Describe(e[6]), "axis Vertical 0.8");
}

struct BadLine {
    const char* line;
    const char* expected;
};

class PlayerScriptBadLines : public testing::TestWithParam<BadLine> {};

TEST_P(PlayerScriptBadLines, AreRefusedWithAReason) {
    InputScript script = InputScript::Parse(GetParam().line);
    // One bad line gives exactly one error, even where more than one thing could be said about it.
    ASSERT_EQ(script.errors().size(), 1u) << GetParam().line;
    EXPECT_NE(script.errors().front().message.find(GetParam().expected), std::string::npos)
        << script.errors().front().message;
}

// In "pointerdown 0 1 1" the three numbers are used up as finger and position, leaving no element
// name. The nan case matters because common number parsers accept that word. An unknown action is
// answered with the known ones, hence "pointerdown" for "swipe".
INSTANTIATE_TEST_SUITE_P(
    Lines, PlayerScriptBadLines,
    testing::Values(BadLine{"1 touch press 0 1 1", "down, move or up"}, BadLine{"1 touch down 0 1", "needs a finger"},
                    BadLine{"1 touch down -1 1 1", "0 or more"}, BadLine{"1 touch down 1.5 1 1", "whole number"},
                    BadLine{"1 touch down 0 1 1 9", "unexpected"}, BadLine{"1 pointerdown 0 1 1", "needs an element"},
                    BadLine{"1 pointerup Look x 1 1", "whole number"},
                    BadLine{"1 pointerdown A 0 1 nan", "two numbers"},
                    BadLine{"1 axis Vertical", "needs a name and a value"},
                    BadLine{"1 axis Vertical fast", "must be a number"}, BadLine{"1 swipe", "pointerdown"}));

class ScriptFile {
public:
    explicit ScriptFile(const std::string& text) {
        // The process id and test name keep parallel test processes apart. Two ScriptFiles in one
        // test would share a path, so only one may be alive at a time.
        path_ = std::filesystem::temp_directory_path() /
                ("horror-player-script-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the runner opens the file.
        std::ofstream(path_) << text;
    }
    ~ScriptFile() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A script played in the sandbox by the headless runner, to its quit or `seconds`.
struct SandboxRun {
    ScriptFile script;
    std::ostringstream out, err;
    // Declared after the file and the streams it is given, so it is destroyed before them.
    std::unique_ptr<app::Runner> runner;
    int code = -1;

    explicit SandboxRun(const std::string& text, double seconds = 20) : script(text) {
        app::RunnerOptions options;
        options.headless = true;
        options.seconds = seconds;
        options.calendar = 1700000000;
        options.trace = true;
        options.scriptPath = script.path();
        options.registerScenes = scenes::RegisterPlayerSandbox;
        runner = std::make_unique<app::Runner>(options, out, err);
        // Blocks until the script quits or the seconds run out, so a constructed SandboxRun is
        // already over.
        code = runner->Run();
    }
    engine::Engine& engine() const { return *runner->engine(); }
    const engine::GameObject* Body() const { return engine().FindWithTag("Player"); }
};

// The whole player through the headless runner: a script walks forward, looks, shoots the ghost
// ahead, reloads with the on-screen button and quits.
TEST(PlayerSandboxRun, AScriptWalksShootsAndReloads) {
    const SandboxRun run(
        "1     axis Vertical 1\n"
        "3     axis Vertical 0\n"
        "3.5   touch down 0 1400 500\n"
        "3.5   pointerdown LookArea 0 1400 500\n"
        "3.6   touch move 0 1400 497\n"
        "3.7   pointerup LookArea 0 1400 497\n"
        "3.7   touch up 0 1400 497\n"
        "4     key X\n"
        "5     click ReloadButton\n"
        "11    quit\n");
    ASSERT_EQ(run.code, app::Runner::kExitOk) << run.err.str();
    engine::Engine& e = run.engine();
    const std::ostringstream& out = run.out;

    const engine::GameObject* body = e.FindWithTag("Player");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->transform.position().z - scenes::sandbox::kSpawn.z, 6, 0.1);  // 2 s at 3 per second
    // The finger goes 3 pixels down, and at 2 degrees a pixel the pitch target moves by 6.
    EXPECT_NEAR(body->GetComponent<Quillbrook::PlayerController>()->rotationX, 6, 1e-4);
    auto* target = e.Find(scenes::sandbox::kTargetName)->GetComponent<platform::EnemyAgent>();
    EXPECT_EQ(target->hitCount(), 1);
    // The one round fired at 4 s is replaced from the reserve, so the magazine is at 10 again and
    // the reserve is one lower.
    EXPECT_EQ(e.Find(scenes::rig::kAmmoLabelName)->GetComponent<engine::Text>()->text, "10 / 19");
    EXPECT_FALSE(e.Find(scenes::rig::kGunName)->GetComponent<FPSGun>()->isReloading);
    EXPECT_NE(out.str().find("input: pointerdown \"LookArea\" 0 1400 500"), std::string::npos);
    EXPECT_NE(out.str().find("Click: \"ReloadButton\""), std::string::npos);
    // Shows that the script's own quit ended the run, not the 20 second limit.
    EXPECT_NE(out.str().find("the game quit"), std::string::npos);
}

// The walking keys in a script walk as they do in the window: W forward at the walking speed
// until its keyup, S back; a look line turns the body by the mouse's counts.
TEST(PlayerSandboxRun, TheWalkKeysWalkAndStopAndALookLineTurns) {
    // The turn comes after both walks; turning earlier would bend the path away from z and spoil
    // the distances.
    const SandboxRun run(
        "1     keydown W\n"
        "3     keyup W\n"
        "3.5   keydown S\n"
        "4     keyup S\n"
        "5     look 2500 -250\n"
        "8     quit\n");
    ASSERT_EQ(run.code, app::Runner::kExitOk) << run.err.str();
    const std::ostringstream& out = run.out;
    const engine::GameObject* body = run.Body();
    ASSERT_NE(body, nullptr);
    // 2 s forward and 0.5 s back at 3 per second; still since 4 s, or it would be far off.
    EXPECT_NEAR(body->transform.position().z - scenes::sandbox::kSpawn.z, 6 - 1.5, 0.1);
    EXPECT_NEAR(body->transform.position().x - scenes::sandbox::kSpawn.x, 0, 1e-3);
    // 2500 counts at 0.036 degrees: a quarter turn; 250 counts up: 9 degrees up.
    const engine::Vec3 forward = body->transform.forward();
    // A quarter turn puts the forward direction on the x axis; the absolute value accepts either
    // way round.
    EXPECT_NEAR(std::abs(forward.x), 1, 1e-4) << forward.x << " " << forward.z;
    // rotationX runs against the sign of the counts: -250 x 0.036 = -9 arrives as +9.
    EXPECT_NEAR(body->GetComponent<Quillbrook::PlayerController>()->rotationX, 9, 1e-4);
    EXPECT_NE(out.str().find("input: keydown W"), std::string::npos);
    EXPECT_NE(out.str().find("input: look 2500 -250"), std::string::npos);
}

// Left Shift held runs as the run button does: W with it covers more ground than W alone.
TEST(PlayerSandboxRun, LeftShiftRunsAsTheRunButtonDoes) {
    // These scripts have no quit line, so each run ends at the 8 second limit, which also counts
    // as kExitOk. The first run and its file are gone before the second starts.
    auto walked = [](const char* keys) {
        const SandboxRun run(keys, 8);
        EXPECT_EQ(run.code, app::Runner::kExitOk) << run.err.str();
        const engine::GameObject* body = run.Body();
        // ASSERT macros cannot be used in a function that returns a value, so a missing body gives
        // 0 and fails the distance checks below.
        return body ? body->transform.position().z - scenes::sandbox::kSpawn.z : 0.0f;
    };
    const float walking = walked("1 keydown W\n4 keyup W\n");
    const float running = walked("1 keydown W\n1 keydown LeftShift\n4 keyup W\n4 keyup LeftShift\n");
    EXPECT_NEAR(walking, 9, 0.1);
    // The speed climbs from 3 towards 4, closing the gap at 2 per second, which adds about 2.5 to
    // the 9 walked in 3 s. A margin of 1 leaves room for that build-up.
    EXPECT_GT(running, walking + 1) << "the run builds up to its speed";
}

}  // namespace
