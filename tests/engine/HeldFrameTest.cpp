// Held frames: while a service covers the app (a full-screen ad), the game stands still under it
// and picks up where it was once the cover is gone.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::kStep;
using enginetest::Step;

namespace {

constexpr int kHeldFrames = 30;  // half a second under the cover

// A service that covers the app while it is up, and runs `onTick` from its tick when given.
class Cover : public Service {
public:
    int ticks = 0;
    std::function<void()> onTick;
    void Up(bool up) { up ? HoldFrames({"Test", "the cover"}) : ReleaseFrames(); }
    void Tick() override {
        ++ticks;
        if (onTick) onTick();
    }
};

// Counts the frame's passes, and writes what the game hears to a journal, each entry with the
// number of the free frame it came in (0 before the hold, 1 the first after it, ...).
class Probe : public Component {
public:
    std::vector<std::string> journal;
    int frame = 0;
    int starts = 0, updates = 0, lates = 0, guis = 0;

    void Note(const std::string& what) { journal.push_back(std::to_string(frame) + " " + what); }

    Routine Scaled(double s) {
        co_await WaitForSeconds{s};
        Note("scaled wait over");
    }
    Routine Realtime(double s) {
        co_await WaitForSecondsRealtime{s};
        Note("real-time wait over");
    }
    Routine Next() {
        co_await NextFrame{};
        Note("next frame");
    }
    Routine FrameEnd() {
        co_await EndOfFrame{};
        Note("end of frame");
    }

protected:
    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        const Input& input = engine().input();
        for (KeyCode key : {KeyCode::X, KeyCode::A, KeyCode::W}) {
            if (input.GetKeyDown(key)) Note(std::string(KeyName(key)) + " down");
            if (input.GetKeyUp(key)) Note(std::string(KeyName(key)) + " up");
            if (input.GetKey(key)) Note(std::string(KeyName(key)) + " held");
        }
        for (const Touch& t : input.touches()) {
            static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            char text[64];
            std::snprintf(text, sizeof text, "finger %d %s at %.0f", t.fingerId, kPhases[static_cast<int>(t.phase)],
                          t.position.x);
            Note(text);
        }
    }
    void LateUpdate() override { ++lates; }
    void OnGUI() override { ++guis; }
    void OnPointerDown(const PointerEvent& e) override { Note("pointer " + std::to_string(e.pointerId) + " down"); }
    void OnPointerUp(const PointerEvent& e) override { Note("pointer " + std::to_string(e.pointerId) + " up"); }
    void OnTriggerEnter(const Contact& c) override { Note("trigger " + c.otherName); }
};

struct Held {
    Engine e;
    Cover& cover = e.services().Emplace<Cover>();
    Probe* probe = nullptr;
    Button* button = nullptr;
    Held() {
        GameObject& stick = e.CreateObject("Stick");
        probe = &stick.AddComponent<Probe>();
        button = &stick.AddComponent<Button>();
        button->AddListener([this] { probe->Note("click"); });
        Step(e);
    }
};

