#pragma once

#include "engine/Collider.h"

namespace engine {

// A capsule mover. Move() slides along solid colliders instead of passing through them;
// isGrounded() tells whether the last move ended standing on something.
class CharacterController : public Collider {
public:
    Tracked<float, Collider> radius{*this, 0.5f};
    Tracked<float, Collider> height{*this, 2};
    // Surfaces steeper than this (degrees from flat) are walls, not ground.
    float slopeLimit = 45;

    // Moves by `offset` (world units), sliding along what it hits. Returns true when it touched
    // anything solid on the way.
    bool Move(Vec3 offset);
    bool isGrounded() const { return grounded_; }
    // World units per second of the last move, over the frame's scaled step.
    Vec3 velocity() const { return velocity_; }

    WorldShape Shape() const override;

private:
    bool grounded_ = false;
    Vec3 velocity_;
};

}  // namespace engine
