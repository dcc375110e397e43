#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Whether ray casts see trigger volumes too.
    bool queriesHitTriggers = true;

    explicit Physics(Engine& engine) : engine_(engine) {}

    // The nearest hit along a ray within maxDistance, on objects whose layer is in layerMask.
    // A ray that starts inside a collider does not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                 std::uint32_t layerMask = kAllLayers) const;

    // Step 4 of the frame: every new overlap between a moving body's collider and any other
    // collider becomes a trigger or collision enter contact, delivered to both sides.
    void FindContacts();

    void Add(Collider* c);
    void Remove(Collider* c);
    const std::vector<Collider*>& colliders() const { return colliders_; }

private:
    Engine& engine_;
    std::vector<Collider*> colliders_;
    std::vector<std::pair<Handle, Handle>> touching_;  // pairs overlapping last frame
    std::vector<std::pair<Handle, Handle>> now_;
};

// True when the collider's object, or an object above it, is a moving body.
bool IsMovingBody(const Collider& c);

}  // namespace engine
