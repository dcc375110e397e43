/*
 * Turns queued keys, touches, clicks and mouse motion into state the game reads for a frame. The
 * Queue calls just store; BeginFrame replays the key and touch queues in arrival order, rebuilds
 * the edges and returns the clicks, while pointer events are drained separately. BeginHeldFrame
 * takes its place during a hold: it drops new presses, remembers them so that their releases can
 * be dropped as well, and stores the releases the game is still owed. The next BeginFrame merges
 * those through TakeLeftovers before it replays anything. Axes bypass the queues and change at
 * once.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct KeyNameEntry {
    KeyCode key;
    const char* name;
};
// Both lookups scan this table, so a KeyCode without a row cannot be written in a script and reads
// back as "None". Names match exactly, including case.
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::X, "X"},
    {KeyCode::R, "R"},
    {KeyCode::H, "H"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::W, "W"},
    {KeyCode::A, "A"},
    {KeyCode::S, "S"},
    {KeyCode::D, "D"},
};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (name == e.name) return e.key;
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "None";
}

// An unknown name gives None. The queue calls refuse that key, so its slot stays false and the
// button reads as not pressed.
KeyCode Input::ButtonKey(std::string_view name) {
    if (name == "Jump") return KeyCode::Space;
    if (name == "Submit") return KeyCode::Return;
    if (name == "Cancel") return KeyCode::Escape;
    return KeyCode::None;
}

bool Input::GetButton(std::string_view name) const { return GetKey(ButtonKey(name)); }
bool Input::GetButtonDown(std::string_view name) const { return GetKeyDown(ButtonKey(name)); }
bool Input::GetButtonUp(std::string_view name) const { return GetKeyUp(ButtonKey(name)); }

void Input::QueueKeyDown(KeyCode key) {
    // Count is one past the end of the key arrays, so letting it through would index outside them.
    if (key != KeyCode::None && key != KeyCode::Count) pending_.push_back({key, true});
}
void Input::QueueKeyUp(KeyCode key) {
    if (key != KeyCode::None && key != KeyCode::Count) pending_.push_back({key, false});
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<std::size_t>(index)];
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    const float control = it == axes_.end() ? 0.0f : it->second;
    // The keys are read here, once, for every reader: a key pressed in the window and a key in a
    // script walk the same way.
    auto keys = [this](KeyCode plus, KeyCode minus) {
        // Opposite keys cancel to 0, which leaves the control's value in charge.
        return (GetKey(plus) ? 1.0f : 0.0f) - (GetKey(minus) ? 1.0f : 0.0f);
    };
    float fromKeys = 0;
    if (name == "Vertical")
        fromKeys = keys(KeyCode::W, KeyCode::S);
    else if (name == "Horizontal")
        fromKeys = keys(KeyCode::D, KeyCode::A);
    // With W down, a control at 0.4 yields 1; a control at -1 ties in magnitude and stays -1.
    return std::fabs(fromKeys) > std::fabs(control) ? fromKeys : control;
}

void Input::SetAxis(std::string_view name, float value) {
    // Anything outside -1..1 (or not a number) from a control is clamped or zeroed here, once,
    // so no reader has to guard against it.
    if (!(value == value)) value = 0;
    // The value stays until it is set again; no frame step resets it.
    axes_[std::string(name)] = Clamp(value, -1, 1);
}

void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
    pendingTouches_.push_back({fingerId, phase, position});
}

bool Input::Swallowed(int fingerId) const {
    return std::find(swallowedFingers_.begin(), swallowedFingers_.end(), fingerId) != swallowedFingers_.end();
}

void Input::Unswallow(int fingerId) {
    swallowedFingers_.erase(std::remove(swallowedFingers_.begin(), swallowedFingers_.end(), fingerId),
                            swallowedFingers_.end());
}

// Removes one matching entry per call, so each dropped press cancels exactly one release of the
// same pointer on the same element.
bool Input::TakeSwallowedPointer(const PointerRequest& p) {
    const auto it = std::find(swallowedPointers_.begin(), swallowedPointers_.end(),
                              std::pair<std::string, int>{p.objectName, p.event.pointerId});
    if (it == swallowedPointers_.end()) return false;
    swallowedPointers_.erase(it);
    return true;
}

std::vector<Input::PointerRequest> Input::TakePointersAfterHold() {
    std::vector<PointerRequest> out;
    out.swap(heldReleases_);
    // The order of the test matters: a press must not use up an entry, as that belongs to the
    // release of an earlier press.
    for (PointerRequest& p : pendingPointers_)
        if (p.down || !TakeSwallowedPointer(p)) out.push_back(std::move(p));
    pendingPointers_.clear();
    return out;
}

Input::Dropped Input::BeginHeldFrame() {
    Dropped dropped;
    down_.fill(false);
    up_.fill(false);
    for (const Event& e : pending_) {
        const std::size_t i = Index(e.key);
        if (e.down) {
            // Down for the game already (and not let go under the hold): nothing new.
            if (swallowedKeys_[i] || (held_[i] && !releaseDue_[i])) continue;
            // A key the game holds can also get here, when it was let go and pressed again under
            // the hold. It is then owed a release and swallowed at once, and both marks are
            // needed.
            swallowedKeys_[i] = true;
            dropped.keys.push_back(e.key);
        } else if (swallowedKeys_[i]) {
            swallowedKeys_[i] = false;
        } else if (held_[i]) {
            // held_ stays true for now, so the game sees the key as down until the next BeginFrame
            // plays the release.
            releaseDue_[i] = true;
        }
    }
    pending_.clear();

    for (const TouchEvent& e : pendingTouches_) {
        if (Swallowed(e.fingerId)) {
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) Unswallow(e.fingerId);
            continue;
        }
        // Searched from the back, because the latest stored event tells whether the finger has
        // already lifted under this hold.
        const auto last = std::find_if(heldTouches_.rbegin(), heldTouches_.rend(),
                                       [&](const TouchEvent& h) { return h.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            // A finger the game holds cannot go down again (BeginFrame ignores that too).
            const bool lifted = last != heldTouches_.rend() &&
                                (last->phase == TouchPhase::Ended || last->phase == TouchPhase::Canceled);
            const bool held = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
                return t.fingerId == e.fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            });
            // If the finger lifted under the hold, its new touch is a separate press and is
            // swallowed; the stored lift still reaches the game.
            if (held && !lifted) continue;
            swallowedFingers_.push_back(e.fingerId);
            dropped.fingers.push_back(e.fingerId);
            continue;
        }
        // A finger the game may hold: its moves under the hold come as one.
        if (e.phase == TouchPhase::Moved && last != heldTouches_.rend() && last->phase == TouchPhase::Moved)
            last->position = e.position;
        else
            heldTouches_.push_back(e);
    }
    pendingTouches_.clear();

    for (PointerRequest& p : pendingPointers_) {
        if (p.down) {
            // The name has to be copied here before the next line moves the request away.
            swallowedPointers_.emplace_back(p.objectName, p.event.pointerId);
            dropped.pointers.push_back(std::move(p));
        } else if (!TakeSwallowedPointer(p)) {
            heldReleases_.push_back(std::move(p));
        }
    }
    pendingPointers_.clear();

    dropped.clicks.swap(pendingClicks_);
    leftovers_ = true;
    return dropped;
}

void Input::TakeLeftovers() {
    // Filters in place: kept never passes the read position, so no unread event is overwritten.
    std::size_t kept = 0;
    for (const Event& e : pending_) {
        const std::size_t i = Index(e.key);
        if (swallowedKeys_[i]) {
            // Pressed under a hold: the game never saw it go down, so it never sees it go up.
            if (!e.down) swallowedKeys_[i] = false;
            continue;
        }
        pending_[kept++] = e;
    }
    pending_.resize(kept);
    // What was let go under a hold is let go now, before anything of this frame.
    std::vector<Event> released;
    for (std::size_t i = 0; i < kKeys; ++i)
        if (releaseDue_[i]) {
            releaseDue_[i] = false;
            released.push_back({static_cast<KeyCode>(i), false});
        }
    // Added after the filter above, not before it. A key that was let go and pressed again under
    // the hold is still swallowed, and the filter would discard the release the game is owed.
    pending_.insert(pending_.begin(), released.begin(), released.end());

    kept = 0;
    for (const TouchEvent& e : pendingTouches_) {
        if (Swallowed(e.fingerId)) {
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) Unswallow(e.fingerId);
            continue;
        }
        pendingTouches_[kept++] = e;
    }
    pendingTouches_.resize(kept);
    // The same order as for keys: stored lifts go in front, and only once swallowed fingers have
    // been filtered out.
    pendingTouches_.insert(pendingTouches_.begin(), heldTouches_.begin(), heldTouches_.end());
    heldTouches_.clear();

    // Presses still down from under the hold keep this going until they are let go.
    leftovers_ = !swallowedFingers_.empty() ||
                 std::any_of(swallowedKeys_.begin(), swallowedKeys_.end(), [](bool swallowed) { return swallowed; });
}

std::vector<std::string> Input::BeginFrame() {
    // Has to run before the replay, as it rewrites both pending queues.
    if (leftovers_) TakeLeftovers();
    down_.fill(false);
    up_.fill(false);
    for (const Event& e : pending_) {
        std::size_t i = Index(e.key);
        if (e.down) {
            // The edge is set only on a change, so a repeated down for a held key gives no second
            // one. Down then up in one frame leaves both edges set and held_ false.
            if (!held_[i]) down_[i] = true;
            held_[i] = true;
        } else {
            if (held_[i] || down_[i]) up_[i] = true;
            held_[i] = false;
        }
    }
    pending_.clear();

    // Lifted fingers are gone; the rest stand still unless an event moves them.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches_.end());
    // Runs after lifted fingers are removed and before new events, so a finger without events
    // reads Stationary with no motion.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (const TouchEvent& e : pendingTouches_) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        if (e.phase == TouchPhase::Began) {
            // New fingers go to the back, which keeps the list in touch-down order; a second Began
            // for a listed finger is ignored.
            if (it == touches_.end()) touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            continue;
        }
        if (it == touches_.end()) continue;  // a finger we never saw go down
        if (e.phase == TouchPhase::Moved) {
            // Several moves add up: from x 10 to 12 and then to 15 gives a delta of 5.
            it->deltaPosition = it->deltaPosition + (e.position - it->position);
            it->position = e.position;
            // A finger that lands and moves in the same frame still reads Began, so the game does
            // not miss its start.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        } else {
            it->phase = e.phase;
            it->position = e.position;
        }
    }
    pendingTouches_.clear();

    // Motion is replaced each frame, by zero if none was queued, while the position below keeps
    // its last value until a new one arrives.
    mouseDelta_ = pendingMouseDelta_;
    pendingMouseDelta_ = {};
    if (hasPendingMouse_) {
        mouse_ = pendingMouse_;
        hasPendingMouse_ = false;
    }
    std::vector<std::string> clicks;
    // The swap empties the queue, so a click is handed out once.
    clicks.swap(pendingClicks_);
    return clicks;
}

}  // namespace engine
