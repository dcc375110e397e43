/*
 * Turns the arguments of the program into RunnerOptions, or into a message that says why they are
 * refused. Parse walks the arguments from left to right, looks each name up in kOptions, takes a
 * value the way that table says and hands both to Apply, which checks and stores them. The names
 * are also kept in given_, and after the last argument CheckCombination holds them and the stored
 * options against the tables of clashes and round starts, so a bad pair is refused whichever half
 * was typed first. The first problem goes through Fail and ends the parse, leaving the options
 * half filled, so outcome() has to be read before options(). Parse calls neither DefaultDataDir
 * nor FreshSeed; those are left to the caller.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "app/Numbers.h"
#include "scenes/LevelData.h"

namespace app {

namespace {

// Whether an option reads a value: none, one it needs (as the next argument or after '='), or
// one it may have, after '=' only (so `--trace FILE` never swallows the next argument).
enum class Value { None, Needed, Optional };

// One row of the option table. Parse decides from it alone whether to read a value, before Apply
// sees the option.
struct OptionInfo {
    // Without the leading dashes, the form in which given_, the clash table and Apply compare
    // names too.
    std::string_view name;
    Value value;
};

// The order of the rows means nothing, as names are matched whole. A new option needs a row here
// and a branch in Apply: without the row it is refused as unknown, without the branch it is
// accepted and does nothing. "screenshot" counts as needing one value, its time; Parse fetches the
// file name by itself.
constexpr OptionInfo kOptions[] = {
    {"headless", Value::None},
    {"seconds", Value::Needed},
    {"data-dir", Value::Needed},
    {"seed", Value::Needed},
    {"calendar", Value::Needed},
    {"trace", Value::Optional},
    {"script", Value::Needed},
    {"autoplay", Value::None},
    {"autoplay-panels", Value::None},
    {"sandbox", Value::None},
    {"help", Value::None},
    {"services", Value::Needed},
    {"set", Value::Needed},
    {"autoplay-defeat", Value::None},
    {"check-level", Value::Needed},
    {"content", Value::Needed},
    {"record", Value::Needed},
    {"screenshot", Value::Needed},
    {"scene", Value::Needed},
    {"fixed-level", Value::Needed},
    {"level", Value::Needed},
    {"autoplay-replay", Value::None},
    {"monkey", Value::Needed},
    {"frame-report", Value::None},
    {"fast", Value::None},
    {"version", Value::None},
    {"log", Value::Needed},
};

// Quotes keep a value with spaces, such as MainGame 1, or an empty one visible inside a message.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Options that may be given more than once; every other one at most once.
constexpr std::string_view kRepeatable[] = {"set", "screenshot"};

// Pairs of options that make no sense together, and why: rather than quietly letting one win or
// mixing two runs, the command line is refused.
struct Clash {
    // The order of a and b is free, since both are looked up separately. They must be spelled as
    // in kOptions: a misspelled name is never found among the given options, and its pair would
    // pass unnoticed. The text of why ends the message, after a colon.
    std::string_view a, b, why;
};
// Reasons shared by several rows below; each is written to follow "cannot go together: ".
constexpr std::string_view kOneRound = "they are different built-in rounds; give one";
constexpr std::string_view kSandboxRound = "the sandbox has one built-in round, --autoplay";
constexpr std::string_view kMonkeyAlone =
    "random input on top of a built-in round breaks the round; the monkey plays on its own";
constexpr std::string_view kReportAlone = "the frame report walks its own path; nothing else plays";
// Read from the top, and the first row with both options given supplies the message, even when
// more rows match. A pair that is allowed has no row: --sandbox with --autoplay, for one, or
// --monkey with --script.
constexpr Clash kClashes[] = {
    {"autoplay", "autoplay-panels", kOneRound},
    {"autoplay", "autoplay-defeat", kOneRound},
    {"autoplay", "autoplay-replay", kOneRound},
    {"autoplay-panels", "autoplay-defeat", kOneRound},
    {"autoplay-panels", "autoplay-replay", kOneRound},
    {"autoplay-defeat", "autoplay-replay", kOneRound},
    {"sandbox", "autoplay-panels", kSandboxRound},
    {"sandbox", "autoplay-defeat", kSandboxRound},
    {"sandbox", "autoplay-replay", kSandboxRound},
    {"sandbox", "scene", "the sandbox is a scene of its own"},
    {"sandbox", "fixed-level", "the sandbox plays no level"},
    {"sandbox", "level", "the sandbox plays no level"},
    {"sandbox", "content", "the sandbox reads no level files"},
    {"monkey", "autoplay", kMonkeyAlone},
    {"monkey", "autoplay-panels", kMonkeyAlone},
    {"monkey", "autoplay-defeat", kMonkeyAlone},
    {"monkey", "autoplay-replay", kMonkeyAlone},
    {"headless", "screenshot", "a screenshot is taken of the window (drawn off screen where there is no display)"},
    {"headless", "frame-report", "the report times the window's frames"},
    {"frame-report", "autoplay", kReportAlone},
    {"frame-report", "autoplay-panels", kReportAlone},
    {"frame-report", "autoplay-defeat", kReportAlone},
    {"frame-report", "autoplay-replay", kReportAlone},
    {"frame-report", "monkey", kReportAlone},
    {"frame-report", "script", kReportAlone},
    {"headless", "fast", "a headless run is as fast as it can be already; --fast is for the window"},
    {"frame-report", "fast", "the report draws every frame as soon as it can already"},
};

// The scenes each built-in round can be started in with --scene. The bot plays the levels and
// the screens after them; the splash starts the round's own script. Anywhere else (the menu,
// level select) nothing would ever press on, and the run would idle to its time limit.
struct RoundStart {
    // The option's name without dashes. A round with no row in the table could start in any scene.
    std::string_view round;
    // Scene names exactly as typed after --scene. The message of a refusal lists them in this
    // order.
    std::vector<std::string_view> scenes;
};
const RoundStart kRoundStarts[] = {
    {"autoplay", {"Splash", "MainGame 1", "Loading", "MainGame", "LevelComplete", "LevelFailed"}},
    // The enemy wins in "MainGame 1" only: the fixed levels' monsters do not come for a player
    // who stands still.
    {"autoplay-defeat", {"Splash", "MainGame 1"}},
    {"autoplay-panels", {"Splash"}},
    {"autoplay-replay", {"Loading", "MainGame"}},
};

// Upper ends of the ranges Apply accepts for --fixed-level and --level. They come from the level
// data, so the check and its message follow when levels are added; the numbers in Usage are plain
// text and do not.
constexpr int kFixedLevels = scenes::level::kFixedLevels;
constexpr int kLevels = scenes::level::kLevelFiles;
// The two scene names differ only in the ending " 1" and are compared whole, so --scene MainGame
// never counts as the scene that --level needs.
constexpr std::string_view kSelectableLevelsScene = "MainGame 1";
constexpr std::string_view kFixedLevelsScene = "MainGame";

}  // namespace

// The result is returned by value in every case, refused or not. A wrong argument hides the ones
// after it, because nothing is read past the first failure.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The shortest option is two dashes and one letter, so an empty argument, a lone "--" and
        // "-h" all end here.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            line.Fail("unexpected argument " + Quoted(arg) + " (options start with --; see --help)");
            return line;
        }
        // A view into the caller's string, which stays in place while i moves on to the value, so
        // name remains valid for the whole turn of the loop.
        std::string_view body = std::string_view(arg).substr(2);
        // Only the first '=' divides name from value: --set=ads.fill_rate=0.5 gives the name set
        // and the value ads.fill_rate=0.5. With no '=' the position is npos, and substr then takes
        // the whole body as the name.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const auto* option =
            std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionInfo& o) { return o.name == name; });
        if (option == std::end(kOptions)) {
            line.Fail("unknown option --" + std::string(name) + " (see --help)");
            return line;
        }
        // Ends the parse at once: later arguments are not read and combinations are not checked,
        // so --help works beside options that clash. A mistake typed before it is still reported
        // instead.
        if (name == "help" || name == "version") {
            line.outcome_ = name == "help" ? Outcome::Help : Outcome::Version;
            return line;
        }
        // Has to come before the name is added to given_, or every option would look like its own
        // repeat.
        if (line.Given(name) &&
            std::find(std::begin(kRepeatable), std::end(kRepeatable), name) == std::end(kRepeatable)) {
            line.Fail("--" + std::string(name) + " is given twice; give it once");
            return line;
        }
        line.given_.emplace_back(name);

        // Stays empty when no value was given, which differs from an empty value: --trace leaves
        // it unset, while --trace= sets an empty string that Apply then refuses.
        std::optional<std::string> value;
        // False for an optional value too, so in "--trace FILE" the next turn of the loop meets
        // FILE and refuses it as an unexpected argument.
        const bool takesValue = option->value == Value::Needed;
        if (equals != std::string_view::npos) {
            if (option->value == Value::None) {
                line.Fail("--" + std::string(name) + " takes no value");
                return line;
            }
            value = std::string(body.substr(equals + 1));
        } else if (takesValue && i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) {
            // Moves i past the value so that it is not read as an option. Just two dashes stop
            // this, so "--seconds -5" does take -5, and Apply can answer that the number is
            // negative rather than that a value is missing. A value that itself starts with two
            // dashes has to be given after '='.
            value = args[++i];
        }
        // Catches a missing value, an empty next argument and a bare "--seed=" alike. Apply relies
        // on it, since it reads the values of these options without testing the pointer.
        if (takesValue && (!value || value->empty())) {
            line.Fail("--" + std::string(name) + " needs a value");
            return line;
        }
        // Apply takes a single string, so the two are joined with a line break: 12.5 and menu.png
        // become "12.5\nmenu.png", which Apply cuts apart again. It comes after the check above,
        // so the value is known to be there.
        if (name == "screenshot") {
            // The one option with two values: the time, then the file.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].compare(0, 2, "--") == 0) {
                line.Fail("--screenshot needs a time and a file (--screenshot 12.5 menu.png)");
                return line;
            }
            *value += '\n' + args[++i];
        }
        // The pointer leads to a local of this turn of the loop, so Apply must copy what it keeps.
        // Null means that no value was given.
        if (!line.Apply(name, value ? &*value : nullptr)) return line;
    }
    // Waits until all arguments are read, because a rule may depend on an option typed last, such
    // as --level 2 before its --scene.
    if (!line.CheckCombination()) return line;
    // A window with no time limit given plays until it is closed.
    line.options_.untilClosed = !line.secondsGiven_;
    return line;
}

// Checks a value first and stores it after, so a refused number never reaches the options. Returns
// false through Fail, which has by then set the outcome and the message.
bool CommandLine::Apply(std::string_view name, const std::string* value) {
    if (name == "headless") {
        options_.headless = true;
    } else if (name == "fast") {
        options_.window.realTime = false;
    } else if (name == "trace") {
        // Plain --trace comes with a null pointer and passes; any value other than all is refused,
        // so a file name put after '=' does not vanish silently.
        if (value && *value != "all") return Fail("--trace takes one value, all (--trace=all), not " + Quoted(*value));
        options_.trace = true;
        options_.traceDebug = value != nullptr;
    } else if (name == "autoplay") {
        options_.autoplay = true;
    } else if (name == "autoplay-panels") {
        options_.autoplayPanels = true;
    } else if (name == "autoplay-defeat") {
        options_.autoplayDefeat = true;
    } else if (name == "autoplay-replay") {
        options_.autoplayReplay = true;
    } else if (name == "scene") {
        options_.startScene = *value;
    } else if (name == "fixed-level" || name == "level") {
        // The levels of "MainGame" or of "MainGame 1", counted from 1.
        const bool fixed = name == "fixed-level";
        const int count = fixed ? kFixedLevels : kLevels;
        const std::optional<std::uint64_t> level = ParseUnsigned(*value);
        // Compared as 64-bit numbers before the cast to int. Cast first, 4294967297 would
        // typically wrap to 1 and pass as a level.
        if (!level || *level < 1 || *level > static_cast<std::uint64_t>(count))
            return Fail("--" + std::string(name) + " needs a level of " +
                        Quoted(fixed ? kFixedLevelsScene : kSelectableLevelsScene) + ", 1 to " + std::to_string(count) +
                        ", not " + Quoted(*value));
        if (fixed)
            options_.fixedLevel = static_cast<int>(*level);
        else
            options_.level = static_cast<int>(*level);
    } else if (name == "check-level") {
        options_.checkLevel = *value;
    } else if (name == "content") {
        options_.contentDir = *value;
    } else if (name == "sandbox") {
        options_.sandbox = true;
    } else if (name == "frame-report") {
        options_.frameReport = true;
    } else if (name == "data-dir") {
        options_.dataDir = *value;
        // Remembers that the folder came from the command line, which options_.dataDir cannot tell
        // once the caller has filled in a default.
        dataDirGiven_ = true;
    } else if (name == "script") {
        options_.scriptPath = *value;
    } else if (name == "services") {
        options_.servicesPath = *value;
    } else if (name == "set") {
        const std::size_t equals = value->find('=');
        const std::size_t dot = value->find('.');
        // Both marks are the first of their kind, and the dot must come before the '=' with a key
        // between. In ads.fill_rate=0.5 the dot is at 3 and the '=' at 13, so it passes. In
        // ads=0.5 the only dot is at 5, behind the '=' at 3, and ads.=1 has no key; both are
        // refused. An empty value is let through, and whether the section and key exist is not
        // checked here.
        if (equals == std::string::npos || dot == std::string::npos || dot == 0 || dot + 1 >= equals)
            return Fail("--set needs SECTION.KEY=VALUE (for example ads.fill_rate=0.5), not " + Quoted(*value));
        // Kept in the order typed, repeats included.
        options_.serviceSettings.push_back(*value);
    } else if (name == "log") {
        options_.logPath = *value;
    } else if (name == "record") {
        options_.recordPath = *value;
    } else if (name == "screenshot") {
        // The first line break is the one Parse put in, as long as the time holds none; later ones
        // stay part of the file name.
        const std::size_t cut = value->find('\n');
        const std::string time = value->substr(0, cut), file = value->substr(cut + 1);
        std::optional<double> at = ParseNumber(time);
        if (!at || *at < 0) return Fail("--screenshot needs a time in seconds, 0 or more, not " + Quoted(time));
        // Added in the order typed, which need not be the order of the times.
        options_.window.screenshots.push_back({*at, file});
    } else if (name == "monkey") {
        std::optional<std::uint64_t> seed = ParseUnsigned(*value);
        if (!seed) return Fail("--monkey needs a whole number for its seed, not " + Quoted(*value));
        // Held as an optional, so --monkey 0 still counts as given; playsItself asks whether there
        // is a seed, not what it is.
        options_.monkeySeed = *seed;

    } else if (name == "seed") {
        std::optional<std::uint64_t> seed = ParseUnsigned(*value);
        if (!seed)
            return Fail("--seed needs a whole number from 0 to " +
                        std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " + Quoted(*value));
        options_.seed = *seed;
        // The flag makes --seed 1 a choice of its own although 1 is also the default: drawsSeed
        // then leaves the seed alone.
        seedGiven_ = true;
    } else if (name == "seconds" || name == "calendar") {
        // Both options take fractions and zero. They share the check and differ in the field they
        // fill and in secondsGiven_.
        std::optional<double> seconds = ParseNumber(*value);
        if (!seconds || *seconds < 0)
            return Fail("--" + std::string(name) + " needs a number of seconds, 0 or more, not " + Quoted(*value));
        if (name == "seconds") {
            options_.seconds = *seconds;
            // Parse turns this into untilClosed, so even a limit equal to the default of 60 stops
            // a window session.
            secondsGiven_ = true;
        } else
            options_.calendar = *seconds;
    }
    return true;
}

// Takes the name without dashes and tells only that the option was typed, not what its value was.
bool CommandLine::Given(std::string_view name) const {
    return std::find(given_.begin(), given_.end(), name) != given_.end();
}

// Goes from the broadest rule to the narrowest: checking a file, then pairs, then the scene that a
// level or the frame report needs, then the scenes a round can start in. The later steps count on
// the earlier ones: once the clashes are ruled out, at most one built-in round is left for the
// last loop.
bool CommandLine::CheckCombination() {
    // Checking a level file runs nothing, so every option of a run is a mistake beside it.
    if (Given("check-level"))
        for (const std::string& other : given_)
            if (other != "check-level")
                return Fail("--check-level checks a file and runs nothing; not with --" + other);
    for (const Clash& clash : kClashes) {
        const auto a = std::find(given_.begin(), given_.end(), clash.a);
        const auto b = std::find(given_.begin(), given_.end(), clash.b);
        // The positions in given_ are kept, not just a yes or no, because the message needs to
        // know which came first. For "--autoplay --monkey 7" the row names monkey as a, yet b is
        // found earlier, so the message begins with --autoplay.
        if (a == given_.end() || b == given_.end()) continue;
        // Named in the order they were typed.
        const std::string& first = a < b ? *a : *b;
        const std::string& second = a < b ? *b : *a;
        return Fail("--" + first + " and --" + second + " cannot go together: " + std::string(clash.why));
    }
    // The level is the one "MainGame 1" plays when it opens; anywhere else level select, or the
    // round's script, chooses the level and the option would quietly do nothing.
    if (Given("level") && options_.startScene != kSelectableLevelsScene)
        return Fail("--level chooses the level " + Quoted(kSelectableLevelsScene) + " plays: give --scene " +
                    Quoted(kSelectableLevelsScene) + " with it");
    // "MainGame" plays the fixed level, and "Loading" comes into it (the pause round's replay
    // starts there on its own); from anywhere else no screen ever opens "MainGame".
    const std::string fixedScene =
        options_.startScene.empty() && options_.autoplayReplay ? "Loading" : options_.startScene;
    // With --autoplay-replay and no --scene the name tested is "Loading", so --fixed-level 2
    // passes. With neither of them it is empty, and the option is refused.
    if (Given("fixed-level") && fixedScene != kFixedLevelsScene && fixedScene != "Loading")
        return Fail("--fixed-level chooses the level " + Quoted(kFixedLevelsScene) + " plays: give --scene " +
                    Quoted(kFixedLevelsScene) + " or --scene \"Loading\" with it");
    // The report walks a level's path (or the sandbox's loop): it has to start in one.
    if (options_.frameReport && !options_.sandbox && options_.startScene != kSelectableLevelsScene &&
        options_.startScene != kFixedLevelsScene)
        return Fail("--frame-report walks a level: give --scene " + Quoted(kSelectableLevelsScene) +
                    " with --level, --scene " + Quoted(kFixedLevelsScene) + ", or --sandbox");
    // Parse refuses an empty scene name, so empty here means that --scene was not given. Every
    // round may then start in its usual place.
    if (options_.startScene.empty()) return true;
    // Rows of rounds that were not given are skipped. For --autoplay-defeat with --scene MainGame
    // the name is not in the row's list, and the message names "Splash" and "MainGame 1" as the
    // places to start from.
    for (const RoundStart& start : kRoundStarts) {
        if (!Given(start.round) ||
            std::find(start.scenes.begin(), start.scenes.end(), options_.startScene) != start.scenes.end())
            continue;
        std::string list;
        for (std::string_view scene : start.scenes) list += (list.empty() ? "" : ", ") + Quoted(scene);
        return Fail("--" + std::string(start.round) + " cannot start in " + Quoted(options_.startScene) +
                    " (it plays from " + list + ")");
    }
    return true;
}

// A script is not counted here, so a run with --script alone is not treated as playing itself;
// drawsSeed tests for the script separately.
bool CommandLine::playsItself() const {
    return options_.autoplay || options_.autoplayPanels || options_.autoplayDefeat || options_.autoplayReplay ||
           options_.frameReport || options_.monkeySeed.has_value();
}

// One condition is enough to keep the seed fixed. Screenshots count because pictures taken at set
// times can be compared between runs only if the seed stays the same.
bool CommandLine::drawsSeed() const {
    return !options_.headless && !seedGiven_ && options_.scriptPath.empty() && !playsItself() &&
           options_.window.screenshots.empty();
}

// Each call may give another number, so the result has to be stored once and used for the whole
// run.
std::uint64_t CommandLine::FreshSeed() {
    std::random_device device;
    // random_device gives 32 bits at a time; the seed takes 64.
    return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
}

// The result is false in every case, so a check can end with "return Fail(...)". Parse ignores it
// and returns the line itself.
bool CommandLine::Fail(std::string message) {
    outcome_ = Outcome::Error;
    error_ = std::move(message);
    return false;
}

// Both pointers are tested before their first character is read. An XDG value that is empty or
// relative, such as "data", falls through to home, so "data" with /home/me gives
// /home/me/.local/share/horror.
std::filesystem::path CommandLine::DefaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "horror";
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "horror";
    return {};
}

// The view owns no text, so HORROR_VERSION has to be something that outlives the call, as a string
// literal does.
std::string_view CommandLine::Version() { return HORROR_VERSION; }

// The pieces are joined into one literal, so each line needs its own line break. Defaults and
// ranges are typed by hand here: a change to kOptions, to the level counts or to a default has to
// be repeated in this text.
std::string CommandLine::Usage() {
    return "usage: horror [options]\n"
           "\n"
           "  --headless          run without a window (default: a window where there is a display)\n"
           "  --seconds S         stop after S seconds of game time (default 60; in a window, until\n"
           "                      it is closed)\n"
           "  --data-dir DIR      folder of the saved progress (default $XDG_DATA_HOME/horror, else\n"
           "                      $HOME/.local/share/horror; for a built-in round or the monkey a\n"
           "                      fresh temporary folder, removed at the end)\n"
           "  --seed N            random seed of the engine (default 1; a window session played by\n"
           "                      a person, with no script, draws one, shown in the trace and in a\n"
           "                      recording's first line)\n"
           "  --calendar SECONDS  calendar clock at the start, in seconds since 1970 (default: now)\n"
           "  --trace             print the log (info, warnings, errors) and script events, stamped with\n"
           "                      game time, frame and channel; --trace=all adds the debug lines\n"
           "  --log FILE          write that trace to FILE instead (with --trace=all, the debug lines too)\n"
           "  --script FILE       play the timed input lines of FILE (see docs/running.md)\n"
           "  --autoplay          play the built-in round: menu, level select, the first level played\n"
           "                      by the bot, the second level, back to the menu; then quit\n"
           "  --autoplay-defeat   the same, but the bot lets the enemies win the first level\n"
           "  --autoplay-panels   play the built-in script that opens the main menu's panels\n"
           "  --autoplay-replay   the fixed level's pause round: from \"Loading\" into \"MainGame\", pause,\n"
           "                      replay (through \"Loading\" again), pause, main menu; then quit\n"
           "  --scene NAME        open the scene NAME instead of the splash, e.g. \"MainGame\" or \"Loading\"\n"
           "                      (with --autoplay the bot plays from there: the fixed level to its end)\n"
           "  --fixed-level N     with --scene \"MainGame\" or \"Loading\" (or --autoplay-replay): the level\n"
           "                      \"MainGame\" plays, 1 to 3 (default 1; level 1 opens with the car)\n"
           "  --level N           with --scene \"MainGame 1\": the level it plays, 1 to 6, as if chosen at\n"
           "                      level select (locked or not); with --autoplay the bot plays it, then\n"
           "                      takes the complete screen's menu button\n"
           "  --sandbox           open the player sandbox instead of the game (--autoplay: its round)\n"
           "  --services FILE     settings of the ad network, remote configuration, consent and web\n"
           "                      requests (default: services.json of share/horror; see docs/services.md)\n"
           "  --set SECTION.KEY=VALUE  one such setting on top, e.g. --set ads.fill_rate=0.5;\n"
           "                      settings.NAME=VALUE is a player setting for this run, e.g.\n"
           "                      --set settings.brightness=0.7 (docs/store.md lists them)\n"
           "  --content DIR       the game's content folder, with levels/ (default: share/horror beside\n"
           "                      the program's bin folder)\n"
           "  --check-level FILE  check a level file without playing it: every problem, then whether\n"
           "                      each checkpoint can be walked to (exit 1 when it has problems)\n"
           "  --record FILE       write what was played (the player's input, the script's) as an\n"
           "                      input script that --headless --script FILE replays\n"
           "  --screenshot T FILE save the window as a PNG when the game's clock reaches T seconds\n"
           "                      (may be given many times; works without a display too)\n"
           "  --monkey SEED       seeded random play: presses, holds and drags on what is on screen,\n"
           "                      keys, the background, ad taps (--record FILE keeps it as a script)\n"
           "  --frame-report      walk the level's path in the window (with --scene \"MainGame 1\" --level N,\n"
           "                      --scene MainGame, or --sandbox), every frame drawn as fast as it can be,\n"
           "                      and print the frame times: mean, p50, p95, p99, the share within 16.7 ms\n"
           "  --fast              in the window, the game as fast as it can go instead of in real time\n"
           "                      (in a browser one picture per animation frame; on the desktop only\n"
           "                      the screenshots are drawn)\n"
           "  --help              print this and stop\n"
           "  --version           print the version and stop\n"
           "\n"
           "Each option at most once, but --set and --screenshot; options that cannot go together\n"
           "(two built-in rounds, --sandbox with --scene, --monkey with a built-in round, ...) are\n"
           "refused.\n"
           "\n"
           "Exit codes: 0 after an orderly run, 1 when the run could not finish in order (progress\n"
           "not saved), 2 for a bad command line, input script, services file or data folder (nothing\n"
           "is run), 130 after Ctrl-C and 143 after SIGTERM (the run ends in order: progress saved,\n"
           "trace flushed).\n";
}

}  // namespace app
