/*
 * Plays headless runs of app::Runner and checks what they leave behind: the frames on which game
 * code saw its input, the exit code, the trace, the error text and the saved store. ProbeRun
 * builds options with a one-scene game, whose Probe component writes what it sees into a Seen
 * owned by the test, so the Seen must outlive the run. Tests that look at the engine afterwards
 * keep the Runner in a variable. A table of options that must be refused before an engine exists
 * closes the set.
 */
#include "app/Runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/UI.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

// A folder of its own for each test, removed afterwards.
struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("runner") {}
    fs::path Write(const std::string& file, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before a run opens it.
        std::ofstream(Path() / file) << text;
        return Path() / file;
    }
};

// What the game saw, frame by frame.
struct Seen {
    std::vector<long long> clicks;
    std::vector<long long> xDown, xUp, escapeDown, escapeUp;
    // -1 until the pointer is first seen away from the origin.
    long long mouseFrame = -1;
    engine::Vec2 mouse;
    std::vector<float> steps;
};

class Probe : public engine::Component {
public:
    // Not owned, and used by Update without a null check: whoever adds the component must set it
    // before the first frame.
    Seen* seen = nullptr;
    // Zero or less leaves the engine's rate alone.
    int frameRateAtStart = -1;

protected:
    void Start() override {
        if (frameRateAtStart > 0) engine().time().targetFrameRate = frameRateAtStart;
        // Written without a save: the run's orderly end is what makes it durable.
        engine().store().SetInt("ProbeStarted", 1);
    }
    void Update() override {
        const engine::Input& in = engine().input();
        const long long frame = engine().time().frameCount;
        if (in.GetKeyDown(KeyCode::X)) seen->xDown.push_back(frame);
        if (in.GetKeyUp(KeyCode::X)) seen->xUp.push_back(frame);
        if (in.GetKeyDown(KeyCode::Escape)) seen->escapeDown.push_back(frame);
        if (in.GetKeyUp(KeyCode::Escape)) seen->escapeUp.push_back(frame);
        // Only the first sighting is kept, so mouseFrame is the frame on which the script's move
        // arrived.
        if (seen->mouseFrame < 0 && in.mousePosition() != engine::Vec2{}) {
            seen->mouseFrame = frame;
            seen->mouse = in.mousePosition();
        }
        seen->steps.push_back(engine().time().unscaledDeltaTime);
    }
};

// One scene with a button named like the splash's and a probe on it.
app::RunnerOptions ProbeRun(Seen& seen, int frameRateAtStart = -1) {
    app::RunnerOptions o;
    o.headless = true;
    o.trace = true;
    o.calendar = 1700000000;
    // Both lambdas run later, inside Runner::Run. `seen` is captured by reference and has to live
    // until then, while the frame rate is copied because this function's parameter is gone by that
    // time.
    o.registerScenes = [&seen, frameRateAtStart](engine::Engine& e) {
        e.RegisterScene("Probe", [&seen, frameRateAtStart](engine::Engine& engine) {
            engine::GameObject& button = engine.CreateObject("TapButton");
            Probe& probe = button.AddComponent<Probe>();
            probe.seen = &seen;
            probe.frameRateAtStart = frameRateAtStart;
            button.AddComponent<engine::Button>().AddListener(
                [&seen, &engine] { seen.clicks.push_back(engine.time().frameCount); });
        });
    };
    return o;
}

