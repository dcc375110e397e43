#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "level/MainGameManager.h"
#include "tests/level/ContactKit.h"
#include "tests/progression/GameTestKit.h"

namespace leveltest {

// A small "MainGame 1" of two levels, built by hand: the manager, the levels and their spawn
// points, the player (hidden), its controls, the cutscene, the tutorial screen, the pause menu and
// the hint panel, with the laugh on the manager's source. The result scenes and the menu are
// empty scenes, so fades have somewhere to go.
struct LevelScene : gametest::Game {
    static constexpr int kLevels = 2;
    static constexpr int kAbsent = -1;  // the store key is not written

    explicit LevelScene(int selected = 0, int firstTime = -1) {
        if (selected != kAbsent) engine.store().SetInt("LevelSelected", selected);
        if (firstTime != kAbsent) engine.store().SetInt("FirstTime", firstTime);
        engine.RegisterScene("MainGame 1", [this](engine::Engine& e) { Build(e); });
        for (const char* name : {"LevelComplete", "LevelFailed", "MainMenu"})
            engine.RegisterScene(name, [](engine::Engine&) {});
        engine.LoadSceneNow(0);
    }

    void Build(engine::Engine& e) {
        engine::GameObject& managerObject = e.CreateObject("MainGameManager");
        manager = &managerObject.AddComponent<MainGameManager>();
        laugh = &managerObject.AddComponent<engine::AudioSource>();
        manager->source = engine::Ref<engine::AudioSource>(laugh);
        manager->environmentSound = {engine::MakeClip("laugh", 1.5f)};
        for (int i = 0; i < kLevels; ++i) {
            engine::GameObject& level = e.CreateObject("Level" + std::to_string(i + 1));
            level.SetActive(false);
            engine::GameObject& spawn = e.CreateObject("Spawn" + std::to_string(i + 1));
            spawn.transform.SetPosition({10.0f * static_cast<float>(i + 1), 1, 5});
            spawn.transform.SetEulerAngles({0, 90.0f * static_cast<float>(i + 1), 0});
            manager->levels.push_back(level.ref());
            manager->spawnPoints.push_back(spawn.ref());
        }
        engine::GameObject& body = e.CreateObject("Player");
        body.tag = "Player";
        body.transform.SetEulerAngles({0, 45, 0});
        body.SetActive(false);
        manager->player = body.ref();
        manager->playerControls = e.CreateObject("PlayerControls").ref();
        manager->cutscene = Hidden(e, "Cutscene");
        manager->tutorialcanvas = Hidden(e, "TutorialCanvas");
        manager->PauseContainer = Hidden(e, "PauseContainer");
        manager->hintPanel = Hidden(e, "HintPanel");
    }
    static engine::ObjectRef Hidden(engine::Engine& e, const std::string& name) {
        engine::GameObject& o = e.CreateObject(name);
        o.SetActive(false);
        return o.ref();
    }

    engine::GameObject* Object(const std::string& name) { return engine.FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // How many active objects have this name.
    std::size_t CountShown(const std::string& name) {
        std::vector<engine::GameObject*> found;
        while (engine::GameObject* o = engine.Find(name)) {
            found.push_back(o);
            o->name += "#counted";
        }
        for (engine::GameObject* o : found) o->name = name;
        return found.size();
    }
    // Delivers a trigger contact from `other` to `receiver` at the contact step of the next frame,
    // as the physics would when `other` walks in.
    void Enter(engine::GameObject& receiver, engine::GameObject& other) {
        QueueEntry(engine, receiver, other);
        Step();
    }
    std::size_t Lines(const std::string& part) { return engine.log().Count(part); }

    MainGameManager* manager = nullptr;
    engine::AudioSource* laugh = nullptr;
};

}  // namespace leveltest
