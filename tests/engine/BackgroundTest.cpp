#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/Gate.h"

using namespace engine;
using enginetest::Step;

namespace {

using testsupport::Gate;

TEST(BackgroundTest, LockstepDeliversOnTheNextFrameOnTheMainThreadInStartOrder) {
    Engine e;
    std::vector<std::string> landed;
    std::vector<long long> frames;
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> offMain{true};
    Gate slow;
    Step(e);
    // The first piece of work is held up; the second is quick. Both land on frame 2, in order.
    e.background().Run<std::string>(
        e.time().frameCount,
        [&] {
            offMain = offMain && std::this_thread::get_id() != mainThread;
            slow.Wait();
            return std::string("slow");
        },
        [&](const std::string& s) {
            landed.push_back(s);
            frames.push_back(e.time().frameCount);
        });
    e.background().Run<std::string>(
        e.time().frameCount, [] { return std::string("quick"); },
        [&](const std::string& s) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            landed.push_back(s);
            frames.push_back(e.time().frameCount);
        });
    std::thread opener([&] { slow.Open(); });
    Step(e);
    opener.join();
    EXPECT_EQ(landed, (std::vector<std::string>{"slow", "quick"}));
    EXPECT_EQ(frames, (std::vector<long long>{2, 2}));
    EXPECT_TRUE(offMain);
    EXPECT_EQ(e.background().PendingCount(), 0u);
}

TEST(BackgroundTest, WorkStartedByACompletionLandsAFrameLaterAndNeverInTheSamePass) {
    Engine e;
    std::vector<long long> frames;
    std::function<void(int)> chain = [&](int left) {
        e.background().Run<int>(
            e.time().frameCount, [left] { return left; },
            [&](int n) {
                frames.push_back(e.time().frameCount);
                if (n > 1) chain(n - 1);
            });
    };
    chain(3);
    Step(e, 5);
    EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3}));
}

TEST(BackgroundTest, WorkThatThrowsIsLoggedWhereItsResultWouldHaveLandedAndTheRestStillLands) {
    Engine e;
    std::vector<std::string> landed;
    Step(e);
    e.background().Run(e.time().frameCount, []() -> Background::Completion { throw std::runtime_error("disk gone"); });
    e.background().Run(e.time().frameCount, []() -> Background::Completion { throw 7; });
    e.background().Run<std::string>(
        e.time().frameCount, [] { return std::string("after"); }, [&](const std::string& s) { landed.push_back(s); });
    e.background().WaitIdle();
    EXPECT_FALSE(e.log().Contains("Background:")) << "said on the main loop, not from the worker";
    Step(e);
    EXPECT_EQ(landed, std::vector<std::string>{"after"});
    std::vector<std::string> said;
    for (const LogEntry& entry : e.log().Entries())
        if (entry.text.rfind("Background:", 0) == 0) {
            EXPECT_EQ(entry.level, LogLevel::Error);
            EXPECT_EQ(entry.frame, 2);
            said.push_back(entry.text);
        }
    EXPECT_EQ(said, (std::vector<std::string>{
                        "Background: work started on frame 1 failed: disk gone; its result is lost",
                        "Background: work started on frame 1 failed: an exception that is not a std::exception; its "
                        "result is lost"}));
}

