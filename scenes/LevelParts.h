#pragma once

#include "engine/Engine.h"

// Pieces that both kinds of level scene ("MainGame 1" and "MainGame") are built with.
namespace scenes {

// "Jumpscare" under `canvas`: the Jumpscare with its scream and its three hidden full-screen
// pictures "JumpScarePanel1" to "JumpScarePanel3".
void BuildJumpscare(engine::Engine& engine, engine::GameObject& canvas);

}  // namespace scenes
