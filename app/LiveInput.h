#pragma once

#include <vector>

#include "app/InputScript.h"
#include "frontend/InputMapper.h"

namespace app {

// The window's input as the script events it amounts to, so that the player's play is fed,
// traced and recorded exactly as a script's would be.
std::vector<ScriptEvent> ScriptEventsOf(const std::vector<frontend::InputEvent>& input);

}  // namespace app
