#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "progression/LeaveOnce.h"

// The splash screen: waits for the tap, then plays the consent panel's exit animation and the tap
// sound and, 3 s of game time later, loads the next scene of the build order directly (no fade),
// whatever that scene is called.
class SplashManager : public engine::Component {
public:
    engine::ObjectRef consentContainer;  // carries an Animator with the trigger "Animate"
    engine::ObjectRef tapButton;         // hidden once tapped
    engine::Ref<engine::AudioSource> audioSource;
    engine::ClipPtr audioClip;  // the tap sound

    // Bound to the tap button: starts the leaving routine. A second call while leaving is ignored
    // (with a warning), so the next scene is asked for once.
    void LoadScene();

private:
    engine::Routine WaitForSplashExit(int nextBuildIndex);
    LeaveOnce leave_{"SplashManager"};
};
