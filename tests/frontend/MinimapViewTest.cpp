// The minimap as the front end draws it: the place seen from above, what goes where on the round
// map, and where the map stands among the fixed levels' controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "frontend/MinimapView.h"
#include "frontend/SceneView.h"
#include "platform/Minimap.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/GameTestKit.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using frontend::MapPicture;
using frontend::MinimapView;
using frontend::UiItem;
namespace fl = scenes::fixedlevels;

constexpr Color kGrass{0.07f, 0.11f, 0.06f, 1};
constexpr Color kGravel{0.24f, 0.22f, 0.2f, 1};
constexpr Color kStone{0.3f, 0.3f, 0.32f, 1};

// A yard of 20 x 20 m, its ground's top at 0: a gravel path across it, a stone wall, a fence thinner
// than a pixel of the map, a wall at a slant, a kerb, a roof over a corner with nothing under it,
// a boulder, a post, a ball that rolls and a trigger volume.
struct Yard : gametest::Game {
    Yard() {
        root = &engine.CreateObject("Geometry");
        Block("Ground", {0, -0.5f, 0}, {20, 1, 20}, kGrass);
        Block("Path", {0, 0.01f, -5}, {20, 0.02f, 2}, kGravel, false);
        wall = &Block("Wall", {5, 1.5f, 0}, {0.5f, 3, 10}, kStone);
        Block("Fence", {-5, 0.6f, 0}, {0.08f, 1.2f, 8}, kStone);
        slant = &Block("Slant", {0, 1, 6}, {6, 2, 0.3f}, kStone);
        slant->transform.SetEulerAngles({0, 45, 0});
        Block("Kerb", {-7, 0.1f, -8}, {2, 0.2f, 1}, kStone);
        Block("Roof", {-6, 3.2f, 6}, {6, 0.4f, 6}, kStone);
        Block("Boulder", {7, 1, 7}, {2, 2, 2}, kStone, true, engine::Renderer::Shape::Sphere);
        Block("Post", {8, 2, 3}, {1, 4, 1}, kStone, true, engine::Renderer::Shape::Capsule);
        Block("Ball", {7, 0.5f, -8}, {1, 1, 1}, kStone, true, engine::Renderer::Shape::Sphere)
            .AddComponent<engine::Rigidbody>();
        Block("Volume", {-7, 2, -3}, {3, 4, 3}, {0.2f, 0.9f, 0.3f, 0.3f})
            .GetComponent<engine::BoxCollider>()
            ->isTrigger = true;
    }
    engine::GameObject& Block(const std::string& name, Vec3 centre, Vec3 size, Color color, bool solid = true,
                              engine::Renderer::Shape shape = engine::Renderer::Shape::Box) {
        engine::GameObject& o = engine.CreateObject(name, root);
        o.transform.SetPosition(centre);
        auto& look = o.AddComponent<engine::Renderer>();
        look.shape = shape;
        look.size = size;
        look.color = color;
        if (solid) o.AddComponent<engine::BoxCollider>().size = size;
        return o;
    }
    engine::GameObject* root = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* slant = nullptr;
};

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    float luma() const {
        return 0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
    }
};

Pixel At(const MapPicture& picture, Vec2 p) {
    const engine::Texture& t = *picture.texture;
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return {};
    const std::uint8_t* px =
        &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    return {px[0], px[1], px[2], px[3]};
}

// Grass: the yard's own ground; Ground: walkable, of whatever it is made.
enum class Seen { Grass, Ground, Path, Wall };

struct Probe {
    const char* what;
    Vec3 at;
    Seen seen;
};