TEST(Runner, ScriptEventsReachTheGameOnTheFrameThatReachesTheirTime) {
    TempFolder folder;
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen);
    o.seconds = 10;
    // The lines are not in time order, and each must still land on its own frame, its time times
    // 60: 0.25 s on 15, 0.5 s on 30, 0.75 s on 45, 1 s on 60 and 2 s on 120.
    o.scriptPath = folder.Write("input.txt",
                                "1.0 click TapButton\n"
                                "0.5 key X\n"
                                "0.5 keydown Escape\n"
                                "0.75 keyup Escape\n"
                                "0.25 mouse 100 200\n"
                                "2 quit\n"
                                "3 click TapButton\n");
    std::ostringstream out, err;
    app::Runner runner(o, out, err);
    ASSERT_EQ(runner.Run(), app::Runner::kExitOk) << err.str();

    // At 60 frames per second, frame n ends at n/60 s.
    EXPECT_EQ(seen.clicks, std::vector<long long>{60});
    EXPECT_EQ(seen.xDown, std::vector<long long>{30});
    // A key line is a press and a release: down on frame 30, up on the next one.
    EXPECT_EQ(seen.xUp, std::vector<long long>{31});
    EXPECT_EQ(seen.escapeDown, std::vector<long long>{30});
    EXPECT_EQ(seen.escapeUp, std::vector<long long>{45});
    EXPECT_EQ(seen.mouseFrame, 15);
    EXPECT_EQ(seen.mouse, (engine::Vec2{100, 200}));
    // The quit lands on the frame that reaches 2 s, and nothing after it runs.
    EXPECT_TRUE(runner.engine()->app().quitRequested());
    EXPECT_EQ(runner.engine()->time().frameCount, 120);

    const std::string trace = out.str();
    // Searched as one string, so the engine's click line must directly follow the line for the
    // script event that caused it.
    EXPECT_NE(
        trace.find("[   1.000 #60 run] input: click \"TapButton\"\n[   1.000 #60 engine] info: Click: \"TapButton\"\n"),
        std::string::npos)
        << trace;
    EXPECT_NE(trace.find("[   0.500 #30 run] input: key X\n"), std::string::npos) << trace;
    // The one left over is the click at 3 s, which lies behind the quit.
    EXPECT_NE(trace.find("[   2.000 #120 run] run: 1 script event was not played"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[   2.000 #120 run] run: the game quit at 2.000 s after 120 frames"), std::string::npos)
        << trace;
}

// --log FILE: the same trace into the file, nothing of it on the output.
TEST(Runner, TheLogOptionWritesTheTraceToItsFile) {
    TempFolder folder;
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen);
    o.seconds = 1;
    o.scriptPath = folder.Write("input.txt", "0.5 click TapButton\n");
    // The run without a log file gives the text to compare with. That works because a run with the
    // same options and script repeats exactly, time stamps included.
    std::ostringstream traced, tracedErr;
    ASSERT_EQ(app::Runner(o, traced, tracedErr).Run(), app::Runner::kExitOk) << tracedErr.str();
    for (const bool withTrace : {true, false}) {
        o.trace = withTrace;
        o.logPath = folder.Path() / "run.log";
        std::ostringstream out, err;
        ASSERT_EQ(app::Runner(o, out, err).Run(), app::Runner::kExitOk) << err.str();
        EXPECT_EQ(out.str(), "");
        std::ifstream file(o.logPath);
        std::ostringstream logged;
        logged << file.rdbuf();
        EXPECT_EQ(logged.str(), traced.str());
    }
}

// --trace is what a person follows a run by: the debug lines only with --trace=all, and a success
// the game reports at error level told apart from the faults beside it.
TEST(Runner, TheTraceKeepsTheDebugLinesForTraceAllAndMarksSuccessesAtErrorLevel) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "--trace=all" : "--trace");
        app::RunnerOptions o;
        o.headless = true;
        o.trace = true;
        o.traceDebug = debug;
        o.calendar = 1700000000;
        o.seconds = 0.1;
        o.registerScenes = [](engine::Engine& e) {
            e.RegisterScene("Lines", [](engine::Engine& engine) {
                engine.log().Debug("DialogEnd");
                engine.log().SuccessAsError("Success");
                engine.log().Error("Connection Error!");
            });
        };
        std::ostringstream out, err;
        app::Runner runner(o, out, err);
        ASSERT_EQ(runner.Run(), app::Runner::kExitOk) << err.str();
        const std::string trace = out.str();
        // Compares two booleans: the line must be there with --trace=all and must be missing
        // without it.
        EXPECT_EQ(trace.find("] debug: DialogEnd\n") != std::string::npos, debug) << trace;
        EXPECT_NE(trace.find("] error (success): Success\n"), std::string::npos) << trace;
        EXPECT_NE(trace.find("] error: Connection Error!\n"), std::string::npos) << trace;
        // The round tests count lines holding "] error: " as faults (Played::FaultLines), so a
        // success must not take that form.
        EXPECT_EQ(trace.find("] error: Success"), std::string::npos) << trace;
    }
}

