/*
 * Opens the unlocked levels when the scene starts and turns button presses into scene changes.
 * Start reads the stored progress and calls OpenLevel for each playable index. The level and back
 * handlers share leave_, which must let a departure begin before either plays a sound or starts a
 * fade.
 */
#include "progression/SelectLevelManager.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "progression/Initiate.h"
#include "progression/ProgressKeys.h"
#include "progression/ScreenServices.h"

namespace {
constexpr const char* kScreen = "SelectLevelManager";
constexpr const char* kLevelScene = "MainGame 1";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kFadeDamp = 1;
}  // namespace

void SelectLevelManager::Start() {
    engine::ProgressStore& store = engine().store();
    if (store.GetInt(progress::kLevelLocked) < 0)
        engine().log().Warning("SelectLevelManager: \"LevelLocked\" is " +
                               std::to_string(store.GetInt(progress::kLevelLocked)) + "; only the first level opens");
    // The shorter array sets the limit, because OpenLevel indexes both with the same number.
    const std::size_t count = std::min(levelLocks.size(), levelText.size());
    // Re-read at every step. A value below 0 still opens the first level: a player must always have
    // something to play.
    for (std::size_t i = 0; i < count; ++i) {
        // The highest index is inclusive: a stored 2 opens indices 0, 1 and 2, and a stored -3
        // becomes 0 and opens index 0 alone.
        const long long highest = std::max(store.GetInt(progress::kLevelLocked), 0);
        if (static_cast<long long>(i) > highest) break;
        OpenLevel(i);
    }
}

void SelectLevelManager::OpenLevel(std::size_t index) {
    if (engine::GameObject* lock = levelLocks[index].Get()) lock->SetActive(false);
    engine::GameObject* label = levelText[index].Get();
    if (label == nullptr) return;
    label->SetActive(true);
    // The label sits under its button, so the button to enable is found on the label's parent.
    // Without a label the method has already returned, with only the lock hidden.
    engine::GameObject* holder = label->parent();
    engine::Button* button = holder ? holder->GetComponent<engine::Button>() : nullptr;
    if (button != nullptr)
        button->interactable = true;
    else
        engine().log().Warning("SelectLevelManager: the label of level " + std::to_string(index + 1) +
                               " has no button on its parent");
}

void SelectLevelManager::SelectLevelClicked(int levelNum) {
    // Only a scene binding can get this wrong; a stray index must not reach the level's arrays.
    if (levelNum < 0 || levelNum >= progress::kLevelCount) {
        engine().log().Warning("SelectLevelManager: there is no level index " + std::to_string(levelNum) +
                               "; button ignored");
        return;
    }
    // Begin comes after the range check, so a stray index never takes up the departure.
    if (!leave_.Begin(engine(), "level button")) return;
    ScreenServices::LevelSound(engine(), kScreen);
    // The choice is stored before the fade starts, so it is in place by the time the level scene
    // loads.
    engine().store().SetInt(progress::kLevelSelected, levelNum);
    Initiate::Fade(kLevelScene, engine::Color::Black(), kFadeDamp);
}

void SelectLevelManager::BackButtonPressed() {
    if (!leave_.Begin(engine(), "back button")) return;
    ScreenServices::ClickSound(engine(), kScreen);
    Initiate::Fade(kMenuScene, engine::Color::Black(), kFadeDamp);
}
