#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "frontend/Icons.h"
#include "frontend/InputMapper.h"
#include "frontend/SceneView.h"
#include "frontend/UiRenderer.h"
#include "platform/VirtualJoystick.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/ShellTestKit.h"

namespace {

// The share of an icon's pixels that are ink, within a square around its middle of `half` of its
// side each way.
float Ink(const engine::Texture& t, float half) {
    const int from = static_cast<int>(static_cast<float>(t.width) * (0.5f - half));
    const int to = static_cast<int>(static_cast<float>(t.width) * (0.5f + half));
    int ink = 0, all = 0;
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x, ++all)
            ink +=
                t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) *
                           4 +
                       3] > 128
                    ? 1
                    : 0;
    return all ? static_cast<float>(ink) / static_cast<float>(all) : 0;
}

class EveryLevelScene : public ::testing::TestWithParam<const char*> {};

// Every control a level puts on screen shows an icon of its own on a round face: drawn, inside its
// square, and unlike every other. The fixed levels' torch button wears the torch toggle's looks.
TEST_P(EveryLevelScene, GivesEveryControlAnIconOfItsOwn) {
    shelltest::ShellGame game(shelltest::kMidnight, 2);
    game.engine.store().SetInt("LevelSelected", 0);
    game.engine.store().SetInt("FirstTime", 1);
    game.engine.store().SetInt("FirstPlay", 1);
    game.Reopen(GetParam());
    game.Step(gametest::kFramesPerSecond);
    std::vector<std::string> sprites;
    game.engine.ForEachObject([&](const engine::GameObject& o) {
        const auto* image = o.GetComponent<engine::Image>();
        if (image && o.activeInHierarchy() &&
            (o.GetComponent<engine::Button>() || o.GetComponent<engine::EventTrigger>())) {
            sprites.push_back(image->sprite);
            if (!frontend::IconSet::NameFor(image->sprite).empty()) {
                EXPECT_EQ(frontend::UiRenderer::ShapeFor(image->sprite, image->size),
                          frontend::UiRenderer::Shape::Circle)
                    << image->sprite;
            }
        }
    });
    frontend::IconSet icons;
    std::set<std::vector<std::uint8_t>> seen;
    int withIcon = 0;
    for (const std::string& sprite : sprites) {
        const std::string_view name = frontend::IconSet::NameFor(sprite);
        if (name.empty()) continue;
        ++withIcon;
        const auto icon = icons.Get(name);
        ASSERT_NE(icon, nullptr) << sprite;
        ASSERT_EQ(icon->width, frontend::IconSet::kSize);
        EXPECT_GT(Ink(*icon, 0.3f), 0.08f) << sprite << ": the icon has its shape in the middle";
        EXPECT_LT(Ink(*icon, 0.5f), 0.6f) << sprite << ": an icon, not a filled square";
        EXPECT_TRUE(seen.insert(icon->rgba).second) << sprite << " looks like another control";
    }
    // Pause, run, shoot, reload, zoom and the four items.
    EXPECT_EQ(withIcon, 9);
    EXPECT_NE(icons.Get("torch")->rgba, icons.Get("torch_off")->rgba) << "the torch toggle shows whether it is on";
    EXPECT_EQ(icons.Get("unknown"), nullptr);
    EXPECT_TRUE(frontend::IconSet::NameFor("panel_dim").empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryLevelScene,
                         ::testing::Values(scenes::mainlevels::kSceneName, scenes::fixedlevels::kSceneName),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "CutsceneLevels" : "FixedLevels");
                         });

// The joystick's knob goes where the stick points, never out of its ring; a control held by a
// finger looks pressed as one held by the mouse does.
TEST(Controls, TheKnobFollowsTheStickAndHeldControlsLookPressed) {
    shelltest::ShellGame game;
    game.engine.store().SetInt("LevelSelected", 0);
    game.engine.store().SetInt("FirstTime", 1);
    game.Reopen(scenes::mainlevels::kSceneName);
    const engine::GameObject* stick = game.Object(scenes::rig::kJoystickName);
    ASSERT_NE(stick, nullptr);
    const auto* joystick = stick->GetComponent<platform::VirtualJoystick>();
    const engine::Vec2 centre = stick->GetComponent<engine::Image>()->screenPosition;
    const float reach = joystick->radius * frontend::kKnobReach;
    auto knob = [&]() -> engine::Vec2 {
        frontend::SceneView view;
        view.Build(game.engine);
        for (const frontend::UiItem& item : view.ui)
            if (item.sprite == frontend::kKnobSprite) return item.centre;
        ADD_FAILURE() << "no knob";
        return {};
    };
    struct Case {
        float vertical, horizontal;
        engine::Vec2 expected;  // from the ring's centre, in reaches
    };
    for (const Case& c :
         {Case{0, 0, {0, 0}}, Case{1, 0, {0, 1}}, Case{0, -0.5f, {-0.5f, 0}}, Case{1, 1, {0.7071f, 0.7071f}}}) {
        game.engine.input().SetAxis("Vertical", c.vertical);
        game.engine.input().SetAxis("Horizontal", c.horizontal);
        const engine::Vec2 at = knob();
        EXPECT_NEAR(at.x, centre.x + c.expected.x * reach, 0.5f) << c.vertical << " " << c.horizontal;
        EXPECT_NEAR(at.y, centre.y + c.expected.y * reach, 0.5f) << c.vertical << " " << c.horizontal;
    }

    // A finger down on the run button.
    frontend::SceneView view;
    view.Build(game.engine);
    const engine::GameObject* run = game.Object(scenes::rig::kRunButtonName);
    const engine::Vec2 runAt = run->GetComponent<engine::Image>()->screenPosition;
    frontend::InputMapper mapper;
    const frontend::Layout layout = frontend::Layout::Fit(1280, 720, 1920, 1080);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = runAt.x / 1920;
    e.tfinger.y = 1 - runAt.y / 1080;
    std::vector<frontend::InputEvent> out;
    mapper.Handle(e, view, layout, out);
    view.Build(game.engine, mapper.pressed());
    const auto item = std::find_if(view.ui.begin(), view.ui.end(),
                                   [run](const frontend::UiItem& i) { return i.object.Get() == run; });
    ASSERT_NE(item, view.ui.end());
    EXPECT_TRUE(item->pressed);
}

}  // namespace
