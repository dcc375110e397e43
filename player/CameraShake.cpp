#include "player/CameraShake.h"

#include "engine/Engine.h"

CameraShake::Shared& CameraShake::SharedOf(engine::Engine& engine) { return engine.services().Get<Shared>(); }

void CameraShake::Awake() {
    shared_ = &SharedOf(engine());
    if (!camTransform) camTransform = gameObject().ref();
}

void CameraShake::OnEnable() {
    if (engine::GameObject* t = camTransform.Get()) originalPos = t->transform.localPosition;
}

engine::Vec3 CameraShake::InsideUnitSphere() {
    engine::Random& random = engine().random();
    for (;;) {
        engine::Vec3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (engine::Vec3::Dot(p, p) <= 1) return p;
    }
}

void CameraShake::Update() {
    engine::GameObject* target = camTransform.Get();
    if (target == nullptr) return;
    const float step = engine().time().deltaTime * decreaseFactor;
    Shared& shared = *shared_;
    if (shared.shakeDuration > 0) {
        target->transform.localPosition = originalPos + InsideUnitSphere() * shared.shakeAmount;
        shared.shakeDuration -= step;
    }
    // The amount runs down on its own clock: a shake shorter than its amount leaves the
    // transform where the last shake put it until the amount is spent.
    if (shared.shakeAmount > 0) {
        shared.shakeAmount -= step;
    } else {
        shared.shakeDuration = 0;
        shared.shakeAmount = 0;
        target->transform.localPosition = originalPos;
    }
}
