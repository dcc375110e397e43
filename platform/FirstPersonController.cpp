#include "platform/FirstPersonController.h"

namespace platform {

void FirstPersonController::SetDrives(bool on) {
    for (const auto& d : drives)
        if (engine::Component* c = d.Get()) c->SetEnabled(on);
}

// Only a switch of its own turns the drives off: while the body is merely hidden they keep their
// state, so showing it again brings it back as it was.
void FirstPersonController::OnEnable() { SetDrives(true); }

void FirstPersonController::OnDisable() {
    if (!enabled()) SetDrives(false);
}

}  // namespace platform
