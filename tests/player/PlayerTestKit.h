/*
 * Gives the player tests one engine running the sandbox scene, advanced by hand in frames of a
 * sixtieth of a second. Lookups resolve an object by name, then a component on it, and record a
 * test failure when either is absent. Input helpers queue events that a stepped frame then
 * handles, so a test queues, steps and only then checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "player/FPSGun.h"
#include "player/FixedTouchField.h"
#include "player/ItemChange.h"
#include "player/PlayerController.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"

namespace playertest {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kFps = 60;

// The sandbox scene with the real player in it, stepped at 60 frames per second.
struct Sandbox {
    // The scene has to be registered before its index can be looked up. It is loaded at once, so
    // the rig's objects can be found without a step.
    explicit Sandbox(std::uint64_t seed = 1) : engine(engine::EngineSettings{seed}) {
        scenes::RegisterPlayerSandbox(engine);
        engine.LoadSceneNow(engine.SceneIndex(scenes::sandbox::kSceneName));
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    // Rounds to the nearest whole frame: 0.1 s gives 6 frames, while 0.008 s, 0.48 of a frame,
    // steps nothing.
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * kFps))); }

    engine::GameObject& Object(const std::string& name) const {
        engine::GameObject* o = engine.FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T>
    T& On(const std::string& name) {
        T* c = Object(name).GetComponent<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    engine::GameObject& Body() const { return Object(scenes::rig::kBodyName); }
    Quillbrook::PlayerController& Player() { return On<Quillbrook::PlayerController>(scenes::rig::kBodyName); }
    engine::CharacterController& Controller() { return On<engine::CharacterController>(scenes::rig::kBodyName); }
    FPSGun& Gun() { return On<FPSGun>(scenes::rig::kGunName); }
    Quillbrook::ItemChange& Items() { return On<Quillbrook::ItemChange>(scenes::rig::kHandsName); }
    engine::Animator& GunAnimator() { return On<engine::Animator>(scenes::rig::kGunName); }
    std::string AmmoLabel() { return On<engine::Text>(scenes::rig::kAmmoLabelName).text; }

    void Axes(float vertical, float horizontal) {
        engine.input().SetAxis("Vertical", vertical);
        engine.input().SetAxis("Horizontal", horizontal);
    }
    // Only the press is stepped. The release is still queued on return and needs a later Step to
    // arrive.
    void Key(engine::KeyCode key) {
        engine.input().QueueKeyDown(key);
        Step();
        engine.input().QueueKeyUp(key);
    }
    void Press(const std::string& name, engine::Vec2 at = {}, int finger = 0) {
        engine.input().QueuePointer(name, true, {finger, at});
    }
    void Release(const std::string& name, engine::Vec2 at = {}, int finger = 0) {
        engine.input().QueuePointer(name, false, {finger, at});
    }

    engine::Engine engine;
};

}  // namespace playertest
