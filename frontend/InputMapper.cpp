/*
 * Turns SDL events into the game's InputEvents and maps window points to the game's screen. Handle
 * sends keys, buttons and touches on at once, but only records mouse motion, which Flush later
 * sends as one event per kind. Flush also runs before mouse button events, so the game knows the
 * position or the turn before the press that depends on it. Press and Lift pair up through a Hold,
 * one for the mouse and one per finger, while StartLook and StopLook switch the mouse between
 * pointing and looking. FollowGame ties that switch to the game's own cursor lock.
 */
#include "frontend/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Fills every field but `motion`, which Flush sets itself on a Look event.
InputEvent Event(InputEvent::Kind kind, std::string name = {}, engine::KeyCode key = engine::KeyCode::None,
                 engine::Vec2 position = {}, int pointer = 0, engine::TouchPhase phase = engine::TouchPhase::Began,
                 float value = 0) {
    InputEvent e;
    e.kind = kind;
    e.name = std::move(name);
    e.key = key;
    e.position = position;
    e.pointer = pointer;
    e.phase = phase;
    e.value = value;
    return e;
}
}  // namespace

// Fits the largest picture of the reference shape into the window. Sizes are raised to at least 1,
// so a minimised window of 0 by 0 cannot cause a division by zero here or in ToScreen and
// ToReference.
Layout Layout::Fit(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
    Layout l;
    l.windowWidth = std::max(1, windowWidth);
    l.windowHeight = std::max(1, windowHeight);
    l.screenWidth = std::max(1, screenWidth);
    l.screenHeight = std::max(1, screenHeight);
    const float aspect = kReferenceWidth / kReferenceHeight;
    // A window wider than the reference is limited by its height, any other by its width. With a
    // 16:9 reference, a 1600x720 window gets a 1280x720 picture with x = 160.
    if (static_cast<float>(l.windowWidth) / static_cast<float>(l.windowHeight) > aspect) {
        l.height = l.windowHeight;
        l.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.height) * aspect)));
    } else {
        l.width = l.windowWidth;
        l.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.width) / aspect)));
    }
    l.x = (l.windowWidth - l.width) / 2;
    l.y = (l.windowHeight - l.height) / 2;
    return l;
}

// Clamping puts a point on the letterbox bars at the picture's nearest edge, and `1 - v` turns y
// upwards. With the default layout, window point (320, 180) gives u = v = 0.25 and so screen point
// (480, 810).
engine::Vec2 Layout::ToScreen(float windowX, float windowY) const {
    const float u = (windowX - static_cast<float>(x)) / static_cast<float>(width);
    const float v = (windowY - static_cast<float>(y)) / static_cast<float>(height);
    return {std::round(engine::Clamp01(u) * static_cast<float>(screenWidth)),
            std::round((1 - engine::Clamp01(v)) * static_cast<float>(screenHeight))};
}

engine::Vec2 Layout::ToReference(engine::Vec2 s) const {
    return {s.x * kReferenceWidth / static_cast<float>(screenWidth),
            s.y * kReferenceHeight / static_cast<float>(screenHeight)};
}

// Scancodes name physical positions, so W, A, S and D keep their places on other keyboard layouts.
// None tells Handle to drop the key.
engine::KeyCode InputMapper::KeyFor(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_X: return engine::KeyCode::X;
        case SDL_SCANCODE_R: return engine::KeyCode::R;
        case SDL_SCANCODE_H: return engine::KeyCode::H;
        case SDL_SCANCODE_ESCAPE: return engine::KeyCode::Escape;
        case SDL_SCANCODE_LCTRL: return engine::KeyCode::LeftControl;
        case SDL_SCANCODE_LSHIFT: return engine::KeyCode::LeftShift;
        case SDL_SCANCODE_SPACE: return engine::KeyCode::Space;
        case SDL_SCANCODE_RETURN: return engine::KeyCode::Return;
        case SDL_SCANCODE_W: return engine::KeyCode::W;
        case SDL_SCANCODE_A: return engine::KeyCode::A;
        case SDL_SCANCODE_S: return engine::KeyCode::S;
        case SDL_SCANCODE_D: return engine::KeyCode::D;
        default: return engine::KeyCode::None;
    }
}

// The first interactive item in `view.ui` order whose sprite contains `word` wins. Callers take an
// empty result as "this screen has no such control".
std::string InputMapper::NameBySprite(const SceneView& view, const char* word) {
    for (const UiItem& item : view.ui)
        if (item.interactive && item.sprite.find(word) != std::string::npos) return item.name;
    return {};
}

void InputMapper::Press(Hold& hold, const UiItem* item, int pointer, engine::Vec2 screen,
                        std::vector<InputEvent>& out) {
    // Cleared first, so a press on nothing or on an ad leaves an empty hold, and the matching Lift
    // then sends nothing.
    hold = {};
    if (item == nullptr || !item->interactive) return;
    if (!item->ad.empty()) {
        // An ad answers the tap itself; the game never sees the pointer.
        if (item->ad == "close")
            out.push_back(Event(InputEvent::Kind::AdClose));
        else
            out.push_back(Event(InputEvent::Kind::AdClick, item->ad));
        return;
    }
    // A plain button hears only the click on release; held controls hear the press itself.
    hold = {item->object, item->name, item->button, item->pointerTarget};
    if (hold.pointer)
        out.push_back(Event(InputEvent::Kind::PointerDown, item->name, engine::KeyCode::None, screen, pointer));
}

