#include "app/Runner.h"

#include <sched.h>
#include <chrono>
#include <cmath>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <utility>

#include "app/Autoplay.h"
#include "app/Files.h"
#include "app/FrameReport.h"
#include "app/GameFiles.h"
#include "app/LevelBot.h"
#include "app/LiveInput.h"
#include "app/Monkey.h"
#include "app/ScriptPlayer.h"
#include "app/ServiceSettings.h"
#include "app/Trace.h"
#include "engine/PlayerSettings.h"
#include "frontend/Font.h"
#include "progression/ProgressKeys.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelData.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerSandbox.h"

namespace app {

namespace {
constexpr const char* kPlayerSettingsPrefix = "settings.";
}  // namespace

// The loop's state from the first frame to the last.
struct Runner::Play {
    explicit Play(std::vector<ScriptEvent> events) : player(std::move(events)) {}
    ScriptPlayer player;
    // The time of the frame being fed, for the trace and the recording.
    double frameTime = 0;
    std::optional<LevelBot> bot;
    std::optional<Monkey> monkey;
};

namespace {

// The one place that reads the calendar clock. Whole seconds, so that the start printed in the
// trace can be passed back with --calendar and reproduce the run exactly.
double WallClockSeconds() {
    using namespace std::chrono;
    return std::floor(duration<double>(system_clock::now().time_since_epoch()).count());
}

std::string Number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The cores this process may run on (what `taskset` gave it); llvmpipe's threads run there too.
int CpusToRunOn() {
#ifdef __EMSCRIPTEN__
    return 1;  // the page's one thread
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    return CPU_COUNT(&set);
#endif
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How the store begins the line that says why a save failed.
constexpr std::string_view kStoreSaveFailure = "Progress store: cannot save ";

}  // namespace

Runner::Runner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Runner::~Runner() {
    // The trace goes before the engine does; nothing may write to it any more.
    if (engine_) engine_->log().SetListener({});
    if (engine_) engine_->store().SetObservers({}, {});
}

bool Runner::LoadScript() {
    InputScript script;
    // The built-in round starts with the splash tap: a run that opens another scene leaves it to the bot.
    const bool atSplash = StartScene().empty() || StartScene() == "Splash";
    if ((options_.autoplay || options_.autoplayDefeat) && atSplash)
        script = InputScript::Parse(options_.sandbox ? autoplay::kSandboxText : autoplay::kRoundText);
    if (options_.autoplayPanels) script = InputScript::Parse(autoplay::kPanelsText);
    if (!options_.scriptPath.empty()) {
        const std::string path = options_.scriptPath.string();
        std::string reason;
        std::optional<std::string> text = ReadRegularFile(options_.scriptPath, kMaxScriptBytes, reason);
        if (!text) {
            err_ << "horror: cannot read the input script " << path << ": " << reason << "\n";
            return false;
        }
        InputScript fromFile = InputScript::Parse(*text);
        for (const ScriptError& e : fromFile.errors())
            err_ << "horror: " << path << ":" << e.line << ": " << e.message << "\n";
        if (!fromFile.ok()) {
            err_ << "horror: the input script has " << fromFile.errors().size()
                 << (fromFile.errors().size() == 1 ? " error" : " errors") << "; nothing was run\n";
            return false;
        }
        script.Append(fromFile);
    }
    events_ = script.events();
    return true;
}

bool Runner::Begin(int& code) {
    play_.reset();
    stampTime_ = 0;
    stampFrame_ = 0;
    window_.reset();
    if (engine_) engine_->log().SetListener({});
    engine_.reset();
    trace_.reset();
    code = kExitUsage;
    if (!LoadScript()) return false;
    // What the run writes at its end must have somewhere to go, or a whole session is lost.
    if (!options_.recordPath.empty()) {
        const std::string problem = OutputFileProblem(options_.recordPath);
        if (!problem.empty()) {
            err_ << "horror: cannot write the recording " << options_.recordPath.string() << ": " << problem
                 << "; nothing was run\n";
            return false;
        }
    }
    for (const frontend::Screenshot& shot : options_.window.screenshots) {
        const std::string problem = OutputFileProblem(shot.path);
        if (!problem.empty()) {
            err_ << "horror: cannot save the screenshot " << shot.path << ": " << problem << "; nothing was run\n";
            return false;
        }
    }
    logFile_.reset();
    if (!options_.logPath.empty()) {
        std::string problem = OutputFileProblem(options_.logPath);
        if (problem.empty()) {
            logFile_ = std::make_unique<std::ofstream>(options_.logPath, std::ios::binary | std::ios::trunc);
            if (!*logFile_) problem = "it cannot be made";
        }
        if (!problem.empty()) {
            logFile_.reset();
            err_ << "horror: cannot write the log " << options_.logPath.string() << ": " << problem
                 << "; nothing was run\n";
            return false;
        }
    }
#ifdef __EMSCRIPTEN__
    // The page's bundle keeps them at fixed places of its own file system.
    const std::filesystem::path contentDefault = scenes::level::DefaultContentDir();
    const std::filesystem::path servicesDefault = HORROR_DEFAULT_SERVICES;
#else
    const std::filesystem::path gameFiles = GameFiles();
    const std::filesystem::path contentDefault = gameFiles;
    const std::filesystem::path servicesDefault = gameFiles.empty() ? gameFiles : gameFiles / "services.json";
#endif
    // The levels, read before anything starts: a content folder with nothing to play is refused
    // rather than idled in.
    std::shared_ptr<const scenes::level::LevelSet> levels;
    std::shared_ptr<const scenes::level::FixedLevelSet> fixed;
    if (!options_.registerScenes && !options_.sandbox) {
        const std::filesystem::path content = options_.contentDir.empty() ? contentDefault : options_.contentDir;
        if (content.empty()) {
            err_ << "horror: the game's files (share/horror) are not beside " << RunningExecutable().string()
                 << "; give --content; nothing was run\n";
            return false;
        }
        std::string problem = ContentFolderProblem(content);
        if (problem.empty()) {
            levels = std::make_shared<const scenes::level::LevelSet>(scenes::level::LoadLevelSet(content));
            fixed = std::make_shared<const scenes::level::FixedLevelSet>(scenes::level::LoadFixedLevelSet(content));
            problem = NoLevelProblem(*levels, *fixed);
        }
        if (!problem.empty()) {
            err_ << "horror: cannot play from the content folder " << content.string() << ": " << problem
                 << "; nothing was run\n";
            return false;
        }
    }
    // The player's own settings ride on --set too ("settings.NAME=VALUE"); the rest are the
    // services'.
    std::vector<std::string> serviceOverrides, playerOverrides;
    for (const std::string& item : options_.serviceSettings)
        (item.rfind(kPlayerSettingsPrefix, 0) == 0 ? playerOverrides : serviceOverrides).push_back(item);
    ServiceSettings services;
    {
        const bool given = !options_.servicesPath.empty();
        const std::filesystem::path path = given ? options_.servicesPath : servicesDefault;
        std::string error;
        if (!services.Load(path, given, serviceOverrides, error)) {
            err_ << "horror: bad services settings: " << error << "; nothing was run\n";
            return false;
        }
    }
    if (!options_.dataDir.empty()) {
        const std::string problem = DataFolderProblem(options_.dataDir);
        if (!problem.empty()) {
            err_ << "horror: cannot keep progress in " << options_.dataDir.string() << ": " << problem
                 << "; nothing was run\n";
            return false;
        }
    }

    engine::EngineSettings settings;
    settings.seed = options_.seed;
    engine_ = std::make_unique<engine::Engine>(settings);
    engine::Engine& engine = *engine_;
    engine.time().calendarAtStart = options_.calendar ? *options_.calendar : WallClockSeconds();

    if (options_.trace || logFile_) {
        trace_ = std::make_shared<Trace>(logFile_ ? static_cast<std::ostream&>(*logFile_) : out_);
        engine.log().SetListener([trace = trace_, debug = options_.traceDebug](const engine::LogEntry& entry) {
            if (debug || entry.level != engine::LogLevel::Debug) trace->LogLine(entry);
        });
        engine.store().SetObservers(
            [this](std::string_view key, const engine::ProgressStore::Value& value) {
                trace_->StoreWrite(stampTime_, stampFrame_, key, value);
            },
            [this] { trace_->StoreSave(stampTime_, stampFrame_); });
        trace_->Line(0, 0, "run", "run",
                     std::string("horror ") + HORROR_VERSION + ", seed " + std::to_string(options_.seed) +
                         ", calendar start " + Number("%.17g", engine.time().calendarAtStart) + ", " +
                         Number("%.0f", 1.0 / engine.time().TargetStep()) + " frames per second");
    }

    if (!options_.dataDir.empty()) engine.store().Open(options_.dataDir);
    if (options_.level) engine.store().SetInt(progress::kLevelSelected, *options_.level - 1);
    // The player's settings as the store has them, then this run's own on top. A value out of
    // range keeps what the store gave, said where the person who typed it sees it.
    auto& playerSettings = engine.services().Emplace<engine::PlayerSettings>(engine);
    playerSettings.offerCalibration = options_.offerCalibration;
    for (const std::string& item : playerOverrides) {
        const std::size_t equals = item.find('=');
        const std::size_t start = std::char_traits<char>::length(kPlayerSettingsPrefix);
        const std::string name = item.substr(start, equals == std::string::npos ? equals : equals - start);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        std::string refusal;
        if (!playerSettings.Override(name, value, refusal)) {
            engine.log().Warning(refusal);
            err_ << "horror: " << refusal << "\n";
        }
    }
    // After the store: some services keep a file of their own beside it. A setting a service
    // refused was typed by someone: it goes to stderr as well as into the trace.
    for (const std::string& refused : services.Install(engine)) err_ << "horror: " << refused << "\n";
    if (options_.registerScenes) {
        options_.registerScenes(engine);
    } else if (options_.sandbox) {
        scenes::RegisterPlayerSandbox(engine);
    } else {
        // A level file with problems is said at once; its level is not started, the rest plays.
        for (const auto* problems : {&levels->problems, &fixed->problems})
            for (const scenes::level::Problem& p : *problems) {
                err_ << "horror: " << p.Text() << "\n";
                engine.log().Error("Level file: " + p.Text());
            }
        for (const auto* warnings : {&levels->warnings, &fixed->warnings})
            for (const scenes::level::Problem& w : *warnings) {
                err_ << "horror: " << w.Text() << "\n";
                engine.log().Warning("Level file: " + w.Text());
            }
        if (options_.frameReport) flight_ = MakeFlight(*levels, *fixed);
        scenes::RegisterGameScenes(engine, std::move(levels), {std::move(fixed), options_.fixedLevel});
    }
    if (options_.frameReport && options_.sandbox) {
        FrameFlight::Settings loop;
        loop.loop = true;
        flight_ = std::make_unique<FrameFlight>(FrameFlight::SandboxLoop(), loop);
    }
    if (engine.SceneCount() == 0) {
        err_ << "horror: there is no scene to play\n";
        engine.log().SetListener({});
        code = kExitFailed;
        return false;
    }
    const int first = StartScene().empty() ? 0 : engine.SceneIndex(StartScene());
    if (first < 0) {
        err_ << "horror: there is no scene named \"" << StartScene() << "\" (the scenes:";
        for (int i = 0; i < engine.SceneCount(); ++i) err_ << (i ? ", \"" : " \"") << engine.SceneNameAt(i) << "\"";
        err_ << "); nothing was run\n";
        engine.log().SetListener({});
        return false;
    }

    // The window, where there is one; the game runs the same either way.
    window_.reset();
    seconds_ = options_.seconds;
    if (!options_.headless) {
#ifndef __EMSCRIPTEN__
        if (!gameFiles.empty()) frontend::Font::UseFontFolder((gameFiles / "fonts").string());
#endif
        std::string reason;
        frontend::WindowSettings look = options_.window;
        look.offscreenWithoutDisplay = !look.screenshots.empty() || options_.frameReport;
        if (flight_)
            look.onFrameTimed = [this, &engine](double frameSeconds, float scale) {
                if (!flight_->timing(engine) || flight_->done()) return;
                // The process's CPU time, all of the renderer's threads together: steadier than the
                // wall time where other work shares the machine.
                const double cpu = ProcessCpuSeconds();
                if (frameTimes_.count() == 0) cpuAtFirstFrame_ = cpu;
                cpuAtLastFrame_ = cpu;
                frameTimes_.Add(frameSeconds);
                scaleSum_ += scale;
                if (scale >= 0.999f) ++fullSizeFrames_;
            };
        window_ = frontend::Window::Open(engine, look, reason);
        if (!window_ && !look.screenshots.empty()) {
            err_ << "horror: cannot take screenshots: " << reason << "\n";
            engine.log().SetListener({});
            code = kExitFailed;
            return false;
        }
        if (!window_ && options_.frameReport) {
            err_ << "horror: no frame report: " << reason << "\n";
            engine.log().SetListener({});
            code = kExitFailed;
            return false;
        }
        if (!window_) err_ << "horror: " << reason << "; running headless\n";
        if (window_ && options_.frameReport) reportHeading_ = ReportHeading(*window_);
        if (window_ && options_.untilClosed) {
            double last = 0;
            for (const frontend::Screenshot& shot : look.screenshots) last = std::max(last, shot.time);
            seconds_ =
                look.screenshots.empty() ? std::numeric_limits<double>::infinity() : last + engine.time().TargetStep();
        }
    }
    engine.LoadSceneNow(first);
    code = kExitOk;
    return true;
}

int Runner::Run() {
    int code = kExitOk;
    if (!Begin(code)) return code;
    return End(Loop());
}

void Runner::RunInBrowser(std::function<void(int)> ended) {
    int code = kExitOk;
    if (!Begin(code)) {
        ended(code);
        return;
    }
    // A page that cannot draw has nothing to run the frames from: blocking it for the whole run
    // instead is not an option.
    if (!window_) {
        err_ << "horror: the page has no window to play in\n";
        ended(End(0));
        return;
    }
    StartPlay();
    window_->RunInBrowser([this] { return Running(); },
                          [this](const std::vector<frontend::InputEvent>& input) { Frame(ScriptEventsOf(input)); },
                          err_,
                          [this, ended = std::move(ended)](int failures) {
                              windowFailures_ = failures;
                              ended(End(EndPlay()));
                          });
}

int Runner::End(std::size_t unplayed) {
    engine::Engine& engine = *engine_;
    const double seconds = seconds_;
    window_.reset();
    if (flight_) Report();

    int code = kExitOk;
    // The platform's flush at an orderly shutdown: whatever the game wrote without saving, on
    // the disk before the run ends (a background save still under way is waited for).
    if (!options_.dataDir.empty() && !engine.store().Save()) {
        err_ << "horror: could not save progress in " << options_.dataDir.string() << SaveFailure() << "\n";
        code = kExitFailed;
    }
    if (windowFailures_ > 0) code = kExitFailed;
    if (!options_.recordPath.empty() && !WriteRecording(seconds)) code = kExitFailed;
    if (unplayed > 0)
        Say(std::to_string(unplayed) + (unplayed == 1 ? " script event was" : " script events were") +
            " not played: the run ended first");
    const int stoppedBy = StopSignal();
    const std::string ending = stoppedBy != 0                 ? "stopped by " + SignalName(stoppedBy)
                               : engine.app().quitRequested() ? "the game quit"
                                                              : "time is up";
    Say(ending + " at " + Number("%.3f", engine.time().unscaledTime) + " s after " +
        std::to_string(engine.time().frameCount) + " frames, in scene \"" + engine.ActiveScene().name + "\"");
    engine.log().SetListener({});
    engine.store().SetObservers({}, {});
    if (trace_) trace_->Flush();
    out_.flush();
    // Stopped by a signal, the run says so in its exit code, unless the shutdown itself failed.
    if (code == kExitOk && stoppedBy != 0) code = kExitSignalBase + stoppedBy;
    return code;
}

void Runner::StartPlay() {
    play_ = std::make_unique<Play>(std::move(events_));
    recorded_.clear();
    if ((options_.autoplay || options_.autoplayDefeat || options_.autoplayReplay) && !options_.sandbox) {
        BotSettings settings;
        if (options_.autoplayDefeat) {
            settings.fight = false;
            settings.skipCutscene = true;
        }
        if (options_.autoplayReplay) {
            settings.pauseRound = true;
            settings.skipCutscene = true;
        }
        // One level asked for: played, then the menu.
        if (options_.level) settings.resultButtons = {"MenuButton"};
        play_->bot.emplace(settings, [this](std::string_view line) {
            if (trace_) trace_->Line(stampTime_, stampFrame_, "bot", "bot", line);
        });
    }
    if (options_.monkeySeed) play_->monkey.emplace(*options_.monkeySeed);
}

void Runner::Fed(const ScriptEvent& event) {
    if (trace_) trace_->Line(stampTime_, stampFrame_, "run", "input", InputScript::Describe(event));
    if (!options_.recordPath.empty()) {
        ScriptEvent at = event;
        at.time = play_->frameTime;
        recorded_.push_back(InputScript::Format(at));
    }
}

bool Runner::Running() const {
    const engine::Engine& engine = *engine_;
    return StopSignal() == 0 && !engine.app().quitRequested() &&
           engine.time().unscaledTime + ScriptPlayer::kTimeSlack < seconds_;
}

// One frame: the script's events due by its time, then what the player did since the last
// frame, then the frame itself.
void Runner::Frame(const std::vector<ScriptEvent>& live) {
    engine::Engine& engine = *engine_;
    Play& play = *play_;
    auto fed = [this](const ScriptEvent& event) { Fed(event); };
    // Re-read every frame: the game may change its target frame rate at any moment.
    const double step = engine.time().TargetStep();
    play.frameTime = engine.time().unscaledTime + step;
    // What is fed now belongs to the coming frame, and so do the lines it makes the game write
    // (the bot's first path builds its level's grid): stamped with that frame, they stay in
    // time order with the frame's own lines.
    stampTime_ = play.frameTime;
    stampFrame_ = engine.time().frameCount + 1;
    engine.log().SetClock(stampTime_, stampFrame_);
    play.player.Feed(engine, play.frameTime, fed);
    for (const ScriptEvent& event : live) {
        play.player.FeedNow(engine, event);
        Fed(event);
    }
    if (play.bot) play.bot->Feed(engine, play.frameTime);
    if (play.monkey)
        for (const ScriptEvent& event : play.monkey->Next(engine)) {
            play.player.FeedNow(engine, event);
            Fed(event);
        }
    if (flight_) flight_->Before(engine);
    engine.Tick(step);
    stampTime_ = engine.time().unscaledTime;
    stampFrame_ = engine.time().frameCount;
    if (flight_) {
        flight_->After(engine);
        if (flight_->done()) engine.app().Quit();
    }
    if (play.player.quitFed() || (play.bot && play.bot->done())) engine.app().Quit();
    // Frame by frame: a reader on a pipe sees the run as it goes, and a run killed outright
    // loses at most its last frame of trace.
    if (trace_) trace_->Flush();
}

std::size_t Runner::EndPlay() {
    if (play_->monkey) Say("the monkey fed " + std::to_string(play_->monkey->eventCount()) + " input events");
    const std::size_t unplayed = play_->player.remaining();
    play_.reset();
    return unplayed;
}

std::size_t Runner::Loop() {
    StartPlay();
    auto running = [this] { return Running(); };
    if (window_)
        windowFailures_ = window_->Run(
            running, [this](const std::vector<frontend::InputEvent>& input) { Frame(ScriptEventsOf(input)); }, err_);
    else
        while (running()) Frame({});
    return EndPlay();
}

bool Runner::WriteRecording(double seconds) {
    const engine::Engine& engine = *engine_;
    // The replay must end where this run did: at the recorded quit, or when the time ran out.
    const double end = engine.app().quitRequested() ? engine.time().unscaledTime + 1 : seconds;
    std::ofstream file(options_.recordPath, std::ios::binary | std::ios::trunc);
    file << "# Recorded by horror. Replay: horror --headless --script " << options_.recordPath.filename().string()
         << " --seed " << options_.seed << " --calendar " << Number("%.17g", engine.time().calendarAtStart)
         << " --seconds " << Number("%.17g", end) << "\n# (from the same progress folder contents)\n";
    for (const std::string& line : recorded_) file << line << "\n";
    file.flush();
    if (!file) {
        err_ << "horror: could not write the recording " << options_.recordPath.string() << "\n";
        return false;
    }
    return true;
}

int Runner::StopSignal() const { return options_.stopSignal ? options_.stopSignal->load() : 0; }

std::string Runner::SignalName(int signal) {
    if (signal == SIGINT) return "SIGINT (Ctrl-C)";
    if (signal == SIGTERM) return "SIGTERM";
    return "signal " + std::to_string(signal);
}

// The store logs why a save failed; the person at the terminal gets the same words.
std::string Runner::SaveFailure() const {
    const std::vector<engine::LogEntry> entries = engine_->log().Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->level == engine::LogLevel::Error && it->text.rfind(kStoreSaveFailure, 0) == 0) {
            const std::size_t reason = it->text.find(": ", kStoreSaveFailure.size());
            if (reason != std::string::npos) return it->text.substr(reason);
        }
    return {};
}

std::unique_ptr<FrameFlight> Runner::MakeFlight(const scenes::level::LevelSet& levels,
                                                const scenes::level::FixedLevelSet& fixed) const {
    std::vector<engine::Vec3> points;
    if (options_.startScene == scenes::fixedlevels::kSceneName) {
        if (const scenes::level::FixedLevelData* d = fixed.Level(options_.fixedLevel)) {
            points.push_back(d->place.spawn);
            for (const scenes::level::FixedCheckpoint& c : d->checkpoints) points.push_back(c.position);
        }
    } else {
        const int index = options_.level ? *options_.level - 1 : 0;
        if (const auto& d = levels.levels[static_cast<std::size_t>(index)]) {
            points.push_back(d->spawn);
            for (const scenes::level::Checkpoint* c : d->Chain()) points.push_back(c->position);
        }
    }
    return std::make_unique<FrameFlight>(std::move(points));
}

std::string Runner::ReportHeading(const frontend::Window& window) const {
    std::string place = options_.sandbox ? "the player sandbox"
                        : options_.startScene == scenes::fixedlevels::kSceneName
                            ? "fixed level " + std::to_string(options_.fixedLevel) + " of \"MainGame\""
                            : "level " + std::to_string(options_.level.value_or(1)) + " of \"MainGame 1\"";
    const char* threads = std::getenv("LP_NUM_THREADS");
    return place + ", " + std::to_string(options_.window.width) + " x " + std::to_string(options_.window.height) +
           ", " + window.glRenderer() + " (" + std::to_string(CpusToRunOn()) + " cores to run on" +
           (threads ? std::string(", LP_NUM_THREADS ") + threads : std::string()) + ")";
}

void Runner::Report() {
    const FrameTimes::Summary summary = frameTimes_.Summarize();
    char walk[96];
    std::snprintf(walk, sizeof walk, "; %.0f m of its %.0f m path walked", static_cast<double>(flight_->flown()),
                  static_cast<double>(flight_->length()));
    out_ << "horror: frame report: " << reportHeading_ << (options_.sandbox ? "" : walk) << "\n";
    out_ << "horror: frame report: " << FrameTimes::Describe(summary);
    if (summary.frames > 1) {
        char cpu[96];
        std::snprintf(cpu, sizeof cpu, "; %.1f ms of CPU a frame",
                      (cpuAtLastFrame_ - cpuAtFirstFrame_) * 1e3 / static_cast<double>(summary.frames - 1));
        out_ << cpu;
    }
    out_ << "\n";
    if (summary.frames > 0) {
        char scale[160];
        std::snprintf(scale, sizeof scale,
                      "horror: frame report: the world drawn at %.0f %% of the window's width and height on average, "
                      "at full size in %.1f %% of the frames\n",
                      100 * scaleSum_ / static_cast<double>(summary.frames),
                      100.0 * static_cast<double>(fullSizeFrames_) / static_cast<double>(summary.frames));
        out_ << scale;
    }
}

std::string Runner::StartScene() const {
    if (!options_.startScene.empty()) return options_.startScene;
    return options_.autoplayReplay ? "Loading" : "";
}

void Runner::Say(std::string_view text) {
    if (trace_)
        trace_->Line(stampTime_, stampFrame_, "run", "run", text);
    else
        out_ << "horror: " << text << "\n";
}

}  // namespace app
