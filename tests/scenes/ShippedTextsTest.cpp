// Every text the game ships, set as the renderer sets it on the 1920 x 1080 reference screen:
// each screen of the shell with its pop-ups, every level of "MainGame 1" with its hint cards,
// tutorial and every message of its file, the fixed levels with their tutorial pages, the
// sandbox. A text must fit its box (at a size no smaller than its readable limit), its box must
// lie inside its panel (the nearest picture it hangs under) and on the screen, and a text on
// show must not lie under a control of the screen that it does not belong to.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "frontend/SceneView.h"
#include "frontend/TextLayout.h"
#include "level/AdditionalFunctionality.h"
#include "progression/PopUpManager.h"
#include "progression/ProgressKeys.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelTexts.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "scenes/PlayerSandbox.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using engine::Vec2;
namespace level = scenes::level;
constexpr int kSecond = gametest::kFramesPerSecond;
// Rounding of the layout's sums.
constexpr float kSlack = 0.5f;

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Rect Around(Vec2 centre, Vec2 size) {
        return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
    }
    bool Within(const Rect& o) const {
        return x0 >= o.x0 - kSlack && y0 >= o.y0 - kSlack && x1 <= o.x1 + kSlack && y1 <= o.y1 + kSlack;
    }
    bool Overlaps(const Rect& o) const {
        return x0 < o.x1 - kSlack && o.x0 < x1 - kSlack && y0 < o.y1 - kSlack && o.y0 < y1 - kSlack;
    }
};
const Rect kScreen{0, 0, 1920, 1080};

std::string PathOf(const engine::GameObject& o) {
    const std::string name = o.name;
    return o.parent() ? PathOf(*o.parent()) + "/" + name : name;
}

