#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/Handle.h"

namespace engine {

class Engine;
class GameObject;
class Component;

namespace detail {
// Where the references an engine issued find it: one record per engine, at an address that
// stays valid for the whole process, so a reference that outlives its engine can still ask and
// read that it is gone. Once its engine is gone a record is handed to a later one; the serial
// tells the two apart. Written when an engine is made or goes, on the main loop.
struct EngineRecord {
    const Engine* engine = nullptr;  // null while no engine holds the record
    std::uint64_t serial = 0;
};

// The engine behind a reference, or null once it is gone: one comparison, however many engines
// the process has.
inline const Engine* EngineOf(const EngineRecord* record, std::uint64_t serial) {
    return record != nullptr && record->serial == serial ? record->engine : nullptr;
}

// The engine's look-ups behind the references: null once the object or component is gone.
GameObject* ResolveObject(const Engine& engine, Handle handle);
Component* ResolveComponent(const Engine& engine, Handle handle);
}  // namespace detail

// A weak reference to a scene object. It reads empty once the object is destroyed, and keeps
// reading empty after its slot is reused or its engine is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const GameObject* object);  // NOLINT: a reference is made from the object itself
    ObjectRef(const GameObject& object) : ObjectRef(&object) {}

    GameObject* Get() const {
        const Engine* e = detail::EngineOf(record_, serial_);
        return e != nullptr ? detail::ResolveObject(*e, handle_) : nullptr;
    }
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
    // The engine that issued the handle, found through its record; null for an empty reference.
    const detail::EngineRecord* record_ = nullptr;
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
    Ref(const Ref<U>& other) : record_(other.record_), serial_(other.serial_), handle_(other.handle_) {}  // NOLINT

    T* Get() const {
        const Engine* e = detail::EngineOf(record_, serial_);
        return e != nullptr ? static_cast<T*>(detail::ResolveComponent(*e, handle_)) : nullptr;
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
    const detail::EngineRecord* record_ = nullptr;  // as in ObjectRef
    std::uint64_t serial_ = 0;
    Handle handle_;
};

}  // namespace engine
