#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"

// A volume that switches its own ambient sound on and off each time the player walks in: on, off,
// on... The sound source sits on the same object, disabled at rest, set to play when enabled.
class creepysound : public engine::Component {
public:
    bool isSoundPlaying = false;

protected:
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
};
