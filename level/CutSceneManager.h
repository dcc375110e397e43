#pragma once

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

// The opening cutscene of level 1 of "MainGame": the car drives its path with the engine
// running ("CutSceneAnim" on `cutscene`), the engine winds down, the screen fades ("CanvasAnim"
// on the first child of `forFading`), the player is put at the spawn point and given the
// controls, and the first-play tutorial check follows half a second later. The skip button cuts
// to the hand-over on the next frame.
//
// It sits on the object named "GameManager" beside GameManager, FPSController and
// MainGameUIManager; GameManager enables it for level 1 only.
class CutSceneManager : public engine::Component {
public:
    static constexpr const char* kDriveClip = "CutSceneAnim";
    static constexpr const char* kFadeClip = "CanvasAnim";
    static constexpr const char* kCarCameraName = "Camera";
    // The engine winds down for this long before the fade.
    static constexpr double kWindDownSeconds = 1.5;
    static constexpr double kSettleSeconds = 0.2;
    static constexpr double kTutorialDelaySeconds = 0.5;
    // Taken off the engine sound's pitch every frame of the wind-down: from 1 it takes 100
    // frames, counted in frames, not seconds.
    static constexpr float kPitchStep = 0.01f;
    static constexpr float kCrossFadeSeconds = 0.3f;

    // Carries the Animation with "CutSceneAnim", the car's drive.
    engine::ObjectRef cutscene;
    // The car, with its engine sound (an AudioSource) and the cutscene camera, its child "Camera".
    engine::ObjectRef car;
    engine::Ref<engine::Animation> carAnim;
    // The fade overlay, hidden at rest; its first child carries the Animation with "CanvasAnim".
    engine::ObjectRef forFading;
    // The level's on-screen controls and displays, shown at the hand-over.
    engine::ObjectRef mainCanvas;
    bool soundPitch = false;
    bool skipAnim = false;

    // The skip button: the skip happens on the next frame (pressed twice, once).
    void CutSceneSkip();
    // Stops every routine of this component and the car's drive, and starts the hand-over.
    void SkipAnim();

    engine::Routine WaitForCutScene();
    // The hand-over: the fade, the player placed and shown, the controls and the minimap on.
    engine::Routine MainPlayerActivation();
    engine::Routine WaitForTutorial();

protected:
    void Start() override;
    void Update() override;

private:
    engine::AudioSource* EngineSound() const;
};
