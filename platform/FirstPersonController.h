#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace platform {

// Our stand-in for the stock first-person character controller of the fixed levels: the switch
// on the player's body that a scene turns off to take the body out of the player's hands (the
// death camera watches it). The components it `drives` (the movement, the head bob, the gun) go
// off with it and come back with it. Hiding the body does not count as switching it off: only
// `enabled` does. Switch it while the body is shown: a component hears nothing while its object
// is hidden, so a switch made then reaches the drives only when it is switched again.
class FirstPersonController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Component>> drives;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetDrives(bool on);
};

}  // namespace platform
