#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "platform/FirstPersonController.h"
#include "platform/Minimap.h"
#include "tests/progression/GameTestKit.h"

namespace {

// A map 100 px across showing 50 units to its edge, around a player facing +x.
struct Map : gametest::Game {
    Map() {
        engine::GameObject& holder = engine.CreateObject("Minimap");
        map = &holder.AddComponent<platform::Minimap>();
        mask = &engine.CreateObject("MinimapMask", &holder);
        map->markerParent = mask->ref();
        map->centre = {1000, 500};
        map->radius = 100;
        map->range = 50;
        player = &engine.CreateObject("Player");
        player->transform.SetPosition({10, 1, 10});
        player->transform.SetEulerAngles({0, 90, 0});
        map->target = player->ref();
    }
    engine::GameObject& Item(const std::string& name, engine::Vec3 at, bool shown = true) {
        engine::GameObject& o = engine.CreateObject(name);
        o.transform.SetPosition(at);
        o.SetActive(shown);
        o.AddComponent<platform::MinimapItem>();
        return o;
    }
    engine::Vec2 On(const engine::GameObject& item) {
        return item.GetComponent<platform::MinimapItem>()->marker->GetComponent<engine::Image>()->screenPosition;
    }
    platform::Minimap* map = nullptr;
    engine::GameObject* mask = nullptr;
    engine::GameObject* player = nullptr;
};

// The player's facing is up the map: what is ahead of him is above the centre, what is on his
// right is right of it; beyond the range a marker sits on the edge.
TEST(MinimapTest, MarkersStandWhereTheirItemsAreSeenFromThePlayer) {
    Map game;
    engine::GameObject& ahead = game.Item("Ahead", {35, 0, 10});
    engine::GameObject& right = game.Item("Right", {10, 0, 0});
    engine::GameObject& far = game.Item("Far", {10, 0, 400});
    game.Step();
    EXPECT_NEAR(game.map->heading(), 90, 1e-3);
    EXPECT_NEAR(game.On(ahead).x, 1000, 1e-3);
    EXPECT_NEAR(game.On(ahead).y, 550, 1e-3);
    EXPECT_NEAR(game.On(right).x, 1020, 1e-3);
    EXPECT_NEAR(game.On(right).y, 500, 1e-3);
    EXPECT_NEAR(game.On(far).x, 900, 1e-3) << "far on his left, pinned to the edge";
    ASSERT_EQ(game.map->markers().size(), 3u);
    EXPECT_TRUE(game.map->markers()[2].onEdge);
    EXPECT_EQ(game.map->markers()[0].object->parent(), game.mask) << "under the mask: hidden with it";
}

// A marker is made when its item first wakes, shown while the item is, and left behind when the
// item goes: removing it is for whoever removes the item.
TEST(MinimapTest, AMarkerComesWithItsItemAndOutlivesIt) {
    Map game;
    engine::GameObject& later = game.Item("Later", {0, 0, 0}, false);
    game.Step();
    EXPECT_FALSE(later.GetComponent<platform::MinimapItem>()->marker);
    later.SetActive(true);
    const engine::ObjectRef marker = later.GetComponent<platform::MinimapItem>()->marker;
    ASSERT_TRUE(marker);
    game.Step();
    EXPECT_TRUE(marker->activeSelf());
    later.SetActive(false);
    game.Step();
    EXPECT_FALSE(marker->activeSelf());
    later.SetActive(true);
    game.Step();
    const engine::Vec2 last = marker->GetComponent<engine::Image>()->screenPosition;
    game.engine.Destroy(&later);
    game.Step();
    game.player->transform.SetPosition({30, 1, 30});
    game.Step();
    ASSERT_TRUE(marker) << "the package leaves it";
    EXPECT_EQ(marker->GetComponent<engine::Image>()->screenPosition, last);
    game.engine.Destroy(marker.Get());
    game.Step(2);
    EXPECT_TRUE(game.map->markers().empty());
}

// An item with a condition of its own (an enemy that shows only while it hunts) shows its marker
// only while it is shown and the condition holds.
TEST(MinimapTest, AMarkerWithAConditionShowsOnlyWhileItHolds) {
    Map game;
    bool hunting = false;
    engine::GameObject& enemy = game.Item("Enemy", {10, 0, 0}, false);
    auto& item = *enemy.GetComponent<platform::MinimapItem>();
    item.size = {16, 16};
    item.shownWhile = [&hunting] { return hunting; };
    enemy.SetActive(true);
    game.Step();
    const engine::ObjectRef marker = item.marker;
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetComponent<engine::Image>()->size, (engine::Vec2{16, 16}));
    EXPECT_FALSE(marker->activeSelf()) << "dormant";
    hunting = true;
    game.Step();
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(game.On(enemy).x, 1020, 1e-3) << "on the player's right";
    enemy.SetActive(false);
    game.Step();
    EXPECT_FALSE(marker->activeSelf()) << "hidden, whatever its condition says";
    enemy.SetActive(true);
    hunting = false;
    game.Step();
    EXPECT_FALSE(marker->activeSelf()) << "fallen";
}

// A map that is not up yet (its screen comes later) still takes the markers of what wakes before
// it, and places them once it is up.
TEST(MinimapTest, ItemsThatWakeBeforeTheMapIsUpHaveTheirMarkers) {
    Map game;
    game.map->gameObject().SetActive(false);
    engine::GameObject& early = game.Item("Early", {35, 0, 10});
    ASSERT_TRUE(early.GetComponent<platform::MinimapItem>()->marker);
    EXPECT_EQ(game.engine.log().Count("no Minimap in the scene"), 0u);
    game.map->gameObject().SetActive(true);
    game.Step();
    EXPECT_NEAR(game.On(early).y, 550, 1e-3);
}

TEST(MinimapTest, WithoutAMapAnItemSaysSo) {
    gametest::Game game;
    engine::GameObject& o = game.engine.CreateObject("Lonely");
    o.AddComponent<platform::MinimapItem>();
    EXPECT_FALSE(o.GetComponent<platform::MinimapItem>()->marker);
    EXPECT_EQ(game.engine.log().Count("MinimapItem: no Minimap in the scene; \"Lonely\" has no marker"), 1u);
}

// The stock controller's switch takes its drives with it; hiding the body does not.
TEST(FirstPersonControllerTest, SwitchingItOffSwitchesItsDrivesOffAndBack) {
    gametest::Game game;
    engine::GameObject& body = game.engine.CreateObject("Player");
    auto& drive = body.AddComponent<engine::Image>();
    auto& controller = body.AddComponent<platform::FirstPersonController>();
    controller.drives = {engine::Ref<engine::Component>(&drive)};
    game.Step();
    controller.SetEnabled(false);
    EXPECT_FALSE(drive.enabled());
    controller.SetEnabled(true);
    EXPECT_TRUE(drive.enabled());
    body.SetActive(false);
    body.SetActive(true);
    EXPECT_TRUE(drive.enabled()) << "hidden and shown, it was never switched off";
}

}  // namespace
