/*
 * Keeps a component's enabled state, its OnEnable and OnDisable calls and its scheduled work
 * together. Changing the state first refreshes whether its hooks run, then sends the matching
 * notification if the object is active. Routines and delayed calls go to the engine's scheduler
 * under the component's handle.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform; }

const detail::EngineRecord* Component::engineRecord() const { return engine_->record(); }

bool Component::isActiveAndEnabled() const { return enabled_ && awake_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Must come before the early return, since it applies on an inactive object too.
    RefreshRuns();
    if (!awake_ || destroyed_ || !owner_->activeInHierarchy()) return;
    if (value)
        NotifyEnable();
    else
        NotifyDisable();
}

void Component::RefreshRuns() {
    const bool now = started_ && enabled_ && ownerActive_ && !destroyed_;
    if (now == runs_) return;
    runs_ = now;
    if (hooks_ != 0) engine_->HooksRunChanged(*this);
}

void Component::NotifyEnable() {
    if (enableNotified_) return;
    // Set before the hook, so a nested call cannot notify twice.
    enableNotified_ = true;
    OnEnable();
}

void Component::NotifyDisable() {
    if (!enableNotified_) return;
    enableNotified_ = false;
    OnDisable();
}

void Component::StartCoroutine(Routine routine) {
    // Unlike Invoke, this needs an active object; a disabled component may still start one.
    if (destroyed_ || !owner_->activeInHierarchy()) {
        engine_->log().Warning("Routine not started: \"" + owner_->name + "\" is inactive or destroyed");
        return;
    }
    scheduled_ = true;
    engine_->scheduler().Start(handle_, std::move(routine));
}

void Component::StopAllCoroutines() {
    // Skips the scheduler when nothing was ever scheduled.
    if (scheduled_) engine_->scheduler().StopRoutines(handle_);
}

void Component::Invoke(std::function<void()> call, double seconds) {
    if (destroyed_) return;
    scheduled_ = true;
    engine_->scheduler().Call(handle_, std::move(call), seconds);
}

void Component::CancelInvoke() {
    if (scheduled_) engine_->scheduler().CancelCalls(handle_);
}

bool Component::IsInvoking() const { return scheduled_ && engine_->scheduler().HasPendingCalls(handle_); }

}  // namespace engine
