// Frame-loop benchmarks: hook dispatch, timed routines and scene loads, each with the heap
// allocations it makes. A frame in steady state must not allocate: on a console the allocator
// is the first thing to show up as a hitch, so the dispatch benchmark fails loudly if it does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/Engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kComponents = 10'000;
// Frames run before anything is measured: Start, and the first growth of every list the
// frame loop keeps, happen here.
constexpr int kWarmupFrames = 8;
// Frames counted by the zero-allocation check, before and after the timed loop. The check
// after the loop catches a list that keeps growing, which would only allocate now and then.
constexpr int kCheckFrames = 16;

// ---- Components ----

// The cheapest component that still does something each frame. The counts are read back at
// the end, so the calls cannot be optimised away, and they prove every component was reached.
class Ticker final : public engine::Component {
public:
    std::uint64_t updates = 0;
    std::uint64_t lateUpdates = 0;

protected:
    void Update() override {
        ++updates;
        benchmark::DoNotOptimize(updates);
    }
    void LateUpdate() override {
        ++lateUpdates;
        benchmark::DoNotOptimize(lateUpdates);
    }
};

// Starts `routines` timed routines that each wait `period` seconds of scaled time, forever.
class Waiter final : public engine::Component {
public:
    double period = 1;
    int routines = 1;
    std::uint64_t resumes = 0;

protected:
    void Start() override {
        for (int i = 0; i < routines; ++i) StartCoroutine(WaitLoop());
    }

private:
    engine::Routine WaitLoop() {
        for (;;) {
            co_await engine::WaitForSeconds{period};
            ++resumes;
            benchmark::DoNotOptimize(resumes);
        }
    }
};

// What a prop in a level does: turns a little every frame.
class Spinner final : public engine::Component {
public:
    float angle = 0;

protected:
    void Update() override {
        angle += 90.0f * engine().time().deltaTime;
        benchmark::DoNotOptimize(angle);
    }
};

// A second component on some props, with the hooks a real one has; when `withRoutine` is set
// it also starts a routine that outlives the scene, so the unload has to stop it.
class Flicker final : public engine::Component {
public:
    bool withRoutine = false;
    int wakes = 0;

protected:
    void Awake() override { ++wakes; }
    void Start() override {
        if (withRoutine) StartCoroutine(Flicker::Blink(this));
    }
    void OnDestroy() override { benchmark::DoNotOptimize(wakes); }

private:
    static engine::Routine Blink(Flicker* self) {
        for (;;) {
            co_await engine::WaitForSeconds{3600};
            ++self->wakes;
        }
    }
};

// ---- Helpers ----

void Frames(engine::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Tick(kStep);
}

std::uint64_t AllocationsOver(engine::Engine& engine, int frames) {
    bench::AllocationScope scope;
    Frames(engine, frames);
    return scope.Count();
}

// Fails the benchmark when the frame loop allocated during a check that must stay at zero.
bool CheckNoAllocations(benchmark::State& state, engine::Engine& engine, const char* when) {
    const std::uint64_t allocs = AllocationsOver(engine, kCheckFrames);
    if (allocs == 0) return true;
    const std::string message = std::to_string(allocs) + " heap allocations in " + std::to_string(kCheckFrames) +
                                " steady-state frames " + when + "; a frame must not allocate";
    state.SkipWithError(message.c_str());
    return false;
}

// ---- Hook dispatch, and no allocation per frame ----

