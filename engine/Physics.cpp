#include "engine/Physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Slots.h"

namespace engine {

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Collider::WorldShape& s) {
    if (const auto* r = std::get_if<geometry::Rounded>(&s))
        return Finite(r->a) && Finite(r->b) && std::isfinite(r->radius);
    const auto& b = std::get<geometry::Box>(s);
    return Finite(b.center) && Finite(b.half) && std::isfinite(b.rotation.x) && std::isfinite(b.rotation.y) &&
           std::isfinite(b.rotation.z) && std::isfinite(b.rotation.w);
}

bool Same(const Collider::WorldShape& a, const Collider::WorldShape& b) {
    if (a.index() != b.index()) return false;
    if (const auto* r = std::get_if<geometry::Rounded>(&a)) {
        const auto& s = std::get<geometry::Rounded>(b);
        return r->a == s.a && r->b == s.b && r->radius == s.radius;
    }
    const auto& x = std::get<geometry::Box>(a);
    const auto& y = std::get<geometry::Box>(b);
    return x.center == y.center && x.rotation == y.rotation && x.half == y.half;
}

GameObject* OwningBody(const Collider& c) {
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

std::pair<Handle, Handle> Ordered(Handle a, Handle b) {
    return Less({a, b}, {b, a}) ? std::pair{a, b} : std::pair{b, a};
}

// A Bullet shape for one of our world shapes, made in place and made again when the shape
// changes, so a collider that moves, grows or shrinks (a crouching controller) allocates nothing.
// Boxes get no collision margin: Bullet would round their edges by it, and walls have corners.
class ShapeSlot {
public:
    ShapeSlot() = default;
    ShapeSlot(const ShapeSlot&) = delete;
    ShapeSlot& operator=(const ShapeSlot&) = delete;
    ~ShapeSlot() { Clear(); }

    btCollisionShape* Make(const Collider::WorldShape& s, btTransform& pose) {
        Clear();
        pose.setIdentity();
        if (const auto* r = std::get_if<geometry::Rounded>(&s)) {
            const Vec3 axis = r->b - r->a;
            const float length = axis.Length();
            const float radius = std::abs(r->radius);
            if (length <= 1e-6f) {
                shape_ = new (room_) btSphereShape(radius);
                pose.setOrigin(ToBt(r->a));
            } else {
                // Bullet's capsules stand along y: turn that onto the segment.
                shape_ = new (room_) btCapsuleShape(radius, length);
                pose.setOrigin(ToBt((r->a + r->b) * 0.5f));
                pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length)));
            }
        } else {
            const auto& b = std::get<geometry::Box>(s);
            shape_ = new (room_) btBoxShape(ToBt({std::abs(b.half.x), std::abs(b.half.y), std::abs(b.half.z)}));
            shape_->setMargin(0);
            pose.setOrigin(ToBt(b.center));
            pose.setRotation(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w));
        }
        return shape_;
    }

private:
    void Clear() {
        if (shape_ != nullptr) shape_->~btConvexInternalShape();
        shape_ = nullptr;
    }
    static constexpr std::size_t kRoom = std::max({sizeof(btBoxShape), sizeof(btCapsuleShape), sizeof(btSphereShape)});
    alignas(16) unsigned char room_[kRoom];
    btConvexInternalShape* shape_ = nullptr;
};

btDefaultCollisionConstructionInfo SmallPools() {
    // We keep no persistent contact manifolds (no simulation step): a query makes one algorithm
    // at a time and gives it back, so small pools are plenty.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

}  // namespace

struct Physics::Body {
    Collider* collider = nullptr;
    btCollisionObject object;
    ShapeSlot shape;
    Collider::WorldShape cached;  // as Bullet has it
    std::uint64_t order = 0;      // when it joined, across the run: ties go to the earlier
    bool moving = false;
    bool fresh = true;     // joined since the last contact step
    bool changed = false;  // written to (or moved with an object) since it was last read
    bool inWorld = false;
    bool warned = false;
};

