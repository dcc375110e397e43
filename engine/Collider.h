#pragma once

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

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    WorldShape Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    WorldShape Shape() const override;
};

// A capsule standing along the object's up axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    WorldShape Shape() const override;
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
