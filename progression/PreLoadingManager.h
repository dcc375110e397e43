#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

// The pre-loading screen: a spinner that turns 10 degrees every frame (whatever the frame time)
// and a fixed timeline from the scene's start: 6 s, the app-open ad moment, 4 s, a black fade to
// "MainMenu".
class PreLoadingManager : public engine::Component {
public:
    engine::ObjectRef loadingImage;  // the spinner, turned about the screen's normal
    float angle = 0;                 // the spinner's current rotation in degrees

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine WaitForPreLoading();
};
