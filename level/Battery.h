#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"

// A pickup: 1 s after the player touches it, it is gone.
class Battery : public engine::Component {
public:
    static constexpr double kPickupSeconds = 1;

protected:
    void OnTriggerEnter(const engine::Contact& contact) override;
};
