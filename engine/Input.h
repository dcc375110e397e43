#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class KeyCode { None, X, R, H, Escape, LeftControl, LeftShift, Space, Return, W, A, S, D, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// A press or release on a screen element, with the pointer (finger) that made it.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
};

// "X", "Escape", "LeftControl"... as written in input scripts; None when unknown.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

// The frame's input. Events queued between frames (by the runner, the front end or a test)
// become readable at the input step of the next frame: a key pressed and released between two
// frames still shows its down edge and its up edge in that frame.
class Input {
public:
    // Reading, for the game.
    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
    // Named buttons ("Jump" is Space).
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    Vec2 mousePosition() const { return mouse_; }
    // The mouse's own motion this frame, in the device's counts (x right, y up): what mouse
    // look turns by, with the cursor locked. (0, 0) on a frame without motion.
    Vec2 mouseDelta() const { return mouseDelta_; }
    // Fingers on the screen this frame, in the order they touched down. A finger that lifted
    // shows once more with phase Ended, then is gone.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index`; an index outside the list reads a default touch (and never fails).
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // Named axes set by on-screen controls ("Vertical", "Horizontal"); 0 when unset, always
    // within -1..1. The keys walk too: W and S give "Vertical" +1 and -1, D and A "Horizontal";
    // where both speak, the larger magnitude wins (a tie keeps the control's value).
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float value);

    bool cursorLocked = false;
    bool cursorVisible = true;

    // Feeding, for whoever drives the engine.
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    void QueueMouse(Vec2 position) {
        pendingMouse_ = position;
        hasPendingMouse_ = true;
    }
    // Mouse motion in device counts (x right, y up); what is queued before a frame adds up.
    void QueueMouseMotion(Vec2 counts) { pendingMouseDelta_ = pendingMouseDelta_ + counts; }
    // A click on the button of the active object with this name, delivered at the input step.
    void QueueClick(std::string objectName) { pendingClicks_.push_back(std::move(objectName)); }
    // A finger going down, moving or lifting, applied at the input step.
    void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
    // A pointer press or release on the named screen element, delivered at the input step to
    // its components' OnPointerDown / OnPointerUp.
    struct PointerRequest {
        std::string objectName;
        bool down = true;
        PointerEvent event;
    };
    void QueuePointer(std::string objectName, bool down, PointerEvent event) {
        pendingPointers_.push_back({std::move(objectName), down, event});
    }
    // Whether this frame has pointer events to deliver (most have none).
    bool pointersPending() const { return !pendingPointers_.empty() || !heldReleases_.empty(); }
    // The pointer events to deliver this frame, in order: releases kept back by a held frame
    // first, then the queued ones (without the releases of presses a held frame dropped).
    std::vector<PointerRequest> TakePointers() {
        if (!heldReleases_.empty() || !swallowedPointers_.empty()) return TakePointersAfterHold();
        std::vector<PointerRequest> out;
        out.swap(pendingPointers_);
        return out;
    }

    // Step 2 of the frame: the queued events become this frame's edges. Returns the clicks to
    // deliver, in order.
    std::vector<std::string> BeginFrame();

    // Step 2 of a held frame (the app is covered, see Engine): nothing reaches the game, and
    // nothing it holds gets stuck.
    // - Presses are dropped: clicks, pointer presses, key downs, fingers going down; and so is
    //   all that follows from them (the key's release, the finger's moves and lift, the
    //   pointer's release), whenever it comes.
    // - A release of what the game holds (a key, a finger, a pointer) is kept for the first
    //   frame after the hold, so nothing stays down that was let go; a finger's moves come
    //   with it, and the mouse's last position.
    // - The edges of the last frame are over; the game's held keys and fingers stand as they were.
    // Named axes are levels, set at once as ever. Returns what was dropped, for the log.
    struct Dropped {
        std::vector<std::string> clicks;
        std::vector<PointerRequest> pointers;
        std::vector<KeyCode> keys;
        std::vector<int> fingers;
    };
    Dropped BeginHeldFrame();

private:
    static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
    static KeyCode ButtonKey(std::string_view name);
    struct Event {
        KeyCode key;
        bool down;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    std::vector<Event> pending_;
    std::vector<std::string> pendingClicks_;
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };
    std::vector<TouchEvent> pendingTouches_;
    std::vector<Touch> touches_;
    std::vector<PointerRequest> pendingPointers_;
    // What held frames left behind: releases for the first frame after them, and the presses they
    // dropped, whose own releases are dropped too when they come.
    std::array<bool, kKeys> releaseDue_{};
    // Held frames left some of the above; the next frame's input step takes it first
    // (TakeLeftovers), so a frame after none pays one look at this.
    bool leftovers_ = false;
    std::array<bool, kKeys> swallowedKeys_{};
    std::vector<TouchEvent> heldTouches_;
    std::vector<int> swallowedFingers_;
    std::vector<PointerRequest> heldReleases_;
    std::vector<std::pair<std::string, int>> swallowedPointers_;
    bool Swallowed(int fingerId) const;
    void Unswallow(int fingerId);
    bool TakeSwallowedPointer(const PointerRequest& p);
    void TakeLeftovers();
    std::vector<PointerRequest> TakePointersAfterHold();
    std::map<std::string, float, std::less<>> axes_;
    Vec2 mouse_;
    Vec2 pendingMouse_;
    Vec2 mouseDelta_;
    Vec2 pendingMouseDelta_;
    bool hasPendingMouse_ = false;
};

}  // namespace engine
