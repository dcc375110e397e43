/*
 * Builds the scene of the chosen level and wires its parts together. The stored level number picks
 * the data; if that level has none, a message screen is built instead. Otherwise the manager comes
 * first, as buttons bind to it, then the canvas with its overlays, the levels, the player, the
 * pause menu, the cutscene and the tutorial. The parts meet through the Refs they are handed: the
 * manager gets the panels, levels and player, while the health and Interacter components get their
 * displays. So an object has to exist before the part that refers to it is wired.
 */
#include <string>

#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Layers.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "level/DuskmoorPlayerHealth.h"
#include "level/Interacter.h"
#include "level/MainGameManager.h"
#include "level/PlayerHealthManager.h"
#include "level/TutorialManager.h"
#include "platform/DamageRelay.h"
#include "platform/Tween.h"
#include "player/FPSGun.h"
#include "player/PauseKey.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelParts.h"
#include "scenes/LevelTexts.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "scenes/ScreenParts.h"
#include "scenes/SettingsScreen.h"

// "MainGame 1": the six levels chosen in level select, run by MainGameManager.
namespace scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace mainlevels;

constexpr Vec2 kFullScreen{kReferenceWidth, kReferenceHeight};

// The objective's icon, top centre under the message (LevelTexts.h).
constexpr ImageLook kIconLook{"checkpoint_icon", {0.2f, 0.95f, 0.35f, 1}, {56, 56}};
// At rest the icon spans y 787 to 843. The pulse takes its half height from 28 to 37.8, so it
// reaches 852.8, still under the message's lower edge at 860.
constexpr Vec2 kIconPosition{kReferenceWidth / 2, 815};
constexpr Color kIconFlash{1, 1, 1, 1};
constexpr float kIconPulseScale = 1.35f;
constexpr float kIconPulseSeconds = 0.35f;
// Used by two sources: the one for the levels' moments and the Interacter's own.
constexpr const char* kChimeClip = "checkpoint_chime";
constexpr float kChimeSeconds = 1.6f;

// Health, top left beside the pause button.
constexpr ImageLook kHealthBackLook{"healthbar_back", {0.1f, 0.02f, 0.02f, 0.8f}, {340, 30}};
constexpr ImageLook kHealthBarLook{"healthbar_fill", {0.8f, 0.08f, 0.06f, 1}, {340, 30}};
// The bar is 340 wide, so it runs from x 140 to 480; the pause button ends at x 125. Back and fill
// share this place and size, so a full bar covers its back.
constexpr Vec2 kHealthPosition{310, 1010};
constexpr ButtonLook kPauseButtonLook{{"button_pause", {0.05f, 0.05f, 0.06f, 0.55f}, {90, 90}}, {{1, 1, 1, 1}, 40}};
constexpr Vec2 kPauseButtonPosition{80, 1010};

// One look for the hint panel, the pause menu and the tutorial, so a change shows in all three.
constexpr ImageLook kDimLook{"panel_dim", {0, 0, 0, 0.75f}, kFullScreen};
constexpr TextLook kPanelTitleLook{{0.95f, 0.2f, 0.15f, 1}, 72, {1200, 110}, 48};
constexpr ButtonLook kPanelButtonLook{{"button_panel", {0.45f, 0.05f, 0.05f, 1}, {420, 110}},
                                      {{0.95f, 0.92f, 0.88f, 1}, 44}};

// With a button 110 high this spans y 265 to 375: inside the card, which ends at y 220, and below
// the hint's text, which ends at y 410.
constexpr Vec2 kHintClosePosition{kReferenceWidth / 2, 320};

