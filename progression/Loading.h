#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

// The plain loading screen: 3 s of game time after it starts (two waits of 1.5 s), loads
// "MainGame 1" directly.
class Loading : public engine::Component {
protected:
    void Start() override;

private:
    engine::Routine WaitForLoading();
};
