#include <string>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/UI.h"
#include "level/CollisionDetection.h"
#include "level/CutSceneManager.h"
#include "level/DeathAnim.h"
#include "level/GameManager.h"
#include "level/MainGameUIManager.h"
#include "level/TriggerRelay.h"
#include "platform/FirstPersonController.h"
#include "platform/Minimap.h"
#include "player/FPSController.h"
#include "player/FPSGun.h"
#include "player/HeadBob.h"
#include "player/PauseKey.h"
#include "player/PlayerController.h"
#include "progression/Initiate.h"
#include "scenes/ClipMotion.h"
#include "scenes/FixedLevelBuilder.h"
#include "scenes/LevelParts.h"
#include "scenes/LevelTexts.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerRig.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"
#include "scenes/SettingsScreen.h"

// "MainGame": the fixed levels, run by GameManager. The scene is set to one of them
// (`currentLevel`); all three stand under "Levels", hidden until GameManager shows its own.
namespace scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace fixedlevels;

constexpr Vec2 kFullScreen{kReferenceWidth, kReferenceHeight};

constexpr ImageLook kDimLook{"panel_dim", {0, 0, 0, 0.8f}, kFullScreen};
constexpr TextLook kTitleLook{{0.95f, 0.25f, 0.18f, 1}, 72, {1200, 110}, 48};
constexpr TextLook kUnavailableLook{{0.92f, 0.9f, 0.86f, 1}, 38, {1500, 200}, kReadableFontSize};
constexpr ButtonLook kButtonLook{{"button_panel", {0.4f, 0.06f, 0.05f, 1}, {420, 110}}, {{0.95f, 0.92f, 0.88f, 1}, 44}};
constexpr ButtonLook kPauseLook{{"button_pause", {0.05f, 0.05f, 0.06f, 0.55f}, {90, 90}}, {{1, 1, 1, 1}, 40}};
constexpr ButtonLook kSkipLook{{"button_skip", {0.1f, 0.1f, 0.1f, 0.7f}, {220, 90}}, {{0.95f, 0.92f, 0.88f, 1}, 40}};
constexpr Vec2 kPausePosition{80, 1010};
constexpr Vec2 kSkipPosition{1780, 90};
constexpr Vec2 kNextPosition{kReferenceWidth / 2, 300};

// In the top row, between the pause button and the hands' selectors (from x 1345).
constexpr TextLook kObjectiveLook{{0.95f, 0.92f, 0.7f, 1}, 36, {740, 80}, kReadableFontSize};
constexpr Vec2 kObjectivePosition{kReferenceWidth / 2, 1020};
constexpr const char* kObjectiveText = "FOLLOW THE GREEN MARKER";

// The map stands top left under the pause button, clear of every control (the look area takes
// the whole right half, the joystick and run button the bottom left); there is no health bar here.
// 30 m to its edge: the distance within which an awake monster keeps coming.
constexpr Vec2 kMinimapCentre{170, 810};
constexpr float kMinimapRadius = 120;
constexpr float kMinimapRange = 30;
constexpr ImageLook kMinimapBgLook{"minimap_background", {0.2f, 0.21f, 0.2f, 0.85f}, {260, 260}};
constexpr ImageLook kMinimapMaskLook{"minimap_mask", {1, 1, 1, 0.08f}, {2 * kMinimapRadius, 2 * kMinimapRadius}};

constexpr ImageLook kFadeLook{"fade_black", {0, 0, 0, 0}, kFullScreen};
constexpr float kFadeSeconds = 1.5f;

constexpr const char* kHurtClips[] = {"player_hurt_1", "player_hurt_2", "player_hurt_3"};
constexpr float kHurtSeconds = 0.6f;
constexpr const char* kToggleImages[] = {"torch_off", "torch_on"};

// The eye's collider, which the death camera's volume feels, and that volume.
constexpr float kEyeRadius = 0.15f;
constexpr Vec3 kDeathPointSize{0.4f, 0.4f, 0.4f};
// A little wider than the body: what a monster's touch is felt by.
constexpr float kSenseRadius = 0.75f;
constexpr float kSenseHeight = 2.2f;

