#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/EnemyAgent.h"

namespace platform {

// What the clips of an object's engine::Animation show, for a front end that poses the object's
// creature by them: the scenes say it for the creatures that their clips drive (an enemy agent
// says it through its own state instead). A clip that is not named here, or no clip at all,
// shows the creature standing (Idle).
class FigureClips : public engine::Component {
public:
    struct Entry {
        std::string clip;
        AgentState state = AgentState::Idle;
    };
    std::vector<Entry> clips;

    // The state of the clip that plays on the object's Animation.
    AgentState state() const;
    // How far that clip is in, and how long it is (0 and 0 with none of these playing).
    float clipTime() const;
    float clipLength() const;

private:
    const Entry* Playing() const;
};

}  // namespace platform
