#include "player/PlayerController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/PlayerSettings.h"
#include "player/FixedTouchField.h"
#include "player/ItemChange.h"
#include "player/ScareScreen.h"

namespace Quillbrook {

void PlayerController::Awake() {
    if (GetComponent<engine::CharacterController>() == nullptr) {
        engine().log().Warning("PlayerController: \"" + gameObject().name + "\" had no CharacterController; added one");
        gameObject().AddComponent<engine::CharacterController>();
    }
}

int PlayerController::DrawScareSeconds() { return engine().random().Range(kScareMinSeconds, kScareMaxSeconds + 1); }

void PlayerController::Start() {
    timer = static_cast<float>(DrawScareSeconds());
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    characterController = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    cam = engine::Ref<engine::Camera>(gameObject().GetComponentInChildren<engine::Camera>());
    if (auto* controller = characterController.Get()) InstallCroughHeight = controller->height;
    if (auto* camera = cam.Get()) InstallFOV = camera->fieldOfView;
    RunningValue = RuningSpeed;
    WalkingValue = walkingSpeed;
}

void PlayerController::OnShiftPressedDown() {
    isRunning = true;
    engine().log().Debug("True");
    engine().log().Debug(Moving ? "True" : "False");
}

void PlayerController::OnShiftPressedUp() { isRunning = false; }

void PlayerController::JumpSound() { PlayClip(jumpSound); }
void PlayerController::LandSound() { PlayClip(landed); }
void PlayerController::PlayFootStepAudio() { PlayClip(footSteps); }

void PlayerController::PlayClip(const engine::ClipPtr& clip) const {
    engine::AudioSource* source = audioSource.Get();
    if (source == nullptr) return;
    source->clip = nullptr;
    source->clip = clip;
    source->Play();
}

void PlayerController::RunScareClock(float dt) {
    timer -= dt;
    if (timer > 0) return;
    if (ScareScreen* scare = ScareScreen::current.Get()) {
        scare->StartJumpScare();
    } else if (!warnedNoScare_) {
        // A scene without a Jumpscare (a test room) keeps the clock running without scares.
        warnedNoScare_ = true;
        engine().log().Warning("PlayerController: no Jumpscare in the scene; the scare clock fires into nothing");
    }
    timer = static_cast<float>(DrawScareSeconds());
}

int PlayerController::ItemInHand() {
    if (ItemChange* items = ItemChange::instance.Get()) return items->ItemIdInt;
    if (!warnedNoItems_) {
        warnedNoItems_ = true;
        engine().log().Warning("PlayerController: no ItemChange in the scene; the hands animator is told nothing");
    }
    return -1;
}

void PlayerController::LateUpdate() {
    const float dt = engine().time().deltaTime;
    const engine::Input& input = engine().input();

    RunScareClock(dt);

    engine::CharacterController* controller = characterController.Get();
    if (controller == nullptr) {
        if (!warnedNoController_)
            engine().log().Warning("PlayerController: the CharacterController is gone; the body stands still");
        warnedNoController_ = true;
        return;
    }

    if (!controller->isGrounded()) moveDirection.y -= gravity * dt;

    // Only ever yawed, so both stay level.
    const engine::Vec3 forward = transform().forward();
    const engine::Vec3 right = transform().right();

    // Last frame's speed: the ramp below is for the next frame.
    const float speed = isRunning ? RunningValue : WalkingValue;
    vertical = canMove ? speed * input.GetAxis("Vertical") : 0;
    horizontal = canMove ? speed * input.GetAxis("Horizontal") : 0;

    if (isRunning)
        RunningValue = engine::Lerp(RunningValue, RuningSpeed, timeToRunning * dt);
    else
        RunningValue = WalkingValue;

    // Not normalised: a full diagonal is faster than either axis, as the joystick has always felt.
    const float keptY = moveDirection.y;
    moveDirection = forward * vertical + right * horizontal;
    moveDirection.y = keptY;

    if (input.GetButton("Jump") && canMove && controller->isGrounded()) moveDirection.y = jumpSpeed;

    controller->Move(moveDirection * dt);

    engine::Animator* anim = gunAnim.Get();
    if (horizontal < 0 || vertical > 0 || horizontal > 0 || vertical < 0) {
        Moving = true;
        if (ItemInHand() == kGunItem && anim) anim->SetBool("isWalking", true);
    } else {
        Moving = false;
        PlayFootStepAudio();
        if (anim) anim->SetBool("isWalking", false);
    }

    if (canMove) Look(dt);

    Crouch(*controller, dt);
}

void PlayerController::Look(float dt) {
    engine::Vec2 drag = touchpad ? touchpad->TouchDist : engine::Vec2{};
    engine::Vec2 mouse = engine().input().mouseDelta();
    // A broken reading from the look area or the mouse must not poison the pitch for good.
    if (!std::isfinite(drag.x) || !std::isfinite(drag.y)) drag = {};
    if (!std::isfinite(mouse.x) || !std::isfinite(mouse.y)) mouse = {};
    Lookhorizontal = drag.x;
    // The player's own rates for the finger and the mouse, and which way up is.
    float touchRate = lookSpeed, mouseRate = mouseSensitivity, upward = 1;
    if (const auto* settings = engine().services().Find<engine::PlayerSettings>()) {
        touchRate *= settings->Value(engine::PlayerSettings::Id::TouchSensitivity);
        mouseRate *= settings->Value(engine::PlayerSettings::Id::MouseSensitivity);
        if (settings->On(engine::PlayerSettings::Id::InvertLook)) upward = -1;
    }
    // The finger's pixels and the mouse's counts each at their own rate, on the one pitch and yaw.
    const float pitch = upward * (touchRate * drag.y + mouseRate * mouse.y);
    if (!std::isnan(pitch)) rotationX = engine::Clamp(rotationX - pitch, -lookXLimit, lookXLimit);
    if (engine::GameObject* pivot = Camera.Get())
        pivot->transform.localRotation = engine::Quat::Lerp(
            pivot->transform.localRotation, engine::Quat::Euler(rotationX, 0, 0), kPitchFollowRate * dt);
    // Applied at once, not scaled by the frame time: a drag is already a per-frame amount. Whole
    // turns are dropped first (exactly: fmod rounds nothing), so a wild value keeps its precision.
    const float yaw = Lookhorizontal * touchRate + mouse.x * mouseRate;
    if (std::isfinite(yaw))
        transform().SetRotation(transform().rotation() *
                                engine::Quat::AngleAxis(std::fmod(yaw, 360.0f), engine::Vec3{0, 1, 0}));

    const bool runningAndMoving = isRunning && Moving;
    if (engine::Camera* camera = cam.Get())
        camera->fieldOfView =
            engine::Lerp(camera->fieldOfView, runningAndMoving ? RunningFOV : InstallFOV, SpeedToFOV * dt);

    if (engine::Animator* anim = gunAnim.Get()) {
        if (runningAndMoving) {
            if (ItemInHand() == kGunItem) anim->SetBool("isRunning", true);
        } else {
            anim->SetBool("isRunning", false);
        }
    }
}

void PlayerController::Crouch(engine::CharacterController& controller, float dt) {
    if (engine().input().GetKey(CroughKey)) {
        controller.height = engine::Lerp(controller.height, CroughHeight, kCrouchHeightRate * dt);
        WalkingValue = engine::Lerp(WalkingValue, CroughSpeed, kCrouchSpeedRate * dt);
        return;
    }
    // Looked up each frame: the camera in use may change while crouched.
    const engine::Camera* camera = gameObject().GetComponentInChildren<engine::Camera>();
    const engine::Vec3 origin = camera ? camera->transform().position() : transform().position();
    engine::RaycastHit hit;
    // Something low overhead: stay down until it is gone.
    if (engine().physics().Raycast(origin, transform().up(), hit, kHeadRoom, kHeadRoomMask)) return;
    if (controller.height == InstallCroughHeight) return;
    controller.height = engine::Lerp(controller.height, InstallCroughHeight, kStandHeightRate * dt);
    WalkingValue = engine::Lerp(WalkingValue, walkingSpeed, kStandSpeedRate * dt);
}

}  // namespace Quillbrook