struct Physics::World {
    World() {
        // Pairs are never kept (we make no simulation step): no pair cache to fill as bounds move.
        broadphase.m_deferedcollide = true;
        world.setForceUpdateAllAabbs(false);
    }
    ~World() {
        for (auto& body : bodies)
            if (body && body->inWorld) world.removeCollisionObject(&body->object);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<std::unique_ptr<Body>> bodies;  // by Collider::physicsSlot_
    std::vector<int> freeBodies;
    std::vector<Body*> movers;
    std::vector<Body*> fresh;
    std::vector<Body*> changed;
    std::vector<Body*> scratch;
    std::vector<const btDbvtNode*> rayStack;
    std::vector<GameObject*> walk;  // TakeMoves' stack  // the ray walk's, kept for its room
    std::uint64_t nextOrder = 1;
    // The controller's capsule, where PushOut tests it: outside the world.
    btCollisionObject probe;
    ShapeSlot probeShape;
};

namespace {

Physics::Body* BodyOfObject(const btCollisionObject* o);

}  // namespace

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() = default;

Physics::World& Physics::TheWorld() {
    if (!world_) world_ = std::make_unique<World>();
    return *world_;
}

Physics::Body* Physics::BodyOf(const Collider& c) const {
    if (!world_ || c.physicsSlot_ < 0 || static_cast<std::size_t>(c.physicsSlot_) >= world_->bodies.size())
        return nullptr;
    Body* b = world_->bodies[static_cast<std::size_t>(c.physicsSlot_)].get();
    return b != nullptr && b->collider == &c ? b : nullptr;
}

bool IsMovingBody(const Collider& c) {
    if (dynamic_cast<const CharacterController*>(&c) != nullptr) return true;
    return c.gameObject().GetComponentInParent<Rigidbody>() != nullptr;
}

void Physics::Add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    colliders_.push_back(c);
    World& w = TheWorld();
    const int slot = TakeSlot(w.bodies, w.freeBodies);
    auto& room = w.bodies[static_cast<std::size_t>(slot)];
    if (!room) room = std::make_unique<Body>();
    Body& b = *room;
    b.collider = c;
    b.order = w.nextOrder++;
    b.moving = IsMovingBody(*c);
    b.fresh = true;
    b.changed = false;
    b.warned = false;
    b.object.setUserPointer(&b);
    b.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    c->physicsSlot_ = slot;
    if (b.moving) w.movers.push_back(&b);
    w.fresh.push_back(&b);
    ++c->gameObject().bodiesHere_;
    b.cached = c->Shape();
    Place(b);
}

void Physics::Remove(Collider* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    Body* b = BodyOf(*c);
    if (b == nullptr) return;
    World& w = *world_;
    if (b->inWorld) w.world.removeCollisionObject(&b->object);
    b->inWorld = false;
    for (auto* list : {&w.movers, &w.fresh, &w.changed})
        list->erase(std::remove(list->begin(), list->end(), b), list->end());
    b->changed = false;
    --c->gameObject().bodiesHere_;
    b->collider = nullptr;
    w.freeBodies.push_back(c->physicsSlot_);
    c->physicsSlot_ = -1;
}

void Physics::Place(Body& b) const {
    World& w = *world_;
    if (!Finite(b.cached)) {
        // A broken pose or size would poison the broad phase's bounds: such a collider sits out
        // until it is sound again.
        if (!b.warned) {
            b.warned = true;
            engine_.log().Warning("Physics: \"" + b.collider->gameObject().name +
                                  "\" has a position, rotation or size that is not a number; its collider takes no "
                                  "part until it has one");
        }
        if (b.inWorld) w.world.removeCollisionObject(&b.object);
        b.inWorld = false;
        return;
    }
    btTransform pose;
    b.object.setCollisionShape(b.shape.Make(b.cached, pose));
    b.object.setWorldTransform(pose);
    if (!b.inWorld) {
        w.world.addCollisionObject(&b.object);
        b.inWorld = true;
    }
    // Bounds a little wider than the shape (Bullet's contact threshold), so what is closer than
    // the contact margin is found.
    w.world.updateSingleAabb(&b.object);
}

void Physics::Sync(Body& b) const {
    b.changed = false;
    Collider::WorldShape now = b.collider->Shape();
    if (b.inWorld && Same(now, b.cached)) return;
    b.cached = now;
    Place(b);
}

void Physics::Classify() const {
    hierarchyChanged_ = false;
    World& w = *world_;
    w.movers.clear();
    for (auto& b : w.bodies) {
        if (!b || b->collider == nullptr) continue;
        b->moving = IsMovingBody(*b->collider);
        if (b->moving) w.movers.push_back(b.get());
    }
    // In the order they joined, as Add made the list.
    std::sort(w.movers.begin(), w.movers.end(), [](const Body* x, const Body* y) { return x->order < y->order; });
}