TEST(Runner, StepFollowsTheTargetFrameRateAndStopsAtTheTimeLimit) {
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen, 30);
    // The first frame takes 1/60 s and the later ones 1/30 s. After 30 frames the clock is at 1/60
    // + 29/30 = 0.983 s, still short of the limit, so a 31st frame runs and ends at 1.017 s.
    o.seconds = 1;
    std::ostringstream out, err;
    app::Runner runner(o, out, err);
    ASSERT_EQ(runner.Run(), app::Runner::kExitOk) << err.str();
    // The first frame is taken before the game asks for 30 per second; every later one follows it.
    ASSERT_EQ(seen.steps.size(), 31u);
    EXPECT_FLOAT_EQ(seen.steps.front(), 1.0f / 60);
    for (std::size_t i = 1; i < seen.steps.size(); ++i) EXPECT_FLOAT_EQ(seen.steps[i], 1.0f / 30) << "frame " << i + 1;
    EXPECT_FALSE(runner.engine()->app().quitRequested());
}

TEST(Runner, SavesTheStoreWhenTheRunEnds) {
    TempFolder folder;
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen);
    o.seconds = 0.1;
    o.dataDir = folder.Path() / "data";
    std::ostringstream out, err;
    ASSERT_EQ(app::Runner(o, out, err).Run(), app::Runner::kExitOk) << err.str();

    engine::Log log;
    // A second store, opened on the same folder, can know the value only from what the run wrote
    // to disk.
    engine::ProgressStore store(log);
    store.Open(o.dataDir);
    EXPECT_EQ(store.GetInt("ProbeStarted"), 1);
}

// Runs `action` when its scene starts.
class AtStart : public engine::Component {
public:
    // Must be set before the scene starts: calling an empty std::function throws.
    std::function<void()> action;

protected:
    void Start() override { action(); }
};

TEST(Runner, AFolderTakenAwayDuringTheRunEndsWithExitCodeOneAndTheReason) {
    TempFolder folder;
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen);
    o.seconds = 0.1;
    o.dataDir = folder.Path() / "data";
    const fs::path data = o.dataDir;
    // Replaces the scene from ProbeRun. The folder is still usable when the runner checks it at
    // startup and is lost only once the scene starts, so this is a failed save (kExitFailed) and
    // not a refused option (kExitUsage).
    o.registerScenes = [&seen, data](engine::Engine& e) {
        e.RegisterScene("Probe", [&seen, data](engine::Engine& engine) {
            engine.CreateObject("Probe").AddComponent<Probe>().seen = &seen;
            // A file where the folder was: the save at the end has nowhere to go.
            engine.CreateObject("Saboteur").AddComponent<AtStart>().action = [data] {
                fs::remove_all(data);
                std::ofstream(data) << "x";
            };
        });
    };
    std::ostringstream out, err;
    EXPECT_EQ(app::Runner(o, out, err).Run(), app::Runner::kExitFailed);
    // With the store's reason.
    EXPECT_EQ(err.str(), "horror: could not save progress in " + data.string() + ": cannot create " +
                             (data / "progress.store.tmp").string() + ": Not a directory\n");
    EXPECT_NE(out.str().find("time is up"), std::string::npos) << out.str();
}

