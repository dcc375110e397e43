/*
 * Turns local measures into world shapes, worked out from the transform on every call. Enabling
 * adds a collider to the physics, and disabling removes it. In between, Changed passes on writes
 * to tracked measures.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"

namespace engine {

void Collider::OnEnable() { engine().physics().Add(this); }
void Collider::OnDisable() { engine().physics().Remove(this); }

void Collider::Changed() {
    if (physicsSlot_ >= 0) engine().physics().ColliderChanged(*this);
}

Vec3 Collider::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent()) {
        const Vec3& l = o->transform.localScale;
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    // Mirroring scales must not yield negative extents.
    return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

Collider::WorldShape BoxCollider::Shape() const {
    Vec3 s = LossyScale();
    return geometry::Box{transform().TransformPoint(center),
                         transform().rotation(),
                         {size->x * s.x * 0.5f, size->y * s.y * 0.5f, size->z * s.z * 0.5f}};
}

Collider::WorldShape SphereCollider::Shape() const {
    Vec3 s = LossyScale();
    Vec3 c = transform().TransformPoint(center);
    // Equal ends make a sphere; the largest scale wins, so it stays round.
    return geometry::Rounded{c, c, radius * std::max({s.x, s.y, s.z})};
}

geometry::Rounded UprightCapsule(const Transform& t, Vec3 center, float radius, float height, Vec3 scale) {
    float r = radius * std::max(scale.x, scale.z);
    // Height includes the caps: height 2 with radius 0.5 leaves half at 0.5. Shorter than its
    // caps, it becomes a sphere.
    float half = std::max(0.0f, height * scale.y * 0.5f - r);
    Vec3 c = t.TransformPoint(center);
    Vec3 up = t.up();
    return {c - up * half, c + up * half, r};
}

Collider::WorldShape CapsuleCollider::Shape() const {
    return UprightCapsule(transform(), center, radius, height, LossyScale());
}

}  // namespace engine
