#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/FrameReport.h"
#include "app/InputScript.h"
#include "engine/Engine.h"
#include "frontend/Window.h"

namespace scenes::level {
struct LevelSet;
struct FixedLevelSet;
}  // namespace scenes::level

namespace app {

class Trace;
class FrameFlight;

struct RunnerOptions {
    // Without this flag the run opens the desktop window where there is a display (and says so
    // and runs headless where there is none).
    bool headless = false;
    // The window's size, pacing and screenshots. With screenshots, a run without a display draws
    // off screen.
    frontend::WindowSettings window;
    // A window run with no time limit given goes on until the player closes the window (or, with
    // screenshots, until the last one is taken).
    bool untilClosed = false;
    // Writes every input the run fed the game (the player's, the script's) to this file as an
    // input script, for `--headless --script FILE` to replay; empty for none.
    std::filesystem::path recordPath;
    // Unscaled seconds of game time after which the run stops (unless the game quits first).
    double seconds = 60;
    // The progress store's folder; empty keeps progress in memory only.
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    // Writes the trace (the log from info up, every script event) to the run's output.
    bool trace = false;
    // With `trace`: the log's debug lines too.
    bool traceDebug = false;
    // Writes the trace to this file instead of the run's output (with or without `trace`);
    // empty for none.
    std::filesystem::path logPath;
    // A file of timed input lines (see InputScript); empty for none.
    std::filesystem::path scriptPath;
    // The outside services' settings (docs/services.md): a JSON file, then single values given
    // as "section.key=value" on top of it. Empty path: the game's own config/services.json.
    std::filesystem::path servicesPath;
    std::vector<std::string> serviceSettings;
    // A person at the window: the first level brings the brightness calibration screen until
    // the player has set it there (engine::PlayerSettings::offerCalibration).
    bool offerCalibration = false;
    // Plays the built-in round through the shell (app/Autoplay.h), before a script file's events
    // at equal times.
    bool autoplay = false;
    // The same with the built-in script that opens the main menu's panels instead.
    bool autoplayPanels = false;
    // The round of `autoplay` in which the bot skips the cutscene and lets the enemies win.
    bool autoplayDefeat = false;
    // The folder with levels/level1.json ...; the source tree's content/ when empty.
    std::filesystem::path contentDir;
    // Checks this level file instead of running (see LevelCheck).
    std::filesystem::path checkLevel;
    // The player sandbox instead of the game's scenes.
    bool sandbox = false;
    // The scene the run opens, by name, instead of the first of the build order (the splash).
    // Empty: the splash; --autoplay-replay alone opens "Loading".
    std::string startScene;
    // The level "MainGame" plays, from 1 (its scene setting `currentLevel`).
    int fixedLevel = 1;
    // The level "MainGame 1" plays, from 1, as if chosen at level select: "LevelSelected" is set
    // before the first frame. With `autoplay` the bot then takes the complete screen's menu
    // button. Unset: the store says.
    std::optional<int> level;
    // The pause round of the fixed levels: into "MainGame" through "Loading", the pause screen's
    // replay (through "Loading" again) and its main menu.
    bool autoplayReplay = false;
    // Walks the level's path in the window (FrameFlight), every frame drawn as it comes, and prints
    // the frame times when the path is walked or the time is up.
    bool frameReport = false;
    // Seeded random input on top of the rest (see Monkey); none when unset.
    std::optional<std::uint64_t> monkeySeed;
    // Seconds since 1970 at the start of the run; the wall clock when not given. Fixing it
    // makes a run reproducible byte for byte.
    std::optional<double> calendar;
    // Set from outside (StopSignals' handler) to a signal's number, it ends the run in order
    // after the frame under way: the progress saved, the trace flushed, and Run returns
    // kExitSignalBase + the number. Null: nothing stops the run from outside.
    const std::atomic<int>* stopSignal = nullptr;
    // Registers the scenes in build order; the game's own scenes when empty. Tests put a small
    // scene set of their own here.
    std::function<void(engine::Engine&)> registerScenes;
};

// One run of the game without a window: builds the engine, opens the store, plays the scenes
// from the first of the build order at the target frame rate, feeds the input script, writes the
// trace, and saves the store when the run ends in order.
class Runner {
public:
    // Exit codes of Run, and of the executable.
    static constexpr int kExitOk = 0;
    // The run could not go through in order: no scenes to play, or its progress not saved.
    static constexpr int kExitFailed = 1;
    // Bad command line, unusable input script, services file or data folder: nothing was run.
    static constexpr int kExitUsage = 2;
    // Stopped by a signal (RunnerOptions::stopSignal): this plus its number, the shells' way
    // (130 for Ctrl-C, 143 for SIGTERM).
    static constexpr int kExitSignalBase = 128;

