// The fixed levels' map in the window, looked at as a person would: a round of the place from
// above, the ground light, a wall dark, the player's arrow pale at its middle, nothing drawn
// outside its round.

#include <algorithm>

#include "frontend/MinimapView.h"
#include "frontend/SceneView.h"
#include "scenes/MainGame.h"
#include "tests/frontend/WindowKit.h"

namespace {

using windowtest::Picture;

bool Paper(int r, int g, int b) {
    const float luma =
        0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
    return luma > 70 && luma < 160;
}

struct Folder : testsupport::TempFolder {
    Folder() : testsupport::TempFolder("window-map") {}
};

// Level 2 half a second in: the player at the spawn point facing north, the yard's south wall 15 m
// behind him, so 60 px below the middle of the map on the reference screen.
TEST(WindowMinimap, TheMapShowsThePlaceFromAboveInItsRound) {
    Folder folder;
    app::RunnerOptions o;
    o.window.screenshots.push_back({0.5, (folder.Path() / "map.png").string()});
    o.autoplay = true;
    o.startScene = scenes::fixedlevels::kSceneName;
    o.fixedLevel = 2;
    o.seconds = 0.55;
    frontend::UiItem map;
    o.window.onDrawn = [&](const frontend::SceneView& view) {
        for (const frontend::UiItem& item : view.ui)
            if (item.name == frontend::MinimapView::kPictureName) map = item;
    };
    const windowtest::Ran ran = windowtest::RunInWindow(o, folder.Path());
    ASSERT_EQ(ran.code, 0) << ran.err;
    const Picture p = Picture::Load(folder.Path() / "map.png");
    ASSERT_FALSE(p.empty());
    ASSERT_TRUE(map.picture) << "the map was drawn";
    const float cx = map.centre.x, cy = map.centre.y, r = map.size.x / 2;

    // Grass ahead of him, as paper: neither the night's black nor the arrow's white.
    EXPECT_GT(p.Share(cx, cy + r * 0.5f, r * 0.8f, r * 0.4f, Paper), 0.95f);
    // The wall behind him: the darkest row in a band below the middle.
    float darkest = 255;
    for (float y = cy - 75; y < cy - 45; y += 0.5f) darkest = std::min(darkest, Picture::Luma(p.At(cx, y)));
    EXPECT_LT(darkest, 35);
    // His arrow, pale in the middle.
    float palest = 0;
    for (float y = cy - 6; y < cy + 6; y += 0.5f) palest = std::max(palest, Picture::Luma(p.At(cx, y)));
    EXPECT_GT(palest, 170);
    // Beyond the round's frame, at the corners of its square, the night shows.
    for (const float dx : {-1.0f, 1.0f})
        for (const float dy : {-1.0f, 1.0f}) EXPECT_LT(p.Mean(cx + dx * r * 0.9f, cy + dy * r * 0.9f, 12, 12), 20);
}

}  // namespace
