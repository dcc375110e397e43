// The built `horror` executable run as a child process on the game's real scenes.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;
constexpr double kTolerance = 3 * kFrame;

// A folder of its own for each test, removed afterwards.
struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("process") {}
};

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Settings of the child's environment: a name and its value (empty: unset).
using Env = std::vector<std::pair<std::string, std::string>>;

// Starts the executable with `args`, its stdout on the descriptor `out` and its stderr in the
// file `errPath`; no shell in between. The child has no display and `env` on top of the test's
// environment.
pid_t StartHorror(const std::vector<std::string>& args, int out, const fs::path& errPath, const Env& env,
                  bool drawing) {
    std::vector<char*> argv;
    std::string exe = HORROR_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        // No display for the child: a run without --headless finds none and says so.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // A run that draws loads Mesa, whose unloaded driver leaves memory the leak check cannot
        // name (see CMakeLists.txt, the window's tests).
        if (drawing) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // An empty value unsets the variable.
        for (const auto& [name, value] : env)
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// The exit code of a child that exited (-1 when it was killed).
int Reap(pid_t child) {
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

// Runs the executable with `args` to its end, its output caught in files of `folder`.
Finished RunHorror(const fs::path& folder, const std::vector<std::string>& args, bool drawing = false,
                   const Env& env = {}) {
    const fs::path outPath = folder / "stdout.txt", errPath = folder / "stderr.txt";
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Finished result;
    if (out < 0) return result;
    const pid_t child = StartHorror(args, out, errPath, env, drawing);
    ::close(out);
    result.exitCode = Reap(child);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

struct TraceLine {
    double time;
    long long frame;
    std::string channel;
    std::string source;
    std::string text;
};

// Every line stamped with its time, frame and channel, none earlier than the one before it.
std::vector<TraceLine> ParseTrace(const std::string& trace) {
    // SOURCE is one word, or "error (success)" / "error (specified)" for the marked error lines.
    static const std::regex kLine(
        R"(^\[ *([0-9]+\.[0-9]{3}) #([0-9]+) (engine|level|services|bot|run)\] ([a-z]+(?: \((?:success|specified)\))?): (.*)$)");
    std::vector<TraceLine> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, kLine)) {
            ADD_FAILURE() << "not a trace line: " << line;
            continue;
        }
        TraceLine parsed{std::stod(m[1]), std::stoll(m[2]), m[3], m[4], m[5]};
        if (!lines.empty() && (parsed.time < lines.back().time || parsed.frame < lines.back().frame))
            ADD_FAILURE() << "out of order: " << line;
        lines.push_back(std::move(parsed));
    }
    return lines;
}

std::optional<double> FirstTime(const std::vector<TraceLine>& lines, const std::string& text) {
    for (const TraceLine& l : lines)
        if (l.text.find(text) != std::string::npos) return l.time;
    return std::nullopt;
}

std::vector<std::string> Opening(const fs::path& data) {
    return {"--headless", "--autoplay",  "--seconds",  "30",        "--trace",
            "--data-dir", data.string(), "--calendar", "1700000000"};
}

// How long the fade to the menu takes to cover the screen: with damp 1 the overlay moves its
// alpha by the step's fraction of the way to 1.1 on each of the frame's two GUI passes, and the
// menu is asked for once alpha reaches 1.
double FadeCoverSeconds() {
    double alpha = 0;
    int frames = 0;
    while (alpha < 1) {
        ++frames;
        for (int pass = 0; pass < 2 && alpha < 1; ++pass) alpha += (1.1 - alpha) * kFrame;
    }
    return frames * kFrame;
}

