#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>

#include "engine/Contact.h"
#include "engine/Handle.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SlabPool.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct PointerEvent;

// The base of everything attached to a scene object. The engine calls the hooks at fixed
// moments of the frame (see Engine); the game overrides the ones it needs.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components live in slabs of their own (see SlabPool): made one after another, they sit
    // side by side, and the frame's passes over them stream through memory.
    static void* operator new(std::size_t size) { return SlabPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { SlabPool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }
    Handle handle() const { return handle_; }
    // Where references to this component find its engine (see Ref).
    const detail::EngineRecord* engineRecord() const;

    bool enabled() const { return enabled_; }
    // Enabling or disabling an awake component on an active object calls OnEnable / OnDisable.
    // Its timed routines keep running: only deactivating the object stops them.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine's body at once up to its first wait; the rest follows in later frames.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    // One call after `seconds` of scaled time; several may be pending. They die with the
    // component.
    void Invoke(std::function<void()> call, double seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // For the frame loop.
    bool isDestroyedForEngine() const { return destroyed_; }
    bool isStartedForEngine() const { return started_; }
    bool isAwake() const { return awake_; }
    bool ownerActiveForEngine() const { return ownerActive_; }
    // Started, enabled, on an active object and not destroyed: what a frame pass asks of a
    // component before it calls a hook.
    bool runsForEngine() const { return runs_; }

    // The per-frame hooks a class overrides; the frame visits a component only for those.
    enum Hook : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kOnGUI = 4 };
    // Told from the class alone, at compile time: `&T::Update` names Component's own hook only
    // when no class on the way down declares one. An override declared protected or private in
    // T is out of reach from here, which says just as surely that T has one.
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        std::uint8_t hooks = 0;
        if constexpr (!requires {
                          { &T::Update } -> std::same_as<void (Component::*)()>;
                      })
            hooks |= kUpdate;
        if constexpr (!requires {
                          { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
                      })
            hooks |= kLateUpdate;
        if constexpr (!requires {
                          { &T::OnGUI } -> std::same_as<void (Component::*)()>;
                      })
            hooks |= kOnGUI;
        return hooks;
    }

protected:
    friend class Engine;
    friend class GameObject;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(const Contact&) {}
    virtual void OnCollisionEnter(const Contact&) {}
    // A pointer pressed or released on this object's screen element.
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

private:
    // OnEnable and OnDisable always come in pairs: a component destroyed inside its own Awake
    // never hears OnDisable.
    void NotifyEnable();
    void NotifyDisable();
    // Called after any of the four flags changes; tells the engine's hook lists when the answer
    // does.
    void RefreshRuns();

    GameObject* owner_ = nullptr;
    Engine* engine_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool ownerActive_ = true;
    bool enableNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool scheduled_ = false;       // ever started a routine or a delayed call
    bool runs_ = false;            // see runsForEngine
    std::uint8_t hooks_ = 0;       // see HooksOf
};

template <class T>
Ref<T>::Ref(const T* component) {
    if (component == nullptr || component->handle().IsNull()) return;
    record_ = component->engineRecord();
    serial_ = record_->serial;
    handle_ = component->handle();
}

}  // namespace engine
