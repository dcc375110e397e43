#pragma once

#include <array>
#include <variant>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"

namespace engine {

// A collision volume on a scene object. Solid colliders block character controllers and ray
// casts; triggers only report who entered them. A collider takes part while it is enabled on an
// active object.
class Collider : public Component {
public:
    // Scale along the object's chain, without shear: enough for the boxes a level is made of.
    Vec3 LossyScale() const;

    bool isTrigger = false;
    Vec3 center;  // in the object's local space

    using WorldShape = std::variant<geometry::Rounded, geometry::Box>;
    virtual WorldShape Shape() const = 0;
    // The collider's own measures as Shape() reads them (size, or radius and height), so the
    // physics can tell a collider that did not change without working its shape out again. NaN
    // (the default, for a collider that does not say) reads as changed every time.
    virtual std::array<float, 3> Measures() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    int physicsSlot_ = -1;  // the physics' record of this collider while it takes part
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    WorldShape Shape() const override;
    std::array<float, 3> Measures() const override { return {size.x, size.y, size.z}; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    WorldShape Shape() const override;
    std::array<float, 3> Measures() const override { return {radius, 0, 0}; }
};

// A capsule standing along the object's up axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    WorldShape Shape() const override;
    std::array<float, 3> Measures() const override { return {radius, height, 0}; }
};

// The world shape of a capsule standing along the object's up axis.
geometry::Rounded UprightCapsule(const Transform& t, Vec3 center, float radius, float height, Vec3 scale);

// Marks an object as a moving body: colliders on it (or its children) report contacts with
// every other collider they overlap. Bodies are moved by game code, not simulated.
class Rigidbody : public Component {
public:
    bool isKinematic = true;
    Vec3 velocity;
};

}  // namespace engine
