#pragma once

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class FPSGun;
class FixedTouchField;
namespace Quillbrook {
class PlayerController;
class ItemChange;
}  // namespace Quillbrook

namespace scenes {

// Names of the player's objects and on-screen controls, as scripts and tests address them.
namespace rig {
inline constexpr const char* kBodyName = "Player";
inline constexpr const char* kCameraPivotName = "CameraPivot";
inline constexpr const char* kCameraName = "PlayerCamera";
inline constexpr const char* kHandsName = "Hands";
inline constexpr const char* kTorchName = "Torch";
// The torch's light, under it: aimed at the crosshair's line.
inline constexpr const char* kTorchBeamName = "TorchBeam";
inline constexpr const char* kGunName = "Gun";
inline constexpr const char* kAxeName = "Axe";
inline constexpr const char* kShootingPointName = "ShootingPoint";
inline constexpr const char* kHurtAudioName = "HurtAudio";
inline constexpr const char* kControlsName = "PlayerControls";
inline constexpr const char* kLookAreaName = "LookArea";
inline constexpr const char* kJoystickName = "Joystick";
inline constexpr const char* kRunButtonName = "RunButton";
inline constexpr const char* kShootButtonName = "ShootButton";
inline constexpr const char* kReloadButtonName = "ReloadButton";
inline constexpr const char* kZoomButtonName = "ZoomButton";
inline constexpr const char* kGunButtonName = "GunButton";
inline constexpr const char* kTorchButtonName = "TorchButton";
inline constexpr const char* kAxeButtonName = "AxeButton";
inline constexpr const char* kHideButtonName = "HideButton";
inline constexpr const char* kAmmoLabelName = "AmmoLabel";
// The short word under a control, a child of it: "FIRE", "RUN", "GUN"...
inline constexpr const char* kControlLabelName = "Label";

// The body stands on its feet at the given position; its capsule's centre is half a height up.
inline constexpr float kBodyHeight = 2;
inline constexpr float kBodyRadius = 0.4f;
// The eye, above the capsule's centre.
inline constexpr float kEyeHeight = 0.7f;
inline constexpr float kCameraFov = 60;
// The player's own layer, left out of the gun's ray (the head-room probe sees layer 0 only).
inline constexpr int kPlayerLayer = 8;
// The gun's load and what is carried at the start.
inline constexpr int kStartMagazine = 30;
inline constexpr int kRoundsPerLoad = 10;
// Where the joystick sits on the reference screen, and its reach.
inline constexpr engine::Vec2 kJoystickCentre{260, 260};
inline constexpr float kJoystickRadius = 120;
}  // namespace rig

// What a builder, a test or the bench needs to reach after building the player.
struct PlayerRig {
    engine::ObjectRef body;
    engine::ObjectRef cameraPivot;
    engine::ObjectRef camera;
    engine::ObjectRef hands;
    engine::ObjectRef torch;
    engine::ObjectRef gun;
    engine::ObjectRef axe;
    engine::ObjectRef shootingPoint;
    engine::ObjectRef normalShooting;
    engine::ObjectRef zoomedShooting;
    engine::ObjectRef hurtAudio;
    engine::ObjectRef controls;
    engine::Ref<Quillbrook::PlayerController> controller;
    engine::Ref<Quillbrook::ItemChange> items;
    engine::Ref<FPSGun> fpsGun;
    engine::Ref<FixedTouchField> lookArea;
};

// Builds the player standing at `feet` (world), under `parent` when given: the body (tag
// "Player": CharacterController, PlayerController, its AudioSource, the enemy-AI DamageRelay),
// the camera pivot (pitch, CameraShake), the camera (tag "MainCamera": Camera, HeadBob) with the
// aiming overlays, the hands (MovementEffects above HandsHolder and ItemChange) holding the
// torch, the gun and the axe, the "HurtAudio" child, and the on-screen controls bound to their
// handlers, placed under `controlsParent` (a new top-level "PlayerControls" when null).
PlayerRig BuildPlayerRig(engine::Engine& engine, engine::Vec3 feet, engine::GameObject* parent = nullptr,
                         engine::GameObject* controlsParent = nullptr);

}  // namespace scenes
