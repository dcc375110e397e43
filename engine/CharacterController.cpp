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
    Transform& t = transform();
    const Vec3 start = t.position();
    const float minCos = std::cos(Clamp(slopeLimit, 0, 90) * kDegToRad);
    const float stepLength = std::max(0.05f, radius * 0.5f);
    const int steps = std::clamp(static_cast<int>(std::ceil(offset.Length() / stepLength)), 1, 64);
    const Vec3 stepOffset = offset / static_cast<float>(steps);
    grounded_ = false;
    bool touched = false;
    const auto& all = engine().physics().colliders();
    for (int s = 0; s < steps; ++s) {
        t.SetPosition(t.position() + stepOffset);
        // A few rounds, since leaving one collider can push into its neighbour.
        for (int round = 0; round < 4; ++round) {
            bool pushed = false;
            for (Collider* c : all) {
                if (c == this || c->isTrigger) continue;
                // Our own body's parts never block us.
                bool ours = false;
                for (const GameObject* o = &c->gameObject(); o != nullptr; o = o->parent())
                    if (o == &gameObject()) ours = true;
                if (ours) continue;
                auto me = std::get<geometry::Rounded>(Shape());
                auto other = c->Shape();
                std::optional<geometry::Push> push =
                    std::visit([&me](const auto& shape) { return geometry::Penetration(me, shape); }, other);
                if (!push) continue;
                t.SetPosition(t.position() + push->normal * push->depth);
                touched = pushed = true;
                if (push->normal.y >= minCos) grounded_ = true;
            }
            if (!pushed) break;
        }
    }
    float dt = engine().time().deltaTime;
    velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3{};
    return touched;
}

}  // namespace engine