// Work that waits on another machine is never waited for: local work started beside it lands on
// the next frame as ever, its own result on the first frame it is in, and work still out at its
// deadline on the unscaled clock gets its stand-in, is told to give up, and is heard of no more.
TEST(BackgroundTest, OutsideWorkLandsWhenItIsInOrAtItsDeadlineAndHoldsNothingBack) {
    Engine e;
    std::vector<std::string> landed;
    auto land = [&](const std::string& what) { landed.push_back(what + "@" + std::to_string(e.time().frameCount)); };
    Step(e);
    Gate server;
    e.background().RunOutside<std::string>(
        e.time().frameCount, e.time().unscaledTime + 60,
        [&](const auto&) {
            server.Wait();
            return std::string("answer");
        },
        land, std::string("late"));
    e.background().Run<std::string>(
        e.time().frameCount, [] { return std::string("local"); }, land);
    Step(e, 3);
    EXPECT_EQ(landed, std::vector<std::string>{"local@2"});
    server.Open();
    e.background().WaitIdle();
    Step(e);
    EXPECT_EQ(landed, (std::vector<std::string>{"local@2", "answer@5"}));

    Gate silent;
    std::shared_ptr<const std::atomic<bool>> giveUp;
    std::atomic<bool> started{false};
    e.background().RunOutside<std::string>(
        e.time().frameCount, e.time().unscaledTime + 0.5,
        [&](const auto& flag) {
            giveUp = flag;
            started = true;
            silent.Wait();
            return std::string("too late");
        },
        land, std::string("late"));
    while (!started) std::this_thread::yield();
    Step(e, 29);
    EXPECT_EQ(landed.size(), 2u) << "not yet at its deadline";
    EXPECT_FALSE(giveUp->load());
    Step(e);
    EXPECT_EQ(landed.back(), "late@35");
    EXPECT_TRUE(giveUp->load());
    silent.Open();
    e.background().WaitIdle();
    Step(e);
    EXPECT_EQ(landed.size(), 3u) << "what it hands back after its deadline is dropped";
}

// The browser's fetch is asynchronous in itself: no thread waits for the answer, the page's
// event loop calls finish whenever it comes. The same landing rules hold as for outside work.
TEST(BackgroundTest, AsynchronousOutsideWorkLandsAsOutsideWorkDoes) {
    Engine e;
    std::vector<std::string> landed;
    auto land = [&](const std::string& what) {
        return [&landed, &e, what] { landed.push_back(what + "@" + std::to_string(e.time().frameCount)); };
    };
    std::vector<Background::Finish> pending;
    std::vector<std::shared_ptr<const std::atomic<bool>>> flags;
    auto start = [&](Background::Finish finish, const std::shared_ptr<const std::atomic<bool>>& giveUp) {
        pending.push_back(std::move(finish));
        flags.push_back(giveUp);
    };
    Step(e);
    // Started on frame 1: an answer already in lands on frame 2, never on frame 1's own pass.
    e.background().RunOutsideAsync(e.time().frameCount, e.time().unscaledTime + 60, start, land("late"));
    pending[0](land("quick"));
    // An answer that takes a while holds back nothing started after it.
    e.background().RunOutsideAsync(e.time().frameCount, e.time().unscaledTime + 60, start, land("late"));
    e.background().Run<std::string>(
        e.time().frameCount, [] { return std::string("local"); }, [&](const std::string& what) { land(what)(); });
    EXPECT_TRUE(landed.empty()) << "nothing lands inside the call that started it";
    Step(e, 3);
    EXPECT_EQ(landed, (std::vector<std::string>{"quick@2", "local@2"}));
    pending[1](land("slow"));
    pending[1](land("twice"));
    e.background().WaitIdle();
    Step(e);
    EXPECT_EQ(landed, (std::vector<std::string>{"quick@2", "local@2", "slow@5"})) << "a second finish is dropped";

    // No answer: the stand-in at the deadline, the work told to give up, a late answer dropped.
    e.background().RunOutsideAsync(e.time().frameCount, e.time().unscaledTime + 0.5, start, land("late"));
    Step(e, 29);
    EXPECT_EQ(landed.size(), 3u) << "not yet at its deadline";
    EXPECT_FALSE(flags[2]->load());
    Step(e);
    EXPECT_EQ(landed.back(), "late@35");
    EXPECT_TRUE(flags[2]->load());
    pending[2](land("too late"));
    Step(e);
    EXPECT_EQ(landed.size(), 4u);

    // A start that throws loses its result with a line in the log, on the frame it would have
    // landed on.
    e.background().RunOutsideAsync(
        e.time().frameCount, e.time().unscaledTime + 60,
        [](const Background::Finish&, const auto&) { throw std::runtime_error("no fetch here"); }, land("late"));
    Step(e);
    EXPECT_EQ(landed.size(), 4u);
    EXPECT_NE(e.log().Entries().back().text.find("no fetch here"), std::string::npos);
    EXPECT_EQ(e.background().PendingCount(), 0u);

    // A finish that outlives its engine does nothing.
    Background::Finish orphan;
    {
        Engine brief;
        brief.background().RunOutsideAsync(
            0, 60, [&](Background::Finish finish, const auto&) { orphan = std::move(finish); }, [] {});
    }
    orphan([] { FAIL() << "delivered after the engine was gone"; });
}

