#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "frontend/InputMapper.h"
#include "frontend/SceneView.h"
#include "progression/PopUpManager.h"
#include "progression/Rating1.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelTexts.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "tests/progression/ShellTestKit.h"

// Every button of every panel takes a press anywhere on its face: at its middle and near its left
// and right edges, found through the front end's hit testing (what a mouse or a finger meets there),
// never by its name. Behind a level's panels lie the on-screen controls and the look area, which
// covers the right half of the screen; a panel must lie over all of them.
namespace {

using shelltest::ShellGame;
namespace ml = scenes::mainlevels;
namespace fl = scenes::fixedlevels;

// The window of a desktop player: the reference screen shown at 1280 x 720.
const frontend::Layout kWindow = frontend::Layout::Fit(1280, 720, 1920, 1080);

void Collect(const engine::GameObject& o, std::vector<const engine::GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.GetComponent<engine::Button>() != nullptr) out.push_back(&o);
    for (const engine::GameObject* child : o.children()) Collect(*child, out);
}

// The buttons of `panel` that are on screen, pressed where a player would press them. Returns how
// many buttons it found.
int PressEveryButton(engine::Engine& engine, const engine::GameObject& panel, const std::string& what) {
    frontend::SceneView view;
    view.Build(engine);
    std::vector<const engine::GameObject*> buttons;
    Collect(panel, buttons);
    for (const engine::GameObject* button : buttons) {
        const auto item = std::find_if(view.ui.begin(), view.ui.end(), [button](const frontend::UiItem& i) {
            return i.kind == frontend::UiItem::Kind::Image && i.object.Get() == button;
        });
        if (item == view.ui.end()) {
            ADD_FAILURE() << what << ": " << button->name << " is not drawn";
            continue;
        }
        const float inset = std::max(4.0f, item->size.x * 0.06f);
        const float left = item->centre.x - item->size.x / 2 + inset;
        const float right = item->centre.x + item->size.x / 2 - inset;
        for (const float x : {item->centre.x, left, right}) {
            const engine::Vec2 point{x, item->centre.y};
            const frontend::UiItem* hit = view.HitTest(point);
            EXPECT_TRUE(hit != nullptr && hit->object.Get() == button)
                << what << ": a press at (" << x << ", " << point.y << ") on " << button->name << " reaches "
                << (hit ? hit->name : "nothing");
        }
        // The mouse, down and up near the right edge in the window: the click goes to this button.
        frontend::InputMapper mouse;
        std::vector<frontend::InputEvent> out;
        for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(right * 1280 / 1920);
            e.button.y = static_cast<Sint32>((1080 - item->centre.y) * 720 / 1080);
            mouse.Handle(e, view, kWindow, out);
        }
        const bool clicked = std::any_of(out.begin(), out.end(), [button](const frontend::InputEvent& e) {
            return e.kind == frontend::InputEvent::Kind::Click && e.name == button->name;
        });
        EXPECT_TRUE(clicked) << what << ": the mouse near the right edge of " << button->name << " does not click it";
    }
    return static_cast<int>(buttons.size());
}

