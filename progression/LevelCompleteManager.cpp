#include "progression/LevelCompleteManager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

namespace {
constexpr const char* kScreen = "LevelCompleteManager";
constexpr const char* kLevelScene = "MainGame 1";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kFadeDamp = 1;
constexpr int kLastLevel = progress::kLevelCount - 1;
}  // namespace

void LevelCompleteManager::Start() {
    engine::ProgressStore& store = engine().store();
    const std::int32_t locked = store.GetInt(progress::kLevelLocked);
    // Replaying an older level unlocks nothing. There is no cap at the sixth level (it becomes 6),
    // only at the top of the int, which a damaged store could hold.
    if (store.GetInt(progress::kLevelSelected) == locked) {
        if (locked < std::numeric_limits<std::int32_t>::max())
            store.SetInt(progress::kLevelLocked, locked + 1);
        else
            engine().log().Warning("LevelCompleteManager: \"LevelLocked\" cannot grow past " + std::to_string(locked));
    }
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowInterstitial, "ShowInterstitial");
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::ShowBanner, "ShowBanner");
}

void LevelCompleteManager::NextButtonClicked() {
    if (!leave_.Begin(engine(), "next button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    engine::ProgressStore& store = engine().store();
    // Before the new selection: what becomes durable here is the unlock of Start.
    store.SaveInBackground();
    const std::int32_t selected = store.GetInt(progress::kLevelSelected);
    // The sixth level is followed by the first; so is an index no level has (from an older build).
    const std::int32_t next = (selected >= 0 && selected < kLastLevel) ? selected + 1 : 0;
    store.SetInt(progress::kLevelSelected, next);
    engine().LoadScene(kLevelScene);
}

void LevelCompleteManager::ReplayButtonClicked() {
    if (!leave_.Begin(engine(), "replay button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    int index = 0;
    if (currentLevel >= 1 && currentLevel <= progress::kLevelCount)
        index = currentLevel - 1;
    else
        engine().log().Warning("LevelCompleteManager: currentLevel " + std::to_string(currentLevel) +
                               " is no level; replaying the first");
    engine::ProgressStore& store = engine().store();
    store.SetInt(progress::kLevelSelected, index);
    store.SaveInBackground();
    engine().LoadScene(kLevelScene);
}

void LevelCompleteManager::MenuButtonClicked() {
    if (!leave_.Begin(engine(), "menu button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    Initiate::Fade(kMenuScene, engine::Color::Black(), kFadeDamp);
}
