#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/FrameReport.h"
#include "engine/Engine.h"
#include "scenes/PlayerSandbox.h"

namespace {

using app::FrameFlight;
using app::FrameTimes;
using engine::Vec3;

struct TimesCase {
    const char* name;
    std::vector<std::pair<int, double>> runs;  // how many frames of how many seconds
    double p50, p95, p99, worst, within;
};

class FrameTimesSummary : public testing::TestWithParam<TimesCase> {};

TEST_P(FrameTimesSummary, GivesThePercentilesByNearestRankAndTheShareWithinTheBudget) {
    const TimesCase& c = GetParam();
    FrameTimes times;
    double sum = 0;
    std::size_t n = 0;
    for (const auto& [count, seconds] : c.runs)
        for (int i = 0; i < count; ++i) {
            times.Add(seconds);
            sum += seconds;
            ++n;
        }
    const FrameTimes::Summary s = times.Summarize();
    EXPECT_EQ(s.frames, n);
    EXPECT_NEAR(s.mean, sum / static_cast<double>(n), 1e-12);
    EXPECT_DOUBLE_EQ(s.p50, c.p50);
    EXPECT_DOUBLE_EQ(s.p95, c.p95);
    EXPECT_DOUBLE_EQ(s.p99, c.p99);
    EXPECT_DOUBLE_EQ(s.worst, c.worst);
    EXPECT_NEAR(s.withinBudget, c.within, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTimesSummary,
    testing::Values(
        // 100 frames of 10 ms and 5 of 20 ms: the 95th percentile is the 100th frame, still a short one.
        TimesCase{"a_few_slow", {{5, 0.020}, {100, 0.010}}, 0.010, 0.010, 0.020, 0.020, 100.0 / 105},
        // A frame of exactly 1/60 s is within the budget; one a tenth of a millisecond over is not.
        TimesCase{"on_the_budget",
                  {{3, 1.0 / 60}, {1, 1.0 / 60 + 1e-4}},
                  1.0 / 60,
                  1.0 / 60 + 1e-4,
                  1.0 / 60 + 1e-4,
                  1.0 / 60 + 1e-4,
                  0.75},
        TimesCase{"one_frame", {{1, 0.005}}, 0.005, 0.005, 0.005, 0.005, 1},
        // Ten frames: the 95th and 99th percentiles are both the slowest.
        TimesCase{"ten", {{9, 0.012}, {1, 0.030}}, 0.012, 0.030, 0.030, 0.030, 0.9}),
    [](const testing::TestParamInfo<TimesCase>& info) { return std::string(info.param.name); });

TEST(FrameTimes, SaysWhatTheFramesCameTo) {
    FrameTimes times;
    EXPECT_EQ(FrameTimes::Describe(times.Summarize()), "no frames");
    for (int i = 0; i < 1500; ++i) times.Add(i < 1425 ? 0.010 : 0.020);
    EXPECT_EQ(FrameTimes::Describe(times.Summarize()),
              "1,500 frames: mean 10.5 ms (95 fps), p50 10.0 ms, p95 10.0 ms, p99 20.0 ms, worst 20.0 ms; 95.0 % "
              "within 16.7 ms");
}

// Without a navigation grid the path runs straight from point to point, and it stops short of the
// last one: the final checkpoint would end the level.
TEST(FrameFlight, RunsThroughItsPointsAndStopsShortOfTheLast) {
    engine::Engine engine;
    FrameFlight flight({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    flight.Plan(engine);
    EXPECT_FLOAT_EQ(flight.length(), 20 - 3.5f);
    const Vec3 end = flight.At(flight.length());
    EXPECT_NEAR(end.x, 6.5f, 1e-4f);
    EXPECT_NEAR(end.z, 10, 1e-4f);
    const Vec3 half = flight.At(5);
    EXPECT_NEAR(half.z, 5, 1e-4f);
    EXPECT_NEAR(half.x, 0, 1e-4f);
    EXPECT_EQ(flight.At(-3).z, 0);
    // Ahead along +z at the start (the sweep is 0 at its start); turned toward +x coming to the corner.
    EXPECT_NEAR(flight.YawAt(0, 0), 0, 1e-3f);
    const float nearCorner = flight.YawAt(9, 0);
    EXPECT_GT(nearCorner, 30);
    EXPECT_LT(nearCorner, 90);
    // The sweep, a quarter of the way through: its whole angle to the side.
    FrameFlight::Settings settings;
    EXPECT_NEAR(flight.YawAt(0, settings.sweepSeconds / 4), settings.sweepDegrees, 1e-3f);
}

TEST(FrameFlight, AShortLastLegIsCutIntoTheOneBefore) {
    engine::Engine engine;
    FrameFlight flight({{0, 0, 0}, {0, 0, 10}, {0, 0, 12}});
    flight.Plan(engine);
    EXPECT_FLOAT_EQ(flight.length(), 8.5f);
    EXPECT_NEAR(flight.At(100).z, 8.5f, 1e-4f);
}

// The sandbox's loop keeps clear of what stands in the room: the targets and the low ceiling a
// standing player would put his head through.
TEST(FrameFlight, TheSandboxLoopKeepsClearOfItsTargetsAndLowCeiling) {
    const std::vector<Vec3> loop = FrameFlight::SandboxLoop();
    ASSERT_GT(loop.size(), 8u);
    EXPECT_NEAR(Vec3::Distance(loop.front(), loop.back()), 0, 1e-4f);
    const Vec3 lowCentre = scenes::sandbox::kLowCeilingCentre, lowSize = scenes::sandbox::kLowCeilingSize;
    for (const Vec3& p : loop) {
        EXPECT_GT(Vec3::Distance(p, scenes::sandbox::kTargetFeet), 1.5f);
        const bool underCeiling =
            std::abs(p.x - lowCentre.x) < lowSize.x / 2 + 0.5f && std::abs(p.z - lowCentre.z) < lowSize.z / 2 + 0.5f;
        EXPECT_FALSE(underCeiling) << p.x << ", " << p.z;
    }
}

}  // namespace