// A fixed level that could not be loaded is not started: the scene says so and offers the way
// back to the menu.
void BuildUnavailable(engine::Engine& engine, int level) {
    engine.log().Error("MainGame: level " + std::to_string(level) +
                       " could not be loaded (its file has problems, or there is no such level); it is not started");
    BuildScreenFrame(engine, {"LEVEL UNAVAILABLE", {0.9f, 0.3f, 0.2f, 1}, {0.02f, 0.02f, 0.03f, 1}});
    BuildText(engine, "UnavailableMessage", "This level could not be loaded.", kUnavailableLook,
              {kReferenceWidth / 2, 620});
    BuildButton(engine, kUnavailableBackButton, "MAIN MENU", kButtonLook, {kReferenceWidth / 2, 420},
                [] { Initiate::Fade("MainMenu", Color::Black(), 1); });
}

engine::GameObject& BuildMinimap(engine::Engine& engine, engine::GameObject& canvas, GameManager& gm) {
    engine::GameObject& holder = engine.CreateObject(kMinimapName, &canvas);
    auto& map = holder.AddComponent<platform::Minimap>();
    map.centre = kMinimapCentre;
    map.radius = kMinimapRadius;
    map.range = kMinimapRange;
    engine::Image& bg = BuildImage(engine, kMinimapBgName, kMinimapBgLook, kMinimapCentre, &holder);
    // Switched on when the player takes control.
    bg.SetEnabled(false);
    engine::GameObject& mask =
        Hidden(BuildImage(engine, kMinimapMaskName, kMinimapMaskLook, kMinimapCentre, &holder).gameObject());
    map.markerParent = mask.ref();
    gm.MinimapBg = bg.gameObject().ref();
    gm.MinimapMask = mask.ref();
    return holder;
}

// The pause button and its screen; Escape presses the same buttons.
void BuildPauseScreen(engine::Engine& engine, engine::GameObject& canvas, MainGameUIManager& ui) {
    engine::Button& button = BuildButton(engine, kPauseButtonName, "", kPauseLook, kPausePosition,
                                         Bind(ui, &MainGameUIManager::PauseButtonClicked), &canvas);
    engine::GameObject& pause = BuildPauseMenu(
        engine, nullptr, kDimLook, kTitleLook, kButtonLook,
        {Bind(ui, &MainGameUIManager::ResumeButtonClicked), Bind(ui, &MainGameUIManager::ReplayButtonClicked),
         Bind(ui, &MainGameUIManager::MainMenuButtonClicked)});
    ui.PauseContainer = pause.ref();
    auto& key = ui.gameObject().AddComponent<PauseKey>();
    key.pauseButton = engine::Ref<engine::Button>(&button);
    key.resumeButton = engine::Ref<engine::Button>(pause.FindChild(kResumeButtonName)->GetComponent<engine::Button>());
    key.pausePanel = pause.ref();
}

// The pages are the panel's children, page 0 shown; each carries its own next button, so the
// panel holds nothing but pages.
void BuildTutorial(engine::Engine& engine, const std::vector<level::TutorialPage>& pages, MainGameUIManager& ui) {
    engine::GameObject& panel = OnLayer(Hidden(engine.CreateObject(kTutorialPanelName)), layer::kPanel);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        engine::GameObject& page =
            level::BuildTutorialPage(engine, "TutorialPage" + std::to_string(i + 1), pages[i], kDimLook, panel);
        BuildButton(engine, kTutorialNextButtonName, i + 1 < pages.size() ? "NEXT" : "GOT IT", kButtonLook,
                    kNextPosition, Bind(ui, &MainGameUIManager::TutorialNextButtonPressed), &page);
        page.SetActive(i == 0);
    }
    ui.TutorialPanel = panel.ref();
    if (auto* key = ui.GetComponent<PauseKey>()) key->panels = {panel.ref()};
}