// Ends a hold under the name stored at the press, even if the pointer has since moved off the
// element. A null `item` lets go without a click, which is how StopLook and Release cancel a
// press. PointerUp goes out before Click.
void InputMapper::Lift(Hold& hold, const UiItem* item, int pointer, engine::Vec2 screen, std::vector<InputEvent>& out) {
    if (hold.name.empty()) return;
    if (hold.pointer)
        out.push_back(Event(InputEvent::Kind::PointerUp, hold.name, engine::KeyCode::None, screen, pointer));
    // A button presses when let go over itself, as a thumb lifting off it does.
    if (hold.button && item != nullptr && item->object == hold.object)
        out.push_back(Event(InputEvent::Kind::Click, hold.name));
    hold = {};
}

void InputMapper::StartLook(const SceneView& view, std::vector<InputEvent>& out) {
    // Sends a pending pointer position while it still belongs to pointing.
    Flush(out);
    mouseLook_ = true;
    // Kept for the whole look, so the release goes to the same element as the press even if the
    // view changes in between.
    shootName_ = NameBySprite(view, "shoot");
    shooting_ = false;
    lookMotion_ = {};
    SDL_SetRelativeMouseMode(SDL_TRUE);
}

void InputMapper::StopLook(std::vector<InputEvent>& out) {
    // Callers need not check first: outside mouse look this does nothing.
    if (!mouseLook_) return;
    // What the mouse moved before letting go still turns the view.
    Flush(out);
    mouseLook_ = false;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // The left button's release would come outside mouse look, where it holds nothing.
    if (shooting_) out.push_back(Event(InputEvent::Kind::PointerUp, shootName_, engine::KeyCode::None, pointer_, -1));
    shooting_ = false;
    // A left press made before the look began is still held, because its release during the look
    // is not passed to Lift. It ends here without a click.
    if (!mouse_.name.empty()) Lift(mouse_, nullptr, -1, pointer_, out);
}

void InputMapper::Handle(const SDL_Event& e, const SceneView& view, const Layout& layout,
                         std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            const bool down = e.type == SDL_KEYDOWN;
            // StopLook runs before the key itself is sent, so the last turn and the shoot button's
            // release reach the game ahead of Escape. Tab goes no further, as KeyFor has no entry
            // for it. Escape outside mouse look leaves `resumeLook_` alone, so a second Escape
            // that ends the pause can still bring the look back.
            if (down && (e.key.keysym.scancode == SDL_SCANCODE_TAB || e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)) {
                // Escape pauses the game: the look comes back when the game locks the cursor again.
                if (e.key.keysym.scancode == SDL_SCANCODE_TAB)
                    resumeLook_ = false;
                else if (mouseLook_)
                    resumeLook_ = true;
                StopLook(out);
            }
            const engine::KeyCode key = KeyFor(e.key.keysym.scancode);
            if (key == engine::KeyCode::None) return;
            out.push_back(Event(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, key));
            // Erasing before adding keeps each key in the list at most once, so Release sends one
            // KeyUp for it.
            std::erase(keysDown_, key);
            if (down) keysDown_.push_back(key);
            return;
        }
        case SDL_MOUSEMOTION: {
            // SDL also reports touches as mouse events under this id; taking them would count each
            // touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            if (mouseLook_) {
                // The device's counts as they come, screen y up; nothing is ever re-centred, so
                // nothing is lost.
                lookMotion_ =
                    lookMotion_ + engine::Vec2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
                return;
            }
            // Only stored here: however many motions arrive in a frame, Flush sends just the last
            // position.
            pointer_ = layout.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            pointerMoved_ = true;
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (mouseLook_) {
                // `down != shooting_` drops a release whose press came before the look began, so
                // the shoot button gets no PointerUp without a PointerDown.
                if (e.button.button == SDL_BUTTON_LEFT && !shootName_.empty() && down != shooting_) {
                    // The turn so far goes first, so the shot is fired where the player was
                    // aiming.
                    Flush(out);
                    shooting_ = down;
                    out.push_back(Event(down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, shootName_,
                                        engine::KeyCode::None, pointer_, -1));
                } else if (e.button.button == SDL_BUTTON_MIDDLE && down) {
                    if (std::string zoom = NameBySprite(view, "zoom"); !zoom.empty())
                        out.push_back(Event(InputEvent::Kind::Click, zoom));
                } else if (e.button.button == SDL_BUTTON_RIGHT && down) {
                    // The player chose to leave, so a later cursor lock by the game must not bring
                    // the look back.
                    resumeLook_ = false;
                    StopLook(out);
                }
                return;
            }
            // Without a look area the right button falls through to the next check and is ignored.
            if (e.button.button == SDL_BUTTON_RIGHT && down && !NameBySprite(view, "look").empty()) {
                StartLook(view, out);
                return;
            }
            if (e.button.button != SDL_BUTTON_LEFT) return;
            // The button event carries its own position, which may be newer than the last motion,
            // so the hit test and the flushed position agree.
            pointer_ = layout.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointerMoved_ = true;
            Flush(out);
            const UiItem* item = view.HitTest(layout.ToReference(pointer_));
            if (down)
                Press(mouse_, item, -1, pointer_, out);
            else
                Lift(mouse_, item, -1, pointer_, out);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as 0 to 1 across the window, hence the scaling to window
            // pixels before ToScreen.
            const engine::Vec2 screen = layout.ToScreen(e.tfinger.x * static_cast<float>(layout.windowWidth),
                                                        e.tfinger.y * static_cast<float>(layout.windowHeight));
            if (e.type == SDL_FINGERDOWN) {
                // Fingers are numbered from 0 as they come, the lowest free number first.
                int id = 0;
                // With fingers 0 and 1 down, lifting 0 frees that number: the next finger becomes
                // 0 while the other stays 1.
                while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_[e.tfinger.fingerId] = id;
                out.push_back(Event(InputEvent::Kind::Touch, {}, {}, screen, id, engine::TouchPhase::Began));
                Press(fingerHolds_[id], view.HitTest(layout.ToReference(screen)), id, screen, out);
                return;
            }
            auto it = fingers_.find(e.tfinger.fingerId);
            // A finger whose landing was not recorded has no number and no hold, so its events are
            // dropped.
            if (it == fingers_.end()) return;
            const int id = it->second;
            if (e.type == SDL_FINGERMOTION) {
                out.push_back(Event(InputEvent::Kind::Touch, {}, {}, screen, id, engine::TouchPhase::Moved));
                return;
            }
            out.push_back(Event(InputEvent::Kind::Touch, {}, {}, screen, id, engine::TouchPhase::Ended));
            Lift(fingerHolds_[id], view.HitTest(layout.ToReference(screen)), id, screen, out);
            // The number becomes free only after Ended and Lift have used it.
            fingerHolds_.erase(id);
            fingers_.erase(it);
            return;
        }
        case SDL_QUIT: out.push_back(Event(InputEvent::Kind::Quit)); return;
        default: return;
    }
}

