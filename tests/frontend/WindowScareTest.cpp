// The jumpscare in the window: the sandbox's scare clock brings the ghoul's face up at 51 s (the
// first draw of its seed); the picture covers the whole screen over the controls, shakes, and is
// gone again 2 s later.

#include <cmath>

#include "tests/frontend/WindowKit.h"

namespace {

using windowtest::Picture;
using windowtest::RunInWindow;

struct Folder : testsupport::TempFolder {
    Folder() : testsupport::TempFolder("scare") {}
};

// How much of the FIRE button's light ring and icon shows.
float FireButton(const Picture& p) { return p.Share(1720, 260, 220, 220, windowtest::Light); }

// How far two pictures differ, on average over a coarse grid, in 0..255.
float Difference(const Picture& a, const Picture& b) {
    double sum = 0;
    int n = 0;
    for (float y = 40; y < 1080; y += 40)
        for (float x = 40; x < 1920; x += 40, ++n)
            sum += std::abs(Picture::Luma(a.At(x, y)) - Picture::Luma(b.At(x, y)));
    return static_cast<float>(sum / n);
}

TEST(WindowScare, TheFaceCoversTheWholeScreenOverTheControlsShakesAndGoesAfterTwoSeconds) {
    Folder folder;
    app::RunnerOptions o;
    for (const auto& [time, name] : {std::pair{50.9, "before.png"}, std::pair{51.2, "up.png"},
                                     std::pair{51.45, "later.png"}, std::pair{53.4, "after.png"}})
        o.window.screenshots.push_back({time, (folder.Path() / name).string()});
    o.sandbox = true;
    o.seconds = 53.5;
    const windowtest::Ran ran = RunInWindow(o, folder.Path());
    ASSERT_EQ(ran.code, 0) << ran.err;
    ASSERT_NE(ran.out.find("Jumpscare: \"JumpScarePanel1\""), std::string::npos) << "the face, at 51 s";
    const Picture before = Picture::Load(folder.Path() / "before.png"), up = Picture::Load(folder.Path() / "up.png"),
                  later = Picture::Load(folder.Path() / "later.png"),
                  after = Picture::Load(folder.Path() / "after.png");
    ASSERT_FALSE(before.empty() || up.empty() || later.empty() || after.empty());

    EXPECT_GT(FireButton(before), 0.02f) << "the controls show before";
    EXPECT_LT(FireButton(up), 0.002f) << "the face lies over the controls";
    // Its eyes shine out of the middle of the screen.
    EXPECT_GT(up.Share(960, 640, 1000, 500, windowtest::Light), 0.004f);
    // Not a still: the picture shakes (and comes closer) from one moment to the next.
    EXPECT_GT(Difference(up, later), 3.0f);
    EXPECT_GT(FireButton(after), 0.02f) << "2 s on, the scare is gone";
    EXPECT_LT(Difference(before, after), Difference(before, up) / 3) << "and the room is as it was";
}

}  // namespace
