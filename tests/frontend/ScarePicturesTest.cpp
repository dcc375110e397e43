// The jumpscare's pictures as they are painted: whole, dark round the edges with the creature in
// the light in the middle, each its own; and how a picture moves once it is up.

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/ScarePictures.h"

namespace {

using frontend::ScarePictures;

// Weighs red, green and blue by the Rec. 709 factors, which add up to 1, so the result keeps the
// bytes' 0 to 255 scale: pure green gives about 182. Nothing checks x and y, so they must lie
// inside the picture.
float Luma(const engine::Texture& t, int x, int y) {
    const std::uint8_t* p =
        &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// The mean brightness of a box of the picture, in its own pixels.
float Mean(const engine::Texture& t, int x0, int y0, int w, int h) {
    // The box must lie wholly inside the picture and hold at least one pixel, since the sum is
    // divided by w * h.
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) sum += Luma(t, x, y);
    return static_cast<float>(sum / (w * h));
}

TEST(ScarePictures, EachIsAWholePictureOfACreatureInTheLightOutOfTheDark) {
    ScarePictures pictures;
    pictures.PaintAll();
    const char* sprites[] = {"jumpscare_face", "jumpscare_hands", "jumpscare_girl"};
    std::shared_ptr<const engine::Texture> made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = pictures.Get(sprites[i]);
        ASSERT_NE(made[i], nullptr) << sprites[i];
        const engine::Texture& t = *made[i];
        ASSERT_EQ(t.width, ScarePictures::kWidth);
        ASSERT_EQ(t.height, ScarePictures::kHeight);
        // Fatal on a mismatch, because the pixel reads below index the buffer by width and height
        // without a check.
        ASSERT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width * t.height * 4));
        bool opaque = true;
        // Alpha is the fourth byte of each pixel; gathering the result in one flag gives one
        // failure per picture instead of one per pixel.
        for (std::size_t p = 3; p < t.rgba.size(); p += 4) opaque = opaque && t.rgba[p] == 255;
        EXPECT_TRUE(opaque) << sprites[i] << ": it hides what is behind it";
        const float corners = (Mean(t, 0, 0, 40, 40) + Mean(t, t.width - 40, 0, 40, 40) +
                               Mean(t, 0, t.height - 40, 40, 40) + Mean(t, t.width - 40, t.height - 40, 40, 40)) /
                              4;
        // A 240 x 180 box centred on the picture, hence the start half of each size back from the
        // middle.
        const float middle = Mean(t, t.width / 2 - 120, t.height / 2 - 90, 240, 180);
        EXPECT_LT(corners, 12) << sprites[i] << ": the dark round it";
        EXPECT_GT(middle, corners + 25) << sprites[i] << ": the creature in the light";
        int bright = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) bright += Luma(t, x, y) > 110 ? 1 : 0;
        EXPECT_GT(bright, 300) << sprites[i] << ": something catches the light (eyes, teeth, skin)";
        // This compares pointers, so a second Get must hand back the very same texture, not an
        // equal copy.
        EXPECT_EQ(pictures.Get(sprites[i]), made[i]) << "painted once";
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            double differ = 0;
            // Green alone stands in for the whole pixel; dividing by a quarter of the byte count
            // makes the sum a mean difference per pixel.
            for (std::size_t p = 0; p < made[a]->rgba.size(); p += 4)
                differ += std::abs(static_cast<int>(made[a]->rgba[p + 1]) - static_cast<int>(made[b]->rgba[p + 1]));
            EXPECT_GT(differ / (static_cast<double>(made[a]->rgba.size()) / 4), 8)
                << sprites[a] << " and " << sprites[b];
        }
    EXPECT_TRUE(ScarePictures::IsScare("jumpscare_girl"));
    EXPECT_FALSE(ScarePictures::IsScare("button_jump"));
}

TEST(ScarePictures, APictureJoltsInWithAFlashShakesHardThenTremblesAndCreepsCloser) {
    EXPECT_GT(ScarePictures::MotionAt(0).flash, 0.9f);
    EXPECT_LT(ScarePictures::MotionAt(0.4f).flash, 0.01f);
    // The shake's reach, over a stretch of time: wide at first, small later, never still.
    const auto reach = [](float from) {
        // Takes the longest offset of 20 samples 0.01 s apart, so reach(1.6f) covers 1.6 to 1.79 s
        // and one sample near the centre can't pass for stillness.
        float most = 0;
        for (int i = 0; i < 20; ++i) {
            const engine::Vec2 o = ScarePictures::MotionAt(from + 0.01f * static_cast<float>(i)).offset;
            most = std::max(most, std::sqrt(o.x * o.x + o.y * o.y));
        }
        return most;
    };
    EXPECT_GT(reach(0.05f), 2 * reach(1.6f));
    EXPECT_GT(reach(1.6f), 0.5f);
    EXPECT_GT(ScarePictures::MotionAt(1.9f).zoom, ScarePictures::MotionAt(0.3f).zoom);
    EXPECT_GE(ScarePictures::MotionAt(0).zoom, 1) << "its edges stay off the screen";
}

}  // namespace
