#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/Handle.h"

namespace engine {

class Engine;
class GameObject;
class Component;

namespace detail {
// Look-ups through the engine that issued a handle; both read null once the engine, the
// object or the component is gone. `serial` tells engines apart even at a reused address.
GameObject* ResolveObject(std::uint64_t serial, Handle handle);
Component* ResolveComponent(std::uint64_t serial, Handle handle);
}  // namespace detail

// A weak reference to a scene object. It reads empty once the object is destroyed, and keeps
// reading empty after its slot is reused or its engine is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: a reference is made from the object itself
    ObjectRef(const GameObject& object) : ObjectRef(&object) {}

    GameObject* Get() const { return handle_.IsNull() ? nullptr : detail::ResolveObject(serial_, handle_); }
    GameObject* operator->() const { return Get(); }
    GameObject& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() { *this = ObjectRef(); }
    Handle handle() const { return handle_; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.serial_ == b.serial_ && a.handle_ == b.handle_;
    }

private:
    std::uint64_t serial_ = 0;
    Handle handle_;
};

// A weak reference to a component of type T.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* component);  // NOLINT
    Ref(const T& component) : Ref(&component) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : serial_(other.serial_), handle_(other.handle_) {}  // NOLINT

    T* Get() const {
        if (handle_.IsNull()) return nullptr;
        return static_cast<T*>(detail::ResolveComponent(serial_, handle_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Alive() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }
    // Same component, whether or not it is still alive.
    template <class U>
    bool Is(const U* component) const {
        return component != nullptr && Ref<U>(component).handle_ == handle_ && Ref<U>(component).serial_ == serial_;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.serial_ == b.serial_ && a.handle_ == b.handle_; }

private:
    template <class U>
    friend class Ref;
    std::uint64_t serial_ = 0;
    Handle handle_;
};

}  // namespace engine