void Physics::Moved(GameObject& o) {
    o.movedIndex_ = static_cast<int>(moved_.size());
    moved_.push_back(&o);
}

void Physics::Forget(GameObject& o) {
    if (o.movedIndex_ >= 0) moved_[static_cast<std::size_t>(o.movedIndex_)] = nullptr;
    o.movedIndex_ = -1;
}

void Physics::ColliderChanged(const Collider& c) {
    if (Body* b = BodyOf(c)) MarkChanged(*b);
}

void Physics::MarkChanged(Body& b) const {
    if (b.changed) return;
    b.changed = true;
    world_->changed.push_back(&b);
}

void Physics::TakeMoves() const {
    if (moved_.empty()) return;
    if (!world_) {
        for (GameObject* o : moved_)
            if (o != nullptr) o->movedIndex_ = -1;
        moved_.clear();
        return;
    }
    std::vector<GameObject*>& stack = world_->walk;
    stack.clear();
    for (GameObject* o : moved_)
        if (o != nullptr) {
            o->movedIndex_ = -1;
            stack.push_back(o);
        }
    moved_.clear();
    // What moves with an object is everything below it.
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->bodiesHere_ > 0)
            for (const auto& component : o->components())
                if (const auto* c = dynamic_cast<const Collider*>(component.get()))
                    if (Body* b = BodyOf(*c)) MarkChanged(*b);
        for (GameObject* child : o->children()) stack.push_back(child);
    }
}

void Physics::SyncForQuery() const {
    if (!world_) return;
    if (hierarchyChanged_) Classify();
    TakeMoves();
    auto& changed = world_->changed;
    if (changed.empty()) return;
    // Moving bodies in the order they joined, then new colliders in the same order, as a query
    // has always read them; scenery waits for the contact step.
    std::sort(changed.begin(), changed.end(), [](const Body* x, const Body* y) {
        return std::pair(!x->moving, x->order) < std::pair(!y->moving, y->order);
    });
    std::size_t kept = 0;
    for (Body* b : changed) {
        if (b->moving || b->fresh)
            Sync(*b);
        else
            changed[kept++] = b;
    }
    changed.resize(kept);
}

void Physics::SyncAll() {
    if (hierarchyChanged_) Classify();
    TakeMoves();
    auto& changed = world_->changed;
    // In the order of the physics' slots, as the contact step has always read them.
    std::sort(changed.begin(), changed.end(),
              [](const Body* x, const Body* y) { return x->collider->physicsSlot_ < y->collider->physicsSlot_; });
    for (Body* b : changed) Sync(*b);
    changed.clear();
    for (Body* b : world_->fresh) b->fresh = false;
    world_->fresh.clear();
}

// ---- Rays ----

