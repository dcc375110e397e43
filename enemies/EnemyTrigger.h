#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Routine.h"

// A flying scare of the fixed levels: a trigger volume with a hidden figure, its first child.
// When the player walks in it shows the figure, flies along its own forward axis at 5 units a
// second (the figure with it) and is gone 2 s later: 10 units at a steady frame rate. Once only.
class EnemyTrigger : public engine::Component {
public:
    static constexpr float kSpeed = 5;
    static constexpr double kFlightSeconds = 2;

    bool once = false;

    engine::Routine WaitForDestroy();

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
};