// The ground is light, the gravel on it lighter, what stands in the way dark; what is over the
// player's head, what rolls and what is only a trigger are not the place.
TEST(MapPictureTest, GroundIsLightAndWhatStandsInTheWayIsDark) {
    Yard yard;
    const MapPicture picture = MapPicture::Of(*yard.root);
    ASSERT_TRUE(picture.texture);
    EXPECT_EQ(picture.pixelsPerMetre, MapPicture::kPixelsPerMetre);
    EXPECT_EQ(picture.texture->width, 20 * 4 + 2 * MapPicture::kBorder);
    EXPECT_EQ(picture.texture->height, 20 * 4 + 2 * MapPicture::kBorder);
    EXPECT_FLOAT_EQ(picture.ground, 0);
    const Vec3 alongSlant = yard.slant->transform.position() + yard.slant->transform.rotation() * Vec3{2, 0, 0};
    const Probe probes[] = {
        {"grass", {0, 0, 0}, Seen::Grass},
        {"gravel path", {0, 0, -5}, Seen::Path},
        {"stone wall", {5, 0, 2}, Seen::Wall},
        {"fence thinner than a pixel", {-5, 0, 0}, Seen::Wall},
        {"slanting wall", alongSlant, Seen::Wall},
        {"kerb below the knee", {-7, 0, -8}, Seen::Ground},
        {"under the roof", {-6, 0, 6}, Seen::Grass},
        {"boulder", {7, 0, 7}, Seen::Wall},
        {"post", {8, 0, 3}, Seen::Wall},
        {"rolling ball", {7, 0, -8}, Seen::Grass},
        {"trigger volume", {-7, 0, -3}, Seen::Grass},
    };
    const float grass = At(picture, picture.PixelOf({0, 0, 0})).luma();
    EXPECT_GT(grass, 90);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Pixel px = At(picture, picture.PixelOf(p.at));
        EXPECT_EQ(px.a, 255);
        switch (p.seen) {
            case Seen::Grass: EXPECT_NEAR(px.luma(), grass, 3); break;
            case Seen::Ground: EXPECT_GT(px.luma(), 90); break;
            case Seen::Path: EXPECT_GT(px.luma(), grass + 15); break;
            case Seen::Wall: EXPECT_LT(px.luma(), 60); break;
        }
    }
    // Beyond the yard, on the border every way round, nothing.
    const engine::Texture& t = *picture.texture;
    for (int i = 0; i < t.width; ++i)
        for (const Vec2 edge :
             {Vec2{static_cast<float>(i), 0}, Vec2{static_cast<float>(i), static_cast<float>(t.height - 1)},
              Vec2{0, static_cast<float>(i)}, Vec2{static_cast<float>(t.width - 1), static_cast<float>(i)}})
            ASSERT_EQ(At(picture, edge).a, 0) << edge.x << ", " << edge.y;
}

struct LargePlace {
    const char* what;
    Vec3 groundSize;
    int blocks;  // walls as large as the ground, laid over it
};

void PrintTo(const LargePlace& c, std::ostream* out) { *out << c.what; }

class LargePlaces : public testing::TestWithParam<LargePlace> {};