// The picture a text is set on: the nearest image above it.
const engine::Image* PanelOf(const engine::GameObject& o) {
    for (const engine::GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (const auto* image = p->GetComponent<engine::Image>()) return image;
    return nullptr;
}

// What is wrong with one text as the game sets it, if anything.
std::string Misfit(const engine::Text& text) {
    const frontend::TextBlock block = frontend::TextLayout::Shared().Set(text.text, frontend::TextStyle::Of(text));
    const std::string named = PathOf(text.gameObject()) + " \"" + text.text + "\"";
    if (!block.fits)
        return named + ": does not fit its box " + std::to_string(static_cast<int>(text.boxSize.x)) + " x " +
               std::to_string(static_cast<int>(text.boxSize.y)) + " (at " + std::to_string(block.fontSize) + " only " +
               std::to_string(block.shown) + " of " + std::to_string(block.characters) + " characters show)";
    const Rect lines = Rect::Around(text.screenPosition + block.offset, block.size);
    if (!lines.Within(kScreen)) return named + ": leaves the screen";
    // A text without a box must keep within its panel itself; one beside its picture, not on it,
    // is a caption (the prompt's "Press E").
    const Rect box = text.boxSize.x > 0 ? Rect::Around(text.screenPosition, text.boxSize) : lines;
    if (!box.Within(kScreen)) return named + ": its box leaves the screen";
    if (const engine::Image* panel = PanelOf(text.gameObject())) {
        const Rect on = Rect::Around(panel->screenPosition, panel->size);
        if (box.Overlaps(on) && !box.Within(on))
            return named + (text.boxSize.x > 0 ? ": its box" : "") + " leaves its panel " + panel->gameObject().name;
    }
    return {};
}

// Every text of the engine, shown or hidden, that is not right: `when` says in which state.
std::vector<std::string> Misfits(const engine::Engine& engine, const std::string& when) {
    std::vector<std::string> out;
    engine.ForEachObject([&](const engine::GameObject& o) {
        for (const auto& c : o.components())
            if (const auto* text = dynamic_cast<const engine::Text*>(c.get()); text && !text->text.empty())
                if (std::string m = Misfit(*text); !m.empty()) out.push_back(when + ": " + m);
    });
    return out;
}

bool Covers(const frontend::UiItem& item) {
    return item.kind != frontend::UiItem::Kind::Text && item.size.x >= 1920 && item.size.y >= 1080 &&
           item.color.a >= 0.5f;
}

bool Below(const engine::GameObject* text, const engine::GameObject* control) {
    for (const engine::GameObject* p = text; p != nullptr; p = p->parent())
        if (p == control) return true;
    return false;
}

// The texts on show that lie over a picture on show that they do not belong to: one drawn
// before them that their own panel does not cover (a control, an icon, another panel), or a
// control drawn over them; unless a panel over the whole screen lies between the two. A label
// belongs to its button, and so to whatever its button lies on. Pictures drawn over a text that
// are not controls are a matter of draw order, not of where the text is set.
std::vector<std::string> Overlapping(const engine::Engine& engine, const std::string& when) {
    frontend::SceneView view;
    view.Build(engine);
    std::vector<std::string> out;
    const auto& ui = view.ui;
    std::map<const engine::GameObject*, std::size_t> drawnAt;
    for (std::size_t i = 0; i < ui.size(); ++i)
        if (ui[i].kind == frontend::UiItem::Kind::Image && ui[i].object) drawnAt[ui[i].object.Get()] = i;
    for (std::size_t t = 0; t < ui.size(); ++t) {
        const engine::GameObject* text = ui[t].object.Get();
        if (ui[t].kind != frontend::UiItem::Kind::Text || text == nullptr || ui[t].color.a <= 0) continue;
        // Where the text's own panel is drawn: it lies over everything drawn before that.
        std::size_t panelAt = 0;
        for (const engine::GameObject* p = text->parent(); p != nullptr; p = p->parent())
            if (auto it = drawnAt.find(p); it != drawnAt.end()) {
                panelAt = it->second;
                break;
            }
        const Rect lines = Rect::Around(ui[t].centre, ui[t].size);
        for (std::size_t c = 0; c < ui.size(); ++c) {
            const frontend::UiItem& picture = ui[c];
            if (picture.kind != frontend::UiItem::Kind::Image || picture.color.a <= 0 || Covers(picture) ||
                Below(text, picture.object.Get()) || !lines.Overlaps(Rect::Around(picture.centre, picture.size)))
                continue;
            if (c < t ? c < panelAt : !picture.interactive) continue;
            bool covered = false;
            for (std::size_t k = std::min(t, c) + 1; k <= std::max(t, c) && !covered; ++k) covered = Covers(ui[k]);
            if (!covered)
                out.push_back(when + ": " + PathOf(*text) + " \"" + ui[t].text + "\" lies over " + picture.name);
        }
    }
    return out;
}

const frontend::TextLayout& RealFont() {
    const frontend::TextLayout& layout = frontend::TextLayout::Shared();
    EXPECT_FALSE(layout.approximate()) << "DejaVu Sans (fonts-dejavu-core, scripts/setup) gives the true widths";
    return layout;
}

using shelltest::ShellGame;

TEST(ShippedTexts, EveryScreenOfTheShellAndItsPopUpsFit) {
    RealFont();
    for (const char* scene :
         {"Splash", "PreLoading", "MainMenu", "SelectLevel", "Loading", "LevelComplete", "LevelFailed"}) {
        ShellGame game;
        game.Open(scene);
        EXPECT_EQ(Misfits(game.engine, scene), std::vector<std::string>{});
        EXPECT_EQ(Overlapping(game.engine, scene), std::vector<std::string>{});
    }
    // The pop-up's fillings, over the menu.
    ShellGame game;
    game.Open("MainMenu");
    ASSERT_TRUE(PopUpManager::instance);
    PopUpManager::instance->showRatingPopup();
    EXPECT_EQ(Misfits(game.engine, "the rating question"), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, "the rating question"), std::vector<std::string>{});
    PopUpManager::instance->displayApplicationQuitPopup();
    EXPECT_EQ(Misfits(game.engine, "the quit confirmation"), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, "the quit confirmation"), std::vector<std::string>{});
}

