#pragma once

#include <string_view>

#include "engine/Engine.h"
#include "engine/Math.h"

// Pieces that several scenes share: the furniture every screen has, and the persistent music and
// sound objects that more than one scene carries (later copies remove themselves).
namespace scenes {

// The reference screen that screen-space positions and sizes are given on.
inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;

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

}  // namespace scenes
