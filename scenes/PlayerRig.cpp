#include "scenes/PlayerRig.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/CharacterController.h"
#include "engine/Effects.h"
#include "engine/Layers.h"
#include "engine/Lighting.h"
#include "engine/Prefab.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "platform/DamageRelay.h"
#include "platform/VirtualJoystick.h"
#include "player/CameraShake.h"
#include "player/CameraShakeCaller.h"
#include "player/FPSGun.h"
#include "player/FixedTouchField.h"
#include "player/HandsHolder.h"
#include "player/HeadBob.h"
#include "player/ItemChange.h"
#include "player/MovementEffects.h"
#include "player/PlayerController.h"
#include "player/RunKey.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// The body.
constexpr Color kBodyColor{0.25f, 0.27f, 0.30f, 1};
// The footsteps are a loop of steps behind a silent lead-in: the movement step starts the clip
// again on every frame the player stands still, which never gets past the lead-in, and leaves
// it alone while he walks, so it runs on, looping, for as long as he walks.
constexpr const char* kFootStepsClip = "player_footsteps";
constexpr float kFootStepsLength = 3.2f;
constexpr const char* kJumpClip = "player_jump";
constexpr float kJumpLength = 0.4f;
constexpr const char* kLandClip = "player_land";
constexpr float kLandLength = 0.3f;
constexpr const char* kHurtClip = "player_hurt";
constexpr float kHurtLength = 0.6f;

// The hands hang below and in front of the eye; the holder itself rests at the camera's origin.
constexpr Vec3 kItemOffset{0.25f, -0.3f, 0.45f};
// The things in the hands are the front end's meshes (frontend/FigureMeshes), at the sizes they
// were made at: a torch along the view, its lens glowing at the front; a pistol; an axe held
// up, its head at the top. Each is drawn a little higher and further off than the item itself
// (which the beam and the shot start from), where the view shows it whole.
constexpr Vec3 kLookOffset{-0.02f, 0.11f, 0.12f};
constexpr const char* kTorchMesh = "item_torch";
constexpr Vec3 kTorchSize{0.074f, 0.074f, 0.25f};
constexpr Color kTorchColor{0.22f, 0.22f, 0.24f, 1};
constexpr const char* kTorchLensMesh = "item_torch_lens";
constexpr Vec3 kTorchLensSize{0.062f, 0.062f, 0.004f};
constexpr Vec3 kTorchLensOffset{0, 0, 0.122f};
constexpr Color kTorchLensColor{1.0f, 0.95f, 0.85f, 1};
constexpr float kTorchLensGlow = 1.5f;
// The torch's beam: the main light of a night level, warm white, a little unsteady.
constexpr Color kTorchBeamColor{1.0f, 0.92f, 0.78f, 1};
constexpr float kTorchBeamIntensity = 6;
constexpr float kTorchBeamRange = 25;
constexpr float kTorchBeamInner = 20;
constexpr float kTorchBeamOuter = 32;
constexpr float kTorchBeamFlicker = 0.05f;
// The beam leaves the torch in the hand, below and to the right of the eye, and is turned to meet
// the crosshair's line this far ahead: the middle of the screen is where it is brightest.
constexpr float kTorchAimDistance = 8;
constexpr const char* kGunMesh = "item_gun";
constexpr Vec3 kGunSize{0.03f, 0.168f, 0.211f};
constexpr float kGunScale = 1.25f;
constexpr Color kGunColor{0.12f, 0.12f, 0.13f, 1};
constexpr const char* kAxeHandleMesh = "item_axe_handle";
constexpr Vec3 kAxeHandleSize{0.04f, 0.515f, 0.04f};
constexpr Color kAxeColor{0.45f, 0.30f, 0.18f, 1};
constexpr const char* kAxeHeadMesh = "item_axe_head";
constexpr Vec3 kAxeHeadSize{0.03f, 0.145f, 0.16f};
constexpr Vec3 kAxeHeadOffset{0, 0.2f, 0.04f};
constexpr Color kAxeHeadColor{0.42f, 0.43f, 0.45f, 1};
// Held a little across the body, the blade leaning away.
constexpr Vec3 kAxeTurn{-20, 0, -18};
// The flash at the pistol's muzzle as it is drawn (the shot itself starts from the item's).
constexpr Vec3 kFlashOffset{0, 0.087f, 0.17f};
// The muzzle, at the gun's front end.
constexpr Vec3 kMuzzleOffset{0, 0.05f, 0.25f};
constexpr float kMuzzleFlashSeconds = 0.05f;

