/*
 * Turns local poses into world poses and back by walking the parent chain, and keeps the object
 * tree consistent as objects are attached, hidden and reparented. Poses are stored only relative
 * to the parent, so a world pose is worked out afresh on each call. Changes that matter elsewhere
 * are passed on: moves and hierarchy changes to the physics, label changes to the engine's index,
 * activity changes to the engine's propagation.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/Engine.h"

namespace engine {

// ---- Transform ----

GameObject* Transform::parent() const { return owner_.parent(); }

// Each step carries the point from one ancestor's space into the next one up: scale, then rotate,
// then translate. With local (1,0,0) under an unrotated root at (5,0,0) with scale 2, the result
// is (7,0,0). The object's own scale plays no part.
Vec3 Transform::position() const {
    Vec3 p = localPosition;
    for (const GameObject* o = owner_.parent(); o != nullptr; o = o->parent()) {
        const Transform& t = o->transform;
        p = t.localRotation.get() * Vec3{p.x * t.localScale->x, p.y * t.localScale->y, p.z * t.localScale->z} +
            t.localPosition.get();
    }
    return p;
}

Quat Transform::rotation() const {
    Quat q = localRotation;
    for (const GameObject* o = owner_.parent(); o != nullptr; o = o->parent()) q = o->transform.localRotation * q;
    return q;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale->x, local.y * localScale->y, local.z * localScale->z};
    Vec3 inParent = localRotation * scaled + localPosition;
    GameObject* p = owner_.parent();
    return p ? p->transform.TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, so the recursion comes first, and each level reverses
// the steps: translation, rotation, scale. An axis with zero scale has no inverse and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    GameObject* p = owner_.parent();
    Vec3 inParent = p ? p->transform.InverseTransformPoint(world) : world;
    Vec3 v = localRotation->Inverse() * (inParent - localPosition.get());
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale->x), safeDiv(v.y, localScale->y), safeDiv(v.z, localScale->z)};
}

void Transform::SetPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    localPosition = p ? p->transform.InverseTransformPoint(world) : world;
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::SetRotation(Quat world) {
    GameObject* p = owner_.parent();
    localRotation = p ? (p->transform.rotation().Inverse() * world).Normalized() : world;
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, Handle handle, std::string objectName)
    : name(*this, ObjectLabel::Kind::Name, std::move(objectName)), engine_(engine), handle_(handle) {}

// ---- ObjectLabel ----

void ObjectLabel::Changing() {
    if (owner_ != nullptr && owner_->indexed_) owner_->engine_.Unindex(*owner_, static_cast<int>(kind_));
}

void ObjectLabel::Changed() {
    if (owner_ != nullptr && owner_->indexed_) owner_->engine_.Index(*owner_, static_cast<int>(kind_));
}

GameObject::~GameObject() { engine_.physics().Forget(*this); }

// An index of 0 or more means the object is already in the physics' moved list, so repeated writes
// report it once.
void Transform::Changed() {
    if (owner_.movedIndex_ < 0) owner_.engine().physics().Moved(owner_);
}

bool GameObject::IsGone(const Component& c) { return c.destroyed_; }

// The back pointers and the owner's active state are set before registration, which may rely on
// them. During a scene build the component is not woken here.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.engine_ = &engine_;
    c.ownerActive_ = activeInHierarchy_;
    c.RefreshRuns();
    components_.push_back(std::move(component));
    engine_.RegisterComponent(c);
    // Colliders under it become moving bodies.
    if (dynamic_cast<Rigidbody*>(&c) != nullptr) engine_.physics().HierarchyChanged();
    if (!engine_.building_ && activeInHierarchy_ && !destroyed_) engine_.WakeComponent(c);
}

void GameObject::SetActive(bool value) {
    if (destroyed_ || activeSelf_ == value) return;
    activeSelf_ = value;
    engine_.PropagateActive(*this, parent_ == nullptr || parent_->activeInHierarchy_);
}

GameObject* GameObject::parent() const { return parent_; }

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    return o;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

// Only the root's flag counts; one set on a child is not consulted.
bool GameObject::survivesSceneChange() const {
    const GameObject* o = this;
    while (o->parent_ != nullptr) o = o->parent_;
    return o->survives_;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // Refuse cycles: a parent may not become its own descendant.
    for (GameObject* p = newParent; p != nullptr; p = p->parent_)
        if (p == this) return;
    // Read before the parent changes, because both calls walk the parent chain.
    Vec3 worldPos = transform.position();
    Quat worldRot = transform.rotation();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        sceneHandle_ = parent_->sceneHandle_;
    }
    if (worldPositionStays) {
        // Position and rotation are re-expressed under the new parent; localScale is left as it
        // was.
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
    } else {
        // The local pose stays, so the world pose of everything below changes.
        transform.Changed();
    }
    engine_.PropagateActive(*this, parent_ == nullptr || parent_->activeInHierarchy_);
    // A Rigidbody above may have come or gone.
    engine_.physics().HierarchyChanged();
}

}  // namespace engine
