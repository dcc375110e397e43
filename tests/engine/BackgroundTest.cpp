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
        [&](std::string s) {
            landed.push_back(s);
            frames.push_back(e.time().frameCount);
        });
    e.background().Run<std::string>(
        e.time().frameCount, [] { return std::string("quick"); },
        [&](std::string s) {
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
        e.time().frameCount, [] { return std::string("after"); }, [&](std::string s) { landed.push_back(s); });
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
    auto land = [&](std::string what) { landed.push_back(what + "@" + std::to_string(e.time().frameCount)); };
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