// A place beyond what a picture can hold at 4 px a metre, or with blocks that would take too long
// to draw, is drawn at fewer pixels a metre, within its bounds, and still as the place.
TEST_P(LargePlaces, AreDrawnAtFewerPixelsAMetreWithinBounds) {
    const LargePlace& c = GetParam();
    gametest::Game game;
    engine::GameObject& root = game.engine.CreateObject("Geometry");
    const auto block = [&](Vec3 centre, Vec3 size) {
        engine::GameObject& o = game.engine.CreateObject("Block", &root);
        o.transform.SetPosition(centre);
        o.AddComponent<engine::Renderer>().size = size;
        o.AddComponent<engine::BoxCollider>().size = size;
    };
    block({0, -0.5f, 0}, c.groundSize);
    for (int i = 0; i < c.blocks; ++i) block({0, -0.4f + 0.001f * static_cast<float>(i), 0}, c.groundSize);
    block({0, 1.5f, 0}, {c.groundSize.x / 10, 3, c.groundSize.z / 10});
    const MapPicture picture = MapPicture::Of(root);
    ASSERT_TRUE(picture.texture);
    EXPECT_LT(picture.pixelsPerMetre, MapPicture::kPixelsPerMetre);
    // The place's own pixels, inside the border.
    const double pixels = static_cast<double>(picture.texture->width - 2 * MapPicture::kBorder) *
                          (picture.texture->height - 2 * MapPicture::kBorder);
    EXPECT_LE(std::max(picture.texture->width, picture.texture->height), MapPicture::kMaxSide);
    EXPECT_LE(pixels, MapPicture::kMaxPixels * 1.01);
    EXPECT_LE(pixels * (c.blocks + 1), MapPicture::kMaxVisits * 1.02);
    EXPECT_LT(At(picture, picture.PixelOf({0, 0, 0})).luma(), 60) << "the block in the middle";
    EXPECT_GT(At(picture, picture.PixelOf({c.groundSize.x * 0.3f, 0, c.groundSize.z * 0.3f})).luma(), 90);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargePlaces,
                         testing::Values(LargePlace{"long", {9000, 1, 40}, 0}, LargePlace{"wide", {1200, 1, 1200}, 0},
                                         LargePlace{"many large blocks", {300, 1, 300}, 120}),
                         [](const testing::TestParamInfo<LargePlace>& info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A map of the yard: 100 px round at (300, 700), 25 m to its edge, the mask its window; the player
// in the middle of the yard facing east (+x).
struct YardMap : Yard {
    YardMap() {
        engine::GameObject& holder = engine.CreateObject("Minimap");
        map = &holder.AddComponent<platform::Minimap>();
        map->centre = {300, 700};
        map->radius = 100;
        map->range = 25;
        map->mapped = root->ref();
        Image(holder, "MinimapBg", "minimap_background", {220, 220});
        mask = &Image(holder, "MinimapMask", "minimap_mask", {200, 200});
        map->markerParent = mask->ref();
        player = &engine.CreateObject("Player");
        player->transform.SetPosition({0, 1, 0});
        player->transform.SetEulerAngles({0, 90, 0});
        map->target = player->ref();
        checkpoint = &Item("Checkpoint", {0, 0, 10});
        // Its marker is made as it wakes, with what its item says by then.
        enemy = &engine.CreateObject("Enemy");
        enemy->SetActive(false);
        enemy->transform.SetPosition({5, 0, 0});
        auto& onMap = enemy->AddComponent<platform::MinimapItem>();
        onMap.icon = "minimap_enemy";
        onMap.shownWhile = [this] { return hunting; };
        enemy->SetActive(true);
    }
    engine::GameObject& Image(engine::GameObject& parent, const char* name, const char* sprite, Vec2 size) {
        engine::GameObject& o = engine.CreateObject(name, &parent);
        auto& image = o.AddComponent<engine::Image>();
        image.sprite = sprite;
        image.size = size;
        image.screenPosition = map->centre;
        return o;
    }
    engine::GameObject& Item(const char* name, Vec3 at) {
        engine::GameObject& o = engine.CreateObject(name);
        o.transform.SetPosition(at);
        o.AddComponent<platform::MinimapItem>();
        return o;
    }
    const frontend::SceneView& View() {
        Step();
        view.Build(engine);
        return view;
    }
    const UiItem* Find(const std::string& name) const {
        for (const UiItem& item : view.ui)
            if (item.name == name) return &item;
        return nullptr;
    }
    std::size_t IndexOf(const std::string& name) const {
        for (std::size_t i = 0; i < view.ui.size(); ++i)
            if (view.ui[i].name == name) return i;
        return view.ui.size();
    }
    platform::Minimap* map = nullptr;
    engine::GameObject* mask = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* checkpoint = nullptr;
    engine::GameObject* enemy = nullptr;
    bool hunting = false;
    frontend::SceneView view;
};

// Where the renderer puts picture pixel `p` of a picture item: the quad is turned about its centre
// by the item's rotation, counter-clockwise, and the picture's rows run down from the top.
Vec2 OnScreen(const UiItem& item, Vec2 p) {
    const engine::Rect& r = item.picture->rect;
    const float k = item.size.x / r.width;
    const float dx = (p.x - (r.x + r.width / 2)) * k, dy = -(p.y - (r.y + r.height / 2)) * k;
    const float a = item.rotation * engine::kDegToRad;
    return {item.centre.x + dx * std::cos(a) - dy * std::sin(a), item.centre.y + dx * std::sin(a) + dy * std::cos(a)};
}

// The picture of the place goes over the map's window and under its markers, turned as they are:
// the place a marker marks is under it. The player's arrow is at the centre, over everything of
// the map; a dormant enemy is not there, one on the hunt is a dot.
TEST(MinimapViewTest, ThePictureLiesUnderTheMarkersTurnedAsTheyAreWithThePlayerAtTheCentre) {
    YardMap game;
    game.View();
    const UiItem* picture = game.Find(MinimapView::kPictureName);
    const UiItem* player = game.Find(MinimapView::kPlayerName);
    const UiItem* ring = game.Find("Marker_Checkpoint");
    ASSERT_TRUE(picture && player && ring);
    EXPECT_EQ(game.Find("Marker_Enemy"), nullptr) << "dormant";

    EXPECT_LT(game.IndexOf("MinimapBg"), game.IndexOf("MinimapMask"));
    EXPECT_EQ(game.IndexOf(MinimapView::kPictureName), game.IndexOf("MinimapMask") + 1);
    EXPECT_LT(game.IndexOf(MinimapView::kPictureName), game.IndexOf("Marker_Checkpoint"));
    EXPECT_GT(game.IndexOf(MinimapView::kPlayerName), game.IndexOf("Marker_Checkpoint"));
    EXPECT_EQ(player->centre, (Vec2{300, 700}));
    EXPECT_EQ(player->rotation, 0) << "his facing is always up";
    EXPECT_EQ(picture->centre, (Vec2{300, 700}));
    EXPECT_EQ(picture->size, (Vec2{200, 200}));
    EXPECT_TRUE(picture->round);
    EXPECT_FALSE(picture->interactive);
    EXPECT_NEAR(picture->rotation, 90, 1e-3);
    // 25 m each way around him.
    EXPECT_NEAR(picture->picture->rect.width, 2 * 25 * MapPicture::kPixelsPerMetre, 1e-3);
    const MapPicture here{nullptr, MapPicture::kPixelsPerMetre, -10.5f, 10.5f};
    EXPECT_NEAR(OnScreen(*picture, here.PixelOf(game.player->transform.position())).x, 300, 1e-2);

    // The checkpoint 10 m north is on his left; the picture there is where the ring is.
    EXPECT_NEAR(ring->centre.x, 260, 1e-3);
    EXPECT_NEAR(ring->centre.y, 700, 1e-3);
    const Vec2 drawn = OnScreen(*picture, here.PixelOf(game.checkpoint->transform.position()));
    EXPECT_NEAR(drawn.x, ring->centre.x, 0.5f);
    EXPECT_NEAR(drawn.y, ring->centre.y, 0.5f);
    EXPECT_FALSE(ring->round) << "the checkpoint keeps its ring";

    game.hunting = true;
    game.View();
    const UiItem* dot = game.Find("Marker_Enemy");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->round);
    EXPECT_NEAR(dot->centre.x, 300, 1e-3);
    EXPECT_NEAR(dot->centre.y, 720, 1e-3) << "5 m ahead, up the map";
    EXPECT_LT(game.IndexOf("Marker_Enemy"), game.IndexOf(MinimapView::kPlayerName));
    // It stands at the wall, and the wall is what the picture shows under it.
    picture = game.Find(MinimapView::kPictureName);
    const Vec2 under = OnScreen(*picture, here.PixelOf(game.enemy->transform.position()));
    EXPECT_NEAR(under.x, dot->centre.x, 0.5f);
    EXPECT_NEAR(under.y, dot->centre.y, 0.5f);
    const MapPicture drawnPicture{picture->picture->texture, MapPicture::kPixelsPerMetre, -10.5f, 10.5f};
    EXPECT_LT(At(drawnPicture, drawnPicture.PixelOf(game.enemy->transform.position())).luma(), 60);
}

// With its window hidden (the pause) the map draws nothing of its own; the picture is kept while
// the place stays as it was, and made again when a block of it moves.
TEST(MinimapViewTest, TheMapGoesWithItsWindowAndItsPictureFollowsThePlace) {
    YardMap game;
    game.View();
    const UiItem* first = game.Find(MinimapView::kPictureName);
    ASSERT_NE(first, nullptr);
    const std::shared_ptr<const engine::Texture> texture = first->picture->texture;
    game.player->transform.SetPosition({-2, 1, 3});
    game.View();
    EXPECT_EQ(game.Find(MinimapView::kPictureName)->picture->texture, texture) << "he walked; the place is the same";

    game.mask->SetActive(false);
    game.View();
    EXPECT_EQ(game.Find(MinimapView::kPictureName), nullptr);
    EXPECT_EQ(game.Find(MinimapView::kPlayerName), nullptr);
    game.mask->SetActive(true);

    game.wall->transform.SetPosition({-8, 1.5f, 0});
    game.View();
    const UiItem* moved = game.Find(MinimapView::kPictureName);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->picture->texture, texture);
    const MapPicture now{moved->picture->texture, MapPicture::kPixelsPerMetre, -10.5f, 10.5f};
    EXPECT_LT(At(now, now.PixelOf({-8, 0, 2})).luma(), 60);
    EXPECT_GT(At(now, now.PixelOf({5, 0, 2})).luma(), 90);
}

