#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// Pieces that several scenes share: the furniture every screen has, the persistent music, sound,
// pop-up and star-panel objects (later copies remove themselves), and the elements screens are
// made of.
namespace scenes {

// The reference screen that screen-space positions and sizes are given on.
inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;
// Screen positions are measured from the bottom left, as touches are. The shell's screens read
// from the top down, so they give their rows as distances from the top edge through this.
constexpr float FromTop(float y) { return kReferenceHeight - y; }

// The interface's draw layers (engine::Canvas sorting orders), lowest first. What the player must
// read and answer lies over everything he plays with, a scare included; the shell's pop-ups and the
// ad's own notices lie over a level's panels.
namespace layer {
inline constexpr int kWorld = 0;       // the aim overlays on the camera, a screen's own furniture
inline constexpr int kHud = 10;        // the on-screen controls and displays of a level
inline constexpr int kHit = 15;        // the hit flash and the death overlay
inline constexpr int kScare = 20;      // the jumpscare pictures
inline constexpr int kSubtitles = 22;  // words for the sounds, over a scare
inline constexpr int kFade = 25;       // a level's own fade (the opening's hand-over)
inline constexpr int kPanel = 30;      // pause, hint cards, tutorial pages
inline constexpr int kSettings = 35;   // the settings panel, over the pause screen it opens from
inline constexpr int kShell = 40;      // pop-ups, the star panel, the ad's loading and no-ad notices
}  // namespace layer

// Puts `o` and everything under it on draw layer `order` (see `layer`). Returns `o`.
engine::GameObject& OnLayer(engine::GameObject& o, int order);

struct ScreenLook {
    std::string_view title;
    engine::Color titleColor;
    engine::Color background;
};

// A camera-like root ("Main Camera", tagged "MainCamera"), a full-screen background panel and a
// title text. Returns the root.
engine::GameObject& BuildScreenFrame(engine::Engine& engine, const ScreenLook& look);

// "MusicManager": the MusicManager and the AudioSource that loops the menu music from awake.
engine::GameObject& BuildMusicObject(engine::Engine& engine);

// "SoundManager": the SoundManager with its three interface clips and its one AudioSource.
engine::GameObject& BuildSoundManagerObject(engine::Engine& engine);

// ---- Screen elements ----

// A picture on the reference screen: sprite, tint and size.
struct ImageLook {
    std::string_view sprite;
    engine::Color color;
    engine::Vec2 size;
};

// The smallest size a text of the game shrinks to on the reference screen: about 12 sp on a
// 6-inch phone held sideways, as small as reading stays comfortable at arm's length. Titles stop
// at the larger `kReadableTitleSize`.
inline constexpr int kReadableFontSize = 28;
inline constexpr int kReadableTitleSize = 40;

// A text's look and the box it is set in (see engine::Text): a width of 0 keeps it on the lines
// it has; `minFontSize` 0 keeps it at `fontSize`.
struct TextLook {
    engine::Color color;
    int fontSize;
    engine::Vec2 box{};
    int minFontSize = 0;
    engine::Text::Alignment alignment = engine::Text::Alignment::Centre;
    engine::Text::VerticalAlignment verticalAlignment = engine::Text::VerticalAlignment::Middle;
};

// A button's picture and the look of the label on it. A label with no box of its own is set in
// the button, a margin in from its edges, and shrinks down to two thirds of its size (not below
// the readable size).
struct ButtonLook {
    ImageLook image;
    TextLook label;
};

// An object `name` with an Image centred on `position`.
engine::Image& BuildImage(engine::Engine& engine, std::string name, const ImageLook& look, engine::Vec2 position,
                          engine::GameObject* parent = nullptr);

// An object `name` with a Text (and its box) centred on `position`.
engine::Text& BuildText(engine::Engine& engine, std::string name, std::string_view text, const TextLook& look,
                        engine::Vec2 position, engine::GameObject* parent = nullptr);

// An object `name` with an Image and a Button whose one listener is `onPress`, and a child
// "Label" with `label` on it.
engine::Button& BuildButton(engine::Engine& engine, std::string name, std::string_view label, const ButtonLook& look,
                            engine::Vec2 position, std::function<void()> onPress, engine::GameObject* parent = nullptr);

// A button listener that calls `handler` on `component` while the component lives.
template <class T>
std::function<void()> Bind(T& component, void (T::*handler)()) {
    engine::Ref<T> target(&component);
    return [target, handler] {
        if (T* c = target.Get()) (c->*handler)();
    };
}

// A held control (run, fire): pointer down and pointer up call `onDown` and `onUp` on
// `component` while it lives.
template <class T>
void BindHold(engine::GameObject& control, T& component, void (T::*onDown)(), void (T::*onUp)()) {
    auto& trigger = control.AddComponent<engine::EventTrigger>();
    trigger.AddPointerDown([down = Bind(component, onDown)](const engine::PointerEvent&) { down(); });
    trigger.AddPointerUp([up = Bind(component, onUp)](const engine::PointerEvent&) { up(); });
}

// ---- The shell's persistent pop-ups ----

// "PopupCanvas": the PopUpManager and its hidden panel with the heading, the message and the six
// buttons (OK; quit yes, no; rate yes, later, never). The later and quit-no buttons just close it.
engine::GameObject& BuildPopupCanvas(engine::Engine& engine);

// "RatingCanvas": the Rating1 and its hidden five-star panel "RateUsPanel" in the resting look,
// with the rate button "StarRateButton" and the close button "StarCloseButton".
engine::GameObject& BuildRatingPanel(engine::Engine& engine);

// "RatingManager": the rating check, set to the build positions of "MainMenu", "LevelComplete" and
// "LevelFailed" in the engine's build order.
engine::GameObject& BuildRatingManager(engine::Engine& engine);

}  // namespace scenes
