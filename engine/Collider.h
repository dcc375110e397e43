#pragma once

#include <array>
#include <variant>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Tracked.h"

namespace engine {

// A collision volume on a scene object. Solid colliders block character controllers and ray
// casts; triggers only report who entered them. A collider takes part while it is enabled on an
// active object.
class Collider : public Component {
public:
    // Scale along the object's chain, without shear: enough for the boxes a level is made of.
    Vec3 LossyScale() const;

    bool isTrigger = false;
    // In the object's local space. This and every measure Shape() reads (size, radius, height)
    // tell the physics when written, as the transform does.
    Tracked<Vec3, Collider> center{*this};

    using WorldShape = std::variant<geometry::Rounded, geometry::Box>;
    virtual WorldShape Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    template <class, class>
    friend class Tracked;
    void Changed();
    int physicsSlot_ = -1;  // the physics' record of this collider while it takes part
};

class BoxCollider : public Collider {
public:
    Tracked<Vec3, Collider> size{*this, {1, 1, 1}};
    WorldShape Shape() const override;
};

class SphereCollider : public Collider {
public:
    Tracked<float, Collider> radius{*this, 0.5f};
    WorldShape Shape() const override;
};

// A capsule standing along the object's up axis.
class CapsuleCollider : public Collider {
public:
    Tracked<float, Collider> radius{*this, 0.5f};
    Tracked<float, Collider> height{*this, 2};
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
