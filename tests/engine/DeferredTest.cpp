#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Deferred.h"

using engine::Deferred;

namespace {

// A clock stepped as the engine steps it, and a queue on it that journals what ran.
struct DeferredTest : ::testing::Test {
    engine::Time time;
    Deferred queue{time};
    std::vector<std::string> out;

    // One frame of `seconds` of real time, then the service's Tick.
    void Frame(double seconds = 1.0 / 60) {
        time.unscaledTime += seconds;
        ++time.frameCount;
        queue.Run();
    }
    std::function<void()> Note(std::string label) {
        return [this, label] { out.push_back(label); };
    }
};

TEST_F(DeferredTest, AWaitEndsOnTheFrameItsUnscaledTimeIsReached) {
    time.timeScale = 0;  // a paused game still hears from its services
    queue.After(0.25, Note("quarter"));
    for (int i = 0; i < 14; ++i) Frame();
    EXPECT_TRUE(out.empty()) << "14 frames are short of 0.25 s";
    Frame();
    EXPECT_EQ(out, std::vector<std::string>{"quarter"}) << "15 steps of 1/60 s summed in double make 0.25 s";
    EXPECT_TRUE(queue.empty());
}

TEST_F(DeferredTest, ZeroWaitsComeThisFrameAndNextFrameCallsOnALaterOneEvenWithNoTimePassing) {
    queue.After(0, Note("zero"));
    queue.After(-1, Note("negative"));
    queue.After(std::numeric_limits<double>::quiet_NaN(), Note("nan"));
    queue.NextFrame(Note("next frame"));
    EXPECT_TRUE(queue.AnyDue());
    queue.Run();  // the Tick of the frame they were scheduled in
    EXPECT_EQ(out, (std::vector<std::string>{"zero", "negative", "nan"}));
    EXPECT_FALSE(queue.AnyDue());
    Frame(0);
    EXPECT_EQ(out.back(), "next frame");
}

TEST_F(DeferredTest, DueCallsRunEarliestFirstInScheduleOrderAndWhatTheyScheduleWaits) {
    queue.After(0.5, Note("b 0.5"));
    queue.After(0.2, Note("a 0.2"));
    queue.After(0.5, [this] {
        out.push_back("c 0.5");
        queue.After(0, Note("from c"));
        queue.NextFrame(Note("from c, next frame"));
    });
    queue.After(0.9, Note("d 0.9"));
    Frame(0.6);
    EXPECT_EQ(out, (std::vector<std::string>{"a 0.2", "b 0.5", "c 0.5"}));
    EXPECT_TRUE(queue.AnyDue()) << "the zero wait from c is due, but only at the next Run";
    Frame(0.6);
    EXPECT_EQ(out, (std::vector<std::string>{"a 0.2", "b 0.5", "c 0.5", "from c", "from c, next frame", "d 0.9"}));
}

}  // namespace
