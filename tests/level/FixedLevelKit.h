/*
 * Builds a small level scene in code, so that level tests can run the real managers frame by frame
 * without scene data. Constructing a FixedScene registers the scenes and loads the first, which
 * calls Build; Build creates the objects from the Layout, links them to the managers and stores
 * the component pointers the tests use. Tests then advance time with Step, bring about contacts
 * with Enter, and read the outcome from object visibility, component fields and the log. Most
 * objects start hidden, because showing them at the right moment is part of what is tested.
 */
#pragma once

#include <string>
#include <vector>

#include "enemies/Enemy2Movement.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "level/Checkpoints.h"
#include "level/CollisionDetection.h"
#include "level/CutSceneManager.h"
#include "level/GameManager.h"
#include "level/MainGameUIManager.h"
#include "platform/FirstPersonController.h"
#include "platform/Minimap.h"
#include "player/FPSController.h"
#include "tests/level/ContactKit.h"
#include "tests/progression/GameTestKit.h"

namespace fixedtest {

// What the hand-built "MainGame" below holds.
struct Layout {
    // The level that is played, from 1 to 3. Build creates all three whatever this says, so a test
    // can also check that the others stay hidden.
    int level = 1;
    int checkpoints = 3;  // per level, the last one final
    int monsters = 2;     // per level, 20 units apart along +x from (0, 1, 40)
    int tutorialPages = 3;
    float driveSeconds = 4;   // "CutSceneAnim"
    float fadeSeconds = 1;    // "CanvasAnim"
    float attackSeconds = 1;  // the monsters' clips
    float hitSeconds = 0.4f;
    float deathSeconds = 1.5f;
};

// A small "MainGame" built by hand, as the scene builder lays it out: the "GameManager" object
// with GameManager, FPSController, CutSceneManager (off until GameManager turns it on) and
// MainGameUIManager; "Levels" with "CutScene" (the drive's Animation, the car with its engine
// sound and "Camera") and "Level1" to "Level3", each with "SpawnPoint", "Checkpoints" (hidden,
// each with Checkpoints and a minimap item) and "Monsters" (Enemy2Movement with its clips and hit
// box); level 1's "LevelObjs"/"Marry"/"lastgirl"; the minimap, the fade overlay, the main canvas,
// the pause screen and the tutorial pages; the player (hidden), with "HurtAudio" and the stock
// controller. The scenes the level leaves for are empty.
struct FixedScene : gametest::Game {
    explicit FixedScene(Layout layout = {}) : layout(layout) {
        // MainGame has to be registered first, since the load below asks for scene 0. The callback
        // keeps this fixture's address, so a FixedScene must stay where it was constructed and not
        // be copied or moved.
        engine.RegisterScene("MainGame", [this](engine::Engine& e) { Build(e); });
        for (const char* name : {"LevelComplete", "LevelFailed", "MainMenu", "Loading"})
            engine.RegisterScene(name, [](engine::Engine&) {});
        // Build runs within this load and reads the layout member, which is already set by the
        // initializer list. The component pointers are therefore valid as soon as the constructor
        // returns.
        engine.LoadSceneNow(0);
    }

