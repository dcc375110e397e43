#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

// Shakes a transform at random while the shared shake runs. The shake values are one pair for
// the whole game, so a CameraShakeCaller shakes every CameraShake at once, and every active
// CameraShake runs the pair down (two of them, twice as fast).
//
// The pair belongs to one run of the engine: the first shake component of a new engine starts
// it again from the game's start values (duration 0, amount 0.7).
class CameraShake : public engine::Component {
public:
    static constexpr float kStartDuration = 0;
    static constexpr float kStartAmount = 0.7f;

    static float shakeDuration;
    static float shakeAmount;
    // Puts the pair back to its start values when `engine` is not the run it belongs to.
    static void UseSharedOf(const engine::Engine& engine);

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
    static std::uint64_t sharedRun_;
};
