#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "level/LevelEvent.h"

// On an enemy group of a "MainGame 1" level, hidden until a checkpoint releases it: from then on
// it watches the enemy-AI agents under its object, and on the frame the last of them is dead (or
// gone) it logs "Enemies cleared: "NAME"" and makes `then` happen, once. The message that `then`
// may replace is the one up when the group came out: the fight's. If a checkpoint has written
// another since, that one stays. A group without agents is cleared as soon as it is released.
class GroupCleared : public engine::Component {
public:
    engine::Ref<LevelEvent> then;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::ObjectRef> agents_;
};
