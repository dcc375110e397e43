/*
 * Builds the pieces shared by both level scenes: the jumpscare overlay and the pause menu. Each
 * builder creates its objects under the parent it is given and hides what must not show at the
 * start; showing it is left to whoever holds the returned object or the Jumpscare's list of
 * panels. The two small helpers return the object they were given or made, so that calls nest.
 */
#include "scenes/LevelParts.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/Audio.h"
#include "level/Jumpscare.h"
#include "scenes/ScreenParts.h"
#include "scenes/SettingsScreen.h"

namespace scenes {

namespace {
// The order here is the order of the panels: entry 0 becomes "JumpScarePanel1".
constexpr const char* kScareSprites[] = {"jumpscare_face", "jumpscare_hands", "jumpscare_girl"};
constexpr const char* kScreamClip = "scream";
constexpr float kScreamSeconds = 2.5f;
// Heights grow upwards. The buttons stand 140 apart, so with buttons 110 high a gap of 30 is left
// between two of them.
constexpr engine::Vec2 kPauseTitlePosition{kReferenceWidth / 2, 770};
constexpr engine::Vec2 kResumePosition{kReferenceWidth / 2, 640};
constexpr engine::Vec2 kReplayPosition{kReferenceWidth / 2, 500};
constexpr engine::Vec2 kMenuPosition{kReferenceWidth / 2, 360};
constexpr engine::Vec2 kSettingsPosition{kReferenceWidth / 2, 220};
}  // namespace

engine::GameObject& Hidden(engine::GameObject& o) {
    o.SetActive(false);
    return o;
}

// Only the position is fixed here. The size comes from `look`, so the image covers the screen only
// if `look` has the reference size.
engine::GameObject& FullScreen(engine::Engine& engine, const char* name, const ImageLook& look,
                               engine::GameObject* parent) {
    return BuildImage(engine, name, look, {kReferenceWidth / 2, kReferenceHeight / 2}, parent).gameObject();
}

void BuildJumpscare(engine::Engine& engine, engine::GameObject& canvas) {
    engine::GameObject& object = OnLayer(engine.CreateObject("Jumpscare", &canvas), layer::kScare);
    auto& scare = object.AddComponent<Jumpscare>();
    auto& scream = object.AddComponent<engine::AudioSource>();
    scream.clip = engine::MakeClip(kScreamClip, kScreamSeconds);
    scare.scream = engine::Ref<engine::AudioSource>(&scream);
    for (std::size_t i = 0; i < std::size(kScareSprites); ++i) {
        // The name's temporary string lives until this whole statement ends, so its c_str() is
        // valid just for the call.
        engine::GameObject& picture = Hidden(
            FullScreen(engine, ("JumpScarePanel" + std::to_string(i + 1)).c_str(),
                       {kScareSprites[i], engine::Color::White(), {kReferenceWidth, kReferenceHeight}}, &object));
        scare.jumpScarePanel.push_back(picture.ref());
    }
}

engine::GameObject& BuildPauseMenu(engine::Engine& engine, engine::GameObject* parent, const ImageLook& dim,
                                   const TextLook& title, const ButtonLook& button, PauseHandlers handlers) {
    engine::GameObject& pause = OnLayer(Hidden(FullScreen(engine, "PauseContainer", dim, parent)), layer::kPanel);
    BuildText(engine, "PauseTitle", "PAUSED", title, kPauseTitlePosition, &pause);
    // `handlers` was taken by value, so its functions can be moved into the buttons; they must not
    // be used after that.
    BuildButton(engine, "ResumeButton", "RESUME", button, kResumePosition, std::move(handlers.resume), &pause);
    BuildButton(engine, "ReplayButton", "REPLAY", button, kReplayPosition, std::move(handlers.replay), &pause);
    BuildButton(engine, "MainMenuButton", "MAIN MENU", button, kMenuPosition, std::move(handlers.mainMenu), &pause);
    // Settings open over the pause, which keeps the time stopped meanwhile.
    SettingsPanel& settings = BuildSettingsPanel(engine, &pause);
    BuildButton(engine, kSettingsButtonName, "SETTINGS", button, kSettingsPosition,
                Bind(settings, &SettingsPanel::ShowSettings), &pause);
    return pause;
}

}  // namespace scenes