constexpr TextLook kTutorialTitleLook{{0.95f, 0.85f, 0.6f, 1}, 60, {1600, 90}, kReadableTitleSize};
// One line each, a step apart.
constexpr TextLook kTutorialLineLook{{0.92f, 0.9f, 0.86f, 1}, 36, {1600, 56}, kReadableFontSize};
constexpr Vec2 kTutorialTitlePosition{kReferenceWidth / 2, 860};
// The four lines sit at y 740, 676, 612 and 548. The last one's box ends at y 520, and the close
// button's top is at y 285; each new line takes 64 of the room between.
constexpr float kTutorialFirstLine = 740;
constexpr float kTutorialLineStep = 64;
constexpr Vec2 kTutorialClosePosition{kReferenceWidth / 2, 230};
// Each control by the word written under it on screen.
constexpr const char* kTutorialLines[] = {
    "MOVE: WALK        RUN: HOLD TO RUN        DRAG THE RIGHT HALF TO LOOK AROUND",
    "FIRE: SHOOT        RELOAD: A NEW CLIP        ZOOM: AIM CLOSE",
    "GUN, TORCH, AXE, HANDS: WHAT YOU HOLD",
    "FOLLOW THE GREEN MARKERS. SHE IS OUT THERE.",
};

constexpr ButtonLook kSkipLook{{"button_skip", {0.1f, 0.1f, 0.1f, 0.7f}, {220, 90}}, {{0.95f, 0.92f, 0.88f, 1}, 40}};
// Spans x 1670 to 1890 and y 45 to 135, in the lower right corner.
constexpr Vec2 kSkipPosition{1780, 90};

constexpr ImageLook kAttackEffectLook{"hit_overlay", {0.8f, 0, 0, 0.35f}, kFullScreen};
constexpr ImageLook kDeathFaderLook{"death_overlay", {0, 0, 0, 0.85f}, kFullScreen};
constexpr const char* kLaughClip = "ghost_laugh";
constexpr float kLaughSeconds = 2.2f;

// The dying player rolls over and sinks.
constexpr Vec3 kFallRoll{0, 0, 80};
constexpr Vec3 kFallDrop{0, -0.7f, 0};
// Shared by the roll and the drop, so that both take equally long.
constexpr float kFallSeconds = 1.2f;

constexpr TextLook kUnavailableLook{{0.92f, 0.9f, 0.86f, 1}, 44, {1500, 200}, kReadableFontSize};
// The text's box ends at y 520, 45 above the button's top edge at y 475.
constexpr Vec2 kUnavailablePosition{kReferenceWidth / 2, 620};
constexpr Vec2 kUnavailableButtonPosition{kReferenceWidth / 2, 420};

// The level's spawn is taken as a point on the floor; the spawn objects add half the body's height
// to it.
Vec3 Floor(const level::LevelData& d) { return d.spawn; }

// Adds one more tween to `o`, which may carry several, told apart by `id`. A colour tween has its
// target in `color` and is given an empty `to`; the other kinds used here have theirs in `to`.
void AddTween(engine::GameObject& o, const char* id, platform::TweenAnimation::Kind kind, Vec3 to, float seconds,
              bool yoyo, Color color = Color::White()) {
    auto& t = o.AddComponent<platform::TweenAnimation>();
    t.id = id;
    t.kind = kind;
    t.to = to;
    t.toColor = color;
    t.duration = seconds;
    // Two loops with yoyo go out and come back, so the icon pulses to 1.35 and returns. Without
    // yoyo the object keeps its end state, as the fallen body must.
    if (yoyo) {
        t.loops = 2;
        t.yoyo = true;
    }
    // Moves and turns add to where the object is: a drop of -0.7 lowers it by 0.7 from whatever
    // height it has. Colour and scale are targets in themselves, so 1.35 is the scale to reach and
    // not an increase.
    t.relative = kind != platform::TweenAnimation::Kind::Color && kind != platform::TweenAnimation::Kind::Scale;
}

// A level whose file could not be loaded is not started: the scene says so and offers the way
// back to level select.
void BuildLevelUnavailable(engine::Engine& engine, int index) {
    // Indices count from 0, the numbers of the levels from 1.
    engine.log().Error("MainGame 1: level " + std::to_string(index + 1) +
                       " could not be loaded (its file has problems); it is not started");
    BuildScreenFrame(engine, {"LEVEL UNAVAILABLE", {0.9f, 0.3f, 0.2f, 1}, {0.02f, 0.02f, 0.03f, 1}});
    BuildText(engine, "UnavailableMessage", "This level could not be loaded. Please pick another one.",
              kUnavailableLook, kUnavailablePosition);
    // No manager exists on this path, so the button starts the change of scene itself.
    BuildButton(engine, kUnavailableBackButton, "BACK", kPanelButtonLook, kUnavailableButtonPosition,
                [] { Initiate::Fade("SelectLevel", Color::Black(), 1); });
}

}  // namespace