// One case: `setup` is followed by a free frame (frame 0), `before` comes just before the hold,
// `under` is queued on its first frame, and `after` just before the first free frame after it.
// What the game hears on frames 0 to 3 is `heard`.
struct HoldCase {
    const char* name;
    std::function<void(Held&)> setup, before, under, after;
    std::vector<std::string> heard;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HeldFrameTable : public testing::TestWithParam<HoldCase> {};

TEST_P(HeldFrameTable, NothingReachesTheGameUnderTheHoldAndItCarriesOnAfter) {
    const HoldCase& c = GetParam();
    Held h;
    Probe& probe = *h.probe;
    if (c.setup) c.setup(h);
    Step(h.e);
    if (c.before) c.before(h);

    const double time = h.e.time().time, real = h.e.time().unscaledTime;
    const long long frames = h.e.time().frameCount;
    const int updates = probe.updates, lates = probe.lates, guis = probe.guis, ticks = h.cover.ticks;
    const std::size_t heardBefore = probe.journal.size();
    h.cover.Up(true);
    if (c.under) c.under(h);
    for (int i = 0; i < kHeldFrames; ++i) {
        Step(h.e);
        EXPECT_TRUE(h.e.held());
        EXPECT_EQ(h.e.time().deltaTime, 0.0f);
    }
    // The device's clock and the services went on; the game's clock and passes stood still.
    EXPECT_DOUBLE_EQ(h.e.time().time, time);
    EXPECT_NEAR(h.e.time().unscaledTime - real, kHeldFrames * kStep, 1e-9);
    EXPECT_EQ(h.e.time().frameCount - frames, kHeldFrames);
    EXPECT_EQ(h.cover.ticks - ticks, kHeldFrames);
    EXPECT_EQ(probe.updates, updates);
    EXPECT_EQ(probe.lates, lates);
    EXPECT_EQ(probe.guis, guis);
    EXPECT_EQ(probe.journal.size(), heardBefore) << "the game heard something under the hold";

    h.cover.Up(false);
    if (c.after) c.after(h);
    for (probe.frame = 1; probe.frame <= 3; ++probe.frame) {
        Step(h.e);
        EXPECT_FALSE(h.e.held());
    }
    EXPECT_EQ(probe.updates, updates + 3);
    EXPECT_EQ(probe.journal, c.heard);
}

void Key(Held& h, KeyCode key, bool down) { down ? h.e.input().QueueKeyDown(key) : h.e.input().QueueKeyUp(key); }
void Finger(Held& h, int id, TouchPhase phase, float x) { h.e.input().QueueTouch(id, phase, {x, 100}); }
void Pointer(Held& h, int id, bool down) { h.e.input().QueuePointer("Stick", down, {id, {100, 100}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldFrameTable,
    testing::Values(
        // 3/60 s of game time: frames 1 to 3 after the hold, not the half second under it.
        HoldCase{"ScaledWaitsAndDelayedCallsCountOnlyGameTime",
                 {},
                 [](Held& h) {
                     h.probe->StartCoroutine(h.probe->Scaled(3 * kStep));
                     h.probe->Invoke([p = h.probe] { p->Note("delayed call"); }, 3 * kStep);
                 },
                 {},
                 {},
                 {"3 scaled wait over", "3 delayed call"}},
        // Due under the hold: they end on its first free frame, as the contact queued arrives.
        HoldCase{"RealTimeNextFrameAndEndOfFrameWaitsAndContactsComeOnTheFirstFrameAfter",
                 {},
                 [](Held& h) {
                     h.probe->StartCoroutine(h.probe->Realtime(0.1));
                     h.probe->StartCoroutine(h.probe->Next());
                     h.probe->StartCoroutine(h.probe->FrameEnd());
                     h.e.QueueContact(h.probe->gameObject().ref(), Contact{{}, "Ghost", "ghost", {}, {}}, true);
                 },
                 {},
                 {},
                 {"1 trigger Ghost", "1 real-time wait over", "1 next frame", "1 end of frame"}},
        // A press under the hold is the cover's; its release and moves after it are too.
        HoldCase{"PressesUnderTheHoldAndWhatFollowsThemNeverReachTheGame",
                 {},
                 {},
                 [](Held& h) {
                     h.e.input().QueueClick("Stick");
                     Pointer(h, 3, true);
                     Key(h, KeyCode::A, true);
                     Finger(h, 5, TouchPhase::Began, 10);
                 },
                 [](Held& h) {
                     Pointer(h, 3, false);
                     Key(h, KeyCode::A, false);
                     Finger(h, 5, TouchPhase::Moved, 20);
                     Finger(h, 5, TouchPhase::Ended, 20);
                 },
                 {}},
        // A key, a finger and a pointer the game held and that were let go under the hold are let
        // go on its first frame after it; a key held all through stays held, with no new edge.
        HoldCase{"WhatTheGameHeldAndWasLetGoUnderTheHoldIsLetGoAfterIt",
                 [](Held& h) {
                     Key(h, KeyCode::X, true);
                     Key(h, KeyCode::W, true);
                     Finger(h, 0, TouchPhase::Began, 10);
                     Pointer(h, 0, true);
                 },
                 {},
                 [](Held& h) {
                     Key(h, KeyCode::X, false);
                     Finger(h, 0, TouchPhase::Moved, 20);
                     Finger(h, 0, TouchPhase::Moved, 30);
                     Finger(h, 0, TouchPhase::Ended, 30);
                     Pointer(h, 0, false);
                 },
                 {},
                 {"0 pointer 0 down", "0 X down", "0 X held", "0 W down", "0 W held", "0 finger 0 Began at 10",
                  "1 pointer 0 up", "1 X up", "1 W held", "1 finger 0 Ended at 30", "2 W held", "3 W held"}},
        // Let go under the hold and pressed again under it: let go after it, and the new press
        // is the cover's until it is let go.
        HoldCase{"AKeyLetGoAndPressedAgainUnderTheHoldIsUpAfterIt",
                 [](Held& h) { Key(h, KeyCode::X, true); },
                 {},
                 [](Held& h) {
                     Key(h, KeyCode::X, false);
                     Key(h, KeyCode::X, true);
                 },
                 [](Held& h) { Key(h, KeyCode::X, false); },
                 {"0 X down", "0 X held", "1 X up"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock of a held frame, what a component made just before the hold waits for, and the two
// lines of the log.
TEST(HeldFrame, ALateComponentStartsAfterTheHoldAndTheLogSaysWhenTheGameStoodStillAndResumed) {
    Held h;
    Probe& late = h.e.CreateObject("Late").AddComponent<Probe>();
    h.cover.Up(true);
    Step(h.e, 10);
    EXPECT_EQ(late.starts, 0);
    h.cover.Up(false);
    Step(h.e);
    EXPECT_EQ(late.starts, 1);
    EXPECT_EQ(late.updates, 1);
    std::vector<std::string> lines;
    for (const LogEntry& entry : h.e.log().Entries())
        if (entry.level == LogLevel::Info) lines.push_back(entry.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Test: the game stands still under the cover",
                                               "Test: the game resumes after the cover"}));
}

// A cover that goes away (its service removed) takes its hold with it; another one holds alone.
TEST(HeldFrame, AServiceThatGoesTakesItsHoldWithIt) {
    Engine e;
    struct Other : Cover {};
    e.services().Emplace<Cover>().Up(true);
    Other& other = e.services().Emplace<Other>();
    other.Up(true);
    Step(e);
    EXPECT_TRUE(e.held());
    e.services().Remove<Cover>();
    Step(e);
    EXPECT_TRUE(e.held());
    other.Up(false);
    other.Up(false);
    Step(e);
    EXPECT_FALSE(e.held()) << "a cover taken down twice counts once";
    other.Up(true);
    e.services().Remove<Other>();
    Step(e);
    EXPECT_FALSE(e.held());
}

// A load asked for before the hold, or by a service under it, happens after it; a background
// load's progress stands still meanwhile.
TEST(HeldFrame, SceneLoadsWaitForTheEndOfTheHold) {
    Held h;
    h.e.RegisterScene("First", [](Engine&) {});
    h.e.RegisterScene("Second", [](Engine& e) { e.CreateObject("SecondMarker"); });
    h.e.RegisterScene("Third", [](Engine& e) { e.CreateObject("ThirdMarker"); });
    h.e.LoadSceneNow(0);
    const std::shared_ptr<AsyncOperation> op = h.e.LoadSceneAsync("Second");
    Step(h.e, 5);
    const float progress = op->progress;
    EXPECT_GT(progress, 0.0f);
    h.cover.Up(true);
    h.cover.onTick = [&h] {
        h.e.LoadScene("Third");
        h.cover.onTick = {};
    };
    Step(h.e, 60);
    EXPECT_EQ(op->progress, progress);
    EXPECT_EQ(h.e.ActiveScene().name, "First");
    h.cover.Up(false);
    Step(h.e);
    EXPECT_EQ(h.e.ActiveScene().name, "First") << "the background load holds back the one behind it";
    for (int i = 0; i < h.e.settings().backgroundLoadFrames + 2 && h.e.ActiveScene().name != "Third"; ++i) Step(h.e);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(h.e.ActiveScene().name, "Third");
    EXPECT_EQ(h.e.sceneLoadCount(), 3);
}

}  // namespace