// Gun sounds: reload, shot, empty click.
constexpr const char* kReloadClip = "gun_reload";
constexpr float kReloadLength = 2.2f;
constexpr const char* kShotClip = "gun_shot";
constexpr float kShotLength = 0.35f;
constexpr const char* kEmptyClip = "gun_empty";
constexpr float kEmptyLength = 0.25f;

// Impacts: a small puff at the hit point.
constexpr float kImpactSize = 0.12f;
constexpr Color kEnvironmentImpactColor{0.55f, 0.52f, 0.48f, 1};
constexpr Color kBloodImpactColor{0.55f, 0.02f, 0.02f, 1};
constexpr float kImpactParticleSeconds = 0.4f;

// Aim points, straight ahead of the eye: the ray from the muzzle converges there.
constexpr float kAimDistance = 30;
constexpr const char* kCrosshairSprite = "crosshair";
constexpr Vec2 kCrosshairSize{48, 48};
constexpr const char* kScopeSprite = "scope_overlay";
constexpr Vec2 kScopeSize{1920, 1080};
constexpr Vec2 kScreenCentre{960, 540};

// On-screen controls, on the 1920 x 1080 reference screen: dark faces with a light rim and icon
// (the front end draws what each sprite shows), and under each a short label in the words the
// tutorials use.
constexpr Color kControlColor{0.05f, 0.05f, 0.06f, 0.45f};
constexpr TextLook kLabelLook{{0.9f, 0.88f, 0.82f, 0.85f}, 24, {130, 32}, 18};
constexpr float kLabelGap = 20;
constexpr Color kLookAreaColor{1, 1, 1, 0};
constexpr Vec2 kLookAreaPosition{1440, 540};
constexpr Vec2 kLookAreaSize{960, 1080};
constexpr Vec2 kJoystickSize{240, 240};
constexpr Vec2 kRunPosition{520, 200};
constexpr Vec2 kShootPosition{1720, 260};
constexpr Vec2 kShootSize{200, 200};
constexpr Vec2 kReloadPosition{1520, 160};
constexpr Vec2 kZoomPosition{1720, 480};
constexpr Vec2 kGunButtonPosition{1520, 980};
constexpr Vec2 kTorchButtonPosition{1640, 980};
constexpr Vec2 kAxeButtonPosition{1760, 980};
constexpr Vec2 kHideButtonPosition{1400, 980};
constexpr Vec2 kSmallButtonSize{110, 110};
constexpr Vec2 kAmmoLabelPosition{1700, 80};
constexpr int kAmmoFontSize = 40;
constexpr Vec2 kAmmoBox{220, 56};
constexpr int kAmmoMinFontSize = 28;

engine::Renderer& Look(engine::GameObject& o, engine::Renderer::Shape shape, Vec3 size, Color color) {
    auto& r = o.AddComponent<engine::Renderer>();
    r.shape = shape;
    r.size = size;
    r.color = color;
    return r;
}

engine::Renderer& MeshLook(engine::GameObject& o, const char* mesh, Vec3 size, Color color,
                           engine::Renderer::Surface surface = engine::Renderer::Surface::Plain) {
    engine::Renderer& r = Look(o, engine::Renderer::Shape::Mesh, size, color);
    r.mesh = mesh;
    r.surface = surface;
    return r;
}

engine::GameObject& Control(engine::Engine& engine, const char* name, engine::GameObject* parent, const char* sprite,
                            Vec2 position, Vec2 size, const char* label = nullptr, Color color = kControlColor) {
    engine::GameObject& control =
        BuildImage(engine, name, ImageLook{sprite, color, size}, position, parent).gameObject();
    if (label != nullptr)
        BuildText(engine, rig::kControlLabelName, label, kLabelLook, {position.x, position.y - size.y / 2 - kLabelGap},
                  &control);
    return control;
}

template <class Call>
void OnClick(engine::GameObject& o, Call call) {
    o.AddComponent<engine::Button>().AddListener(std::move(call));
}

engine::Prefab ImpactPrefab(const char* name, Color color) {
    return engine::Prefab{name, [color](engine::GameObject& o) {
                              Look(o, engine::Renderer::Shape::Sphere, {kImpactSize, kImpactSize, kImpactSize}, color);
                              auto& puff = o.AddComponent<engine::ParticleSystem>();
                              puff.playOnAwake = true;
                              puff.duration = kImpactParticleSeconds;
                              o.AddComponent<CameraShakeCaller>();
                          }};
}

