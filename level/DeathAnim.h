#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"

class FPSController;

// The death camera of the fixed levels. While the stock first-person controller on the player
// (platform::FirstPersonController on FPSController::fpsPlayer) is switched off, every frame moves
// the main camera a share (speed x frame time, within 0..1) of the way still left to the point
// "Cube", a child of the camera's parent: the camera eases into that point and never overshoots.
// When the camera's collider (tagged "MainCamera") enters this object's volume it sets
// FPSController::onceDied.
//
// Put it on the "Cube" itself, under the player's camera pivot, so it starts only once the
// player is on screen and the camera it finds is his.
class DeathAnim : public engine::Component {
public:
    static constexpr const char* kEndMarkerName = "Cube";

    engine::Ref<FPSController> fpsc;
    // The main camera's own object, and "Cube" beside it; taken when the scene starts.
    engine::ObjectRef startMarker;
    engine::ObjectRef endMarker;
    // Share of the way per second.
    float speed = 1;

    // One step of the glide; nothing while the first-person controller is on.
    void Death();

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    bool ControllerOn();
    bool warned_ = false;
};
