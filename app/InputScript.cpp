/*
 * Turns the text of an input script into timed events and writes events back as text. Parse cuts
 * the text into lines, strips comments and hands what is left to ParseLine, which fills an event
 * or returns a message; good lines become events, bad ones errors, and the events end up sorted by
 * time. The helpers pass views into the caller's text, and an event copies the names it keeps.
 * ActionName holds the spellings for both reading and writing. Describe gives a short form for
 * people, Format one that Parse takes back.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "app/Numbers.h"

namespace app {

namespace {

// Line ends are not counted here: Parse has taken off the newline and a carriage return before it
// before words are cut.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts a comment off: a `#` that starts the line or follows a space. One glued to a word is
// kept, so a button called "Slot#2" can still be clicked.
std::string_view StripComment(std::string_view line) {
    // In "click Slot#2 # open" the first # follows a 2 and stays; the second follows a space, so
    // the line is cut there.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// The first word of `s`, and `s` moved past it.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && !IsSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    // Trimmed again, so that a caller can tell from rest.empty() that nothing but blanks followed
    // the word. When no word is left, both the word and `s` come out empty.
    s = Trim(s.substr(end));
    return word;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The words are the ones ParseLine takes after "touch". A phase that is neither Began nor Moved is
// written as "up".
const char* PhaseWord(engine::TouchPhase phase) {
    return phase == engine::TouchPhase::Began ? "down" : phase == engine::TouchPhase::Moved ? "move" : "up";
}

std::string KnownKeys() {
    std::string names;
    // Walks the values strictly between None and Count, so the key codes have to stay without
    // gaps, with None below them and Count after the last.
    for (int k = static_cast<int>(engine::KeyCode::None) + 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        if (!names.empty()) names += ", ";
        names += engine::KeyName(static_cast<engine::KeyCode>(k));
    }
    return names;
}

// The actions ParseLine looks through. A new ScriptAction needs an entry here, a word in
// ActionName and a case in ParseLine's switch; without the entry its word is reported as unknown.
constexpr ScriptAction kActions[] = {ScriptAction::Click,      ScriptAction::KeyDown, ScriptAction::KeyUp,
                                     ScriptAction::Key,        ScriptAction::Mouse,   ScriptAction::Look,
                                     ScriptAction::Quit,       ScriptAction::Touch,   ScriptAction::PointerDown,
                                     ScriptAction::PointerUp,  ScriptAction::Axis,    ScriptAction::Background,
                                     ScriptAction::Foreground, ScriptAction::AdClick, ScriptAction::AdClose};

// Written out by hand for the error messages, so it has to be kept in step with kActions.
constexpr const char* kActionList =
    "click, keydown, keyup, key, mouse, look, quit, touch, pointerdown, pointerup, axis, background, foreground, "
    "adclick or adclose";

// A whole number that fits a finger or pointer id. The range is checked on the double first:
// converting one outside every integer range (1e19) is undefined, not merely wrong.
std::optional<int> ParseId(std::string_view word) {
    std::optional<double> n = ParseNumber(word);
    // The bounds lie within a 32-bit int. Comparing with trunc turns 1.5 away, and a NaN too,
    // since it is unequal even to itself.
    if (!n || *n < -1e9 || *n > 1e9 || *n != std::trunc(*n)) return std::nullopt;
    return static_cast<int>(*n);
}

// A number that fits a float (positions, axis values), for the same reason.
std::optional<float> ParseFloat(std::string_view word) {
    std::optional<double> n = ParseNumber(word);
    // The check comes before the cast because a double beyond the float range has no defined
    // conversion. Infinity is turned away here as well.
    if (!n || std::fabs(*n) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*n);
}

// "FINGER X Y" at the end of a line: the id and the position, or an error message.
std::string ParseIdAndPosition(std::string_view idWord, std::string_view xWord, std::string_view yWord,
                               ScriptEvent& event, bool allowNegative) {
    // Touch passes allowNegative as false and the pointer actions pass true, so -1 is a pointer
    // but not a finger. The event is written to after the id and both numbers have passed.
    std::optional<int> id = ParseId(idWord);
    if (!id || (!allowNegative && *id < 0))
        return "the finger must be a whole number" + std::string(allowNegative ? "" : ", 0 or more") + ", not " +
               Quoted(idWord);
    std::optional<float> x = ParseFloat(xWord);
    std::optional<float> y = ParseFloat(yWord);
    if (!x || !y) return "the position must be two numbers, X and Y in pixels";
    event.finger = *id;
    event.position = engine::Vec2{*x, *y};
    return {};
}

// Splits off the last `count` words of `s`; false when it has fewer than count + 1 words.
bool SplitLastWords(std::string_view s, std::size_t count, std::string_view& head,
                    std::vector<std::string_view>& tail) {
    tail.assign(count, {});
    s = Trim(s);
    // Works from the right because the name in front may hold spaces. "Start Button -1 100 200"
    // with a count of 3 gives the tail -1, 100, 200 and the head "Start Button". "A 1 2" fails: by
    // the third round no space is left to cut at. The test lowers i before the body uses it, so
    // the unsigned index runs 2, 1, 0 and stops.
    for (std::size_t i = count; i-- > 0;) {
        std::size_t start = s.find_last_of(" \t");
        if (start == std::string_view::npos) return false;
        tail[i] = s.substr(start + 1);
        s = Trim(s.substr(0, start));
    }
    head = s;
    return !head.empty();
}

// Reads one line that is not blank; returns an error message, or an empty one when `event` is
// filled.
std::string ParseLine(std::string_view text, ScriptEvent& event) {
    // The order is time, action, then what the action takes. The first fault ends the reading with
    // its message, and by then `event` may be partly filled, so the caller must drop it.
    std::string_view rest = text;
    std::string_view timeWord = NextWord(rest);
    std::optional<double> time = ParseNumber(timeWord);
    if (!time) return "the line must start with a time in seconds, not " + Quoted(timeWord);
    if (*time < 0) return "time " + Quoted(timeWord) + " is before the start of the run";
    event.time = *time;

    std::string_view actionWord = NextWord(rest);
    if (actionWord.empty()) return std::string("an action must follow the time (") + kActionList + ")";
    // The comparison is exact, so "Click" with a capital is not "click".
    auto found = std::find_if(std::begin(kActions), std::end(kActions),
                              [&](ScriptAction a) { return actionWord == InputScript::ActionName(a); });
    if (found == std::end(kActions)) return "unknown action " + Quoted(actionWord) + " (expected " + kActionList + ")";
    event.action = *found;

    switch (event.action) {
        case ScriptAction::Click:
            if (rest.empty()) return "click needs the name of an object";
            // The whole rest of the line is the name, spaces included, which is why there is no
            // check here for words too many.
            event.name = std::string(rest);
            return {};
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp:
        case ScriptAction::Key: {
            std::string_view keyWord = NextWord(rest);
            if (keyWord.empty()) return std::string(actionWord) + " needs a key name (" + KnownKeys() + ")";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the key";
            event.key = engine::KeyFromName(keyWord);
            // KeyFromName's None is taken as "no such key", so a script cannot press None by name.
            if (event.key == engine::KeyCode::None)
                return "unknown key " + Quoted(keyWord) + " (known keys: " + KnownKeys() + ")";
            return {};
        }
        case ScriptAction::Mouse: {
            std::string_view xWord = NextWord(rest);
            std::string_view yWord = NextWord(rest);
            std::optional<float> x = ParseFloat(xWord);
            std::optional<float> y = ParseFloat(yWord);
            if (!x || !y) return "mouse needs two numbers, X and Y in pixels";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the mouse position";
            event.position = engine::Vec2{*x, *y};
            return {};
        }
        case ScriptAction::Look: {
            std::string_view xWord = NextWord(rest);
            std::string_view yWord = NextWord(rest);
            std::optional<float> x = ParseFloat(xWord);
            std::optional<float> y = ParseFloat(yWord);
            if (!x || !y) return "look needs two numbers, DX and DY in mouse counts (x right, y up)";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the look motion";
            // Kept in motion and not in position: a look is a relative movement, while mouse gives
            // a place on the screen.
            event.motion = engine::Vec2{*x, *y};
            return {};
        }
        case ScriptAction::AdClick: {
            std::string_view what = NextWord(rest);
            // A missing word is empty and matches neither kind, so it is refused here too.
            if (what != "banner" && what != "fullscreen")
                return "adclick needs banner or fullscreen, not " + Quoted(what);
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after adclick " + std::string(what);
            event.name = std::string(what);
            return {};
        }
        case ScriptAction::Quit:
        case ScriptAction::Background:
        case ScriptAction::Foreground:
        case ScriptAction::AdClose:
            // Words too many are an error rather than ignored, so a mistyped line shows up.
            if (!rest.empty())
                return std::string(InputScript::ActionName(event.action)) + " takes nothing after it, found " +
                       Quoted(rest);
            return {};
        case ScriptAction::Touch: {
            std::string_view phaseWord = NextWord(rest);
            if (phaseWord == "down")
                event.phase = engine::TouchPhase::Began;
            else if (phaseWord == "move")
                event.phase = engine::TouchPhase::Moved;
            else if (phaseWord == "up")
                event.phase = engine::TouchPhase::Ended;
            else
                return "touch needs down, move or up, not " + Quoted(phaseWord);
            std::string_view idWord = NextWord(rest);
            std::string_view xWord = NextWord(rest);
            std::string_view yWord = NextWord(rest);
            // Testing the last word is enough: NextWord gives words in order, so when Y is there
            // the finger and X are too. "touch down 0 100" leaves Y empty.
            if (yWord.empty()) return "touch needs a finger and a position: touch down|move|up FINGER X Y";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the touch position";
            return ParseIdAndPosition(idWord, xWord, yWord, event, false);
        }
        case ScriptAction::PointerDown:
        case ScriptAction::PointerUp: {
            std::string_view head;
            std::vector<std::string_view> tail;
            // The name is what remains before the last three words, so it may hold spaces, unlike
            // the name of an axis below.
            if (!SplitLastWords(rest, 3, head, tail))
                return std::string(actionWord) +
                       " needs an element name, a pointer and a position: " + std::string(actionWord) +
                       " NAME POINTER X Y";
            event.name = std::string(head);
            return ParseIdAndPosition(tail[0], tail[1], tail[2], event, true);
        }
        case ScriptAction::Axis: {
            std::string_view nameWord = NextWord(rest);
            std::string_view valueWord = NextWord(rest);
            // An empty value also covers a missing name, since the name is read first.
            if (valueWord.empty()) return "axis needs a name and a value: axis NAME VALUE";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the axis value";
            std::optional<float> value = ParseFloat(valueWord);
            if (!value) return "the axis value must be a number, not " + Quoted(valueWord);
            event.name = std::string(nameWord);
            event.value = *value;
            return {};
        }
    }
    // Reached when an action has no case above; the cases themselves return.
    return "unknown action";
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so that the number matches the line in the
        // script's text.
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On a last line without a newline `end` is npos: the substr above then takes everything,
        // and the empty view set here ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // The comment goes first, so the blanks in front of it are trimmed as well: "5 quit  #
        // end" becomes "5 quit".
        line = Trim(StripComment(line));
        if (line.empty()) continue;
        ScriptEvent event;
        event.line = lineNumber;
        // A bad line does not stop the reading. The script can hold events and errors together, so
        // a caller has to look at the errors before relying on the events.
        if (std::string error = ParseLine(line, event); !error.empty())
            script.errors_.push_back({lineNumber, std::move(error)});
        else
            script.events_.push_back(std::move(event));
    }
    script.SortByTime();
    return script;
}

void InputScript::Append(const InputScript& other) {
    // The other script's events go in behind this one's, so at equal times this script's come
    // first. Events and errors keep the line numbers of the text they were read from.
    events_.insert(events_.end(), other.events_.begin(), other.events_.end());
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    SortByTime();
}

void InputScript::SortByTime() {
    // Stable, so events with the same time stay in the order they were written. A mouse move and a
    // key press both at 1.0 would otherwise be free to change places.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

const char* InputScript::ActionName(ScriptAction action) {
    switch (action) {
        case ScriptAction::Click: return "click";
        case ScriptAction::KeyDown: return "keydown";
        case ScriptAction::KeyUp: return "keyup";
        case ScriptAction::Key: return "key";
        case ScriptAction::Mouse: return "mouse";
        case ScriptAction::Look: return "look";
        case ScriptAction::Quit: return "quit";
        case ScriptAction::Touch: return "touch";
        case ScriptAction::PointerDown: return "pointerdown";
        case ScriptAction::PointerUp: return "pointerup";
        case ScriptAction::Axis: return "axis";
        case ScriptAction::Background: return "background";
        case ScriptAction::Foreground: return "foreground";
        case ScriptAction::AdClick: return "adclick";
        case ScriptAction::AdClose: return "adclose";
    }
    // For a value outside the enum, so that the function returns a word whatever it is given.
    return "quit";
}

std::string InputScript::Describe(const ScriptEvent& event) {
    std::string text = ActionName(event.action);
    switch (event.action) {
        case ScriptAction::Click: return text + " " + Quoted(event.name);
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp:
        case ScriptAction::Key: return text + " " + engine::KeyName(event.key);
        case ScriptAction::Mouse: {
            char position[64];
            std::snprintf(position, sizeof position, " %g %g", event.position.x, event.position.y);
            return text + position;
        }
        case ScriptAction::Look: {
            char motion[64];
            std::snprintf(motion, sizeof motion, " %g %g", event.motion.x, event.motion.y);
            return text + motion;
        }
        case ScriptAction::Quit:
        case ScriptAction::Background:
        case ScriptAction::Foreground:
        case ScriptAction::AdClose: return text;
        case ScriptAction::AdClick: return text + " " + event.name;
        case ScriptAction::Touch: {
            char rest[96];
            std::snprintf(rest, sizeof rest, " %s %d %g %g", PhaseWord(event.phase), event.finger, event.position.x,
                          event.position.y);
            return text + rest;
        }
        case ScriptAction::PointerDown:
        case ScriptAction::PointerUp: {
            char rest[96];
            std::snprintf(rest, sizeof rest, " %d %g %g", event.finger, event.position.x, event.position.y);
            return text + " " + Quoted(event.name) + rest;
        }
        case ScriptAction::Axis: {
            char value[48];
            std::snprintf(value, sizeof value, " %g", event.value);
            return text + " " + event.name + value;
        }
    }
    return text;
}

// Writes a line that Parse reads back as the same event. This rests on the name holding no # at
// its start or after a blank, which would begin a comment; names that came from Parse hold none.
std::string InputScript::Format(const ScriptEvent& event) {
    char time[32];
    // Seventeen digits bring a double back exactly. The longest such number has 24 characters, so
    // it fits the buffer with the space and the closing null.
    std::snprintf(time, sizeof time, "%.17g ", event.time);
    std::string text = time;
    switch (event.action) {
        // Names are written bare: a script takes the rest of the line (or all before the numbers).
        case ScriptAction::Click: return text + ActionName(event.action) + " " + event.name;
        // Pointer, X and Y come last in this order because SplitLastWords takes them off the end;
        // the name before them needs no quotes even with spaces in it.
        case ScriptAction::PointerDown:
        case ScriptAction::PointerUp: {
            char rest[96];
            std::snprintf(rest, sizeof rest, " %d %.9g %.9g", event.finger, event.position.x, event.position.y);
            return text + ActionName(event.action) + " " + event.name + rest;
        }
        // Nine digits bring a float back to its last bit; the trace's six do not.
        case ScriptAction::Mouse:
        case ScriptAction::Touch: {
            char rest[96];
            if (event.action == ScriptAction::Mouse)
                std::snprintf(rest, sizeof rest, " %.9g %.9g", event.position.x, event.position.y);
            else
                std::snprintf(rest, sizeof rest, " %s %d %.9g %.9g", PhaseWord(event.phase), event.finger,
                              event.position.x, event.position.y);
            return text + ActionName(event.action) + rest;
        }
        case ScriptAction::Look: {
            char motion[64];
            std::snprintf(motion, sizeof motion, " %.9g %.9g", event.motion.x, event.motion.y);
            return text + ActionName(event.action) + motion;
        }
        case ScriptAction::Axis: {
            char value[48];
            std::snprintf(value, sizeof value, " %.9g", event.value);
            return text + ActionName(event.action) + " " + event.name + value;
        }
        // What is left, the key and ad actions, quit, background and foreground, has no quoted
        // name and no float, so Describe's text is also valid script. A new action with either
        // needs a case of its own above.
        default: return text + Describe(event);
    }
}

}  // namespace app