TEST(HorrorProcess, OpeningRunsFromTheTapToTheMainMenu) {
    TempFolder folder;
    Finished run = RunHorror(folder.Path(), Opening(folder.Path() / "data"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<TraceLine> trace = ParseTrace(run.out);

    // The opening; the autoplay goes on from the menu, which is not this test's business.
    std::vector<std::string> scenes;
    for (const TraceLine& l : trace)
        if (l.text.rfind("Scene loaded: ", 0) == 0 && scenes.size() < 3) scenes.push_back(l.text);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Scene loaded: \"Splash\" (build position 0)",
                                                "Scene loaded: \"PreLoading\" (build position 1)",
                                                "Scene loaded: \"MainMenu\" (build position 2)"}));

    const auto splash = FirstTime(trace, "Scene loaded: \"Splash\"");
    const auto tap = FirstTime(trace, "Click: \"TapButton\"");
    const auto preLoading = FirstTime(trace, "Scene loaded: \"PreLoading\"");
    const auto menu = FirstTime(trace, "Scene loaded: \"MainMenu\"");
    ASSERT_TRUE(splash && tap && preLoading && menu) << run.out;
    EXPECT_DOUBLE_EQ(*splash, 0);
    EXPECT_NEAR(*tap, 1.0, kTolerance);
    EXPECT_NEAR(*preLoading, *tap + 3, kTolerance);
    EXPECT_NEAR(*menu, *preLoading + 10 + FadeCoverSeconds(), kTolerance) << "fade: " << FadeCoverSeconds();
    EXPECT_FALSE(FirstTime(trace, "no active button")) << run.out;
    EXPECT_EQ(trace.back().text.rfind("time is up at 30.000 s after 1800 frames", 0), 0u) << trace.back().text;
}

