#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace app {

enum class ScriptAction {
    Click,
    KeyDown,
    KeyUp,
    Key,
    Mouse,
    Look,
    Quit,
    Touch,
    PointerDown,
    PointerUp,
    Axis,
    Background,
    Foreground,
    AdClick,
    AdClose,
};

// One timed input event of a script.
struct ScriptEvent {
    // Unscaled game seconds: the event is fed before the first frame whose time reaches it.
    double time = 0;
    ScriptAction action = ScriptAction::Quit;
    // Click: the name of the object whose button is pressed (may hold spaces). AdClick: "banner"
    // or "fullscreen". PointerDown,
    // PointerUp: the screen element pressed or released. Axis: the axis name.
    std::string name;
    // KeyDown, KeyUp, Key.
    engine::KeyCode key = engine::KeyCode::None;
    // Mouse, Touch, PointerDown, PointerUp: the position in screen pixels.
    engine::Vec2 position;
    // Look: the mouse's motion in device counts, x right, y up.
    engine::Vec2 motion;
    // Touch: down (Began), move (Moved) or up (Ended).
    engine::TouchPhase phase = engine::TouchPhase::Began;
    // Touch: the finger (0 and up). PointerDown, PointerUp: the pointer, negative for the mouse.
    int finger = 0;
    // Axis: the value, held within -1..1 by the engine.
    float value = 0;
    // Where it was written, 1-based, for messages.
    int line = 0;
};

// A malformed line: its number (1-based) and what is wrong with it.
struct ScriptError {
    int line = 0;
    std::string message;
};

// Timed input for a headless run, one event per line:
//
//     TIME ACTION [ARG]        1.0 click TapButton   |   12 key Escape   |   3.5 mouse 960 540
//
// TIME is in unscaled seconds of game time, 0 or more. ACTION is one of
//     click NAME     the button of the active object NAME; the rest of the line is the name
//     keydown KEY    keyup KEY
//     key KEY        down, then up on the next frame
//     mouse X Y      moves the pointer
//     look DX DY     mouse look: the mouse moves DX counts right and DY up (cursor locked)
//     quit           asks the application to quit (the run ends after that frame)
//     touch down|move|up FINGER X Y     a finger goes down, moves or lifts
//     pointerdown NAME POINTER X Y      a press on the screen element NAME (may hold spaces)
//     pointerup NAME POINTER X Y        its release; POINTER is a finger, or negative for the mouse
//     axis NAME VALUE                   sets a named axis ("Vertical", "Horizontal") at once
//     background     the app goes to the background (another app in front)
//     foreground     and comes back
//     adclick banner|fullscreen         a tap on the banner on screen, or the full-screen ad
//     adclose        the player closes the full-screen ad that is up
// KEY is a name of engine::KeyFromName ("X", "Escape", "LeftControl"...). A `#` at the start of
// a line or after a space starts a comment; blank lines are skipped; Windows line ends are fine.
// Events are kept sorted by time; events with the same time keep the order they were written in.
class InputScript {
public:
    // Parses the whole text. Every malformed line is reported (not only the first), and a script
    // with errors should not be played: a half-played test script is worse than none.
    static InputScript Parse(std::string_view text);

    bool ok() const { return errors_.empty(); }
    const std::vector<ScriptEvent>& events() const { return events_; }
    const std::vector<ScriptError>& errors() const { return errors_; }

    // Adds the other script's events after this one's at equal times (and its errors).
    void Append(const InputScript& other);

    // The action as written in scripts ("keydown").
    static const char* ActionName(ScriptAction action);
    // The event as a trace shows it: `click "Play Button"`, `key Escape`, `mouse 960 540`.
    static std::string Describe(const ScriptEvent& event);
    // The event as a line of a script, its time first (`1.5 click Play Button`), written so that
    // parsing the line gives the same event back, time included to the last bit.
    static std::string Format(const ScriptEvent& event);

private:
    void SortByTime();

    std::vector<ScriptEvent> events_;
    std::vector<ScriptError> errors_;
};

}  // namespace app