const engine::GameObject& Found(ShellGame& game, const std::string& name) {
    const engine::GameObject* o = game.Object(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
}

// Shows `child` of `parent` and hides its other children, as a panel of pages or cards does.
void ShowOnly(engine::GameObject& parent, const engine::GameObject& child) {
    parent.SetActive(true);
    for (engine::GameObject* c : parent.children()) c->SetActive(c == &child);
}

class EveryLevelsPanel : public ::testing::TestWithParam<int> {};

// In each of the six levels, on the play screen: the pause panel, then each of its hint cards.
TEST_P(EveryLevelsPanel, TakesEveryPressOnItsButtons) {
    ShellGame game;
    game.engine.store().SetInt("LevelSelected", GetParam());
    game.engine.store().SetInt("FirstTime", 1);
    game.Reopen(ml::kSceneName);
    game.Step(gametest::kFramesPerSecond);
    const std::string level = "level " + std::to_string(GetParam() + 1);

    game.Click(ml::kPauseButtonName);
    ASSERT_TRUE(game.Shown(ml::kPauseContainerName));
    EXPECT_EQ(PressEveryButton(game.engine, Found(game, ml::kPauseContainerName), level + " pause"), 4);
    // The settings over the pause: six levels with two steps each, four switches and close.
    game.Click("SettingsButton");
    EXPECT_EQ(PressEveryButton(game.engine, Found(game, "SettingsPanel"), level + " settings"), 17);
    game.Click("SettingsCloseButton");
    game.Click(ml::kResumeButtonName);

    engine::GameObject* hints = game.Object(ml::kHintPanelName);
    engine::GameObject* card = game.Object(scenes::level::kHintCardName);
    ASSERT_NE(hints, nullptr);
    ASSERT_NE(card, nullptr);
    const std::vector<engine::GameObject*> notes(card->children().begin(), card->children().end());
    for (const engine::GameObject* note : notes) {
        hints->SetActive(true);
        ShowOnly(*card, *note);
        game.Step();
        EXPECT_EQ(PressEveryButton(game.engine, *hints, level + " " + note->name), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelsPanel, ::testing::Range(0, 6));

TEST(LevelsPanels, TheFirstPlaysTutorialScreenTakesEveryPressOnItsButton) {
    ShellGame game;
    game.engine.store().SetInt("LevelSelected", 0);
    game.Reopen(ml::kSceneName);
    ASSERT_TRUE(game.Shown(ml::kTutorialCanvasName));
    EXPECT_EQ(PressEveryButton(game.engine, Found(game, ml::kTutorialCanvasName), "level 1 tutorial"), 1);
}

class EveryFixedPanel : public ::testing::TestWithParam<int> {};

// In each fixed level, after the hand-over: the pause panel and every page of the tutorial.
TEST_P(EveryFixedPanel, TakesEveryPressOnItsButtons) {
    ShellGame game(shelltest::kMidnight + 12 * shelltest::kHour, GetParam());
    game.engine.store().SetInt("FirstPlay", 1);
    game.Reopen(fl::kSceneName);
    if (GetParam() == 1) {
        game.Step(gametest::kFramesPerSecond);
        game.Click(fl::kSkipButtonName);
    }
    game.Step(4 * gametest::kFramesPerSecond);
    const std::string level = "fixed level " + std::to_string(GetParam());

    game.Click(fl::kPauseButtonName);
    ASSERT_TRUE(game.Shown(fl::kPauseContainerName));
    EXPECT_EQ(PressEveryButton(game.engine, Found(game, fl::kPauseContainerName), level + " pause"), 4);
    // The settings over the pause: six levels with two steps each, four switches and close.
    game.Click("SettingsButton");
    EXPECT_EQ(PressEveryButton(game.engine, Found(game, "SettingsPanel"), level + " settings"), 17);
    game.Click("SettingsCloseButton");
    game.Click(fl::kResumeButtonName);

    engine::GameObject* tutorial = game.Object(fl::kTutorialPanelName);
    ASSERT_NE(tutorial, nullptr);
    const std::vector<engine::GameObject*> pages(tutorial->children().begin(), tutorial->children().end());
    ASSERT_FALSE(pages.empty());
    for (const engine::GameObject* page : pages) {
        ShowOnly(*tutorial, *page);
        game.Step();
        EXPECT_EQ(PressEveryButton(game.engine, *tutorial, level + " " + page->name), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryFixedPanel, ::testing::Range(1, 4));

// The shell's pop-ups in each of their fillings and the star panel, over the main menu; then the
// menu's own panels and both result screens.
TEST(ShellPanels, TakeEveryPressOnTheirButtons) {
    ShellGame game;
    game.Open("MainMenu");
    game.Step(3 * gametest::kFramesPerSecond);
    const engine::GameObject& popup = Found(game, PopUpManager::kObjectName);
    const std::vector<std::pair<const char*, std::function<void(PopUpManager&)>>> fillings = {
        {"the rating question", [](PopUpManager& p) { p.showRatingPopup(); }},
        {"the quit question", [](PopUpManager& p) { p.displayApplicationQuitPopup(); }},
        {"a notice", [](PopUpManager& p) { p.DisplayPopUp(); }},
    };
    const int buttons[] = {3, 2, 1};
    for (std::size_t i = 0; i < fillings.size(); ++i) {
        ASSERT_TRUE(PopUpManager::instance);
        fillings[i].second(*PopUpManager::instance);
        game.Step();
        EXPECT_EQ(PressEveryButton(game.engine, popup, fillings[i].first), buttons[i]);
        PopUpManager::instance->OKPressed();
        game.Step();
    }
    ASSERT_TRUE(Rating1::instance);
    if (engine::GameObject* stars = Rating1::instance->rateUs.Get()) {
        stars->SetActive(true);
        game.Step();
        EXPECT_EQ(PressEveryButton(game.engine, *stars, "the star panel"), 7);
        stars->SetActive(false);
    }

    for (const char* screen : {"MainMenu", "SelectLevel", "LevelComplete", "LevelFailed"}) {
        game.Reopen(screen);
        game.Step(3 * gametest::kFramesPerSecond);
        // The rating question may greet a screen; it was pressed above.
        PopUpManager::instance->OKPressed();
        game.Step();
        int pressed = 0;
        game.engine.ForEachObject([&](const engine::GameObject& o) {
            if (o.parent() == nullptr && !o.survivesSceneChange()) pressed += PressEveryButton(game.engine, o, screen);
        });
        EXPECT_GT(pressed, 0) << screen;
    }
}

}  // namespace