// The fade of the hand-over: a black screen that comes and goes with "CanvasAnim".
engine::GameObject& BuildFadeOverlay(engine::Engine& engine) {
    engine::GameObject& overlay = OnLayer(Hidden(engine.CreateObject(kFadeOverlayName)), layer::kFade);
    engine::GameObject& image = FullScreen(engine, "FadeImage", kFadeLook, &overlay);
    auto& clip = image.AddComponent<engine::Animation>();
    clip.AddClip(CutSceneManager::kFadeClip, kFadeSeconds);
    auto& fade = image.AddComponent<ClipFade>();
    fade.animation = engine::Ref<engine::Animation>(&clip);
    fade.clip = CutSceneManager::kFadeClip;
    return overlay;
}

// The player of the fixed levels: the rig, the stock controller that the death takes away, the
// eye the death camera moves, its resting point "Cube", and the sense a monster's touch is felt by.
void BuildPlayer(engine::Engine& engine, const level::FixedLevelData& played, engine::GameObject& controls,
                 GameManager& gm, FPSController& record) {
    PlayerRig rig = BuildPlayerRig(engine, played.place.spawn, nullptr, &controls);
    engine::GameObject& body = *rig.body;
    body.transform.SetEulerAngles({0, played.place.spawnYaw, 0});
    if (FPSGun* gun = rig.fpsGun.Get()) gun->magazine = played.place.ammo;
    auto& controller = body.AddComponent<platform::FirstPersonController>();
    controller.drives = {engine::Ref<engine::Component>(rig.controller.Get()),
                         engine::Ref<engine::Component>(rig.camera->GetComponent<Quillbrook::HeadBob>()),
                         engine::Ref<engine::Component>(rig.fpsGun.Get())};
    record.fpsPlayer = body.ref();
    if (engine::GameObject* torch = engine.FindIncludingInactive(rig::kTorchButtonName))
        record.lightToggle = torch->ref();
    record.toggleImages = {kToggleImages[0], kToggleImages[1]};

    engine::GameObject& eye = *rig.camera;
    eye.layer = rig::kPlayerLayer;
    eye.AddComponent<engine::Rigidbody>();
    auto& eyeVolume = eye.AddComponent<engine::SphereCollider>();
    eyeVolume.radius = kEyeRadius;
    eyeVolume.isTrigger = true;

    engine::GameObject& point = engine.CreateObject(kDeathPointName, rig.cameraPivot.Get());
    point.layer = engine::layers::kIgnoreRaycast;
    point.transform.localPosition = played.deathCamera;
    auto& pointVolume = point.AddComponent<engine::BoxCollider>();
    pointVolume.size = kDeathPointSize;
    pointVolume.isTrigger = true;
    point.AddComponent<DeathAnim>();
    engine::Ref<GameManager> manager(&gm);
    // The camera has come to rest beside the fallen body: the level is lost.
    auto& rest = point.AddComponent<TriggerRelay>();
    rest.tag = "MainCamera";
    rest.AddListener([manager](const engine::Contact&) {
        if (GameManager* m = manager.Get()) m->LevelFailed();
    });

    engine::GameObject& sense = engine.CreateObject(kSenseName, &body);
    sense.layer = engine::layers::kIgnoreRaycast;
    auto& senseVolume = sense.AddComponent<engine::CapsuleCollider>();
    senseVolume.radius = kSenseRadius;
    senseVolume.height = kSenseHeight;
    senseVolume.isTrigger = true;
    sense.AddComponent<CollisionDetection>();
    // A monster that gets its hands on the player takes him: the controller goes, the death
    // camera takes over.
    auto& caught = sense.AddComponent<TriggerRelay>();
    caught.tag = "ghost";
    engine::Ref<platform::FirstPersonController> controllerRef(&controller);
    caught.AddListener([controllerRef](const engine::Contact& c) {
        platform::FirstPersonController* fp = controllerRef.Get();
        if (fp == nullptr || !fp->enabled()) return;
        fp->gameObject().engine().log().Info("The player is caught by \"" + c.otherName + "\"");
        fp->SetEnabled(false);
    });
    body.SetActive(false);
}

}  // namespace