// A block dressed as a mesh the game does not have is said at start-up, on stderr and in the log,
// and its level is built and played all the same, the block drawn plain.
TEST(HorrorProcess, ALevelWithADressNobodyMadeIsSaidAtStartUpAndStillPlays) {
    TempFolder folder;
    const fs::path levels = folder.Path() / "content" / "levels";
    fs::create_directories(levels);
    for (const auto& file : fs::directory_iterator(fs::path(HORROR_SOURCE_DIR) / "content" / "levels"))
        fs::copy_file(file.path(), levels / file.path().filename());
    std::string cemetery = ReadFile(levels / "level3.json");
    const std::string grave = "\"dress\": \"gravestone\"";
    ASSERT_NE(cemetery.find(grave), std::string::npos);
    cemetery.replace(cemetery.find(grave), grave.size(), "\"dress\": \"gravstone\"");
    std::ofstream(levels / "level3.json") << cemetery;

    const Finished run = RunHorror(folder.Path(), {"--headless", "--content", (folder.Path() / "content").string(),
                                                   "--data-dir", (folder.Path() / "data").string(), "--scene",
                                                   "MainGame 1", "--level", "3", "--seconds", "1", "--trace"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string said = "level3.json: geometry[46].dress: unknown dress \"gravstone\" (known: gravestone, ";
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("warning: Level file: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("); drawn as its plain box\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("NavSurface: \"Level3\""), std::string::npos) << "the level is built and shown";
}

TEST(HorrorProcess, SecondRunKeepsWhatTheFirstRunWrote) {
    TempFolder folder;
    const fs::path data = folder.Path() / "data";
    ASSERT_EQ(RunHorror(folder.Path(), Opening(data)).exitCode, 0);
    {
        engine::Log log;
        engine::ProgressStore store(log);
        store.Open(data);
        ASSERT_TRUE(store.HasKey("settingsDone0005"));
        ASSERT_TRUE(store.HasKey("FirstPlay"));
        EXPECT_EQ(store.GetInt("FirstPlay"), 0);
        store.SetInt("FirstPlay", 1);
        ASSERT_TRUE(store.Save());
    }
    ASSERT_EQ(RunHorror(folder.Path(), Opening(data)).exitCode, 0);
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(data);
    EXPECT_EQ(store.GetInt("FirstPlay"), 1);
}

TEST(HorrorProcess, SameSeedScriptAndCalendarGiveTheSameTrace) {
    TempFolder folder;
    const fs::path script = folder.Path() / "input.txt";
    std::ofstream(script) << "0.5 mouse 960 540\n2 key Escape\n5 keydown LeftShift\n6 keyup LeftShift\n"
                             "16 click Play Button\n";
    std::vector<std::string> args = Opening(folder.Path() / "data");
    args.insert(args.end(), {"--seed", "7", "--script", script.string()});

    Finished first = RunHorror(folder.Path(), args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The same folder, emptied again: a first run both times.
    fs::remove_all(folder.Path() / "data");
    Finished second = RunHorror(folder.Path(), args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The first line says which game made the trace, and how to make it again.
    EXPECT_TRUE(std::regex_search(
        first.out,
        std::regex(R"(^\[   0\.000 #0 run\] run: horror [0-9]+\.[0-9]+\.[0-9]+, seed 7, calendar start 1700000000, )")))
        << first.out;
    EXPECT_NE(first.out.find("input: key Escape"), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
}

// A session of the window without --seed (here without a display, so it falls back to headless
// after the draw) plays the seed it drew and says which: the trace's first line and the
// recording's replay command give the same one, and that command replays the session.
TEST(HorrorProcess, AWindowSessionWithoutASeedSaysTheSeedItDrewAndReplaysWithIt) {
    TempFolder folder;
    const fs::path recording = folder.Path() / "session.txt";
    const std::vector<std::string> args = {
        "--seconds",  "2",          "--trace",  "--data-dir",      (folder.Path() / "data").string(),
        "--calendar", "1700000000", "--record", recording.string()};
    const Finished played = RunHorror(folder.Path(), args);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::smatch traced, recorded;
    ASSERT_TRUE(std::regex_search(played.out, traced, std::regex(R"(run: horror [0-9.]+, seed ([0-9]+), )")))
        << played.out;
    const std::string header = ReadFile(recording);
    ASSERT_TRUE(std::regex_search(header, recorded, std::regex(R"(--seed ([0-9]+) )"))) << header;
    EXPECT_EQ(traced[1].str(), recorded[1].str());

    fs::remove_all(folder.Path() / "data");
    const Finished replay = RunHorror(
        folder.Path(), {"--headless", "--script", recording.string(), "--seed", recorded[1].str(), "--seconds", "2",
                        "--trace", "--data-dir", (folder.Path() / "data").string(), "--calendar", "1700000000"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, played.out);
}

struct StopCase {
    const char* name;
    int signal;
    int exitCode;
    const char* said;
};

class HorrorStops : public testing::TestWithParam<StopCase> {};

// The signal comes while the menu is up, in a run that would otherwise go on for days (an idle
// menu plays hours of game time a second): the child is read through a pipe, and the signal sent
// once the trace shows the menu.
TEST_P(HorrorStops, OnASignalWithTheProgressSavedAndTheTraceWholeThenExitsWithItsCode) {
    TempFolder folder;
    const fs::path data = folder.Path() / "data", script = folder.Path() / "menu.txt";
    std::ofstream(script) << "1.0 click TapButton\n";
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const pid_t child = StartHorror({"--headless", "--trace", "--seconds", "1e7", "--calendar", "1700000000",
                                     "--data-dir", data.string(), "--script", script.string()},
                                    pipeEnds[1], folder.Path() / "stderr.txt", {}, false);
    ::close(pipeEnds[1]);
    ASSERT_GT(child, 0);
    std::string out;
    bool signalled = false;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(chunk, static_cast<std::size_t>(n));
        if (!signalled && out.find("Scene loaded: \"MainMenu\"") != std::string::npos) {
            ASSERT_EQ(::kill(child, GetParam().signal), 0);
            signalled = true;
        }
    }
    ::close(pipeEnds[0]);
    EXPECT_EQ(Reap(child), GetParam().exitCode);
    EXPECT_EQ(ReadFile(folder.Path() / "stderr.txt"), "");
    ASSERT_TRUE(signalled) << out;

    // Saved, then the last line, and nothing cut off: every line of the trace is whole.
    const std::vector<TraceLine> trace = ParseTrace(out);
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2].source + ": " + trace[trace.size() - 2].text, "store: saved");
    EXPECT_EQ(trace.back().text.rfind(std::string("stopped by ") + GetParam().said + " at ", 0), 0u)
        << trace.back().text;
    EXPECT_NE(trace.back().text.find("in scene \"MainMenu\""), std::string::npos) << trace.back().text;
    // What the run wrote is in the store the next start reads.
    engine::Log log;
    engine::ProgressStore store(log);
    store.Open(data);
    std::size_t written = 0;
    for (const TraceLine& l : trace)
        if (l.source == "store" && l.text.front() == '"') {
            ++written;
            EXPECT_TRUE(store.HasKey(l.text.substr(1, l.text.find('"', 1) - 1))) << l.text;
        }
    EXPECT_GT(written, 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, HorrorStops,
                         testing::Values(StopCase{"CtrlC", SIGINT, 130, "SIGINT (Ctrl-C)"},
                                         StopCase{"Term", SIGTERM, 143, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DemoCase {
    const char* name;
    std::vector<std::string> args;
    bool playsItself;
};

class HorrorDemonstration : public testing::TestWithParam<DemoCase> {};

// The player's folder is where XDG_DATA_HOME says; the temporary folders go under TMPDIR.
TEST_P(HorrorDemonstration, KeepsItsProgressInAFreshTemporaryFolderAndLeavesThePlayersAlone) {
    TempFolder folder;
    const fs::path players = folder.Path() / "xdg", temporary = folder.Path() / "tmp";
    fs::create_directories(temporary);
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--headless", "--trace", "--calendar", "1700000000"});
    Finished run =
        RunHorror(folder.Path(), args, false, {{"XDG_DATA_HOME", players.string()}, {"TMPDIR", temporary.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The run's progress was saved somewhere either way.
    ASSERT_NE(run.out.find("store: saved"), std::string::npos) << run.out;
    const std::string opened = "Progress store: no saved progress in ";
    if (GetParam().playsItself) {
        EXPECT_FALSE(fs::exists(players / "horror")) << "the player's folder was made";
        EXPECT_NE(run.out.find(opened + (temporary / "horror-demo-").string()), std::string::npos) << run.out;
        EXPECT_TRUE(fs::is_empty(temporary)) << "the temporary folder is left behind";
    } else {
        EXPECT_NE(run.out.find(opened + (players / "horror").string() + " yet"), std::string::npos) << run.out;
        EXPECT_TRUE(fs::exists(players / "horror" / "progress.store"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HorrorDemonstration,
                         testing::Values(DemoCase{"Autoplay", {"--autoplay", "--seconds", "2"}, true},
                                         DemoCase{"Sandbox", {"--sandbox", "--autoplay", "--seconds", "2"}, true},
                                         DemoCase{"Monkey", {"--monkey", "5", "--seconds", "2"}, true},
                                         DemoCase{"PlainRun", {"--seconds", "2"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window run with no XDG_RUNTIME_DIR, or one that is no private folder, says nothing of it: the
// display libraries' complaint is not the game's to print.
TEST(HorrorProcess, AWindowWithoutARuntimeFolderPrintsNoLibrarysComplaint) {
    TempFolder folder;
    const std::string shot = (folder.Path() / "shot.png").string();
    for (const std::string& runtime : {std::string(), std::string("relative"), std::string("/proc")}) {
        Finished run = RunHorror(
            folder.Path(),
            {"--seconds", "0.5", "--data-dir", (folder.Path() / "data").string(), "--screenshot", "0.25", shot}, true,
            {{"XDG_RUNTIME_DIR", runtime}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << runtime << ": " << run.err;
    }
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* inErr;  // a part of what lands on stderr
    const char* inOut;  // and on stdout
};

class HorrorCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(HorrorCommand, ExitsAsDocumented) {
    TempFolder folder;
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "DATA") a = (folder.Path() / "data").string();
    // A screenshot asked for is made, display or none.
    const fs::path shot = folder.Path() / "shot.png";
    bool shotWanted = false;
    for (std::string& a : args)
        if (a == "SHOT") {
            a = shot.string();
            shotWanted = true;
        }
    Finished run = RunHorror(folder.Path(), args, shotWanted);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_NE(run.err.find(GetParam().inErr), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(GetParam().inOut), std::string::npos) << run.out;
    if (shotWanted) {
        EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HorrorCommand,
    testing::Values(
        CommandCase{"Help", {"--help"}, 0, "", "usage: horror"},
        CommandCase{"Version", {"--version"}, 0, "", "horror 0."},
        CommandCase{"FixedLevelWithoutItsScene",
                    {"--headless", "--fixed-level", "2"},
                    2,
                    "horror: --fixed-level chooses the level \"MainGame\" plays",
                    ""},
        CommandCase{"RecordIntoNoFolder",
                    {"--headless", "--data-dir", "DATA", "--record", "/nonexistent-horror/round.txt"},
                    2,
                    "horror: cannot write the recording /nonexistent-horror/round.txt: there is no folder",
                    ""},
        CommandCase{"BadSeconds", {"--headless", "--seconds", "nan"}, 2, "horror: --seconds needs", ""},
        CommandCase{"UnknownOption", {"--fullscreen"}, 2, "unknown option --fullscreen", ""},
        CommandCase{"MissingScript", {"--headless", "--script", "DATA"}, 2, "cannot read the input script", ""},
        CommandCase{"DataFolderInProc",
                    {"--headless", "--data-dir", "/proc/horror-data"},
                    2,
                    "horror: cannot keep progress in /proc/horror-data: the folder cannot be made",
                    ""},
        CommandCase{"RefusedSettingSaidOnStderr",
                    {"--headless", "--seconds", "0.5", "--data-dir", "DATA", "--set", "ads.fill_rate=2"},
                    0,
                    "horror: Ads settings: \"fill_rate\" must be a number from 0 to 1; keeping 1\n",
                    "time is up at 0.500 s"},
        CommandCase{"RefusedPlayerSettingSaidOnStderr",
                    {"--headless", "--seconds", "0.5", "--data-dir", "DATA", "--set", "settings.brightness=3", "--set",
                     "settings.music_volume=40"},
                    0,
                    "horror: Settings: \"brightness\" must be a number from 0 to 1, not \"3\"; keeping 0.5\n",
                    "time is up at 0.500 s"},
        CommandCase{
            "RoundFromTheSplashNamed",
            {"--headless", "--autoplay", "--scene", "Splash", "--seconds", "2", "--data-dir", "DATA", "--trace"},
            0,
            "",
            "input: click \"TapButton\""},
        CommandCase{"OptionsThatClash",
                    {"--sandbox", "--scene", "MainMenu"},
                    2,
                    "horror: --sandbox and --scene cannot go together",
                    ""},
        CommandCase{"CheckShippedLevel",
                    {"--check-level", HORROR_SOURCE_DIR "/content/levels/level1.json"},
                    0,
                    "",
                    "level1.json: ok: \"The road and the house\", 7 checkpoints"},
        CommandCase{"CheckMissingLevel", {"--check-level", "DATA"}, 1, "data: there is no such file", ""},
        CommandCase{"NoDisplay",
                    {"--seconds", "0.5", "--data-dir", "DATA"},
                    0,
                    "no display to open a window on; running headless",
                    "time is up at 0.500 s"},
        CommandCase{"ScreenshotWithoutDisplay",
                    {"--seconds", "0.5", "--data-dir", "DATA", "--screenshot", "0.25", "SHOT"},
                    0,
                    "",
                    "time is up at 0.500 s"},
        CommandCase{"ScreenshotNeedsAFile", {"--screenshot", "1"}, 2, "--screenshot needs a time and a file", ""},
        CommandCase{"ScreenshotBadTime", {"--screenshot", "soon", "x.png"}, 2, "--screenshot needs a time", ""},
        CommandCase{"HostileScriptFinger",
                    {"--headless", "--script", HORROR_SOURCE_DIR "/tests/fixtures/hostile/script-finger-1e19.txt"},
                    2,
                    "script-finger-1e19.txt:1: the finger must be a whole number",
                    ""},
        CommandCase{"HostileScriptPointer",
                    {"--headless", "--script", HORROR_SOURCE_DIR "/tests/fixtures/hostile/script-pointer-neg1e20.txt"},
                    2,
                    "script-pointer-neg1e20.txt:1: the finger must be a whole number",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
