#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

// Waits begun together for the same length share a run in the queue; these pin what the runs
// must not change: the schedule order across kinds and lengths, and cancels in mid-pass.
struct Journal : Component {
    std::vector<std::string>* out = nullptr;

    Routine Wait(std::string label, WaitKind kind, double seconds) const {
        switch (kind) {
            case WaitKind::Scaled: co_await WaitForSeconds{seconds}; break;
            case WaitKind::Realtime: co_await WaitForSecondsRealtime{seconds}; break;
            default: co_await NextFrame{}; break;
        }
        out->push_back(label);
    }
    Routine Stopper(std::string label, Component* victim) const {
        co_await NextFrame{};
        out->push_back(label);
        victim->StopAllCoroutines();
    }
};

struct SchedulerTest : ::testing::Test {
    Engine e;
    std::vector<std::string> out;
    Journal& Make(const std::string& name) {
        auto& j = e.CreateObject(name).AddComponent<Journal>();
        j.out = &out;
        return j;
    }
};

TEST_F(SchedulerTest, WaitsDueInOnePassRunInTheOrderTheyWereScheduled) {
    Journal& j = Make("j");
    // One frame at 1/60 s brings all of these due; they interleave kinds and lengths.
    j.StartCoroutine(j.Wait("a-frame", WaitKind::NextFrame, 0));
    j.StartCoroutine(j.Wait("b-scaled", WaitKind::Scaled, 0.01));
    j.StartCoroutine(j.Wait("c-frame", WaitKind::NextFrame, 0));
    j.StartCoroutine(j.Wait("d-real", WaitKind::Realtime, 0.01));
    j.StartCoroutine(j.Wait("e-later", WaitKind::Scaled, 0.03));  // two frames
    j.StartCoroutine(j.Wait("f-scaled", WaitKind::Scaled, 0.01));
    j.Invoke([this] { out.push_back("g-call"); }, 0.01);
    j.StartCoroutine(j.Wait("h-frame", WaitKind::NextFrame, 0));
    Step(e);
    EXPECT_EQ(out,
              (std::vector<std::string>{"a-frame", "b-scaled", "c-frame", "d-real", "f-scaled", "g-call", "h-frame"}));
    Step(e);
    EXPECT_EQ(out.back(), "e-later");
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

TEST_F(SchedulerTest, ACancelInMidPassReachesWaitsBehindAndAheadOfTheWalk) {
    Journal& early = Make("early");  // waits longer, so the pass keeps it before the stopper
    Journal& stopper = Make("stopper");
    Journal& late = Make("late");  // due in the same pass, after the stopper
    early.StartCoroutine(early.Wait("early", WaitKind::Scaled, 1));
    stopper.StartCoroutine(stopper.Stopper("stop-early", &early));
    stopper.StartCoroutine(stopper.Stopper("stop-late", &late));
    late.StartCoroutine(late.Wait("late", WaitKind::NextFrame, 0));
    Step(e);
    EXPECT_EQ(out, (std::vector<std::string>{"stop-early", "stop-late"}));
    Step(e, 120);
    EXPECT_EQ(out, (std::vector<std::string>{"stop-early", "stop-late"}));
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

// Most waits stopped between passes, some that had waited through a pass and some scheduled
// since: the queue drops the stopped ones, and what is left still runs, in schedule order.
TEST_F(SchedulerTest, StoppingMostWaitsKeepsTheRestInScheduleOrder) {
    constexpr int kEach = 80;
    constexpr int kKept = 10;
    std::vector<Journal*> older, newer;
    for (int i = 0; i < kEach; ++i) {
        older.push_back(&Make("old"));
        older.back()->StartCoroutine(older.back()->Wait("old-" + std::to_string(i), WaitKind::Scaled, 1));
    }
    older.front()->StartCoroutine(older.front()->Wait("tick", WaitKind::NextFrame, 0));
    Step(e);  // the older ones have now waited through a pass that ran something
    for (int i = 0; i < kEach; ++i) {
        newer.push_back(&Make("new"));
        newer.back()->StartCoroutine(newer.back()->Wait("new-" + std::to_string(i), WaitKind::Scaled, 0.5));
    }
    newer.back()->Invoke([this] { out.push_back("call"); }, 0.5);
    for (int i = 0; i < kEach - kKept; ++i) {
        older[static_cast<std::size_t>(i)]->StopAllCoroutines();
        newer[static_cast<std::size_t>(i)]->StopAllCoroutines();
    }
    EXPECT_EQ(e.scheduler().PendingCount(), static_cast<std::size_t>(2 * kKept + 1));
    e.Tick(2.0);  // one pass brings every one due
    std::vector<std::string> expected{"tick"};
    for (int i = kEach - kKept; i < kEach; ++i) expected.push_back("old-" + std::to_string(i));
    for (int i = kEach - kKept; i < kEach; ++i) expected.push_back("new-" + std::to_string(i));
    expected.push_back("call");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

TEST_F(SchedulerTest, NothingRunsForAnOwnerThatIsAlreadyGone) {
    Journal& j = Make("j");
    const Handle gone = j.handle();
    e.DestroyImmediate(&j.gameObject());
    bool called = false;
    e.scheduler().Call(
        gone, [&] { called = true; }, 0);
    Journal& other = Make("other");
    e.scheduler().Start(gone, other.Wait("never", WaitKind::NextFrame, 0));
    Step(e, 3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

}  // namespace
