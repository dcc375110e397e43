#pragma once

#include <functional>

#include "engine/Contact.h"
#include "engine/Handle.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// The base of everything attached to a scene object. The engine calls the hooks at fixed
// moments of the frame (see Engine); the game overrides the ones it needs.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }
    Handle handle() const { return handle_; }
    std::uint64_t engineSerial() const;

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
    // The frame loop reads this copy of the owner's active state: one memory load fewer per
    // component per pass.
    bool ownerActiveForEngine() const { return ownerActive_; }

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
};

template <class T>
Ref<T>::Ref(const T* component) {
    if (component == nullptr || component->handle().IsNull()) return;
    serial_ = component->engineSerial();
    handle_ = component->handle();
}

}  // namespace engine