TEST(Runner, AStopSignalEndsTheRunAfterItsFrameSavesWhatWasNotSavedAndGivesTheSignalsCode) {
    TempFolder folder;
    Seen seen;
    std::atomic<int> stop{0};
    app::RunnerOptions o = ProbeRun(seen);
    o.seconds = 10;
    o.dataDir = folder.Path() / "data";
    o.stopSignal = &stop;
    o.scriptPath = folder.Write("input.txt", "0.5 click TapButton\n");
    // The button stands in for the signal handler: it raises the flag in the middle of a frame.
    o.registerScenes = [&seen, &stop](engine::Engine& e) {
        e.RegisterScene("Probe", [&seen, &stop](engine::Engine& engine) {
            engine::GameObject& button = engine.CreateObject("TapButton");
            button.AddComponent<Probe>().seen = &seen;
            button.AddComponent<engine::Button>().AddListener([&stop] { stop = SIGTERM; });
        });
    };
    std::ostringstream out, err;
    app::Runner runner(o, out, err);
    // 128 plus the signal's number is the code a shell reports for a process ended by that signal,
    // 143 for SIGTERM.
    EXPECT_EQ(runner.Run(), 128 + SIGTERM) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(runner.engine()->time().frameCount, 30) << "the frame of the signal is the last";
    const std::string trace = out.str();
    EXPECT_NE(trace.find("[   0.500 #30 engine] store: saved\n[   0.500 #30 run] run: stopped by SIGTERM at 0.500 s "
                         "after 30 frames, in "
                         "scene \"Probe\"\n"),
              std::string::npos)
        << trace;
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(o.dataDir);
    EXPECT_EQ(store.GetInt("ProbeStarted"), 1) << "written without a save; the shutdown saved it";
}

// One way to make the options unusable. `name` is the test's name and also selects the set-up in
// the test body, so a row renamed here must be renamed there.
struct Refusal {
    const char* name;
    const char* expected;  // what stderr says right after the path it names
    int lines = 1;         // how many lines stderr has
};

class RunnerRefuses : public testing::TestWithParam<Refusal> {};

