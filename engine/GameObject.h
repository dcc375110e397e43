#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ObjectLabel.h"
#include "engine/Ref.h"
#include "engine/Tracked.h"

namespace engine {

class Engine;
class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // Every write is told to the physics, which reads again only the colliders that moved.
    Tracked<Vec3, Transform> localPosition{*this};
    Tracked<Quat, Transform> localRotation{*this};
    Tracked<Vec3, Transform> localScale{*this, {1, 1, 1}};

    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 localEulerAngles() const { return localRotation->EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    // Point from this object's local space to the world and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    GameObject& gameObject() const { return owner_; }
    GameObject* parent() const;

private:
    template <class, class>
    friend class Tracked;
    friend class GameObject;
    void Changed();

    GameObject& owner_;
};

// A scene object: name, tag, layer, active state, parent and children, a transform and
// components. Made by Engine::CreateObject, owned by its scene (or by the run once it survives
// scene changes), referred to from elsewhere through ObjectRef.
class GameObject {
public:
    GameObject(Engine& engine, Handle handle, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // The tag every object starts with.
    static constexpr std::string_view kDefaultTag = "Untagged";

    // Both read as strings; a change to either is seen by Engine::Find and FindWithTag at once.
    ObjectLabel name;
    ObjectLabel tag{*this, ObjectLabel::Kind::Tag, std::string(kDefaultTag)};
    int layer = 0;
    Transform transform{*this};

    Engine& engine() const { return engine_; }
    Handle handle() const { return handle_; }
    ObjectRef ref() const { return ObjectRef(this); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shown and hidden. Activation wakes components that never ran (Awake, OnEnable) and
    // queues their Start; deactivation calls OnDisable and ends their timed routines.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const;
    GameObject* root();
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* FindChild(std::string_view childName) const;  // direct children only
    // Reparents; with `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);

    // Adds a component. Outside a scene build, on an active object, it wakes at once (Awake,
    // OnEnable) and starts before its first Update.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        static_cast<Component&>(c).hooks_ = Component::HooksOf<T>();
        Attach(std::move(owned));
        return c;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) return t;
        return nullptr;
    }
    // On this object or the nearest object above it that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool survivesSceneChange() const;
    int sceneHandle() const { return sceneHandle_; }

private:
    friend class Engine;
    friend class Transform;
    friend class ObjectLabel;
    friend class Physics;
    // Where the object sits in the engine's index of one of its labels: a list per distinct
    // text, in creation order.
    struct IndexLink {
        GameObject* prev = nullptr;
        GameObject* next = nullptr;
        void* entry = nullptr;  // the index entry of the list
    };
    void Attach(std::unique_ptr<Component> component);
    static bool IsGone(const Component& c);

    Engine& engine_;
    Handle handle_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool destroyed_ = false;
    bool survives_ = false;
    int sceneHandle_ = 0;
    bool indexed_ = false;     // filed in the engine's label index
    std::uint64_t order_ = 0;  // creation order, across the run
    IndexLink links_[2];       // by ObjectLabel::Kind
    GameObject* parent_ = nullptr;
    int movedIndex_ = -1;  // in the physics' list of objects moved since it last looked, or -1
    int bodiesHere_ = 0;   // colliders of this object that take part in the physics
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
