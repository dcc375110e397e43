#include "app/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include "app/Numbers.h"

namespace app {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Cuts a comment off: a `#` that starts the line or follows a space. One glued to a word is
// kept, so a button called "Slot#2" can still be clicked.
std::string_view StripComment(std::string_view line) {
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
    s = Trim(s.substr(end));
    return word;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string KnownKeys() {
    std::string names;
    for (int k = static_cast<int>(engine::KeyCode::None) + 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        if (!names.empty()) names += ", ";
        names += engine::KeyName(static_cast<engine::KeyCode>(k));
    }
    return names;
}

constexpr ScriptAction kActions[] = {ScriptAction::Click, ScriptAction::KeyDown, ScriptAction::KeyUp,
                                     ScriptAction::Key,   ScriptAction::Mouse,   ScriptAction::Quit};

// Reads one line that is not blank; returns an error message, or an empty one when `event` is
// filled.
std::string ParseLine(std::string_view text, ScriptEvent& event) {
    std::string_view rest = text;
    std::string_view timeWord = NextWord(rest);
    std::optional<double> time = ParseNumber(timeWord);
    if (!time) return "the line must start with a time in seconds, not " + Quoted(timeWord);
    if (*time < 0) return "time " + Quoted(timeWord) + " is before the start of the run";
    event.time = *time;

    std::string_view actionWord = NextWord(rest);
    if (actionWord.empty()) return "an action must follow the time (click, keydown, keyup, key, mouse or quit)";
    auto found = std::find_if(std::begin(kActions), std::end(kActions),
                              [&](ScriptAction a) { return actionWord == InputScript::ActionName(a); });
    if (found == std::end(kActions))
        return "unknown action " + Quoted(actionWord) + " (expected click, keydown, keyup, key, mouse or quit)";
    event.action = *found;

    switch (event.action) {
        case ScriptAction::Click:
            if (rest.empty()) return "click needs the name of an object";
            event.name = std::string(rest);
            return {};
        case ScriptAction::KeyDown:
        case ScriptAction::KeyUp:
        case ScriptAction::Key: {
            std::string_view keyWord = NextWord(rest);
            if (keyWord.empty()) return std::string(actionWord) + " needs a key name (" + KnownKeys() + ")";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the key";
            event.key = engine::KeyFromName(keyWord);
            if (event.key == engine::KeyCode::None)
                return "unknown key " + Quoted(keyWord) + " (known keys: " + KnownKeys() + ")";
            return {};
        }
        case ScriptAction::Mouse: {
            std::string_view xWord = NextWord(rest);
            std::string_view yWord = NextWord(rest);
            std::optional<double> x = ParseNumber(xWord);
            std::optional<double> y = ParseNumber(yWord);
            if (!x || !y) return "mouse needs two numbers, X and Y in pixels";
            if (!rest.empty()) return "unexpected " + Quoted(rest) + " after the mouse position";
            event.position = engine::Vec2{static_cast<float>(*x), static_cast<float>(*y)};
            return {};
        }
        case ScriptAction::Quit:
            if (!rest.empty()) return "quit takes nothing after it, found " + Quoted(rest);
            return {};
    }
    return "unknown action";
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        line = Trim(StripComment(line));
        if (line.empty()) continue;
        ScriptEvent event;
        event.line = lineNumber;
        if (std::string error = ParseLine(line, event); !error.empty())
            script.errors_.push_back({lineNumber, std::move(error)});
        else
            script.events_.push_back(std::move(event));
    }
    script.SortByTime();
    return script;
}

void InputScript::Append(const InputScript& other) {
    events_.insert(events_.end(), other.events_.begin(), other.events_.end());
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    SortByTime();
}

void InputScript::SortByTime() {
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
        case ScriptAction::Quit: return "quit";
    }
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
        case ScriptAction::Quit: return text;
    }
    return text;
}

}  // namespace app