void BuildMainGame(engine::Engine& engine, const level::FixedLevelSet& levels, int currentLevel) {
    const level::FixedLevelData* played = levels.Level(currentLevel);
    if (played == nullptr) {
        BuildUnavailable(engine, currentLevel);
        return;
    }

    engine::GameObject& managerObject = engine.CreateObject(GameManager::kObjectName);
    auto& record = managerObject.AddComponent<FPSController>();
    auto& gm = managerObject.AddComponent<GameManager>();
    // On for level 1 only: GameManager decides.
    auto& cutscene = managerObject.AddComponent<CutSceneManager>();
    cutscene.SetEnabled(false);
    auto& ui = managerObject.AddComponent<MainGameUIManager>();
    gm.currentLevel = currentLevel;
    for (const char* clip : kHurtClips)
        gm.accessSounds.manageSounds.playerHurtFX.push_back(engine::MakeClip(clip, kHurtSeconds));

    // The controls and the displays; level 1 brings them up at the cutscene's hand-over.
    engine::GameObject& canvas = OnLayer(engine.CreateObject(kMainCanvasName), layer::kHud);
    BuildText(engine, kObjectiveName, kObjectiveText, kObjectiveLook, kObjectivePosition, &canvas);
    engine::GameObject& map = BuildMinimap(engine, canvas, gm);
    BuildPauseScreen(engine, canvas, ui);
    BuildBrightnessCalibration(engine);
    BuildSubtitles(engine);
    BuildJumpscare(engine, canvas);
    cutscene.mainCanvas = canvas.ref();

    // "CutScene" first: GameManager knows the levels by their place under "Levels" too.
    const level::FixedLinks links{engine::Ref<GameManager>(&gm)};
    engine::GameObject& levelsRoot = engine.CreateObject(kLevelsName);
    gm.Levels = levelsRoot.ref();
    const level::FixedLevelData* first = levels.Level(1);
    engine::GameObject& opening = first && first->cutscene
                                      ? level::BuildFixedCutscene(engine, *first->cutscene, levelsRoot)
                                      : Hidden(engine.CreateObject(kCutsceneName, &levelsRoot));
    if (engine::GameObject* car = opening.FindChild(kCarName)) cutscene.car = car->ref();
    cutscene.cutscene = opening.ref();
    OnLayer(BuildButton(engine, kSkipButtonName, "SKIP", kSkipLook, kSkipPosition,
                        Bind(cutscene, &CutSceneManager::CutSceneSkip), &opening)
                .gameObject(),
            layer::kHud);
    for (int n = 1; n <= level::kFixedLevels; ++n) {
        if (const level::FixedLevelData* data = levels.Level(n)) {
            const level::FixedLevelObjects made = level::BuildFixedLevel(engine, *data, n, links, levelsRoot);
            if (n == currentLevel) map.GetComponent<platform::Minimap>()->mapped = made.geometry->ref();
            gm.Enemies.push_back(made.monsters->ref());
            gm.lvlobjs.push_back(made.ending->ref());
            continue;
        }
        // A level that could not be loaded keeps its place; nothing of it is played here.
        engine::GameObject& placeholder = Hidden(engine.CreateObject(kLevelPrefix + std::to_string(n), &levelsRoot));
        gm.Enemies.push_back(engine.CreateObject(kMonstersName, &placeholder).ref());
        gm.lvlobjs.push_back(engine.CreateObject(kEndingName, &placeholder).ref());
    }

    BuildPlayer(engine, *played, canvas, gm, record);
    map.GetComponent<platform::Minimap>()->target = record.fpsPlayer;
    BuildTutorial(engine, played->tutorial, ui);
    cutscene.forFading = BuildFadeOverlay(engine).ref();
    canvas.SetActive(currentLevel != 1);
}

}  // namespace scenes
