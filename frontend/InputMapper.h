#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "frontend/SceneView.h"

namespace frontend {

// One input for the game, in the words of its input scripts: what a person did, turned into the
// events the engine already knows. Positions are the game's screen pixels (origin bottom left).
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, Mouse, Look, Click, PointerDown, PointerUp, Touch, Axis, AdClick, AdClose, Quit };
    Kind kind = Kind::Quit;
    std::string name;  // Click, PointerDown, PointerUp: the element; Axis: the axis; AdClick: the ad
    engine::KeyCode key = engine::KeyCode::None;
    engine::Vec2 position;
    engine::Vec2 motion;  // Look: the mouse's counts since the last frame, x right, y up
    int pointer = 0;      // a finger, or -1 for the mouse
    engine::TouchPhase phase = engine::TouchPhase::Began;
    float value = 0;
};

// Where the game's picture sits in the window: the reference screen's shape, letterboxed.
struct Layout {
    int windowWidth = 1280, windowHeight = 720;
    int x = 0, y = 0, width = 1280, height = 720;  // the picture, in window pixels from the top left
    int screenWidth = 1920, screenHeight = 1080;   // the game's screen (engine::Application)

    static Layout Fit(int windowWidth, int windowHeight, int screenWidth, int screenHeight);
    // A window point (from the top left) on the game's screen (from the bottom left).
    engine::Vec2 ToScreen(float windowX, float windowY) const;
    // The same on the reference screen the interface is laid out on.
    engine::Vec2 ToReference(engine::Vec2 screen) const;
};

// Turns desktop events into the game's input, both ways a person plays:
//  - as on the phone: the mouse is a finger on the on-screen controls (pointer down and up on the
//    element under it, a click when a button is released where it was pressed, the pointer
//    position while held, so the joystick and the look area follow it); touches go straight
//    through as touches and pointer presses;
//  - as on a desktop: the right button locks the cursor for mouse look where the screen has a
//    look area (the mouse's own motion, in counts, then goes to the game as look motion, summed
//    per frame, and the look area is left alone; the left button holds the shoot button, the
//    middle one presses zoom; the right button, Tab or Escape lets go);
//    W, A, S, D, X, R, H, Escape, left Control, Space, left Shift and Return go to the game as
//    keys (the engine's axes read W, A, S, D themselves, so a script's keys walk the same way).
class InputMapper {
public:
    // Handles one event against the frame the window shows. Appends the game's events to `out`.
    void Handle(const SDL_Event& event, const SceneView& view, const Layout& layout, std::vector<InputEvent>& out);
    // Once per game frame, after the events: the pointer's position when it moved, and the
    // mouse look's motion since the last frame.
    void Flush(std::vector<InputEvent>& out);
    // The elements the mouse and the fingers hold down, for the pressed look.
    std::vector<engine::ObjectRef> pressed() const;
    // True while the mouse looks around with the cursor locked.
    bool mouseLook() const { return mouseLook_; }
    // Lets go of everything held (the window lost focus).
    void Release(std::vector<InputEvent>& out);
    // Follows the game's own say over the cursor (Input::cursorLocked, which its pause toggle
    // sets), once per frame: when the game stops locking it, mouse look lets go; when the game
    // locks it again and mouse look was what the pause (Escape, or the game itself) ended, mouse
    // look comes back. A player on the on-screen controls is never grabbed.
    void FollowGame(bool cursorLocked, const SceneView& view, std::vector<InputEvent>& out);

    static engine::KeyCode KeyFor(SDL_Scancode code);

private:
    struct Hold {
        engine::ObjectRef object;
        std::string name;
        bool button = false;
        bool pointer = false;  // a pointer-down went to it
    };
    void Press(Hold& hold, const UiItem* item, int pointer, engine::Vec2 screen, std::vector<InputEvent>& out);
    void Lift(Hold& hold, const UiItem* item, int pointer, engine::Vec2 screen, std::vector<InputEvent>& out);
    void StartLook(const SceneView& view, std::vector<InputEvent>& out);
    void StopLook(std::vector<InputEvent>& out);
    static std::string NameBySprite(const SceneView& view, const char* word);

    Hold mouse_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, Hold> fingerHolds_;
    engine::Vec2 pointer_;
    bool pointerMoved_ = false;
    engine::Vec2 lastSent_{-1, -1};
    bool mouseLook_ = false;
    bool gameLocks_ = false;   // the game's cursorLocked as last seen
    bool resumeLook_ = false;  // mouse look ended for a pause, to come back with the lock
    std::string shootName_;
    bool shooting_ = false;  // the left button holds the shoot button in mouse look
    engine::Vec2 lookMotion_;
    std::vector<engine::KeyCode> keysDown_;  // for Release: a key held when focus goes stays held
};

}  // namespace frontend