    void Build(engine::Engine& e) {
        engine::GameObject& managerObject = e.CreateObject("GameManager");
        record = &managerObject.AddComponent<FPSController>();
        gm = &managerObject.AddComponent<GameManager>();
        cutscene = &managerObject.AddComponent<CutSceneManager>();
        cutscene->SetEnabled(false);
        ui = &managerObject.AddComponent<MainGameUIManager>();
        gm->currentLevel = layout.level;
        gm->accessSounds.manageSounds.playerHurtFX = {engine::MakeClip("hurt1", 0.5f), engine::MakeClip("hurt2", 0.5f)};

        engine::GameObject& map = e.CreateObject("Minimap");
        minimap = &map.AddComponent<platform::Minimap>();
        engine::GameObject& bg = e.CreateObject("MinimapBg", &map);
        // The background is hidden by switching off its Image, the mask by deactivating its
        // object. Tests have to check each in its own way: enabled() for the one, Shown for the
        // other.
        bg.AddComponent<engine::Image>().SetEnabled(false);
        engine::GameObject& mask = e.CreateObject("MinimapMask", &map);
        mask.SetActive(false);
        minimap->markerParent = mask.ref();
        gm->MinimapBg = bg.ref();
        gm->MinimapMask = mask.ref();

        engine::GameObject& levels = e.CreateObject("Levels");
        gm->Levels = levels.ref();
        engine::GameObject& cut = e.CreateObject("CutScene", &levels);
        cut.AddComponent<engine::Animation>().AddClip(CutSceneManager::kDriveClip, layout.driveSeconds);
        engine::GameObject& car = e.CreateObject("Car", &cut);
        auto& engineSound = car.AddComponent<engine::AudioSource>();
        engineSound.clip = engine::MakeClip("car_engine", 4);
        engineSound.loop = true;
        engineSound.playOnAwake = true;
        // With playOnAwake set, switching this source on is what starts the engine sound, so it
        // has to be off until the drive begins.
        engineSound.SetEnabled(false);
        e.CreateObject("Camera", &car);
        cut.SetActive(false);
        cutscene->cutscene = cut.ref();
        cutscene->car = car.ref();

        // Names carry the level and a number counted from 1, such as L2C3 or Monster21, so a
        // lookup by name finds one object. SpawnPoint and Checkpoints exist once in each level and
        // are looked up with FindChild on the level instead.
        for (int n = 1; n <= 3; ++n) {
            engine::GameObject& level = e.CreateObject("Level" + std::to_string(n), &levels);
            engine::GameObject& spawn = e.CreateObject("SpawnPoint", &level);
            // The x of 10, 20 or 30 differs by level, so a player placed at the wrong level's
            // spawn point shows up in a position check.
            spawn.transform.SetPosition({10.0f * static_cast<float>(n), 1, 0});
            engine::GameObject& container = e.CreateObject("Checkpoints", &level);
            for (int i = 0; i < layout.checkpoints; ++i) {
                // With 3 checkpoints, i = 2 is the final one. With a single checkpoint, i = 0 is
                // final at once, which lets a test finish a level with one entry.
                const bool final = i + 1 == layout.checkpoints;
                engine::GameObject& cp =
                    e.CreateObject("L" + std::to_string(n) + "C" + std::to_string(i + 1), &container);
                cp.tag = final ? Checkpoints::kFinalTag : "Checkpoint";
                cp.transform.SetPosition({0, 1, 10.0f * static_cast<float>(i + 1)});
                cp.AddComponent<engine::BoxCollider>().isTrigger = true;
                cp.AddComponent<Checkpoints>();
                cp.AddComponent<platform::MinimapItem>();
                cp.SetActive(false);
            }
            engine::GameObject& monsters = e.CreateObject("Monsters" + std::to_string(n), &level);
            for (int i = 0; i < layout.monsters; ++i) {
                engine::GameObject& m =
                    e.CreateObject("Monster" + std::to_string(n) + std::to_string(i + 1), &monsters);
                m.tag = "ghost";
                m.transform.SetPosition({20.0f * static_cast<float>(i), 1, 40});
                auto& clips = m.AddComponent<engine::Animation>();
                clips.AddClip(Enemy2Movement::kRunClip, 0.8f, true);
                clips.AddClip(Enemy2Movement::kAttackClip, layout.attackSeconds);
                clips.AddClip(Enemy2Movement::kHitClip, layout.hitSeconds);
                clips.AddClip(Enemy2Movement::kDeathClip, layout.deathSeconds);
                m.AddComponent<engine::BoxCollider>();
                m.AddComponent<Enemy2Movement>();
            }
            // Enemies and lvlobjs are filled in level order, so entry n - 1 belongs to level n;
            // changing the order of this loop would mix the levels up.
            gm->Enemies.push_back(monsters.ref());
            engine::GameObject& ending = e.CreateObject("Ending" + std::to_string(n), &level);
            gm->lvlobjs.push_back(ending.ref());
            if (n == 1) {
                engine::GameObject& objs = e.CreateObject("LevelObjs", &level);
                engine::GameObject& marry = e.CreateObject("Marry", &objs);
                e.CreateObject("lastgirl", &marry);
            }
            level.SetActive(false);
        }

        engine::GameObject& fading = e.CreateObject("FadeOverlay");
        e.CreateObject("FadeImage", &fading)
            .AddComponent<engine::Animation>()
            .AddClip(CutSceneManager::kFadeClip, layout.fadeSeconds);
        fading.SetActive(false);
        cutscene->forFading = fading.ref();
        engine::GameObject& canvas = e.CreateObject("MainCanvas");
        canvas.SetActive(false);
        cutscene->mainCanvas = canvas.ref();

        engine::GameObject& pause = e.CreateObject("PauseContainer");
        pause.SetActive(false);
        ui->PauseContainer = pause.ref();
        engine::GameObject& tutorial = e.CreateObject("TutorialPanel");
        // Only the first page starts active. It still cannot be seen until the panel around it is
        // shown.
        for (int i = 0; i < layout.tutorialPages; ++i)
            e.CreateObject("Page" + std::to_string(i + 1), &tutorial).SetActive(i == 0);
        tutorial.SetActive(false);
        ui->TutorialPanel = tutorial.ref();

        engine::GameObject& body = e.CreateObject("Player");
        body.tag = "Player";
        // A turn other than zero lets a test tell that spawning moves the player but keeps his
        // facing.
        body.transform.SetEulerAngles({0, 30, 0});
        e.CreateObject("HurtAudio", &body).AddComponent<engine::AudioSource>();
        e.CreateObject("Sense", &body).AddComponent<CollisionDetection>();
        auto& controller = body.AddComponent<platform::FirstPersonController>();
        fpc = &controller;
        body.SetActive(false);
        record->fpsPlayer = body.ref();
        minimap->target = body.ref();
    }

