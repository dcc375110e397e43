#include "player/CameraShake.h"

#include "engine/Engine.h"

float CameraShake::shakeDuration = CameraShake::kStartDuration;
float CameraShake::shakeAmount = CameraShake::kStartAmount;
std::uint64_t CameraShake::sharedRun_ = 0;

void CameraShake::UseSharedOf(const engine::Engine& engine) {
    if (sharedRun_ == engine.serial()) return;
    sharedRun_ = engine.serial();
    shakeDuration = kStartDuration;
    shakeAmount = kStartAmount;
}

void CameraShake::Awake() {
    UseSharedOf(engine());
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
    UseSharedOf(engine());
    engine::GameObject* target = camTransform.Get();
    if (target == nullptr) return;
    const float step = engine().time().deltaTime * decreaseFactor;
    if (shakeDuration > 0) {
        target->transform.localPosition = originalPos + InsideUnitSphere() * shakeAmount;
        shakeDuration -= step;
    }
    // The amount runs down on its own clock: a shake shorter than its amount leaves the
    // transform where the last shake put it until the amount is spent.
    if (shakeAmount > 0) {
        shakeAmount -= step;
    } else {
        shakeDuration = 0;
        shakeAmount = 0;
        target->transform.localPosition = originalPos;
    }
}
