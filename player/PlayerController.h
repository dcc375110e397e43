#pragma once

#include <cstdint>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/CharacterController.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class FixedTouchField;

namespace Quillbrook {

// The player's body: the joystick (or W, A, S, D) becomes movement, look drags and mouse motion
// become body yaw and camera pitch; the run button builds up speed and widens the view; the
// crouch key lowers the body; the hands' animator hears "isWalking" and "isRunning" while the
// gun is in hand. It also carries the level's scare clock: a jumpscare every 45 to 70 s of game
// time.
//
// The body needs a CharacterController on the same object (one is added at creation when the
// scene forgot it). The movement step runs in LateUpdate, after every Update of the frame, so
// this frame's joystick axes, look drag and mouse motion are the ones used.
class PlayerController : public engine::Component {
public:
    // The scare clock's draws, whole seconds, both ends included.
    static constexpr int kScareMinSeconds = 45;
    static constexpr int kScareMaxSeconds = 70;
    // Rates of the pitch follow and of the crouch glides, per second.
    static constexpr float kPitchFollowRate = 5;
    static constexpr float kCrouchHeightRate = 5;
    static constexpr float kCrouchSpeedRate = 6;
    static constexpr float kStandHeightRate = 6;
    static constexpr float kStandSpeedRate = 4;
    // The head-room probe: from the camera straight up, against the default layer only.
    static constexpr float kHeadRoom = 0.8f;
    static constexpr std::uint32_t kHeadRoomMask = 1;
    // The item index of the gun in ItemChange.
    static constexpr int kGunItem = 1;

    // Settings.
    engine::ObjectRef Camera;  // the camera pivot; it receives the pitch
    float walkingSpeed = 3;
    float CroughSpeed = 1;
    float RuningSpeed = 4;
    float jumpSpeed = 6;
    float lookSpeed = 2;  // degrees per pixel of look drag
    // Degrees per count of mouse motion (Input::mouseDelta), for mouse look with the cursor
    // locked: 10,000 counts a full turn, about 32 cm of an 800 dpi mouse, as desktop shooters
    // have it. A finger's drag is screen pixels and keeps lookSpeed.
    float mouseSensitivity = 0.036f;
    float lookXLimit = 80;  // degrees, up and down
    float RunningFOV = 65;
    float SpeedToFOV = 4;
    float CroughHeight = 1;
    float gravity = 20;
    float timeToRunning = 2;
    engine::KeyCode CroughKey = engine::KeyCode::LeftControl;
    bool canMove = true;  // MENU clears it while paused
    engine::Ref<engine::Animator> gunAnim;
    engine::Ref<FixedTouchField> touchpad;
    engine::ClipPtr jumpSound;
    engine::ClipPtr landed;
    engine::ClipPtr footSteps;

    // Run-time state.
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Vec3 moveDirection;  // velocity of the last step; the vertical part carries over
    float vertical = 0;          // this frame's forward speed
    float horizontal = 0;        // this frame's sideways speed
    bool Moving = false;
    bool isRunning = false;
    float WalkingValue = 0;
    float RunningValue = 0;
    float rotationX = 0;  // target pitch, degrees; negative looks up
    float Lookhorizontal = 0;
    float InstallCroughHeight = 0;
    float InstallFOV = 0;
    float timer = 90;  // seconds to the next jumpscare; replaced at start

    // The run button.
    void OnShiftPressedDown();
    void OnShiftPressedUp();
    // All three share the body's one audio source: a new one cuts off the last.
    void JumpSound();
    void LandSound();
    void PlayFootStepAudio();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void RunScareClock(float dt);
    // The item in hand, or -1 (never the gun) when the scene has no ItemChange.
    int ItemInHand();
    void Look(float dt);
    void Crouch(engine::CharacterController& controller, float dt);
    void PlayClip(const engine::ClipPtr& clip) const;
    int DrawScareSeconds();

    bool warnedNoScare_ = false;
    bool warnedNoItems_ = false;
    bool warnedNoController_ = false;
};

}  // namespace Quillbrook