    // Finds hidden objects too, and gives null for one that does not exist or has been destroyed,
    // which tests use to check that a passed checkpoint is gone.
    engine::GameObject* Object(const std::string& name) { return engine.FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        engine::GameObject* o = Object(name);
        // Needs every parent to be active as well: the car is active itself but not shown while
        // CutScene is hidden. A name that does not exist also gives false, so a misspelled one
        // would pass an EXPECT_FALSE.
        return o != nullptr && o->activeInHierarchy();
    }
    engine::GameObject& Player() { return *Object("Player"); }
    // Both numbers count from 1: Monster(2, 1) looks up Monster21. The result is not checked for
    // null, so i must not exceed layout.monsters.
    Enemy2Movement& Monster(int level, int i) {
        return *Object("Monster" + std::to_string(level) + std::to_string(i))->GetComponent<Enemy2Movement>();
    }
    // Delivers a trigger contact from `other` to `receiver` at the next frame's contact step, as
    // the physics would when `other` walks in.
    void Enter(engine::GameObject& receiver, engine::GameObject& other, bool trigger = true) {
        leveltest::QueueEntry(engine, receiver, other, trigger);
        // The contact has been delivered when Enter returns, at the cost of one frame that tests
        // counting frames have to include.
        Step();
    }
    // The checkpoints of the level that are shown.
    std::vector<std::string> ShownCheckpoints() const {
        std::vector<std::string> shown;
        // The list stays empty while GameManager has no container yet or when it is gone. Only the
        // checkpoint's own flag is looked at, so one in a hidden level would be listed too.
        if (engine::GameObject* container = gm->checkpoints.Get())
            for (engine::GameObject* c : container->children())
                if (c->activeSelf()) shown.push_back(c->name);
        return shown;
    }
    // Counts over the log so far and not since the last call, so a count of 1 late in a test means
    // the event happened once in the whole run.
    std::size_t Lines(const std::string& part) { return engine.log().Count(part); }

    Layout layout;
    // Set by Build and not owned here: the components belong to the scene's objects, so use these
    // pointers only while that scene is loaded.
    GameManager* gm = nullptr;
    FPSController* record = nullptr;
    CutSceneManager* cutscene = nullptr;
    MainGameUIManager* ui = nullptr;
    platform::Minimap* minimap = nullptr;
    platform::FirstPersonController* fpc = nullptr;
};

}  // namespace fixedtest
