/*
 * Pins down on which frame a component's coroutines and delayed calls run, and what ends them
 * early. A test starts work on a component, advances the engine a set number of frames with Step,
 * then compares recorded events, counters or the scheduler's pending count. The expected numbers
 * rest on 60 frames to a second of unscaled time, so 0.5 s is due at frame 30. Changing that step
 * length shifts nearly all of them.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

// Probe whose coroutines leave a trace: "begin" without "end" means the body was entered but never
// got past its wait. resumedAt keeps -1 until then, which is why the table can use -1 for a wait
// that never finishes.
struct Waiter : Component {
    std::vector<std::string> events;
    long long resumedAt = -1;

    // The seconds argument matters only to the two timed kinds; NextFrame and EndOfFrame ignore
    // it.
    Routine Wait(WaitKind kind, double seconds) {
        events.push_back("begin");
        switch (kind) {
            case WaitKind::Scaled: co_await WaitForSeconds{seconds}; break;
            case WaitKind::Realtime: co_await WaitForSecondsRealtime{seconds}; break;
            case WaitKind::NextFrame: co_await NextFrame{}; break;
            case WaitKind::EndOfFrame: co_await EndOfFrame{}; break;
        }
        resumedAt = engine().time().frameCount;
        events.push_back("end");
    }
    // Never returns by itself, so it stays pending until the engine drops it.
    Routine Forever() {
        for (;;) {
            events.push_back("tick");
            co_await NextFrame{};
        }
    }
};

struct RoutineTest : ::testing::Test {
    Engine e;
    // Must follow the engine, because members are initialised in declaration order and this
    // reference points into an object the engine made.
    Waiter& w = e.CreateObject("w").AddComponent<Waiter>();
};

TEST_F(RoutineTest, BodyRunsAtOnceUpToTheFirstWait) {
    w.StartCoroutine(w.Wait(WaitKind::Scaled, 1));
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin"}));
}

struct WaitCase {
    // Becomes the suffix of the generated test name, so it has to be unique in the table and
    // limited to letters, digits and underscores.
    const char* name;
    WaitKind kind;
    double seconds;
    float timeScale;
    long long expectedFrame;  // -1: never within the test's 400 frames
};

class WaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTable, EndsOnTheFirstFrameItsClockHasAdvancedEnough) {
    const WaitCase& c = GetParam();
    Engine e;
    // The parameterised fixture holds no engine, so each case builds its own and counts frames
    // from 0.
    auto& w = e.CreateObject("w").AddComponent<Waiter>();
    e.time().timeScale = c.timeScale;
    w.StartCoroutine(w.Wait(c.kind, c.seconds));  // begun at frame 0
    Step(e, 400);
    EXPECT_EQ(w.resumedAt, c.expectedFrame);
}

// Expected frame is seconds / timeScale * 60 for scaled waits: 3 / 1 gives 180, 1 / 0.5 gives 120.
// Realtime leaves the scale out, so 2.5 s gives 150 even at scale 0. A zero or negative wait still
// suspends once and resumes on frame 1, whatever the scale.
INSTANTIATE_TEST_SUITE_P(Clocks, WaitTable,
                         ::testing::Values(WaitCase{"three_seconds", WaitKind::Scaled, 3, 1, 180},
                                           WaitCase{"half_scale_takes_twice", WaitKind::Scaled, 1, 0.5f, 120},
                                           WaitCase{"scale_zero_never_ends", WaitKind::Scaled, 1, 0, -1},
                                           WaitCase{"zero_wait_next_pass", WaitKind::Scaled, 0, 1, 1},
                                           WaitCase{"negative_wait_next_pass", WaitKind::Scaled, -2, 1, 1},
                                           WaitCase{"zero_wait_even_at_scale_zero", WaitKind::Scaled, 0, 0, 1},
                                           WaitCase{"realtime_ignores_scale_zero", WaitKind::Realtime, 2.5, 0, 150},
                                           WaitCase{"next_frame", WaitKind::NextFrame, 0, 0, 1},
                                           WaitCase{"end_of_frame", WaitKind::EndOfFrame, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DeactivationEndsTheRoutineForGood) {
    w.StartCoroutine(w.Wait(WaitKind::Scaled, 0.5));
    // Ten frames is well short of the 30 the wait needs, so the routine is still suspended when
    // its object is deactivated.
    Step(e, 10);
    w.gameObject().SetActive(false);
    Step(e, 60);
    w.gameObject().SetActive(true);
    Step(e, 60);
    EXPECT_EQ(w.events, (std::vector<std::string>{"begin"}));
    // Zero pending shows the routine was dropped, not paused: reactivating the object gives it
    // nothing to resume.
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    w.StartCoroutine(w.Wait(WaitKind::Scaled, 0.5));
    w.SetEnabled(false);
    // Exactly the 0.5 s of the wait. Unlike deactivating the object, disabling the component
    // leaves the routine's clock running.
    Step(e, 30);
    EXPECT_EQ(w.events.back(), "end");
}

TEST_F(RoutineTest, StopAllCoroutinesFromInsideARoutine) {
    struct Stopper : Component {
        int steps = 0;
        Routine Run() {
            for (;;) {
                ++steps;
                if (steps == 3) StopAllCoroutines();  // ends this very routine at its next wait
                co_await NextFrame{};
            }
        }
    };
    auto& s = e.CreateObject("s").AddComponent<Stopper>();
    s.StartCoroutine(s.Run());
    Step(e, 10);
    // The first step runs inside StartCoroutine, the second and third on frames 1 and 2; the
    // remaining eight frames add nothing.
    EXPECT_EQ(s.steps, 3);
}

TEST_F(RoutineTest, DestroyedWithDelayedCallsPending) {
    int calls = 0;
    w.Invoke([&] { ++calls; }, 0.5);
    w.Invoke([&] { ++calls; }, 1.0);
    w.StartCoroutine(w.Forever());
    EXPECT_TRUE(w.IsInvoking());
    // 40 frames is about 0.67 s, between the two delays: the first call has fired, while the
    // second and the endless routine are still pending when the object is destroyed.
    Step(e, 40);
    EXPECT_EQ(calls, 1);
    e.Destroy(&w.gameObject());
    Step(e, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.scheduler().PendingCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunInScheduleOrderAndNotInThePassThatScheduledThem) {
    std::vector<int> order;
    w.Invoke([&] { order.push_back(2); }, 0.1);
    w.Invoke([&] { order.push_back(1); }, 0.05);
    w.Invoke(
        [&] {
            order.push_back(3);
            w.Invoke([&] { order.push_back(4); }, 0);  // scheduled during the pass: next one
        },
        0.1);
    // 0.05 s is due at frame 3 and 0.1 s at frame 6. The two calls due together run in the order
    // they were made, 2 before 3, and the zero-delay call made on frame 6 waits for frame 7.
    Step(e, 6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    Step(e);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, DelayedCallsStandStillAtScaleZeroAndCancelInvokeDropsThem) {
    int calls = 0;
    w.Invoke([&] { ++calls; }, 0.1);
    e.time().timeScale = 0;
    Step(e, 100);
    EXPECT_EQ(calls, 0);
    w.CancelInvoke();
    e.time().timeScale = 1;
    // Far longer than the 0.1 s delay, so a call that had merely been held up by scale 0 would
    // show up here.
    Step(e, 100);
    EXPECT_EQ(calls, 0);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    w.gameObject().SetActive(false);
    w.StartCoroutine(w.Wait(WaitKind::Scaled, 1));
    // The Wait call is evaluated before StartCoroutine can refuse it, so no events also means that
    // creating a Routine runs none of its body.
    EXPECT_TRUE(w.events.empty());
    EXPECT_TRUE(e.log().Contains(LogLevel::Warning, "Routine not started"));
}

}  // namespace
