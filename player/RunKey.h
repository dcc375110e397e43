#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"

namespace Quillbrook {
class PlayerController;
}

// A keyboard's run: holding Key does what holding the on-screen run button does (the hands' sprint
// bob, which listens to the same key, comes with it).
class RunKey : public engine::Component {
public:
    engine::Ref<Quillbrook::PlayerController> player;
    engine::KeyCode Key = engine::KeyCode::LeftShift;

protected:
    void Update() override;
};
