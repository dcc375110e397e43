#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runner.h"

namespace app {

// The command line of `horror`. Every option also takes the form --name=value.
//
//     --headless          run without a window (default: the desktop window, where there is a display)
//     --seconds S         stop after S seconds of game time (default 60; a window: until closed)
//     --data-dir DIR      the progress store's folder (default: the user's data folder)
//     --seed N            the engine's random seed (default 1; a person's window session: drawn)
//     --calendar SECONDS  the calendar clock at the start, in seconds since 1970 (default: now)
//     --trace             print the log (info and above) and script events, stamped with game time;
//                         --trace=all prints the debug lines too
//     --log FILE          write the trace to FILE instead of the output (implies --trace)
//     --script FILE       play the timed input lines of FILE
//     --autoplay          play the built-in round through the shell (app/Autoplay.h)
//     --autoplay-panels   play the built-in script that opens the main menu's panels
//     --autoplay-defeat   the built-in round in which the bot lets the enemies win
//     --content DIR       the content folder (levels) instead of the game's own (GameFiles.h)
//     --check-level FILE  check a level file and stop
//     --autoplay-replay   the fixed level's pause round, from "Loading" (app/LevelBot.h)
//     --scene NAME        open this scene instead of the splash ("MainGame", "Loading", ...)
//     --fixed-level N     the level "MainGame" plays, 1 to 3 (with a scene that plays it)
//     --level N           with --scene "MainGame 1": the level it plays, 1 to 6
//     --sandbox           open the player sandbox instead of the game (with --autoplay: its round)
//     --services FILE     the outside services' settings file (default: config/services.json)
//     --set S.KEY=VALUE   one service setting on top of the file (may be given many times)
//     --record FILE       write the run's input as an input script
//     --screenshot T FILE save the window as a PNG at game time T (many allowed; no display needed)
//     --monkey SEED       seeded random input on what is on screen (app/Monkey.h)
//     --frame-report      walk a level's path in the window and print its frame times (FrameReport.h)
//     --fast              in the window, the game as fast as it goes instead of in real time
//     --help              print the usage and stop
//     --version           print the version and stop
//
// Unknown options, missing or malformed values, negative, NaN or infinite numbers are refused
// with a message: a mistyped test command must not quietly run something else. So are options
// given twice (but --set and --screenshot, which add up) and options that cannot go together:
// two built-in rounds, the sandbox with another round, a scene, a level or a content folder, the
// monkey with a built-in round, --headless with --screenshot or --fast, --check-level with anything else,
// and a built-in round with a --scene it cannot be played from (the menu, for one).
class CommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    // `args` without the program name. The data folder is left empty when not given; the caller
    // fills in DefaultDataDir.
    static CommandLine Parse(const std::vector<std::string>& args);

    // $XDG_DATA_HOME/horror when that is set to an absolute path, else $HOME/.local/share/horror;
    // empty when neither is usable. Either argument may be null (unset).
    static std::filesystem::path DefaultDataDir(const char* xdgDataHome, const char* home);

    static std::string Usage();
    // The game's version, as --version prints it (CHANGELOG.md).
    static std::string_view Version();

    Outcome outcome() const { return outcome_; }
    const RunnerOptions& options() const { return options_; }
    RunnerOptions& options() { return options_; }
    bool dataDirGiven() const { return dataDirGiven_; }
    // A built-in round, the frame report or the monkey: the game plays itself. Such a run is a demonstration, and
    // without --data-dir it gets a fresh temporary data folder, never the player's own.
    bool playsItself() const;
    // A person playing in the window: not headless, no --seed, no script, no built-in round or
    // monkey, no screenshots. Such a session draws its seed afresh (FreshSeed), so the scares
    // do not come at the same moments on every play; the trace's first line and a recording's
    // header say which seed it was. Every other run keeps the fixed default, so that it repeats.
    bool drawsSeed() const;
    // A seed from the device's entropy: the one place the game's seed is not chosen by the run.
    static std::uint64_t FreshSeed();
    // Why the command line was refused (Outcome::Error).
    const std::string& error() const { return error_; }

private:
    bool Fail(std::string message);
    // Stores one option; `value` is set for the options that need one, and for --trace=all.
    bool Apply(std::string_view name, const std::string* value);
    bool Given(std::string_view name) const;
    // Refuses options that cannot go together, once all are read.
    bool CheckCombination();

    Outcome outcome_ = Outcome::Run;
    RunnerOptions options_;
    bool dataDirGiven_ = false;
    bool secondsGiven_ = false;
    bool seedGiven_ = false;
    // The options given, in order, each once.
    std::vector<std::string> given_;
    std::string error_;
};

}  // namespace app