std::shared_ptr<const scenes::level::FixedLevelSet> Shipped() {
    static const auto set = std::make_shared<const scenes::level::FixedLevelSet>(
        scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir()));
    return set;
}

struct FixedLevel : gametest::Game {
    explicit FixedLevel(int level) {
        scenes::RegisterGameScenes(engine, std::make_shared<const scenes::level::LevelSet>(), {Shipped(), level});
        engine.store().SetInt("FirstPlay", 1);
        engine.LoadSceneNow(engine.SceneIndex(fl::kSceneName));
        Step();
    }
    const frontend::SceneView& View() {
        view.Build(engine);
        return view;
    }
    bool Drawn(const std::string& name) {
        View();
        for (const UiItem& item : view.ui)
            if (item.name == name) return true;
        return false;
    }
    void Click(const std::string& name) {
        engine.input().QueueClick(name);
        Step();
    }
    frontend::SceneView view;
};

bool Overlap(Vec2 ca, Vec2 sa, Vec2 cb, Vec2 sb) {
    return std::abs(ca.x - cb.x) * 2 < sa.x + sb.x && std::abs(ca.y - cb.y) * 2 < sa.y + sb.y;
}

// The map covers no control of the level's screen, nor its texts, and stays on the screen; the item
// buttons keep their row at the top right.
TEST(MinimapViewTest, TheFixedLevelsMapCoversNoControl) {
    FixedLevel game(2);
    game.Step(gametest::kFramesPerSecond);
    const frontend::SceneView& view = game.View();
    const UiItem* frame = nullptr;
    for (const UiItem& item : view.ui)
        if (item.name == fl::kMinimapBgName) frame = &item;
    ASSERT_NE(frame, nullptr);
    EXPECT_GE(frame->centre.x - frame->size.x / 2, 0);
    EXPECT_LE(frame->centre.y + frame->size.y / 2, frontend::kReferenceHeight);
    int controls = 0;
    for (const UiItem& item : view.ui) {
        const engine::GameObject* o = item.object.Get();
        if (o != nullptr && o->GetComponentInParent<platform::Minimap>() != nullptr) continue;
        if (!item.interactive && item.kind != UiItem::Kind::Text) continue;
        ++controls;
        EXPECT_FALSE(Overlap(frame->centre, frame->size, item.centre, item.size)) << item.name;
    }
    EXPECT_GE(controls, 12) << "the look area, the joystick, the buttons, the texts";
    const char* row[] = {scenes::rig::kHideButtonName, scenes::rig::kGunButtonName, scenes::rig::kTorchButtonName,
                         scenes::rig::kAxeButtonName};
    for (int i = 0; i < 4; ++i) {
        const auto it = std::find_if(view.ui.begin(), view.ui.end(), [&](const UiItem& u) { return u.name == row[i]; });
        ASSERT_NE(it, view.ui.end()) << row[i];
        EXPECT_EQ(it->centre, (Vec2{1400 + 120 * static_cast<float>(i), 980})) << row[i];
    }
}

// Level 1's map comes up when the player takes the controls after the car, goes with the pause
// screen and comes back with the game.
TEST(MinimapViewTest, TheMapComesWithTheControlsAndGoesWithThePause) {
    FixedLevel game(1);
    EXPECT_FALSE(game.Drawn(MinimapView::kPictureName)) << "the car's opening";
    game.Step(gametest::kFramesPerSecond);
    game.Click(fl::kSkipButtonName);
    game.Step(3 * gametest::kFramesPerSecond);
    EXPECT_TRUE(game.Drawn(MinimapView::kPictureName));
    EXPECT_TRUE(game.Drawn(MinimapView::kPlayerName));
    game.Click(fl::kPauseButtonName);
    EXPECT_FALSE(game.Drawn(MinimapView::kPictureName));
    EXPECT_FALSE(game.Drawn(fl::kMinimapBgName));
    game.Click(fl::kResumeButtonName);
    EXPECT_TRUE(game.Drawn(MinimapView::kPictureName));
}

}  // namespace
