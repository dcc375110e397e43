#include "progression/GlobalGameObject.h"

#include <cstdint>
#include <utility>

#include "engine/Engine.h"
#include "engine/Singleton.h"

engine::Ref<GlobalGameObject> GlobalGameObject::instance;

namespace {
// Its presence is the whole message: the defaults below have been written on this device. The
// number itself is never read; bump the key's suffix to force a new round of defaults.
constexpr const char* kSettingsDoneKey = "settingsDone0005";
constexpr std::int32_t kSettingsDoneValue = 24179;

// Written in this order. Only the first level starts unlocked; "FirstPlay" 0 lets the tutorial
// show on the first level.
constexpr std::pair<const char*, std::int32_t> kFirstRunDefaults[] = {
    {kSettingsDoneKey, kSettingsDoneValue},
    {"Level1Locked", 0},
    {"Level2Locked", 1},
    {"Level3Locked", 1},
    {"Level4Locked", 1},
    {"Level5Locked", 1},
    {"Level6Locked", 1},
    {"FirstPlay", 0},
};
}  // namespace

void GlobalGameObject::Awake() { engine::ClaimSingleton(*this, instance, "GlobalGameObject"); }

void GlobalGameObject::Start() {
    engine::ProgressStore& store = engine().store();
    if (!store.HasKey(kSettingsDoneKey)) {
        for (const auto& [key, value] : kFirstRunDefaults) store.SetInt(key, value);
        store.SaveInBackground();
        engine().log().Info("GlobalGameObject: first-run defaults written");
    }
    engine().DontDestroyOnLoad(&gameObject());
}

void GlobalGameObject::OnDestroy() { engine::ReleaseSingleton(*this, instance); }