// A level of "MainGame 1" on show, past its opening: its screen as it starts (with every
// level's hint cards and the tutorial, hidden), then each message of its file in the message's
// place over the player's controls, then each of its hint cards open.
class ShippedLevelTexts : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelTexts, ItsMessagesHintCardsAndTutorialFit) {
    RealFont();
    const int index = GetParam();
    const level::LevelSet levels = level::LoadLevelSet(level::DefaultContentDir());
    ASSERT_TRUE(levels.ok());
    const level::LevelData& data = *levels.levels[static_cast<std::size_t>(index)];
    ShellGame game;
    game.engine.store().SetInt(progress::kLevelSelected, index);
    game.engine.store().SetInt(progress::kFirstTime, 1);
    game.Open(scenes::mainlevels::kSceneName, false);
    game.Step(2 * kSecond);
    const std::string level = "level " + std::to_string(index + 1);
    ASSERT_TRUE(game.Shown(scenes::rig::kControlsName)) << "the player has his controls";
    EXPECT_EQ(Misfits(game.engine, level), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, level), std::vector<std::string>{});

    auto* message = game.Object(scenes::mainlevels::kMessageName)->GetComponent<engine::Text>();
    EXPECT_FALSE(message->text.empty()) << "the opening message";
    for (std::size_t i = 0; i < data.checkpoints.size(); ++i) {
        if (!data.checkpoints[i].message) continue;
        message->text = *data.checkpoints[i].message;
        const std::string when = level + " checkpoints[" + std::to_string(i) + "].message";
        EXPECT_EQ(Misfit(*message), "") << when;
        EXPECT_EQ(Overlapping(game.engine, when), std::vector<std::string>{});
    }

    // The hint cards open as a checkpoint opens them: the panel up, the controls away.
    engine::GameObject* panel = game.Object(scenes::mainlevels::kHintPanelName);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(data.hints.empty()) << "every level has its hint card";
    for (const level::Hint& h : data.hints) {
        engine::GameObject* card = game.Object(level::kHintPrefix + h.name);
        ASSERT_NE(card, nullptr) << h.name;
        panel->SetActive(true);
        card->SetActive(true);
        game.Object(scenes::rig::kControlsName)->SetActive(false);
        EXPECT_EQ(Overlapping(game.engine, level + " hint " + h.name), std::vector<std::string>{});
        card->SetActive(false);
        panel->SetActive(false);
        game.Object(scenes::rig::kControlsName)->SetActive(true);
    }
    EXPECT_EQ(game.Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTexts, ::testing::Range(0, 6));

// The first play of the first level: the tutorial over the opening.
TEST(ShippedTexts, TheTutorialOverTheOpeningFits) {
    RealFont();
    ShellGame game;
    game.Open(scenes::mainlevels::kSceneName, false);
    ASSERT_TRUE(game.Shown(scenes::mainlevels::kTutorialCanvasName));
    EXPECT_EQ(Misfits(game.engine, "the tutorial"), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, "the tutorial"), std::vector<std::string>{});
}

// A fixed level of "MainGame", with its HUD up and each tutorial page in turn.
class ShippedFixedLevelTexts : public ::testing::TestWithParam<int> {};

