#pragma once

#include <cstdint>

namespace engine {

// The object layers the game gives meaning to. Physics does not care: these are conventions that
// scenes, the gun and the enemies' senses agree on.
namespace layers {
// Where everything starts.
inline constexpr int kDefault = 0;
// Trigger volumes (checkpoints, scare volumes, pickups): rays that look for something to hit or
// to see leave this layer out, so a checkpoint in the way never stops a shot or hides the player.
inline constexpr int kIgnoreRaycast = 2;

inline constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
}  // namespace layers

}  // namespace engine
