#pragma once

#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Ref.h"

// Keeps a cloth from coming to rest: every 27 to 30 s of game time its gravity is off for one
// frame, which is enough of a jolt to set it swaying again.
class PreventFromStopMoving : public engine::Component {
public:
    static constexpr float kCycleSeconds = 30;
    static constexpr float kMaxHeadStart = 3;

    engine::Ref<engine::Cloth> c;
    float count = 0;

protected:
    void Start() override;
    void Update() override;
};
