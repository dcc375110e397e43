// The dynamic resolution's choice of size from the frames' costs: down at once to what fits,
// back up a step at a time, never below its floor, deaf to nonsense timings.

#include "frontend/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using frontend::RenderScale;

constexpr double kBudget = 1.0 / 60;

// Feeds `frames` frames whose cost is `full` seconds at full size, scaled by the pixels drawn.
void Feed(RenderScale& scale, double full, int frames) {
    for (int i = 0; i < frames; ++i) scale.Frame(full * scale.scale() * scale.scale());
}

TEST(RenderScale, OverBudgetItDropsAtOnceToASizeThatFitsAndStaysThere) {
    RenderScale scale(kBudget);
    // Twice the budget at full size: a share of about sqrt(0.8 / 2) fits.
    Feed(scale, 2 * kBudget, 20);
    EXPECT_LT(scale.scale(), 0.7f);
    EXPECT_GE(scale.scale(), 0.55f);
    const float settled = scale.scale();
    Feed(scale, 2 * kBudget, 400);
    EXPECT_NEAR(scale.scale(), settled, RenderScale::kStep + 1e-4f) << "no swinging up and down";
    EXPECT_LT(2 * kBudget * scale.scale() * scale.scale(), kBudget);
}

TEST(RenderScale, CheapFramesBringItBackUpAStepAtATime) {
    RenderScale scale(kBudget);
    Feed(scale, 4 * kBudget, 20);
    const float low = scale.scale();
    ASSERT_LT(low, 0.6f);
    // Now cheap: it climbs one step per settled stretch, not in one jump, up to full size.
    scale.Frame(0.1 * kBudget);
    float last = scale.scale();
    for (int i = 0; i < 40 * 20; ++i) {
        scale.Frame(0.1 * kBudget);
        EXPECT_LE(scale.scale() - last, RenderScale::kStep + 1e-4f);
        last = scale.scale();
    }
    EXPECT_FLOAT_EQ(scale.scale(), 1.0f);
}

TEST(RenderScale, ItNeverGoesBelowItsFloorAndIgnoresTimingsThatAreNoNumbers) {
    RenderScale scale(kBudget);
    for (const double nonsense :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0})
        for (int i = 0; i < 100; ++i) scale.Frame(nonsense);
    EXPECT_FLOAT_EQ(scale.scale(), 1.0f);
    Feed(scale, 100 * kBudget, 400);
    EXPECT_FLOAT_EQ(scale.scale(), RenderScale::kLowest);
}

}  // namespace
