/*
 * Translates the window's input events into script events one for one, in the order they came.
 * Nothing is merged, dropped or held back between calls.
 */
#include "app/LiveInput.h"

namespace app {

// Copies every field whatever the kind, so which of them mean something depends on the action; the
// window's `pointer` becomes the script's `finger`.
std::vector<ScriptEvent> ScriptEventsOf(const std::vector<frontend::InputEvent>& input) {
    using Kind = frontend::InputEvent::Kind;
    std::vector<ScriptEvent> out;
    out.reserve(input.size());
    for (const frontend::InputEvent& in : input) {
        ScriptEvent e;
        e.name = in.name;
        e.key = in.key;
        e.position = in.position;
        e.motion = in.motion;
        e.finger = in.pointer;
        e.phase = in.phase;
        e.value = in.value;
        // There is no default case: a kind added to InputEvent needs its own line here, or its
        // event goes out with the action ScriptEvent starts with.
        switch (in.kind) {
            case Kind::KeyDown: e.action = ScriptAction::KeyDown; break;
            case Kind::KeyUp: e.action = ScriptAction::KeyUp; break;
            case Kind::Mouse: e.action = ScriptAction::Mouse; break;
            case Kind::Look: e.action = ScriptAction::Look; break;
            case Kind::Click: e.action = ScriptAction::Click; break;
            case Kind::PointerDown: e.action = ScriptAction::PointerDown; break;
            case Kind::PointerUp: e.action = ScriptAction::PointerUp; break;
            case Kind::Touch: e.action = ScriptAction::Touch; break;
            case Kind::Axis: e.action = ScriptAction::Axis; break;
            case Kind::AdClick: e.action = ScriptAction::AdClick; break;
            case Kind::AdClose: e.action = ScriptAction::AdClose; break;
            case Kind::Quit: e.action = ScriptAction::Quit; break;
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace app
