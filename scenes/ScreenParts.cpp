#include "scenes/ScreenParts.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "progression/MusicManager.h"
#include "progression/SoundManager.h"

namespace scenes {

namespace {
// ---- Screen frame ----
constexpr engine::Vec3 kCameraPosition{0, 1.6f, -10};
constexpr engine::Vec2 kTitlePosition{kReferenceWidth / 2, 140};
constexpr int kTitleFontSize = 72;

// ---- Music ----
constexpr const char* kMusicClipName = "menu_music_loop";
constexpr float kMusicClipLength = 96;
// Under the interface sounds, which play at full volume.
constexpr float kMusicVolume = 0.6f;

// ---- Interface sounds ----
constexpr const char* kButtonClipName = "ui_button_click";
constexpr float kButtonClipLength = 0.25f;
constexpr const char* kLevelClipName = "ui_level_start";
constexpr float kLevelClipLength = 1.4f;
constexpr const char* kClownLaughClipName = "clown_laugh";
constexpr float kClownLaughClipLength = 3.2f;
}  // namespace

engine::GameObject& BuildScreenFrame(engine::Engine& engine, const ScreenLook& look) {
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform.localPosition = kCameraPosition;

    engine::GameObject& background = engine.CreateObject("Background", &camera);
    auto& panel = background.AddComponent<engine::Renderer>();
    panel.shape = engine::Renderer::Shape::Panel;
    panel.screenSpace = true;
    panel.size = {kReferenceWidth, kReferenceHeight, 0};
    panel.color = look.background;

    engine::GameObject& titleObject = engine.CreateObject("Title", &camera);
    auto& title = titleObject.AddComponent<engine::Text>();
    title.text = std::string(look.title);
    title.color = look.titleColor;
    title.fontSize = kTitleFontSize;
    title.screenPosition = kTitlePosition;
    return camera;
}

engine::GameObject& BuildMusicObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("MusicManager");
    // The MusicManager goes first: a copy then removes its object before the AudioSource wakes,
    // so a second music never starts, not even for a moment.
    object.AddComponent<MusicManager>();
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::MakeClip(kMusicClipName, kMusicClipLength);
    source.loop = true;
    source.playOnAwake = true;
    source.volume = kMusicVolume;
    return object;
}

engine::GameObject& BuildSoundManagerObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject(SoundManager::kObjectName);
    // First, for the same reason as the music.
    auto& sounds = object.AddComponent<SoundManager>();
    sounds.ButtonSound = engine::MakeClip(kButtonClipName, kButtonClipLength);
    sounds.levelSound = engine::MakeClip(kLevelClipName, kLevelClipLength);
    sounds.clownLaugh = engine::MakeClip(kClownLaughClipName, kClownLaughClipLength);
    object.AddComponent<engine::AudioSource>();
    return object;
}

}  // namespace scenes
