#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Engine;
class Collider;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    // The object that owns the hit: the nearest object up the chain with a Rigidbody, else the
    // collider's own object.
    GameObject* body = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// The colliders in play, ray casts against them, and the contact step of the frame.
//
// Collision detection is Bullet's collision world: its broad phase (a tree of bounding boxes)
// finds what a ray, a move or a body can reach, and its shape tests tell contacts (those our own
// tests cannot settle for sure) and how far a controller must step out of what it walked into.
// Ray hits are worked out exactly by our own shape tests on what the broad phase hands over:
// Bullet's ray test on a rounded shape stops a few millimetres short, and the gun and the
// head-room check want the true distance.
//
// Every write to a transform or to a collider's measures is told to the physics, which reads
// again only the colliders written to (or below an object that moved): scenery that stands still
// costs nothing after its first frame. Moving bodies (character controllers and anything under a
// Rigidbody), and colliders switched on since the last contact step, are read again before the
// next query once they moved; every other collider is scenery, read again at the contact step
// when it moved. Scenery moved by game code is therefore seen by queries from the next frame on;
// put it under a Rigidbody when a query in the same frame must see it where it went.
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Whether ray casts see trigger volumes too.
    bool queriesHitTriggers = true;

    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The nearest hit along a ray within maxDistance, on objects whose layer is in layerMask.
    // A ray that starts inside a collider does not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                 std::uint32_t layerMask = kAllLayers) const;

    // Step 4 of the frame: every new overlap between a moving body's collider and any other
    // collider becomes a trigger or collision enter contact, delivered to both sides. Surfaces
    // closer than kContactMargin count as touching.
    void FindContacts();
    static constexpr float kContactMargin = 0.01f;

    // A collider joins when it is enabled on an active object and leaves when it is disabled,
    // deactivated or destroyed.
    void Add(Collider* c);
    void Remove(Collider* c);
    // In the order they joined.
    const std::vector<Collider*>& colliders() const { return colliders_; }

    // Known only to Physics.cpp: the Bullet world, and the record kept for each collider in it.
    struct World;
    struct Body;

private:
    friend class CharacterController;
    friend class GameObject;
    friend class Transform;
    friend class Collider;

    // Told when a Rigidbody is added or an object changes parent: which colliders are moving
    // bodies is worked out again before the next query.
    void HierarchyChanged() { hierarchyChanged_ = true; }
    // Told at an object's first transform write since the physics last looked, and when it goes.
    void Moved(GameObject& o);
    void Forget(GameObject& o);
    // Told when a taking-part collider's own measures or centre are written.
    void ColliderChanged(const Collider& c);

    // For CharacterController::Move: the solid colliders (triggers left out) whose bounds come
    // within `reach` of the capsule, other than `self` and the colliders of self's object and its
    // children, in the order they joined. The list is the physics' own, good until the next call.
    const std::vector<Collider*>& SolidsNear(const geometry::Rounded& capsule, float reach, const Collider& self);
    // How far, and along which direction (away from `other`), the capsule must move to stop
    // overlapping `other`; nothing when they do not overlap.
    std::optional<geometry::Push> PushOut(const geometry::Rounded& capsule, const Collider& other);

    World& TheWorld();
    Body* BodyOf(const Collider& c) const;
    // Hands the body's cached shape to Bullet (or takes it out while the shape is not sound).
    void Place(Body& body) const;
    // Reads the collider's shape again and tells Bullet if it changed.
    void Sync(Body& body) const;
    void MarkChanged(Body& body) const;
    // The colliders on and below every object moved since the last look are marked changed.
    void TakeMoves() const;
    // Before a query: the changed moving bodies and new colliders. At the contact step: every
    // changed collider.
    void SyncForQuery() const;
    void SyncAll();
    void Classify() const;

    Engine& engine_;
    std::unique_ptr<World> world_;  // made with the first collider
    std::vector<Collider*> colliders_;
    mutable bool hierarchyChanged_ = false;
    mutable std::vector<GameObject*> moved_;           // null where an object went before it was looked at
    std::vector<std::pair<Handle, Handle>> touching_;  // pairs overlapping last frame
    std::vector<std::pair<Handle, Handle>> now_;
    std::vector<Collider*> near_;
};

// True when the collider's object, or an object above it, is a moving body.
bool IsMovingBody(const Collider& c);

}  // namespace engine
