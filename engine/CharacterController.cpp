#include "engine/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

Collider::WorldShape CharacterController::Shape() const {
    return UprightCapsule(transform(), center, radius, height, LossyScale());
}

bool CharacterController::Move(Vec3 offset) {
    if (!isActiveAndEnabled()) return false;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) {
        engine().log().Warning("CharacterController: ignored a move by a non-finite offset");
        return false;
    }
    Physics& physics = engine().physics();
    // Whatever else moved since the last query (enemies, the tweened door) is where it is now.
    physics.SyncForQuery();
    Transform& t = transform();
    const Vec3 start = t.position();
    const float minCos = std::cos(Clamp(slopeLimit, 0, 90) * kDegToRad);
    const float stepLength = std::max(0.05f, radius * 0.5f);
    const int steps = std::clamp(static_cast<int>(std::ceil(offset.Length() / stepLength)), 1, 64);
    const Vec3 stepOffset = offset / static_cast<float>(steps);
    grounded_ = false;
    bool touched = false;
    for (int s = 0; s < steps; ++s) {
        t.SetPosition(t.position() + stepOffset);
        // A few rounds, since leaving one collider can push into its neighbour. A collider that
        // alone pushed in a round has just been left exactly: the next round need not ask it.
        const Collider* left = nullptr;
        for (int round = 0; round < 4; ++round) {
            int pushes = 0;
            const Collider* pusher = nullptr;
            // What a push in this round can reach: no further than a radius and a step away.
            const auto& near = physics.SolidsNear(std::get<geometry::Rounded>(Shape()), radius + stepLength, *this);
            for (Collider* c : near) {
                if (c == left) continue;
                std::optional<geometry::Push> push = physics.PushOut(std::get<geometry::Rounded>(Shape()), *c);
                if (!push) continue;
                t.SetPosition(t.position() + push->normal * push->depth);
                touched = true;
                ++pushes;
                pusher = c;
                if (push->normal.y >= minCos) grounded_ = true;
            }
            if (pushes == 0) break;
            left = pushes == 1 ? pusher : nullptr;
        }
    }
    float dt = engine().time().deltaTime;
    velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3{};
    return touched;
}

}  // namespace engine