namespace {

// A ray walked through the broad phase's trees nearest box first, cut short at the nearest hit so
// far: a box that the ray enters beyond it cannot hold a nearer hit, so it and all under it are
// passed over. Each collider that is left gets our exact ray test.
class RayWalk {
public:
    RayWalk(Vec3 o, Vec3 d, float reach, float maxDistance, std::uint32_t mask, bool triggers,
            std::vector<const btDbvtNode*>& stack)
        : origin_(ToBt(o)),
          o_(o),
          dir_(d),
          limit_(reach),
          maxDistance_(maxDistance),
          layerMask_(mask),
          hitTriggers_(triggers),
          stack_(stack) {
        const btVector3 bd = ToBt(d);
        for (int i = 0; i < 3; ++i) inverse_[i] = bd[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / bd[i];
    }

    void Walk(const btDbvtNode* root) {
        if (root == nullptr) return;
        stack_.clear();
        stack_.push_back(root);
        while (!stack_.empty()) {
            const btDbvtNode* node = stack_.back();
            stack_.pop_back();
            // The limit may have shrunk since the node was pushed.
            btScalar entry = 0;
            if (!Enters(node->volume, limit_, &entry)) continue;
            if (node->isleaf()) {
                Test(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            btScalar near0 = 0, near1 = 0;
            const bool in0 = Enters(node->childs[0]->volume, limit_, &near0);
            const bool in1 = Enters(node->childs[1]->volume, limit_, &near1);
            // The nearer child goes on top, so it is walked first and can shorten the limit for the
            // other.
            if (in0 && in1) {
                const bool firstNearer = near0 <= near1;
                stack_.push_back(node->childs[firstNearer ? 1 : 0]);
                stack_.push_back(node->childs[firstNearer ? 0 : 1]);
            } else if (in0) {
                stack_.push_back(node->childs[0]);
            } else if (in1) {
                stack_.push_back(node->childs[1]);
            }
        }
    }

    bool found = false;
    geometry::RayHit best;
    Physics::Body* bestBody = nullptr;

private:
    // Whether the ray meets the box before `limit`, and where it enters it. A hair of slack, so
    // rounding never passes over a box the exact test would hit.
    bool Enters(const btDbvtVolume& box, btScalar limit, btScalar* entry = nullptr) const {
        btScalar lo = 0, hi = limit * btScalar(1.000001) + btScalar(1e-6);
        for (int i = 0; i < 3; ++i) {
            btScalar t0 = (box.Mins()[i] - origin_[i]) * inverse_[i];
            btScalar t1 = (box.Maxs()[i] - origin_[i]) * inverse_[i];
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            if (lo > hi) return false;
        }
        if (entry != nullptr) *entry = lo;
        return true;
    }

    void Test(const btBroadphaseProxy* proxy);

    btVector3 origin_;
    Vec3 o_, dir_;
    btVector3 inverse_;
    btScalar limit_;
    float maxDistance_;
    std::uint32_t layerMask_;
    bool hitTriggers_;
    std::vector<const btDbvtNode*>& stack_;
};

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const {
    const float len = direction.Length();
    if (!(len > 0) || !std::isfinite(len) || !(maxDistance >= 0) || !Finite(origin)) return false;
    if (!world_ || colliders_.empty()) return false;
    SyncForQuery();
    const Vec3 dir = direction / len;
    // The walk goes no further than the far side of everything in the world: a ray "to
    // infinity" is as long as the level is wide, which keeps the arithmetic sound.
    btVector3 lo, hi;
    world_->broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBt(origin);
    btVector3 far = (o - lo).absolute();
    far.setMax((hi - o).absolute());
    const auto span = static_cast<float>(far.length());
    const float reach = std::max(std::min(maxDistance, span + 1), 1e-3f);
    RayWalk walk(origin, dir, reach, maxDistance, layerMask, queriesHitTriggers, world_->rayStack);
    // The broad phase keeps two trees: colliders that moved lately and those that did not.
    for (const btDbvt& tree : world_->broadphase.m_sets) walk.Walk(tree.m_root);
    if (!walk.found) return false;
    Collider* c = walk.bestBody->collider;
    hit.collider = c;
    hit.body = OwningBody(*c);
    hit.point = walk.best.point;
    hit.normal = walk.best.normal;
    hit.distance = walk.best.distance;
    return true;
}

namespace {

Physics::Body* BodyOfObject(const btCollisionObject* o) { return static_cast<Physics::Body*>(o->getUserPointer()); }

void RayWalk::Test(const btBroadphaseProxy* proxy) {
    Physics::Body* b = BodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    const Collider& c = *b->collider;
    if (c.isTrigger && !hitTriggers_) return;
    const int layer = c.gameObject().layer;
    if (layer < 0 || layer > 31 || (layerMask_ & (1u << layer)) == 0) return;
    const auto h = std::visit([&](const auto& s) { return geometry::Raycast(o_, dir_, s); }, b->cached);
    if (!h || h->distance > maxDistance_) return;
    if (found && (h->distance > best.distance || (h->distance == best.distance && b->order > bestBody->order))) return;
    found = true;
    best = *h;
    bestBody = b;
    // Nothing beyond the nearest hit can win; a hair more keeps a tie in the running.
    limit_ = std::min(limit_, btScalar(h->distance * 1.0001f + 1e-4f));
}

}  // namespace

// ---- Contacts ----

namespace {

// What our own tests can settle about two shapes' contact without Bullet's shape test: shapes
// that overlap touch, and two rounded shapes whose cores are clearly further apart than their
// radii and the margin do not. Everything else goes to Bullet. Only sure answers are taken, so
// the contacts are Bullet's; its GJK and EPA are what a level's contact step spent most on, and
// a walker's capsule always rests in its floor and stands in some trigger volume.
enum class Settled { kTouching, kApart, kAsk };

geometry::Rounded Unsigned(geometry::Rounded r) {
    r.radius = std::abs(r.radius);
    return r;
}

// Far enough from the margin that no rounding on either side can tell it otherwise.
constexpr float kSure = 1e-3f;

float Gap(const geometry::Rounded& a, const geometry::Rounded& b) {
    Vec3 onA, onB;
    geometry::ClosestBetweenSegments(a.a, a.b, b.a, b.b, onA, onB);
    return (onA - onB).Length() - a.radius - b.radius;
}

// True when one of the box's own axes keeps the rounded shape more than `clear` away from it.
bool ApartAlongTheBoxAxes(const geometry::Rounded& r, const geometry::Box& box, float clear) {
    const float reach = r.radius + clear;
    const Vec3 a = r.a - box.center, b = r.b - box.center;
    const float half[3] = {box.half.x, box.half.y, box.half.z};
    const Vec3 axes[3] = {box.rotation * Vec3{1, 0, 0}, box.rotation * Vec3{0, 1, 0}, box.rotation * Vec3{0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const float pa = Vec3::Dot(a, axes[i]), pb = Vec3::Dot(b, axes[i]);
        const float h = std::abs(half[i]);
        if (std::min(pa, pb) - reach > h || std::max(pa, pb) + reach < -h) return true;
    }
    return false;
}

Settled Settle(const geometry::Rounded& r, const geometry::Box& box) {
    if (geometry::Overlaps(r, box)) return Settled::kTouching;
    return ApartAlongTheBoxAxes(r, box, Physics::kContactMargin + kSure) ? Settled::kApart : Settled::kAsk;
}

Settled Settle(const Collider::WorldShape& x, const Collider::WorldShape& y) {
    const auto* rx = std::get_if<geometry::Rounded>(&x);
    const auto* ry = std::get_if<geometry::Rounded>(&y);
    if (rx != nullptr && ry != nullptr) {
        const float gap = Gap(Unsigned(*rx), Unsigned(*ry));
        if (gap < 0) return Settled::kTouching;
        return gap > Physics::kContactMargin + kSure ? Settled::kApart : Settled::kAsk;
    }
    if (rx != nullptr) return Settle(Unsigned(*rx), std::get<geometry::Box>(y));
    if (ry != nullptr) return Settle(Unsigned(*ry), std::get<geometry::Box>(x));
    return geometry::Overlaps(std::get<geometry::Box>(x), std::get<geometry::Box>(y)) ? Settled::kTouching
                                                                                      : Settled::kAsk;
}

// Every collider a moving body comes within the contact margin of, as Bullet's shape tests
// measure it.
struct Touching final : btCollisionWorld::ContactResultCallback {
    Touching(Physics::Body& mover, std::vector<std::pair<Handle, Handle>>& out)
        : a(mover), bodyA(&MoverOf(*mover.collider)), pairs(out) {
        m_closestDistanceThreshold = Physics::kContactMargin;
        const btScalar margin = Physics::kContactMargin;
        a.object.getCollisionShape()->getAabb(a.object.getWorldTransform(), lo, hi);
        lo -= btVector3(margin, margin, margin);
        hi += btVector3(margin, margin, margin);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Physics::Body* b = BodyOfObject(object);
        if (b == &a || b->collider == nullptr) return false;
        // Two moving bodies: the pair is looked at from the one that joined first.
        if (b->moving && b->order < a.order) return false;
        // A body's own parts never touch each other; things that merely share a parent do (a car
        // and the markers it drives through, both part of one cutscene).
        if (IsPartOf(b->collider->gameObject(), *bodyA) || IsPartOf(a.collider->gameObject(), MoverOf(*b->collider)))
            return false;
        // The broad phase's bounds are wide; bounds that do not meet within the margin spare
        // Bullet's shape test.
        btVector3 otherLo, otherHi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), otherLo, otherHi);
        if (!TestAabbAgainstAabb2(lo, hi, otherLo, otherHi)) return false;
        switch (Settle(a.cached, b->cached)) {
            case Settled::kTouching:
                pairs.push_back(Ordered(a.collider->handle(), b->collider->handle()));
                return false;
            case Settled::kApart: return false;
            case Settled::kAsk: break;
        }
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
        if (point.getDistance() >= Physics::kContactMargin) return 0;
        const btCollisionObject* other =
            first->getCollisionObject() == &a.object ? second->getCollisionObject() : first->getCollisionObject();
        pairs.push_back(Ordered(a.collider->handle(), BodyOfObject(other)->collider->handle()));
        return 0;
    }

    Physics::Body& a;
    const GameObject* bodyA;  // what the mover moves with
    std::vector<std::pair<Handle, Handle>>& pairs;
    btVector3 lo, hi;  // the mover's bounds, widened by the margin
};

}  // namespace

void Physics::FindContacts() {
    now_.clear();
    if (world_ && !colliders_.empty()) {
        SyncAll();
        for (Body* a : world_->movers) {
            if (!a->inWorld) continue;
            Touching touching(*a, now_);
            world_->world.contactTest(&a->object, touching);
        }
    } else {
        TakeMoves();  // nothing to read, but the list of moves is let go
    }
    std::sort(now_.begin(), now_.end(), Less);
    now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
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

// ---- The character controller's moves ----

namespace {

struct Near final : btBroadphaseAabbCallback {
    Near(const Collider& s, std::vector<Physics::Body*>& out) : self(s), found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        Physics::Body* b = BodyOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        const Collider* c = b->collider;
        if (c == nullptr || c == &self || c->isTrigger || IsPartOf(c->gameObject(), self.gameObject())) return true;
        found.push_back(b);
        return true;
    }
    const Collider& self;
    std::vector<Physics::Body*>& found;
};

// The deepest point of a capsule's overlap with one collider, turned to push the capsule out.
struct Deepest final : btCollisionWorld::ContactResultCallback {
    explicit Deepest(const btCollisionObject& probe) : self(probe) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() >= depth) return 0;
        depth = point.getDistance();
        // Bullet's normal lies on the second object and points at the first.
        normal = first->getCollisionObject() == &self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        return 0;
    }
    const btCollisionObject& self;
    btScalar depth = 0;  // the most negative distance
    btVector3 normal{0, 1, 0};
};

}  // namespace

const std::vector<Collider*>& Physics::SolidsNear(const geometry::Rounded& capsule, float reach, const Collider& self) {
    near_.clear();
    if (!world_) return near_;
    const float r = std::abs(capsule.radius) + reach;
    const btVector3 lo(std::min(capsule.a.x, capsule.b.x) - r, std::min(capsule.a.y, capsule.b.y) - r,
                       std::min(capsule.a.z, capsule.b.z) - r);
    const btVector3 hi(std::max(capsule.a.x, capsule.b.x) + r, std::max(capsule.a.y, capsule.b.y) + r,
                       std::max(capsule.a.z, capsule.b.z) + r);
    world_->scratch.clear();
    Near near(self, world_->scratch);
    world_->broadphase.aabbTest(lo, hi, near);
    std::sort(world_->scratch.begin(), world_->scratch.end(),
              [](const Body* x, const Body* y) { return x->order < y->order; });
    for (Body* b : world_->scratch) near_.push_back(b->collider);
    return near_;
}

std::optional<geometry::Push> Physics::PushOut(const geometry::Rounded& capsule, const Collider& other) {
    Body* b = BodyOf(other);
    if (b == nullptr || !b->inWorld || !Finite(Collider::WorldShape{capsule})) return std::nullopt;
    World& w = *world_;
    btTransform pose;
    btCollisionShape* shape = w.probeShape.Make(capsule, pose);
    // Bounds that do not meet cannot overlap: a few comparisons spare Bullet's shape test.
    btVector3 lo, hi, otherLo, otherHi;
    shape->getAabb(pose, lo, hi);
    b->object.getCollisionShape()->getAabb(b->object.getWorldTransform(), otherLo, otherHi);
    if (!TestAabbAgainstAabb2(lo, hi, otherLo, otherHi)) return std::nullopt;
    w.probe.setCollisionShape(shape);
    w.probe.setWorldTransform(pose);
    Deepest deepest(w.probe);
    w.world.contactPairTest(&w.probe, &b->object, deepest);
    if (!(deepest.depth < 0)) return std::nullopt;
    return geometry::Push{FromBt(deepest.normal), static_cast<float>(-deepest.depth)};
}

}  // namespace engine
