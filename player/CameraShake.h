#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Services.h"

namespace engine {
class Engine;
}

// Shakes a transform at random while the shared shake runs. The shake values are one pair for
// the whole game, so a CameraShakeCaller shakes every CameraShake at once, and every active
// CameraShake runs the pair down (two of them, twice as fast).
//
// The pair belongs to one run: its engine keeps it, so a new engine starts from the game's
// start values (duration 0, amount 0.7).
class CameraShake : public engine::Component {
public:
    static constexpr float kStartDuration = 0;
    static constexpr float kStartAmount = 0.7f;

    // The shared pair of one run.
    struct Shared : engine::Service {
        explicit Shared(engine::Engine&) {}
        float shakeDuration = kStartDuration;
        float shakeAmount = kStartAmount;
    };
    // The pair of `engine`'s run, at the start values until someone changes it.
    static Shared& SharedOf(engine::Engine& engine);

    // The transform to shake; this object's own when left unset.
    engine::ObjectRef camTransform;
    float decreaseFactor = 1;
    // The shaken transform's local position when this component was enabled.
    engine::Vec3 originalPos;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vec3 InsideUnitSphere();
    // This run's pair, found once: it outlives every scene object.
    Shared* shared_ = nullptr;
};
