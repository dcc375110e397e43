#include "app/Monkey.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/UI.h"
#include "platform/AdNetwork.h"
#include "platform/VirtualJoystick.h"
#include "player/FixedTouchField.h"
#include "scenes/PlayerRig.h"

namespace app {

namespace {

namespace rig = scenes::rig;

// Chance a frame starts something new: about five things a second at 60 frames a second, as
// busy as a restless player and sparse enough for screens to react between presses.
constexpr std::uint64_t kStartOneIn = 12;
constexpr int kMouse = -1;
constexpr int kFingers = 5;
constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
// The confirmations that close the app: pressed, they would end a monkey run within seconds of
// the menu. The built-in panels round presses them.
constexpr std::string_view kLeavesTheApp[] = {"ExitYesButton", "QuitYesButton"};

engine::Vec2 ToScreen(const engine::Engine& engine, engine::Vec2 reference) {
    const auto& app = engine.app();
    return {reference.x * static_cast<float>(app.screenWidth) / kReferenceWidth,
            reference.y * static_cast<float>(app.screenHeight) / kReferenceHeight};
}

ScriptEvent Event(ScriptAction action) {
    ScriptEvent event;
    event.action = action;
    return event;
}

ScriptEvent Pointer(ScriptAction action, const std::string& element, int finger, engine::Vec2 at) {
    ScriptEvent event = Event(action);
    event.name = element;
    event.finger = finger;
    event.position = at;
    return event;
}

ScriptEvent Touch(engine::TouchPhase phase, int finger, engine::Vec2 at) {
    ScriptEvent event = Event(ScriptAction::Touch);
    event.phase = phase;
    event.finger = finger;
    event.position = at;
    return event;
}

// Shown objects the player could press, and those that take pointer presses, in creation order.
struct Screen {
    std::vector<const engine::GameObject*> buttons;
    std::vector<const engine::GameObject*> holds;
};

Screen ReadScreen(const engine::Engine& engine) {
    Screen screen;
    engine.ForEachObject([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* button = o.GetComponent<engine::Button>();
        if (button && button->interactable && button->enabled() &&
            std::find(std::begin(kLeavesTheApp), std::end(kLeavesTheApp), o.name) == std::end(kLeavesTheApp))
            screen.buttons.push_back(&o);
        if (o.GetComponent<engine::EventTrigger>() || o.GetComponent<FixedTouchField>() ||
            o.GetComponent<platform::VirtualJoystick>())
            screen.holds.push_back(&o);
    });
    return screen;
}

}  // namespace

Monkey::Monkey(std::uint64_t seed) : state_(seed) {}

// SplitMix64: its own stream, so the monkey's choices leave the game's random numbers alone.
std::uint64_t Monkey::Bits() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t Monkey::Below(std::uint64_t n) { return Bits() % n; }

float Monkey::Uniform(float low, float high) {
    return low + (high - low) * static_cast<float>(Bits() >> 40) / static_cast<float>(1ull << 24);
}

bool Monkey::FingerBusy(int finger) const {
    return std::any_of(gestures_.begin(), gestures_.end(), [&](const Gesture& g) { return g.finger == finger; });
}

std::vector<ScriptEvent> Monkey::Next(const engine::Engine& engine) {
    std::vector<ScriptEvent> out;
    if (backgroundFrames_) {
        if (--*backgroundFrames_ <= 0) {
            backgroundFrames_.reset();
            out.push_back(Event(ScriptAction::Foreground));
        }
        events_ += static_cast<long long>(out.size());
        return out;
    }
    // Gestures under way: a step on, or the release.
    const float width = static_cast<float>(engine.app().screenWidth);
    const float height = static_cast<float>(engine.app().screenHeight);
    for (auto g = gestures_.begin(); g != gestures_.end();) {
        const bool moving = g->velocity.x != 0 || g->velocity.y != 0;
        if (moving) {
            g->at = {std::clamp(g->at.x + g->velocity.x, 0.0f, width),
                     std::clamp(g->at.y + g->velocity.y, 0.0f, height)};
            if (g->finger == kMouse) {
                ScriptEvent mouse = Event(ScriptAction::Mouse);
                mouse.position = g->at;
                out.push_back(mouse);
            } else {
                out.push_back(Touch(engine::TouchPhase::Moved, g->finger, g->at));
            }
        }
        if (--g->framesLeft > 0) {
            ++g;
            continue;
        }
        if (g->finger != kMouse) out.push_back(Touch(engine::TouchPhase::Ended, g->finger, g->at));
        if (!g->element.empty()) out.push_back(Pointer(ScriptAction::PointerUp, g->element, g->finger, g->at));
        g = gestures_.erase(g);
    }
    if (Below(kStartOneIn) == 0) Start(engine, out);
    events_ += static_cast<long long>(out.size());
    return out;
}

void Monkey::StartGesture(std::string element, int finger, engine::Vec2 at, bool moving,
                          std::vector<ScriptEvent>& out) {
    Gesture g;
    g.element = std::move(element);
    g.finger = finger;
    g.at = at;
    g.framesLeft = 1 + static_cast<int>(Below(90));
    if (moving) g.velocity = {Uniform(-25, 25), Uniform(-25, 25)};
    if (finger != kMouse) out.push_back(Touch(engine::TouchPhase::Began, finger, at));
    if (finger == kMouse) {
        ScriptEvent mouse = Event(ScriptAction::Mouse);
        mouse.position = at;
        out.push_back(mouse);
    }
    if (!g.element.empty()) out.push_back(Pointer(ScriptAction::PointerDown, g.element, finger, at));
    gestures_.push_back(std::move(g));
}

void Monkey::Start(const engine::Engine& engine, std::vector<ScriptEvent>& out) {
    const Screen screen = ReadScreen(engine);
    const float width = static_cast<float>(engine.app().screenWidth);
    const float height = static_cast<float>(engine.app().screenHeight);
    // A free finger for a new touch, or none when all are down.
    int finger = -2;
    for (int f = 0; f < kFingers && finger < 0; ++f)
        if (!FingerBusy(f)) finger = f;
    const engine::GameObject* lookArea = nullptr;
    const engine::GameObject* joystick = nullptr;
    for (const engine::GameObject* o : screen.holds) {
        if (o->name == rig::kLookAreaName) lookArea = o;
        if (o->name == rig::kJoystickName) joystick = o;
    }
    // Where on the screen an element is: the middle of its picture, give or take.
    auto near = [&](const engine::GameObject& o) {
        engine::Vec2 at{width / 2, height / 2};
        if (const auto* image = o.GetComponent<engine::Image>())
            at = ToScreen(engine, image->screenPosition + engine::Vec2{Uniform(-0.4f, 0.4f) * image->size.x,
                                                                       Uniform(-0.4f, 0.4f) * image->size.y});
        return at;
    };

    switch (Below(100) / 10) {
        case 0:
        case 1:
        case 2:  // a press on a button, the commonest thing a player does
            if (!screen.buttons.empty()) {
                ScriptEvent click = Event(ScriptAction::Click);
                click.name = screen.buttons[Below(screen.buttons.size())]->name;
                out.push_back(click);
            }
            return;
        case 3:  // a hold on a control that takes presses
            if (!screen.holds.empty() && finger >= 0) {
                const engine::GameObject& o = *screen.holds[Below(screen.holds.size())];
                StartGesture(o.name, finger, near(o), false, out);
            }
            return;
        case 4:  // a look drag, with the mouse or a finger
            if (lookArea != nullptr) {
                const int by = Below(2) == 0 ? kMouse : finger;
                if (by == kMouse ? !FingerBusy(kMouse) : by >= 0)
                    StartGesture(lookArea->name, by, near(*lookArea), true, out);
            }
            return;
        case 5:  // the joystick pushed about
            if (joystick != nullptr && finger >= 0) StartGesture(joystick->name, finger, near(*joystick), true, out);
            return;
        case 6: {  // a key
            ScriptEvent key = Event(ScriptAction::Key);
            const auto keys = static_cast<std::uint64_t>(engine::KeyCode::Count) - 1;
            key.key = static_cast<engine::KeyCode>(1 + Below(keys));
            out.push_back(key);
            return;
        }
        case 7:  // a tap or a swipe on empty screen
            if (finger >= 0) StartGesture({}, finger, {Uniform(0, width), Uniform(0, height)}, Below(2) == 0, out);
            return;
        case 8: {  // an ad: tapped if one is up, the full-screen one sometimes closed instead
            const auto* ads = engine.services().Find<platform::AdNetwork>();
            if (ads == nullptr) return;
            if (ads->FullScreenUp()) {
                ScriptEvent event = Event(Below(2) == 0 ? ScriptAction::AdClose : ScriptAction::AdClick);
                if (event.action == ScriptAction::AdClick) event.name = "fullscreen";
                out.push_back(event);
            } else if (!ads->BannersOnScreen().empty()) {
                ScriptEvent event = Event(ScriptAction::AdClick);
                event.name = "banner";
                out.push_back(event);
            }
            return;
        }
        default:  // another app in front for a moment; rarer than the rest
            if (Below(4) != 0) return;
            out.push_back(Event(ScriptAction::Background));
            backgroundFrames_ = 1 + static_cast<int>(Below(180));
            return;
    }
}

}  // namespace app