// Needs an entry in `levels` for each index below kLevelCount; an entry is empty when that level's
// file could not be loaded.
void BuildMainGameLevels(engine::Engine& engine, const level::LevelSet& levels) {
    const int selected = engine.store().GetInt(progress::kLevelSelected);
    // A stored number out of range falls back to the first level, so the index below is valid: -1
    // and kLevelCount both give 0.
    const int playing = selected >= 0 && selected < progress::kLevelCount ? selected : 0;
    const auto& played = levels.levels[static_cast<std::size_t>(playing)];
    // Has to come before the scene's objects are created, since the code further down reads
    // `played` without checking it again.
    if (!played) {
        BuildLevelUnavailable(engine, playing);
        return;
    }

    // First, so the level scripts find it however they start.
    engine::GameObject& managerObject = engine.CreateObject("MainGameManager");
    auto& manager = managerObject.AddComponent<MainGameManager>();
    auto& laugh = managerObject.AddComponent<engine::AudioSource>();
    manager.source = engine::Ref<engine::AudioSource>(&laugh);
    manager.environmentSound = {engine::MakeClip(kLaughClip, kLaughSeconds)};

    engine::GameObject& canvas = OnLayer(engine.CreateObject("Canvas"), layer::kHud);
    engine::Text& message = level::BuildMessage(engine, &canvas);
    // Starts hidden. The levels get it through `links`, the Interacter through a Ref of its own.
    message.gameObject().SetActive(false);
    engine::GameObject& icon = BuildImage(engine, kIconName, kIconLook, kIconPosition, &canvas).gameObject();
    AddTween(icon, Interacter::kColorTweens, platform::TweenAnimation::Kind::Color, {}, kIconPulseSeconds, true,
             kIconFlash);
    AddTween(icon, Interacter::kScaleTweens, platform::TweenAnimation::Kind::Scale,
             {kIconPulseScale, kIconPulseScale, kIconPulseScale}, kIconPulseSeconds, true);
    engine::Image& healthBack = BuildImage(engine, "HealthBarBack", kHealthBackLook, kHealthPosition, &canvas);
    engine::Image& healthBar = BuildImage(engine, kHealthBarName, kHealthBarLook, kHealthPosition, &canvas);
    engine::Button& pauseButton = BuildButton(engine, kPauseButtonName, "", kPauseButtonLook, kPauseButtonPosition,
                                              Bind(manager, &MainGameManager::PauseButtonClicked), &canvas);

    // One panel and one card serve the hints of all the levels, since each level built is given
    // the same card through `links`.
    engine::GameObject& hintPanel =
        OnLayer(Hidden(FullScreen(engine, kHintPanelName, kDimLook, &canvas)), layer::kPanel);
    engine::GameObject& hintCard = level::BuildHintCard(engine, hintPanel);
    manager.hintPanel = hintPanel.ref();

    // This overlay and the death fader are handed to the player's health component further down,
    // so they are made before it.
    engine::GameObject& attackEffect =
        OnLayer(Hidden(FullScreen(engine, "AttackEffect", kAttackEffectLook, &canvas)), layer::kHit);
    engine::GameObject& deathFader =
        OnLayer(Hidden(FullScreen(engine, "DeathFader", kDeathFaderLook, &canvas)), layer::kHit);
    BuildJumpscare(engine, canvas);

    // The six levels, each hidden until the manager shows the chosen one; a level that could not
    // be loaded has an empty root, and no button leads to it without its file being fixed.
    // The chime of the messages the levels' moments write (a group's last death, the final
    // checkpoint), beside the message.
    auto& momentChime = engine.CreateObject(kMessageChimeName, &canvas).AddComponent<engine::AudioSource>();
    momentChime.clip = engine::MakeClip(kChimeClip, kChimeSeconds);
    // What the levels are given of the scene around them: the message, the hint card and the
    // chime. All three have to exist before the loop.
    const level::SceneLinks links{engine::Ref<engine::Text>(&message), hintCard.ref(),
                                  engine::Ref<engine::AudioSource>(&momentChime)};
    engine::GameObject& levelsRoot = engine.CreateObject("Levels");
    engine::GameObject& spawns = engine.CreateObject("SpawnPoints");
    for (int i = 0; i < progress::kLevelCount; ++i) {
        const auto& data = levels.levels[static_cast<std::size_t>(i)];
        engine::GameObject& root =
            data ? level::BuildLevel(engine, *data, i, links, &levelsRoot)
                 : Hidden(engine.CreateObject(level::kLevelRootPrefix + std::to_string(i + 1), &levelsRoot));
        engine::GameObject& spawn = engine.CreateObject(level::kSpawnPrefix + std::to_string(i + 1), &spawns);
        if (data) {
            // Raised by half the body's height, so that a body centred on this point has its feet
            // on the floor.
            spawn.transform.SetPosition(Floor(*data) + Vec3{0, rig::kBodyHeight / 2, 0});
            spawn.transform.SetEulerAngles({0, data->spawnYaw, 0});
        }
        // Both lists get an entry even for a level without data, so that entry i of each belongs
        // to level i. Skipping one would shift the levels after it.
        manager.levels.push_back(root.ref());
        manager.spawnPoints.push_back(spawn.ref());
    }

    // The player, hidden until the level is set up. His controls go and come with him (the
    // cutscene, the fall), and with the hint cards.
    PlayerRig player = BuildPlayerRig(engine, played->spawn);
    engine::GameObject& body = *player.body;
    player.controls->SetParent(&body, false);
    OnLayer(*player.controls, layer::kHud);
    manager.playerControls = player.controls;
    manager.player = body.ref();
    // The body's colliders move as one: the Interacter's volume below reports contacts as the body
    // does.
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<PlayerHealthManager>();
    // Both fall tweens take their ids from DuskmoorPlayerHealth, so they have to keep matching its
    // constants.
    AddTween(body, DuskmoorPlayerHealth::kRotateTweens, platform::TweenAnimation::Kind::LocalRotate, kFallRoll,
             kFallSeconds, false);
    AddTween(body, DuskmoorPlayerHealth::kMoveTweens, platform::TweenAnimation::Kind::LocalMove, kFallDrop,
             kFallSeconds, false);
    auto& health = body.AddComponent<DuskmoorPlayerHealth>();
    // The chosen level sets the starting health here and the gun's magazine below.
    health.CurrentHealth = played->health;
    health.healthBar = engine::Ref<engine::Image>(&healthBar);
    // The source and its clip both come from the rig's hurtAudio, which must therefore carry an
    // AudioSource.
    health.source = engine::Ref<engine::AudioSource>(player.hurtAudio->GetComponent<engine::AudioSource>());
    health.hurt = player.hurtAudio->GetComponent<engine::AudioSource>()->clip;
    health.attackEffect = attackEffect.ref();
    health.fader = deathFader.ref();
    // The rig has to bring the DamageRelay along; here it is only connected to this scene's health
    // component.
    auto* relay = body.GetComponent<platform::DamageRelay>();
    engine::Ref<DuskmoorPlayerHealth> healthRef(&health);
    // Captures a Ref and not a plain pointer: once the component is gone, damage does nothing and
    // the health reads 0.
    relay->damagePlayer = [healthRef](int amount) {
        if (DuskmoorPlayerHealth* h = healthRef.Get()) h->DamagePlayer(amount);
    };
    relay->currentHealth = [healthRef] { return healthRef ? healthRef->CurrentHealth : 0.0f; };
    // The gun is optional here; without one the level's ammo is not used.
    if (FPSGun* gun = player.fpsGun.Get()) gun->magazine = played->ammo;

    // The player's own displays go and come with him.
    icon.SetParent(player.controls.Get(), false);
    healthBack.gameObject().SetParent(player.controls.Get(), false);
    healthBar.gameObject().SetParent(player.controls.Get(), false);

    // The objective flow needs a sound of its own: the body's source is the footsteps'.
    engine::GameObject& sense = engine.CreateObject(kInteracterName, &body);
    sense.layer = rig::kPlayerLayer;
    // It has the body's own radius and height, and is a trigger so that it notices contacts
    // without blocking movement.
    auto& volume = sense.AddComponent<engine::CapsuleCollider>();
    volume.radius = rig::kBodyRadius;
    volume.height = rig::kBodyHeight;
    volume.isTrigger = true;
    sense.AddComponent<engine::AudioSource>();
    auto& interacter = sense.AddComponent<Interacter>();
    interacter.message = engine::Ref<engine::Text>(&message);
    interacter.clips = {engine::MakeClip(kChimeClip, kChimeSeconds)};
    interacter.icon = icon.ref();
    // Comes after the player's wiring. It hides the controls, the icon and the health bar as well,
    // since they now hang under the body.
    body.SetActive(false);

    // The pause menu.
    engine::GameObject& pause = BuildPauseMenu(
        engine, &canvas, kDimLook, kPanelTitleLook, kPanelButtonLook,
        {Bind(manager, &MainGameManager::ResumeButtonClicked), Bind(manager, &MainGameManager::ReplayButtonClicked),
         Bind(manager, &MainGameManager::MainMenuButtonClicked)});
    OnLayer(pause, layer::kPanel);
    manager.PauseContainer = pause.ref();
    BuildBrightnessCalibration(engine);
    BuildSubtitles(engine);
    // A child of the panel and not of the card, so it comes and goes with the panel whichever hint
    // is shown.
    BuildButton(engine, kHintCloseButtonName, "CLOSE", kPanelButtonLook, kHintClosePosition,
                Bind(manager, &MainGameManager::HideHintPanel), &hintPanel);

    // The first level's opening, and its tutorial screen.
    if (const auto& first = levels.levels[0]; first && first->cutscene) {
        // Depends on the first level's data alone: it is built whichever level was chosen. If that
        // level has no data or no cutscene, manager.cutscene is not set here.
        engine::GameObject& cutscene = level::BuildCutscene(engine, *first->cutscene);
        // Placed under the cutscene, so that the button vanishes with it.
        OnLayer(BuildButton(engine, kSkipButtonName, "SKIP", kSkipLook, kSkipPosition,
                            Bind(manager, &MainGameManager::SkipCutscene), &cutscene)
                    .gameObject(),
                layer::kHud);
        manager.cutscene = cutscene.ref();
    }
    // Built whichever level was chosen, and hidden until something shows it.
    engine::GameObject& tutorial =
        OnLayer(Hidden(FullScreen(engine, kTutorialCanvasName, kDimLook, &canvas)), layer::kPanel);
    BuildText(engine, "TutorialTitle", "HOW TO PLAY", kTutorialTitleLook, kTutorialTitlePosition, &tutorial);
    for (std::size_t i = 0; i < std::size(kTutorialLines); ++i)
        BuildText(engine, "TutorialLine" + std::to_string(i + 1), kTutorialLines[i], kTutorialLineLook,
                  {kReferenceWidth / 2, kTutorialFirstLine - kTutorialLineStep * static_cast<float>(i)}, &tutorial);
    // Shares the tutorial screen with the manager; the close button goes through this component
    // and not through the manager.
    auto& tutorialManager = engine.CreateObject("TutorialManager").AddComponent<TutorialManager>();
    tutorialManager.tutorialCanvas = tutorial.ref();
    BuildButton(engine, kTutorialCloseButtonName, "GOT IT", kPanelButtonLook, kTutorialClosePosition,
                Bind(tutorialManager, &TutorialManager::HideTutorial), &tutorial);
    manager.tutorialcanvas = tutorial.ref();

    // Escape pauses and resumes through the same buttons.
    auto& key = managerObject.AddComponent<PauseKey>();
    key.pauseButton = engine::Ref<engine::Button>(&pauseButton);
    // Found by name, so kResumeButtonName has to match the literal that BuildPauseMenu gives the
    // button.
    key.resumeButton = engine::Ref<engine::Button>(pause.FindChild(kResumeButtonName)->GetComponent<engine::Button>());
    key.pausePanel = pause.ref();
    key.panels = {hintPanel.ref(), tutorial.ref()};
}

}  // namespace scenes
