#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"

namespace engine {

namespace {
// Contacts count a little before surfaces meet, so a body resting against a wall stays in
// touch instead of flickering between touching and not.
constexpr float kContactMargin = 0.01f;

Collider::WorldShape Inflate(Collider::WorldShape s, float by) {
    if (auto* r = std::get_if<geometry::Rounded>(&s))
        r->radius += by;
    else
        std::get<geometry::Box>(s).half += Vec3{by, by, by};
    return s;
}

bool ShapesOverlap(const Collider::WorldShape& a, const Collider::WorldShape& b) {
    return std::visit(
        [](const auto& x, const auto& y) -> bool {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            if constexpr (std::is_same_v<X, geometry::Box> && std::is_same_v<Y, geometry::Rounded>)
                return geometry::Overlaps(y, x);
            else
                return geometry::Overlaps(x, y);
        },
        a, b);
}

GameObject* BodyOf(Collider& c) {
    Rigidbody* body = c.gameObject().GetComponentInParent<Rigidbody>();
    return body ? &body->gameObject() : &c.gameObject();
}

// The object a collider moves with: its controller's object, else the nearest object up the chain
// with a Rigidbody, else its own.
const GameObject& MoverOf(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c) != nullptr) return c.gameObject();
    const Rigidbody* body = c.gameObject().GetComponentInParent<Rigidbody>();
    return body ? body->gameObject() : c.gameObject();
}

bool IsPartOf(const GameObject& o, const GameObject& body) {
    for (const GameObject* p = &o; p != nullptr; p = p->parent())
        if (p == &body) return true;
    return false;
}

bool Less(const std::pair<Handle, Handle>& a, const std::pair<Handle, Handle>& b) {
    auto key = [](const std::pair<Handle, Handle>& p) {
        return std::tuple(p.first.index, p.first.generation, p.second.index, p.second.generation);
    };
    return key(a) < key(b);
}
}  // namespace

bool IsMovingBody(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c) != nullptr) return true;
    return c.gameObject().GetComponentInParent<Rigidbody>() != nullptr;
}

void Physics::Add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Physics::Remove(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const {
    float len = direction.Length();
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0)) return false;
    Vec3 dir = direction / len;
    bool found = false;
    for (Collider* c : colliders_) {
        if (c->isTrigger && !queriesHitTriggers) continue;
        int layer = c->gameObject().layer;
        if (layer < 0 || layer > 31 || (layerMask & (1u << layer)) == 0) continue;
        auto shape = c->Shape();
        auto h = std::visit([&](const auto& s) { return geometry::Raycast(origin, dir, s); }, shape);
        if (!h || h->distance > maxDistance || (found && h->distance >= hit.distance)) continue;
        found = true;
        hit.collider = c;
        hit.body = BodyOf(*c);
        hit.point = h->point;
        hit.normal = h->normal;
        hit.distance = h->distance;
    }
    return found;
}

void Physics::FindContacts() {
    now_.clear();
    // Snapshot: a contact handler may switch colliders on or off, but that is for next frame.
    const std::size_t count = colliders_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Collider* a = colliders_[i];
        if (!IsMovingBody(*a)) continue;
        const GameObject& bodyA = MoverOf(*a);
        auto shapeA = Inflate(a->Shape(), kContactMargin);
        for (std::size_t j = 0; j < count; ++j) {
            Collider* b = colliders_[j];
            // A body's own parts never touch each other; things that merely share a parent do (a
            // car and the markers it drives through, both part of one cutscene).
            if (b == a || IsPartOf(b->gameObject(), bodyA) || IsPartOf(a->gameObject(), MoverOf(*b))) continue;
            // Two moving bodies: look at the pair once.
            if (IsMovingBody(*b) && j < i) continue;
            if (!ShapesOverlap(shapeA, b->Shape())) continue;
            Handle ha = a->handle(), hb = b->handle();
            now_.push_back(Less({ha, hb}, {hb, ha}) ? std::pair{ha, hb} : std::pair{hb, ha});
        }
    }
    std::sort(now_.begin(), now_.end(), Less);
    for (const auto& pair : now_) {
        if (std::binary_search(touching_.begin(), touching_.end(), pair, Less)) continue;
        Collider* a = static_cast<Collider*>(engine_.ResolveComponent(pair.first));
        Collider* b = static_cast<Collider*>(engine_.ResolveComponent(pair.second));
        if (a == nullptr || b == nullptr) continue;
        bool trigger = a->isTrigger || b->isTrigger;
        auto contactWith = [](Collider& other) {
            Contact c;
            c.other = other.gameObject().ref();
            c.otherName = other.gameObject().name;
            c.otherTag = other.gameObject().tag;
            c.point = other.transform().position();
            return c;
        };
        engine_.QueueContact(a->gameObject().ref(), contactWith(*b), trigger);
        engine_.QueueContact(b->gameObject().ref(), contactWith(*a), trigger);
    }
    touching_.swap(now_);
}

}  // namespace engine