// 10,000 components with Update and LateUpdate, spread as `per_object` components on each of
// 10,000 / per_object objects. One iteration is one whole frame (the two GUI passes included,
// which reach every component too).
void BM_Dispatch10kComponents(benchmark::State& state) {
    const int perObject = static_cast<int>(state.range(0));
    engine::Engine engine;
    std::vector<Ticker*> tickers;
    tickers.reserve(kComponents);
    for (int o = 0; o < kComponents / perObject; ++o) {
        engine::GameObject& object = engine.CreateObject("Ticker " + std::to_string(o));
        for (int c = 0; c < perObject; ++c) tickers.push_back(&object.AddComponent<Ticker>());
    }
    Frames(engine, kWarmupFrames);
    std::uint64_t frames = kWarmupFrames + kCheckFrames;
    if (!CheckNoAllocations(state, engine, "before the timed loop")) return;

    bench::AllocationScope loop;
    for (auto _ : state) engine.Tick(kStep);
    const std::uint64_t loopAllocs = loop.Count();
    frames += static_cast<std::uint64_t>(state.iterations()) + kCheckFrames;
    if (!CheckNoAllocations(state, engine, "after the timed loop")) return;

    for (const Ticker* t : tickers) {
        if (t->updates != frames || t->lateUpdates != frames) {
            state.SkipWithError("a component missed an Update or a LateUpdate");
            return;
        }
    }
    state.counters["components"] = kComponents;
    state.counters["allocs_per_frame"] = static_cast<double>(loopAllocs) / static_cast<double>(state.iterations());
    // Seconds per component per frame.
    state.counters["per_component"] =
        benchmark::Counter(kComponents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Dispatch10kComponents)->ArgName("per_object")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// ---- 10,000 timed routines ----

// 10,000 routines waiting in scaled time, `per_component` of them on each Waiter. With
// `allDue` every routine's wait is one frame long, so each frame resumes all of them and they
// wait again; without it none comes due, and the frame pays only for the waiting.
void BM_Routines10kWaiting(benchmark::State& state, bool allDue) {
    constexpr int kRoutines = 10'000;
    const int perComponent = static_cast<int>(state.range(0));
    engine::Engine engine;
    std::vector<Waiter*> waiters;
    for (int o = 0; o < kRoutines / perComponent; ++o) {
        Waiter& w = engine.CreateObject("Waiter " + std::to_string(o)).AddComponent<Waiter>();
        w.period = allDue ? kStep : 1e6;
        w.routines = perComponent;
        waiters.push_back(&w);
    }
    Frames(engine, kWarmupFrames);
    if (engine.scheduler().PendingCount() != kRoutines) {
        state.SkipWithError("not every routine is waiting after the warm-up");
        return;
    }
    std::uint64_t before = 0;
    for (const Waiter* w : waiters) before += w->resumes;

    bench::AllocationScope loop;
    for (auto _ : state) engine.Tick(kStep);
    const std::uint64_t loopAllocs = loop.Count();

    std::uint64_t after = 0;
    for (const Waiter* w : waiters) after += w->resumes;
    const std::uint64_t expected = allDue ? static_cast<std::uint64_t>(state.iterations()) * kRoutines : 0;
    if (after - before != expected) {
        state.SkipWithError(allDue ? "a routine was not resumed every frame" : "a routine came due too early");
        return;
    }
    state.counters["routines"] = kRoutines;
    state.counters["resumed_per_frame"] = allDue ? kRoutines : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(loopAllocs) / static_cast<double>(state.iterations());
    // Seconds per routine per frame.
    state.counters["per_routine"] =
        benchmark::Counter(kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Routines10kWaiting, all_due, true)
    ->ArgName("per_component")
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Routines10kWaiting, none_due, false)
    ->ArgName("per_component")
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

// ---- Loading a scene of 1,000 objects ----

constexpr int kSceneObjects = 1'000;

// 100 groups of a parent and four children, and 500 loose props: 1,000 objects. Every object
// spins; every other one also flickers, so 1,500 components in all.
void BuildPropScene(engine::Engine& engine, const std::string& prefix, bool withRoutines) {
    int made = 0;
    auto dress = [&made, withRoutines](engine::GameObject& o) {
        o.AddComponent<Spinner>();
        if (made++ % 2 == 0) o.AddComponent<Flicker>().withRoutine = withRoutines;
    };
    for (int g = 0; g < 100; ++g) {
        engine::GameObject& group = engine.CreateObject(prefix + " group " + std::to_string(g));
        dress(group);
        for (int c = 0; c < 4; ++c) dress(engine.CreateObject("Part " + std::to_string(c), &group));
    }
    for (int p = 0; p < 500; ++p) dress(engine.CreateObject(prefix + " prop " + std::to_string(p)));
}

// One iteration: queue the other scene, run a frame. At its end the frame unloads the current
// 1,000 objects and builds the next 1,000; the next iteration's frame then runs their Start.
// With `routines` set, the 500 Flickers each keep a routine waiting, which the unload must stop.
void BM_LoadScene1000Objects(benchmark::State& state) {
    const bool withRoutines = state.range(0) != 0;
    engine::Engine engine;
    engine.RegisterScene("Cellar", [withRoutines](engine::Engine& e) { BuildPropScene(e, "Cellar", withRoutines); });
    engine.RegisterScene("Attic", [withRoutines](engine::Engine& e) { BuildPropScene(e, "Attic", withRoutines); });
    engine.LoadSceneNow(0);
    int next = 1;
    for (int i = 0; i < 4; ++i) {
        engine.LoadScene(next);
        engine.Tick(kStep);
        next ^= 1;
    }

    bench::AllocationScope loop;
    for (auto _ : state) {
        engine.LoadScene(next);
        engine.Tick(kStep);
        next ^= 1;
    }
    const std::uint64_t loopAllocs = loop.Count();

    engine.Tick(kStep);  // Start for the last scene, so its routines are counted below
    if (engine.ObjectCount() != kSceneObjects) {
        state.SkipWithError("the loaded scene does not hold 1,000 objects");
        return;
    }
    if (withRoutines && engine.scheduler().PendingCount() != kSceneObjects / 2) {
        state.SkipWithError("the old scene's routines outlived it");
        return;
    }
    state.counters["objects"] = kSceneObjects;
    state.counters["allocs_per_load"] = static_cast<double>(loopAllocs) / static_cast<double>(state.iterations());
    state.counters["loads"] = engine.sceneLoadCount();
}
BENCHMARK(BM_LoadScene1000Objects)->ArgName("routines")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