engine::GameObject& Overlay(engine::Engine& engine, const char* name, engine::GameObject& camera, const char* sprite,
                            Vec2 size) {
    engine::GameObject& overlay = engine.CreateObject(name, &camera);
    // The aim point first: the gun takes an overlay's first child as that mode's aim point.
    engine::GameObject& aim = engine.CreateObject("AimPoint", &overlay);
    aim.transform.localPosition = {0, 0, kAimDistance};
    auto& image = overlay.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.screenPosition = kScreenCentre;
    image.size = size;
    return overlay;
}

}  // namespace

PlayerRig BuildPlayerRig(engine::Engine& engine, Vec3 feet, engine::GameObject* parent,
                         engine::GameObject* controlsParent) {
    PlayerRig out;

    // The body. Transforms are set before the components that read their rest pose at creation.
    engine::GameObject& body = engine.CreateObject(rig::kBodyName, parent);
    body.tag = "Player";
    body.layer = rig::kPlayerLayer;
    body.transform.SetPosition(feet + Vec3{0, rig::kBodyHeight / 2, 0});
    auto& controller = body.AddComponent<engine::CharacterController>();
    controller.height = rig::kBodyHeight;
    controller.radius = rig::kBodyRadius;
    auto& player = body.AddComponent<Quillbrook::PlayerController>();
    body.AddComponent<engine::AudioSource>().loop = true;
    body.AddComponent<platform::DamageRelay>();
    Look(body, engine::Renderer::Shape::Capsule, {rig::kBodyRadius * 2, rig::kBodyHeight, rig::kBodyRadius * 2},
         kBodyColor);
    body.AddComponent<RunKey>().player = engine::Ref<Quillbrook::PlayerController>(&player);
    player.footSteps = engine::MakeClip(kFootStepsClip, kFootStepsLength);
    player.jumpSound = engine::MakeClip(kJumpClip, kJumpLength);
    player.landed = engine::MakeClip(kLandClip, kLandLength);

    engine::GameObject& hurt = engine.CreateObject(rig::kHurtAudioName, &body);
    hurt.AddComponent<engine::AudioSource>().clip = engine::MakeClip(kHurtClip, kHurtLength);

    // The pivot takes the pitch; the camera below it takes the bob, so the two never fight.
    engine::GameObject& pivot = engine.CreateObject(rig::kCameraPivotName, &body);
    pivot.transform.localPosition = {0, rig::kEyeHeight, 0};
    pivot.AddComponent<CameraShake>().camTransform = pivot.ref();
    player.Camera = pivot.ref();

    engine::GameObject& cameraObject = engine.CreateObject(rig::kCameraName, &pivot);
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<engine::Camera>().fieldOfView = rig::kCameraFov;
    cameraObject.AddComponent<Quillbrook::HeadBob>();

    engine::GameObject& normalShooting =
        Overlay(engine, "NormalShooting", cameraObject, kCrosshairSprite, kCrosshairSize);
    engine::GameObject& zoomedShooting = Overlay(engine, "ZoomedShooting", cameraObject, kScopeSprite, kScopeSize);
    zoomedShooting.SetActive(false);

    // MovementEffects and HandsHolder both set a local rotation: one object each.
    engine::GameObject& sway = engine.CreateObject("HandsSway", &cameraObject);
    sway.AddComponent<Quillbrook::MovementEffects>();
    engine::GameObject& hands = engine.CreateObject(rig::kHandsName, &sway);
    auto& handsAnimator = hands.AddComponent<engine::Animator>();
    handsAnimator.SetBool("Hide", false);
    hands.AddComponent<Quillbrook::HandsHolder>();
    auto& items = hands.AddComponent<Quillbrook::ItemChange>();

    engine::GameObject& torch = engine.CreateObject(rig::kTorchName, &hands);
    torch.transform.localPosition = kItemOffset;
    engine::GameObject& torchLook = engine.CreateObject("TorchLook", &torch);
    torchLook.transform.localPosition = kLookOffset;
    MeshLook(torchLook, kTorchMesh, kTorchSize, kTorchColor, engine::Renderer::Surface::Metal);
    engine::GameObject& lens = engine.CreateObject("TorchLens", &torchLook);
    lens.transform.localPosition = kTorchLensOffset;
    MeshLook(lens, kTorchLensMesh, kTorchLensSize, kTorchLensColor).emission = kTorchLensGlow;
    // The beam lives under the torch, so it shines exactly while the torch is in hand.
    engine::GameObject& beamObject = engine.CreateObject(rig::kTorchBeamName, &torch);
    beamObject.transform.localRotation = engine::Quat::LookRotation(Vec3{0, 0, kTorchAimDistance} - kItemOffset);
    auto& beam = beamObject.AddComponent<engine::Light>();
    beam.kind = engine::Light::Kind::Spot;
    beam.color = kTorchBeamColor;
    beam.intensity = kTorchBeamIntensity;
    beam.range = kTorchBeamRange;
    beam.innerSpotAngle = kTorchBeamInner;
    beam.spotAngle = kTorchBeamOuter;
    beam.flicker = kTorchBeamFlicker;
    beam.shadows = true;

    engine::GameObject& gunObject = engine.CreateObject(rig::kGunName, &hands);
    gunObject.transform.localPosition = kItemOffset;
    engine::GameObject& gunLook = engine.CreateObject("GunLook", &gunObject);
    gunLook.transform.localPosition = kLookOffset;
    MeshLook(gunLook, kGunMesh, kGunSize * kGunScale, kGunColor, engine::Renderer::Surface::Metal);
    auto& gunAnimator = gunObject.AddComponent<engine::Animator>();
    gunObject.AddComponent<engine::AudioSource>();
    engine::GameObject& muzzle = engine.CreateObject(rig::kShootingPointName, &gunObject);
    muzzle.transform.localPosition = kMuzzleOffset;
    engine::GameObject& flashObject = engine.CreateObject("MuzzleFlash", &gunLook);
    flashObject.transform.localPosition = kFlashOffset;
    auto& flash = flashObject.AddComponent<engine::ParticleSystem>();
    flash.duration = kMuzzleFlashSeconds;
    auto& gun = gunObject.AddComponent<FPSGun>();
    gun.mainEye = cameraObject.ref();
    gun.normalShooting = normalShooting.ref();
    gun.zoomedShooting = zoomedShooting.ref();
    gun.reticleMidPoint = normalShooting.children().front()->ref();
    gun.shootingPoint = muzzle.ref();
    gun.muzzleFlash = engine::Ref<engine::ParticleSystem>(&flash);
    gun.soundClip = {engine::MakeClip(kReloadClip, kReloadLength), engine::MakeClip(kShotClip, kShotLength),
                     engine::MakeClip(kEmptyClip, kEmptyLength)};
    gun.magazine = rig::kStartMagazine;
    gun.bulletsFirePerRound = rig::kRoundsPerLoad;
    gun.environmentImapct = ImpactPrefab("EnvironmentImpact", kEnvironmentImpactColor);
    gun.monsterbloodImpact = ImpactPrefab("MonsterBloodImpact", kBloodImpactColor);
    // Neither the player himself nor the trigger volumes of the level stop a shot.
    gun.layerMask = engine::Physics::kAllLayers & ~engine::layers::Bit(rig::kPlayerLayer) &
                    ~engine::layers::Bit(engine::layers::kIgnoreRaycast);
    player.gunAnim = engine::Ref<engine::Animator>(&gunAnimator);

    // Index 2 is empty hands: the selectors know the torch, the gun and the axe by 0, 1 and 3.
    engine::GameObject& unarmed = engine.CreateObject("Unarmed", &hands);
    engine::GameObject& axe = engine.CreateObject(rig::kAxeName, &hands);
    axe.transform.localPosition = kItemOffset;
    engine::GameObject& axeLook = engine.CreateObject("AxeLook", &axe);
    axeLook.transform.localPosition = kLookOffset;
    axeLook.transform.SetLocalEulerAngles(kAxeTurn);
    MeshLook(axeLook, kAxeHandleMesh, kAxeHandleSize, kAxeColor, engine::Renderer::Surface::Wood);
    engine::GameObject& axeHead = engine.CreateObject("AxeHead", &axeLook);
    axeHead.transform.localPosition = kAxeHeadOffset;
    MeshLook(axeHead, kAxeHeadMesh, kAxeHeadSize, kAxeHeadColor, engine::Renderer::Surface::Metal);
    // The gun is the start item; the others wait hidden for the first switch.
    torch.SetActive(false);
    unarmed.SetActive(false);
    axe.SetActive(false);
    items.Items = {torch.ref(), gunObject.ref(), unarmed.ref(), axe.ref()};
    items.ItemIdInt = 1;
    items.ani = engine::Ref<engine::Animator>(&handsAnimator);

    // On-screen controls.
    engine::GameObject* controls = controlsParent ? controlsParent : &engine.CreateObject(rig::kControlsName);
    engine::GameObject& lookArea = Control(engine, rig::kLookAreaName, controls, "look_area", kLookAreaPosition,
                                           kLookAreaSize, nullptr, kLookAreaColor);
    auto& touchField = lookArea.AddComponent<FixedTouchField>();
    player.touchpad = engine::Ref<FixedTouchField>(&touchField);

    engine::GameObject& joystick =
        Control(engine, rig::kJoystickName, controls, "joystick", rig::kJoystickCentre, kJoystickSize, "MOVE");
    joystick.AddComponent<platform::VirtualJoystick>().radius = rig::kJoystickRadius;

    BindHold(Control(engine, rig::kRunButtonName, controls, "button_run", kRunPosition, kSmallButtonSize, "RUN"),
             player, &Quillbrook::PlayerController::OnShiftPressedDown,
             &Quillbrook::PlayerController::OnShiftPressedUp);
    BindHold(Control(engine, rig::kShootButtonName, controls, "button_shoot", kShootPosition, kShootSize, "FIRE"), gun,
             &FPSGun::OnPointerDownShootPressed, &FPSGun::OnPointerUpShootPressed);
    OnClick(
        Control(engine, rig::kReloadButtonName, controls, "button_reload", kReloadPosition, kSmallButtonSize, "RELOAD"),
        Bind(gun, &FPSGun::Reloading));
    OnClick(Control(engine, rig::kZoomButtonName, controls, "button_zoom", kZoomPosition, kSmallButtonSize, "ZOOM"),
            Bind(gun, &FPSGun::Zooming));
    OnClick(Control(engine, rig::kGunButtonName, controls, "button_gun", kGunButtonPosition, kSmallButtonSize, "GUN"),
            Bind(items, &Quillbrook::ItemChange::SwitchToGun));
    OnClick(Control(engine, rig::kTorchButtonName, controls, "button_torch", kTorchButtonPosition, kSmallButtonSize,
                    "TORCH"),
            Bind(items, &Quillbrook::ItemChange::SwitchToLight));
    OnClick(Control(engine, rig::kAxeButtonName, controls, "button_axe", kAxeButtonPosition, kSmallButtonSize, "AXE"),
            Bind(items, &Quillbrook::ItemChange::SwitchAxe));
    engine::Ref<Quillbrook::ItemChange> itemsRef(&items);
    // One control both ways: it asks for the opposite of the hands' current choice.
    OnClick(
        Control(engine, rig::kHideButtonName, controls, "button_hands", kHideButtonPosition, kSmallButtonSize, "HANDS"),
        [itemsRef] {
            if (auto* i = itemsRef.Get()) i->Hide(!i->DefiniteHide);
        });

    engine::GameObject& ammo = engine.CreateObject(rig::kAmmoLabelName, controls);
    auto& ammoText = ammo.AddComponent<engine::Text>();
    ammoText.screenPosition = kAmmoLabelPosition;
    ammoText.fontSize = kAmmoFontSize;
    ammoText.boxSize = kAmmoBox;
    ammoText.minFontSize = kAmmoMinFontSize;
    gun.bulletText = engine::Ref<engine::Text>(&ammoText);

    out.body = body.ref();
    out.cameraPivot = pivot.ref();
    out.camera = cameraObject.ref();
    out.hands = hands.ref();
    out.torch = torch.ref();
    out.gun = gunObject.ref();
    out.axe = axe.ref();
    out.shootingPoint = muzzle.ref();
    out.normalShooting = normalShooting.ref();
    out.zoomedShooting = zoomedShooting.ref();
    out.hurtAudio = hurt.ref();
    out.controls = controls->ref();
    out.controller = engine::Ref<Quillbrook::PlayerController>(&player);
    out.items = itemsRef;
    out.fpsGun = engine::Ref<FPSGun>(&gun);
    out.lookArea = engine::Ref<FixedTouchField>(&touchField);
    return out;
}

}  // namespace scenes