TEST_P(ShippedFixedLevelTexts, ItsObjectivePauseScreenAndTutorialPagesFit) {
    RealFont();
    const int n = GetParam();
    gametest::Game game;
    scenes::RegisterGameScenes(
        game.engine, std::make_shared<const level::LevelSet>(level::LoadLevelSet(level::DefaultContentDir())),
        {std::make_shared<const level::FixedLevelSet>(level::LoadFixedLevelSet(level::DefaultContentDir())), n});
    game.engine.LoadSceneNow(game.engine.SceneIndex(scenes::fixedlevels::kSceneName));
    game.Step(2 * kSecond);
    const std::string when = "fixed level " + std::to_string(n);
    EXPECT_EQ(Misfits(game.engine, when), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, when), std::vector<std::string>{});
    engine::GameObject* panel = game.engine.FindIncludingInactive(scenes::fixedlevels::kTutorialPanelName);
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->children().size(), 2u);
    panel->SetActive(true);
    for (engine::GameObject* page : panel->children()) {
        for (engine::GameObject* other : panel->children()) other->SetActive(other == page);
        EXPECT_EQ(Overlapping(game.engine, when + " " + page->name), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedFixedLevelTexts, ::testing::Range(1, 4));

// A level that cannot be loaded says so on a screen of its own.
TEST(ShippedTexts, TheUnavailableScreensFit) {
    gametest::Game game;
    scenes::RegisterGameScenes(game.engine, std::make_shared<const level::LevelSet>(),
                               {std::make_shared<const level::FixedLevelSet>(), 1});
    for (const char* scene : {scenes::mainlevels::kSceneName, scenes::fixedlevels::kSceneName}) {
        game.engine.LoadSceneNow(game.engine.SceneIndex(scene));
        game.Step();
        ASSERT_NE(game.engine.FindIncludingInactive("UnavailableMessage"), nullptr) << scene;
        EXPECT_EQ(Misfits(game.engine, scene), std::vector<std::string>{});
    }
}

// The sandbox's line, typed out in full, stays clear of the torch toggle and the hands' selectors.
TEST(ShippedTexts, TheSandboxLineFitsClearOfTheControls) {
    RealFont();
    gametest::Game game;
    scenes::RegisterPlayerSandbox(game.engine);
    game.engine.LoadSceneNow(game.engine.SceneIndex(scenes::sandbox::kSceneName));
    game.Step(4 * kSecond);
    const auto* hint = game.engine.FindIncludingInactive("Hint")->GetComponent<engine::Text>();
    EXPECT_EQ(hint->text, "Walk, crouch under the low ceiling, shoot the ghosts.");
    EXPECT_EQ(Misfits(game.engine, "the sandbox"), std::vector<std::string>{});
    EXPECT_EQ(Overlapping(game.engine, "the sandbox"), std::vector<std::string>{});
}

// What the tests above catch: a hint card's text that runs off the card, and a message under the
// hands' selectors, are named with their text.
TEST(ShippedTexts, ATextTooLongOrUnderAControlIsNamed) {
    const level::LevelSet levels = level::LoadLevelSet(level::DefaultContentDir());
    ASSERT_TRUE(levels.ok());
    ShellGame game;
    game.engine.store().SetInt(progress::kLevelSelected, 1);
    game.Open(scenes::mainlevels::kSceneName, false);
    game.Step(2 * kSecond);
    engine::GameObject* card = game.Object("Hint_WallWriting");
    ASSERT_NE(card, nullptr);
    auto* hint = card->FindChild(level::kHintTextName)->GetComponent<engine::Text>();
    hint->text = std::string(900, 'W');
    const std::vector<std::string> misfits = Misfits(game.engine, "broken");
    ASSERT_EQ(misfits.size(), 1u);
    EXPECT_EQ(misfits[0].rfind("broken: Canvas/HintPanel/HintCard/Hint_WallWriting/HintText \"WWW", 0), 0u)
        << misfits[0];
    EXPECT_NE(misfits[0].find("does not fit its box 1200 x 300 (at 28 only "), std::string::npos) << misfits[0];

    auto* message = game.Object(scenes::mainlevels::kMessageName)->GetComponent<engine::Text>();
    message->text = "SHORT";
    message->screenPosition = {1520, 980};
    const std::vector<std::string> under = Overlapping(game.engine, "moved");
    ASSERT_FALSE(under.empty());
    EXPECT_EQ(under[0], "moved: Canvas/Message \"SHORT\" lies over " + std::string(scenes::rig::kGunButtonName));
}

}  // namespace
