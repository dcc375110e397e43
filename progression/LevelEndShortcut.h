#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "progression/LeaveOnce.h"

// A stand-in for the level's own ending while "MainGame 1" is still a bare screen: two debug
// buttons end the level the way the level manager will, so the shell can be walked end to end.
// Completing waits 2 s and fades to "LevelComplete"; failing fades to "LevelFailed" at once. Once
// one has been pressed, both are ignored.
class LevelEndShortcut : public engine::Component {
public:
    void CompleteLevelPressed();
    void FailLevelPressed();

protected:
    void Start() override;

private:
    engine::Routine WaitForLevelComplete();

    LeaveOnce leave_{"LevelEndShortcut"};
};