void InputMapper::Flush(std::vector<InputEvent>& out) {
    // Look motion is a sum, so it is cleared once sent; otherwise the next flush would turn the
    // view again.
    if (lookMotion_ != engine::Vec2{}) {
        InputEvent look = Event(InputEvent::Kind::Look);
        look.motion = lookMotion_;
        out.push_back(look);
        lookMotion_ = {};
    }
    if (!pointerMoved_) return;
    pointerMoved_ = false;
    // A pointer that moved and came back between flushes sends nothing. `lastSent_` starts at (-1,
    // -1), which ToScreen cannot return, so the first position does go out.
    if (pointer_ == lastSent_) return;
    lastSent_ = pointer_;
    out.push_back(Event(InputEvent::Kind::Mouse, {}, engine::KeyCode::None, pointer_));
}

// Acts only on changes of the game's lock, seen by comparing with the last call. After Escape in
// mouse look, the unlock finds the look already ended and `resumeLook_` set; the next lock then
// starts it again.
void InputMapper::FollowGame(bool cursorLocked, const SceneView& view, std::vector<InputEvent>& out) {
    if (gameLocks_ && !cursorLocked && mouseLook_) {
        resumeLook_ = true;
        StopLook(out);
    }
    if (!gameLocks_ && cursorLocked && resumeLook_) {
        // Used up even if the screen has no look area now, so a later lock does not grab the mouse
        // unexpectedly.
        resumeLook_ = false;
        if (!mouseLook_ && !NameBySprite(view, "look").empty()) StartLook(view, out);
    }
    // Updated last, since both tests above need the previous value.
    gameLocks_ = cursorLocked;
}

// The mouse's element comes first, then the fingers' in number order. An element held by two
// pointers is listed twice, and the shoot button held in mouse look is not listed, as it has no
// Hold.
std::vector<engine::ObjectRef> InputMapper::pressed() const {
    std::vector<engine::ObjectRef> held;
    if (mouse_.object) held.push_back(mouse_.object);
    for (const auto& [finger, hold] : fingerHolds_)
        if (hold.object) held.push_back(hold.object);
    return held;
}

void InputMapper::Release(std::vector<InputEvent>& out) {
    // Cleared so that the game's next cursor lock does not restart the look after focus was lost.
    resumeLook_ = false;
    StopLook(out);
    // Covers a press made outside mouse look; if StopLook has already lifted it, the hold is empty
    // and nothing more is sent.
    Lift(mouse_, nullptr, -1, pointer_, out);
    for (engine::KeyCode key : keysDown_) out.push_back(Event(InputEvent::Kind::KeyUp, {}, key));
    keysDown_.clear();
}

}  // namespace frontend