// A script or a data folder that cannot be used stops the run before its first frame.
TEST_P(RunnerRefuses, WithExitCodeTwoAndTheReasonBeforeAnyFrame) {
    TempFolder folder;
    Seen seen;
    app::RunnerOptions o = ProbeRun(seen);
    const std::string name = GetParam().name;
    const fs::path file = folder.Write("a-file", "x");
    if (name == "MalformedScript") o.scriptPath = folder.Write("input.txt", "1 click TapButton\n2 tap TapButton\n");
    if (name == "MissingScript") o.scriptPath = folder.Path() / "missing.txt";
    if (name == "FolderAsScript") o.scriptPath = folder.Path();
    if (name == "PipeAsScript") {
        // Opened the plain way, a pipe nobody writes to would keep the run waiting for ever.
        o.scriptPath = folder.Path() / "pipe";
        // Asserted, as a pipe that was not made would turn this into the missing-file case.
        ASSERT_EQ(::mkfifo(o.scriptPath.c_str(), 0600), 0);
    }
    if (name == "FileAsDataFolder") o.dataDir = file;
    if (name == "DataFolderUnderAFile") o.dataDir = file / "data";
    if (name == "DataFolderInProc") o.dataDir = "/proc/horror-data";
    if (name == "ReadOnlyDataFolder") {
        // The superuser may write anywhere a permission would stop anyone else.
        if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions stop nothing";
        o.dataDir = folder.Path() / "read-only";
        fs::create_directory(o.dataDir);
        // Readable and enterable but not writable, so the folder itself is found and only making a
        // file in it fails.
        fs::permissions(o.dataDir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The game's own scenes, from a content folder that cannot be played.
    const fs::path content = folder.Path() / "content";
    // Takes in every case with Content in its name. MissingContent needs nothing more, since the
    // folder is not created unless a branch below does it; FileAsContent puts another path in its
    // place.
    if (name.find("Content") != std::string::npos) {
        o.registerScenes = {};
        o.contentDir = content;
    }
    if (name == "EmptyContent") fs::create_directory(content);
    if (name == "FileAsContent") o.contentDir = file;
    if (name == "ContentWithoutALevel") {
        // Every level file there, and none of them a level.
        fs::create_directories(content / "levels");
        // Each file holds JSON cut off after its first key, so all nine exist and none can be
        // parsed.
        for (const char* level :
             {"level1", "level2", "level3", "level4", "level5", "level6", "fixed1", "fixed2", "fixed3"})
            std::ofstream(content / "levels" / (std::string(level) + ".json")) << "{\"name\": ";
    }
    const fs::path noFolder = folder.Path() / "no-folder";
    if (name == "RecordIntoNoFolder") o.recordPath = noFolder / "round.txt";
    if (name == "LogIntoNoFolder") o.logPath = noFolder / "run.log";
    if (name == "RecordOverAFolder") o.recordPath = folder.Path();
    // The first picture could be written and the second could not, so a check of the first alone
    // would let the run start. The reason must name the second, which back() picks below.
    if (name == "ScreenshotIntoNoFolder")
        o.window.screenshots = {{1, (folder.Path() / "a.png").string()}, {2, (noFolder / "b.png").string()}};
    if (name == "ScreenshotUnderAFile") o.window.screenshots = {{1, (file / "a.png").string()}};
    std::ostringstream out, err;
    app::Runner runner(o, out, err);
    EXPECT_EQ(runner.Run(), app::Runner::kExitUsage);
    // No engine was made, so no frame can have run. ProbeRun turns the trace on, yet the output
    // must stay empty.
    EXPECT_EQ(runner.engine(), nullptr);
    EXPECT_EQ(out.str(), "");
    // Finds the path the reason must name, the one the case made unusable. contentDir is the
    // fallback, and a record, log or screenshot path takes over when there is one.
    fs::path named = !o.scriptPath.empty() ? o.scriptPath : !o.dataDir.empty() ? o.dataDir : o.contentDir;
    if (!o.recordPath.empty()) named = o.recordPath;
    if (!o.logPath.empty()) named = o.logPath;
    if (!o.window.screenshots.empty()) named = o.window.screenshots.back().path;
    EXPECT_NE(err.str().find(named.string() + GetParam().expected), std::string::npos) << err.str();
    const std::string said = err.str();
    // Catches a reason that is said twice or followed by further lines; only the malformed script
    // may take two.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), GetParam().lines) << said;
    if (name == "ReadOnlyDataFolder") fs::permissions(o.dataDir, fs::perms::owner_all);
}

// The texts in round brackets are the system's own for the error. An expected text that stops at
// "there is no folder " or at an open bracket leaves the rest unchecked. The lambda names each
// case after its row, so the names must be unique and made of letters and digits, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerRefuses,
    testing::Values(Refusal{"MalformedScript", ":2: unknown action", 2}, Refusal{"MissingScript", ": no such file"},
                    Refusal{"FolderAsScript", ": it is a folder"},
                    Refusal{"PipeAsScript", ": it is not a regular file"},
                    Refusal{"FileAsDataFolder", ": it is not a folder; nothing was run"},
                    Refusal{"DataFolderUnderAFile", ": the folder cannot be made (Not a directory); nothing was run"},
                    Refusal{"DataFolderInProc",
                            ": the folder cannot be made (No such file or directory); nothing was run"},
                    Refusal{"ReadOnlyDataFolder", ": no file can be made in it (Permission denied); nothing was run"},
                    Refusal{"MissingContent", ": it does not exist; nothing was run"},
                    Refusal{"FileAsContent", ": it is not a folder; nothing was run"},
                    Refusal{"EmptyContent", ": it has no level that can be played ("},
                    Refusal{"ContentWithoutALevel", ": it has no level that can be played ("},
                    Refusal{"RecordIntoNoFolder", ": there is no folder "},
                    Refusal{"RecordOverAFolder", ": it is a folder; nothing was run"},
                    Refusal{"LogIntoNoFolder", ": there is no folder "},
                    Refusal{"ScreenshotIntoNoFolder", ": there is no folder "}, Refusal{"ScreenshotUnderAFile", ": "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
