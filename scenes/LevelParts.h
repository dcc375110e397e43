#pragma once

#include <functional>

#include "engine/Engine.h"
#include "scenes/ScreenParts.h"

// Pieces that both kinds of level scene ("MainGame 1" and "MainGame") are built with.
namespace scenes {

// Hides `o` and hands it back, for building hidden things in one line.
engine::GameObject& Hidden(engine::GameObject& o);

// An object `name` with an Image of `look` centred on the reference screen.
engine::GameObject& FullScreen(engine::Engine& engine, const char* name, const ImageLook& look,
                               engine::GameObject* parent);

// "Jumpscare" under `canvas`: the Jumpscare with its scream and its three hidden full-screen
// pictures "JumpScarePanel1" to "JumpScarePanel3".
void BuildJumpscare(engine::Engine& engine, engine::GameObject& canvas);

// What the pause menu's three buttons do.
struct PauseHandlers {
    std::function<void()> resume, replay, mainMenu;
};

// The hidden "PauseContainer" under `parent` (none: the scene's top): a dimmed screen with
// "PAUSED" and the "ResumeButton", "ReplayButton" and "MainMenuButton" that both level scenes'
// managers listen to, and the "SettingsButton" with the settings panel it opens.
engine::GameObject& BuildPauseMenu(engine::Engine& engine, engine::GameObject* parent, const ImageLook& dim,
                                   const TextLook& title, const ButtonLook& button, PauseHandlers handlers);

}  // namespace scenes
