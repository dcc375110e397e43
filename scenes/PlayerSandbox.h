#pragma once

#include "engine/Math.h"

namespace engine {
class Engine;
}

namespace scenes {

// The player test room: a floor, walls, a low ceiling to crouch under, three enemy-AI targets
// tagged "ghost", a dripping pipe, the level's Jumpscare, the "GameManager" player record, a
// pause menu, a prompt and the real player. Not part of the game's build order: tests, the bench and the runner's
// --sandbox register it themselves.
namespace sandbox {
inline constexpr const char* kSceneName = "PlayerSandbox";
// The player's feet at the start; he faces +z, where the first target stands.
inline constexpr engine::Vec3 kSpawn{0, 0, -8};
inline constexpr const char* kTargetName = "Ghost";  // straight ahead of the spawn
inline constexpr engine::Vec3 kTargetFeet{0, 0, 4};
inline constexpr float kTargetHealth = 20;
// The low ceiling, to the spawn's right: its underside is lower than a standing player but
// higher than a crouched one.
inline constexpr const char* kLowCeilingName = "LowCeiling";
inline constexpr engine::Vec3 kLowCeilingCentre{6, 1.75f, -8};
inline constexpr engine::Vec3 kLowCeilingSize{4, 0.3f, 4};
// A pipe along the west wall drips into a puddle to the spawn's left, a little ahead of it: a
// sound to hear placed (louder in the left ear from the spawn, behind once the player has
// walked past it).
inline constexpr const char* kDripName = "Puddle";
inline constexpr const char* kDripClip = "pipe_drip";
inline constexpr engine::Vec3 kDripPosition{-5, 0.02f, -6};
}  // namespace sandbox

void BuildPlayerSandbox(engine::Engine& engine);

// Appends the sandbox to the engine's scenes under sandbox::kSceneName.
void RegisterPlayerSandbox(engine::Engine& engine);

}  // namespace scenes