TEST(BackgroundTest, WithoutLockstepTheFrameNeverWaits) {
    Background background(false);
    Gate gate;
    bool delivered = false;
    background.Run(0, [&]() -> Background::Completion {
        gate.Wait();
        return [&] { delivered = true; };
    });
    background.Deliver(1, 0);
    EXPECT_FALSE(delivered) << "unfinished work is not waited for";
    gate.Open();
    background.WaitIdle();
    background.Deliver(2, 0);
    EXPECT_TRUE(delivered);
}

TEST(BackgroundTest, AnEngineThatEndsDropsUndeliveredResultsAndRaisesTheStopFlag) {
    bool delivered = false;
    std::shared_ptr<const std::atomic<bool>> stop;
    {
        Engine e;
        stop = e.background().StopFlag();
        e.background().Run(e.time().frameCount, [&]() -> Background::Completion { return [&] { delivered = true; }; });
        e.background().WaitIdle();
    }
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(stop->load());
}

// A service that counts its ticks, and one made on first use.
struct Counter : Service {
    explicit Counter(Engine&, int start = 0) : ticks(start) {}
    void Tick() override { ++ticks; }
    int ticks;
};

TEST(ServicesTest, MadeOnFirstUseOrPutInPlaceAndTickedEachFrame) {
    Engine e;
    EXPECT_EQ(e.services().Find<Counter>(), nullptr);
    Counter& made = e.services().Get<Counter>();
    EXPECT_EQ(&made, &e.services().Get<Counter>());
    Step(e, 3);
    EXPECT_EQ(made.ticks, 3);
    Counter& replaced = e.services().Emplace<Counter>(e, 100);
    EXPECT_EQ(&replaced, e.services().Find<Counter>());
    Step(e);
    EXPECT_EQ(replaced.ticks, 101);
}

// A component that unsubscribes from a service as it goes: the service must still be there when
// the engine ends.
struct Subscriber : Component {
    bool* sawService = nullptr;
    void OnDestroy() override { *sawService = engine().services().Find<Counter>() != nullptr; }
};

TEST(ServicesTest, ServicesOutliveEverySceneObject) {
    bool saw = false;
    {
        Engine e;
        e.services().Get<Counter>();
        e.CreateObject("Subscriber").AddComponent<Subscriber>().sawService = &saw;
    }
    EXPECT_TRUE(saw);
}

TEST(ApplicationTest, StateListenersHearEachChangeOnceAndMayLeaveWhileHearing) {
    Engine e;
    std::vector<std::string> heard;
    int second = 0;
    const int first = e.app().AddStateListener([&](bool fg) {
        heard.push_back(std::string("a:") + (fg ? "fg" : "bg"));
        e.app().RemoveStateListener(second);
    });
    second = e.app().AddStateListener([&](bool fg) { heard.push_back(std::string("b:") + (fg ? "fg" : "bg")); });
    e.app().SetInForeground(true);  // already there: nobody hears
    e.app().SetInForeground(false);
    e.app().SetInForeground(true);
    e.app().RemoveStateListener(first);
    e.app().SetInForeground(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:bg", "a:fg"}));
    EXPECT_FALSE(e.app().inForeground());
}

}  // namespace
