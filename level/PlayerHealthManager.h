#pragma once

#include "engine/Component.h"

// Placed on the player of the levels and kept for the scenes that name it; it has no settings
// and does nothing.
class PlayerHealthManager : public engine::Component {};
