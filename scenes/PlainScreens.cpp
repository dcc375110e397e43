/*
 * Builds three menu screens in one pattern: a frame with the screen's look, an object carrying
 * that screen's manager, then texts and buttons whose clicks call methods of the manager. The
 * manager comes before the buttons because their handlers are tied to it. Level select also hands
 * its labels and locks to the manager, which opens levels through them. The two result screens
 * share one message position and one row of three button places, and both end by adding the rating
 * manager.
 */
#include <string>

#include "engine/UI.h"
#include "progression/LevelCompleteManager.h"
#include "progression/LevelFailedManager.h"
#include "progression/ProgressKeys.h"
#include "progression/SelectLevelManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

// The shell's screens around the levels: level select and the two result screens.
namespace scenes {

namespace {
// In each look the text comes first, then a bright colour and a nearly black one; green marks a
// finished level and red a lost one.
const ScreenLook kSelectLevelLook{"SELECT LEVEL", {0.9f, 0.85f, 0.8f, 1}, {0.05f, 0.04f, 0.06f, 1}};
const ScreenLook kLevelCompleteLook{"LEVEL COMPLETE", {0.2f, 0.85f, 0.3f, 1}, {0.02f, 0.06f, 0.03f, 1}};
const ScreenLook kLevelFailedLook{"LEVEL FAILED", {0.9f, 0.1f, 0.1f, 1}, {0.08f, 0.01f, 0.01f, 1}};

constexpr TextLook kBodyTextLook{{0.92f, 0.9f, 0.86f, 1}, 44, {1400, 160}, kReadableFontSize};
constexpr engine::Vec2 kBodyTextPosition{kReferenceWidth / 2, FromTop(420)};
constexpr ButtonLook kScreenButtonLook{{"button_screen", {0.45f, 0.04f, 0.04f, 1}, {380, 120}},
                                       {{0.95f, 0.92f, 0.88f, 1}, 44}};
constexpr float kButtonRow = FromTop(760);
// The places are 460 apart and a screen button is 380 wide, which leaves 80 between neighbours. A
// wider button needs a wider spacing here.
constexpr engine::Vec2 kRowLeft{kReferenceWidth / 2 - 460, kButtonRow};
constexpr engine::Vec2 kRowMiddle{kReferenceWidth / 2, kButtonRow};
constexpr engine::Vec2 kRowRight{kReferenceWidth / 2 + 460, kButtonRow};

// ---- Level select: two rows of three ----
constexpr int kLevelColumns = 3;
// One column step left of the middle, so the three columns sit at -420, 0 and +420 from the
// screen's centre. Change it together with the step, or the grid drifts sideways.
constexpr float kLevelFirstColumn = kReferenceWidth / 2 - 420;
constexpr float kLevelColumnStep = 420;
constexpr float kLevelFirstRow = 400;
// Rows are counted downwards from the top. With buttons 220 high, a step of 300 leaves 80 free,
// the same gap as between columns (420 - 340).
constexpr float kLevelRowStep = 300;
constexpr ImageLook kLevelButtonLook{"level_button", {0.3f, 0.05f, 0.06f, 1}, {340, 220}};
// The text box is 20 smaller than the button's face on every side, 300 x 180 inside 340 x 220.
constexpr TextLook kLevelLabelLook{{0.95f, 0.92f, 0.88f, 1}, 48, {300, 180}, 32};
constexpr ImageLook kLevelLockLook{"lock_icon", {0.75f, 0.72f, 0.7f, 1}, {110, 110}};
constexpr ButtonLook kBackButtonLook{{"button_back", {0.3f, 0.3f, 0.32f, 1}, {240, 100}},
                                     {{0.95f, 0.92f, 0.88f, 1}, 40}};
constexpr engine::Vec2 kBackButtonPosition{180, FromTop(980)};

// The replay button of the complete screen starts the first level: the one level every player has
// unlocked, so replay never opens a level the player has not earned (see README, "Scene settings").
constexpr int kCompleteScreenLevel = 1;

// Centre of a button in the grid, filled row by row from a zero-based level. Level 4 gives row 4 /
// 3 = 1 and column 4 % 3 = 1: the middle column, 700 below the top. A level of 6 or more would
// land in a third row, 1000 below the top.
engine::Vec2 LevelCell(int level) {
    const int row = level / kLevelColumns, column = level % kLevelColumns;
    return {kLevelFirstColumn + kLevelColumnStep * static_cast<float>(column),
            FromTop(kLevelFirstRow + kLevelRowStep * static_cast<float>(row))};
}
}  // namespace

// Six level buttons, each locked as the scene starts (lock shown, label hidden, not interactable);
// the manager opens the unlocked ones.
void BuildSelectLevel(engine::Engine& engine) {
    BuildScreenFrame(engine, kSelectLevelLook);
    auto& manager = engine.CreateObject("SelectLevelManager").AddComponent<SelectLevelManager>();

    for (int level = 0; level < progress::kLevelCount; ++level) {
        // Object names and labels count from 1, while the index given to the manager counts from
        // 0: "LevelButton1" reports level 0.
        const std::string number = std::to_string(level + 1);
        const engine::Vec2 cell = LevelCell(level);
        engine::GameObject& button = BuildImage(engine, "LevelButton" + number, kLevelButtonLook, cell).gameObject();
        // The handler outlives this function, so it holds a Ref and looks the manager up at each
        // click; once the manager is gone, the click does nothing.
        engine::Ref<SelectLevelManager> target(&manager);
        auto& press = button.AddComponent<engine::Button>();
        press.interactable = false;
        press.AddListener([target, level] {
            if (SelectLevelManager* m = target.Get()) m->SelectLevelClicked(level);
        });
        engine::Text& label =
            BuildText(engine, "LevelLabel" + number, "LEVEL " + number, kLevelLabelLook, cell, &button);
        label.gameObject().SetActive(false);
        engine::Image& lock = BuildImage(engine, "LevelLock" + number, kLevelLockLook, cell, &button);

        // Both lists grow once per pass, so entry i of each belongs to level i. Skipping a push
        // for one level would shift all later ones.
        manager.levelText.push_back(label.gameObject().ref());
        manager.levelLocks.push_back(lock.gameObject().ref());
    }
    BuildButton(engine, "BackButton", "BACK", kBackButtonLook, kBackButtonPosition,
                Bind(manager, &SelectLevelManager::BackButtonPressed));
}

void BuildLevelComplete(engine::Engine& engine) {
    BuildScreenFrame(engine, kLevelCompleteLook);
    auto& manager = engine.CreateObject("LevelCompleteManager").AddComponent<LevelCompleteManager>();
    manager.currentLevel = kCompleteScreenLevel;
    BuildText(engine, "CompleteMessage", "You made it through the night. For now.", kBodyTextLook, kBodyTextPosition);
    BuildButton(engine, "ReplayButton", "REPLAY", kScreenButtonLook, kRowLeft,
                Bind(manager, &LevelCompleteManager::ReplayButtonClicked));
    BuildButton(engine, "MenuButton", "MENU", kScreenButtonLook, kRowMiddle,
                Bind(manager, &LevelCompleteManager::MenuButtonClicked));
    BuildButton(engine, "NextButton", "NEXT", kScreenButtonLook, kRowRight,
                Bind(manager, &LevelCompleteManager::NextButtonClicked));
    BuildRatingManager(engine);
}

// Unlike the complete screen, this one sets no level on its manager before binding the buttons.
void BuildLevelFailed(engine::Engine& engine) {
    BuildScreenFrame(engine, kLevelFailedLook);
    auto& manager = engine.CreateObject("LevelFailedManager").AddComponent<LevelFailedManager>();
    BuildText(engine, "FailedMessage", "The dark got you.", kBodyTextLook, kBodyTextPosition);
    BuildButton(engine, "ReplayButton", "REPLAY", kScreenButtonLook, kRowLeft,
                Bind(manager, &LevelFailedManager::ReplayClicked));
    BuildButton(engine, "MenuButton", "MENU", kScreenButtonLook, kRowMiddle,
                Bind(manager, &LevelFailedManager::MenuClicked));
    BuildButton(engine, "MoreGamesButton", "MORE GAMES", kScreenButtonLook, kRowRight,
                Bind(manager, &LevelFailedManager::MoreGamesClicked));
    BuildRatingManager(engine);
}

}  // namespace scenes
