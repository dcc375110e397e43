#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/UI.h"
#include "progression/Fader.h"
#include "progression/SoundManager.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelData.h"
#include "services/AdsInappManager.h"
#include "services/CrossPromo.h"
#include "tests/progression/GameTestKit.h"

namespace shelltest {

// 2023-11-14 00:00:00 UTC: a whole day, so that hours of the day read plainly in the tests.
inline constexpr double kMidnight = 1699920000;
inline constexpr double kHour = 3600;
inline constexpr double kDay = 24 * kHour;

// The game's real scenes on an engine whose calendar clock the test sets.
struct ShellGame : gametest::Game {
    // `fixedLevel`: the level "MainGame" is set to.
    explicit ShellGame(double calendar = kMidnight + 12 * kHour, int fixedLevel = 1) {
        if (fixedLevel == 1)
            scenes::RegisterGameScenes(engine);
        else
            scenes::RegisterGameScenes(engine,
                                       std::make_shared<const scenes::level::LevelSet>(
                                           scenes::level::LoadLevelSet(scenes::level::DefaultContentDir())),
                                       {std::make_shared<const scenes::level::FixedLevelSet>(
                                            scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir())),
                                        fixedLevel});
        engine.time().calendarAtStart = calendar;
    }

    // Builds `scene` and runs its first frame (its Start). With `persistent`, the pre-loading
    // screen comes first and leaves its run-long objects behind: the sounds, the pop-up, the star
    // panel.
    void Open(const std::string& scene, bool persistent = true) {
        if (persistent) engine.LoadSceneNow(engine.SceneIndex("PreLoading"));
        Reopen(scene);
    }
    // The same scene again later in the run (the persistent objects stay as they are).
    void Reopen(const std::string& scene) {
        engine.LoadSceneNow(engine.SceneIndex(scene));
        Step();
    }
    void Click(const std::string& name) {
        engine.input().QueueClick(name);
        Step();
    }

    // Nothing places the ad manager and the cross promotion yet: a test does, for the run.
    AdsInappManager& PlaceAds() {
        engine::GameObject& object = engine.CreateObject("AdsInappManager");
        engine.DontDestroyOnLoad(&object);
        auto& ads = object.AddComponent<AdsInappManager>();
        AdsInappManager::instance = engine::Ref<AdsInappManager>(&ads);
        return ads;
    }
    CrossPromo& PlacePromo() {
        engine::GameObject& object = engine.CreateObject("CrossPromo");
        engine.DontDestroyOnLoad(&object);
        auto& promo = object.AddComponent<CrossPromo>();
        CrossPromo::i = engine::Ref<CrossPromo>(&promo);
        return promo;
    }

    engine::GameObject* Object(const std::string& name) { return engine.FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // The screens' calls into the ad manager and the cross promotion, and their skip lines, in
    // order, since `from` (an index into the log).
    std::vector<std::string> ServiceCalls(std::size_t from = 0) {
        std::vector<std::string> calls;
        const auto entries = engine.log().Entries();
        for (std::size_t i = from; i < entries.size(); ++i) {
            const std::string& t = entries[i].text;
            const bool skipped = t.find("; ") != std::string::npos && t.find(" skipped") != std::string::npos;
            // The promotion's own refresh at its start is not a call of the screens.
            const bool promoCall =
                t == "CrossPromo: ShowCrossPromotionIcon" || t == "CrossPromo: HideCrossPromotionIcon";
            if (t.rfind("AdsInappManager: ", 0) == 0 || promoCall || skipped) calls.push_back(t);
        }
        return calls;
    }
    std::size_t LogSize() { return engine.log().Entries().size(); }
    // The running fade, or null.
    Fader* Fade() {
        engine::GameObject* o = engine.Find("Fader");
        return o ? o->GetComponent<Fader>() : nullptr;
    }
    // How often the interface sounds' one source has started a sound.
    int SoundPlays() {
        SoundManager* sounds = SoundManager::Find(engine);
        auto* source = sounds ? sounds->GetComponent<engine::AudioSource>() : nullptr;
        return source ? source->playCount() : -1;
    }
    std::size_t Warnings() {
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries())
            if (e.level == engine::LogLevel::Warning) ++n;
        return n;
    }
};

}  // namespace shelltest
