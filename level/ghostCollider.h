#pragma once

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Routine.h"

// A marker volume on the opening cutscene's road, on an object named "ForGhost" or "ForGirl".
// When the car (the object named "Car", with children "Ghost", hidden, and "girl") drives
// through "ForGhost", the ghost rides on the car for 2.6 s; "ForGirl" takes the girl out of the
// car for good. Every entry is logged by the entering object's name.
class ghostCollider : public engine::Component {
public:
    static constexpr double kGhostSeconds = 2.6;
    static constexpr const char* kCarName = "Car";

    // Waits 2.6 s and hides the "Ghost" child of the car that `car` belongs to.
    engine::Routine WaitForGhostDisable(engine::Ref<engine::Collider> car);

protected:
    void OnTriggerEnter(const engine::Contact& contact) override;
};