    // `out` gets the trace and the closing summary; `err` gets problems.
    Runner(RunnerOptions options, std::ostream& out, std::ostream& err);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Larger script files are refused: a hand-written script is a few kilobytes. Only a regular
    // file is read (see ReadRegularFile): a pipe or a device in its place is refused.
    static constexpr std::size_t kMaxScriptBytes = 16u * 1024u * 1024u;

    int Run();
    // The same run in a browser page, whose frames the browser drives: returns once the first
    // frame is set up, and `ended` gets what Run would have returned when the run is over.
    void RunInBrowser(std::function<void(int)> ended);

    // The engine of the last Run, kept for inspection; null before Run or when the run refused
    // to start.
    engine::Engine* engine() const { return engine_.get(); }

private:
    struct Play;
    bool LoadScript();
    // Everything before the first frame: the script, services, store, scenes and the window.
    // False, with the exit code in `code`, when the run must not go on.
    bool Begin(int& code);
    // Everything after the last frame: the closing save, the recording, the summary line.
    int End(std::size_t unplayed);
    // Runs the frames (in the window when there is one); returns how many script events were
    // left unplayed.
    std::size_t Loop();
    void StartPlay();
    bool Running() const;
    void Frame(const std::vector<ScriptEvent>& live);
    // Says what was fed, in the trace and the recording.
    void Fed(const ScriptEvent& event);
    // How many script events were left unplayed.
    std::size_t EndPlay();
    bool WriteRecording(double seconds);
    void Say(std::string_view text);
    // The signal that stopped the run, or 0.
    int StopSignal() const;
    static std::string SignalName(int signal);
    // ": <why>" from the store's last failed save, or empty when it said nothing.
    std::string SaveFailure() const;
    // The scene the run opens by name; empty for the first of the build order.
    std::string StartScene() const;
    // The frame report's walk through the level the run opens, and what it prints.
    std::unique_ptr<FrameFlight> MakeFlight(const scenes::level::LevelSet& levels,
                                            const scenes::level::FixedLevelSet& fixed) const;
    std::string ReportHeading(const frontend::Window& window) const;
    void Report();

    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    // Shared with the log listener, so a line still being written from a worker thread keeps it
    // alive.
    std::shared_ptr<Trace> trace_;
    std::vector<ScriptEvent> events_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> recorded_;
    std::unique_ptr<frontend::Window> window_;
    // Unscaled seconds of game time after which the frames stop.
    double seconds_ = 0;
    std::unique_ptr<Play> play_;
    // The trace's file (RunnerOptions::logPath), when there is one.
    std::unique_ptr<std::ofstream> logFile_;
    // The time and number of the frame the trace's lines belong to: the coming frame's while it
    // is fed, the last one's after it.
    double stampTime_ = 0;
    long long stampFrame_ = 0;
    int windowFailures_ = 0;
    std::unique_ptr<FrameFlight> flight_;
    FrameTimes frameTimes_;
    double cpuAtFirstFrame_ = 0, cpuAtLastFrame_ = 0;
    double scaleSum_ = 0;
    std::size_t fullSizeFrames_ = 0;
    std::string reportHeading_;
};

}  // namespace app
