// Frame-loop benchmarks: hook dispatch, timed routines, finding objects and scene loads, each
// with the heap allocations it makes and, where there is one, the plain C++ that does the same
// work beside it (the *Plain twins), so a ratio comes out of one run. A frame in steady state
// must not allocate: on a phone the allocator is the first thing to show up as a hitch, so the
// dispatch benchmark fails loudly if it does.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/PlainHooks.h"
#include "engine/Engine.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
// Frames run before anything is measured: Start, and the first growth of every list the
// frame loop keeps, happen here.
constexpr int kWarmupFrames = 8;
// Frames counted by the zero-allocation check, before and after the timed loop. The check
// after the loop catches a list that keeps growing, which would only allocate now and then.
constexpr int kCheckFrames = 16;

// The sizes the per-item figures are compared at: a cost per item that stays flat across them
// is one that does not grow with the count.
void AtThreeSizes(benchmark::internal::Benchmark* b) { b->Arg(1'000)->Arg(10'000)->Arg(100'000); }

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

// `count` components with Update and LateUpdate, spread as `per_object` components on each of
// count / per_object objects. One iteration is one whole frame.
void BM_ComponentFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int perObject = static_cast<int>(state.range(1));
    engine::Engine engine;
    std::vector<Ticker*> tickers;
    tickers.reserve(static_cast<std::size_t>(count));
    for (int o = 0; o < count / perObject; ++o) {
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
    state.counters["allocs_per_frame"] = static_cast<double>(loopAllocs) / static_cast<double>(state.iterations());
    // Seconds per component per frame.
    state.counters["per_component"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentFrame)
    ->ArgNames({"components", "per_object"})
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Args({10'000, 4})
    ->Unit(benchmark::kMicrosecond);

// The plain C++ twin: a vector of heap objects and two virtual calls on each, the same payload
// and the same work as a Ticker (see PlainHooks.h).
void BM_ComponentFramePlain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<bench::PlainHooks>> objects;
    for (int i = 0; i < count; ++i) objects.push_back(bench::MakePlainTicker());
    for (auto _ : state) {
        for (auto& o : objects) o->Update();
        for (auto& o : objects) o->LateUpdate();
    }
    for (const auto& o : objects) {
        if (o->Calls() != 2 * static_cast<std::uint64_t>(state.iterations())) {
            state.SkipWithError("an object missed a call");
            return;
        }
    }
    state.counters["per_component"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentFramePlain)->ArgName("components")->Apply(AtThreeSizes)->Unit(benchmark::kMicrosecond);

// ---- Timed routines ----

// `count` routines waiting in scaled time, `per_component` of them on each Waiter. With
// `allDue` every routine's wait is one frame long, so each frame resumes all of them and they
// wait again; without it none comes due, and the frame pays only for the waiting.
struct WaitingRoutines {
    engine::Engine engine;
    std::vector<Waiter*> waiters;
    int count = 0;

    WaitingRoutines(int routines, int perComponent, bool allDue) : count(routines) {
        for (int o = 0; o < routines / perComponent; ++o) {
            Waiter& w = engine.CreateObject("Waiter " + std::to_string(o)).AddComponent<Waiter>();
            w.period = allDue ? kStep : 1e6;
            w.routines = perComponent;
            waiters.push_back(&w);
        }
        Frames(engine, kWarmupFrames);
    }
    std::uint64_t Resumes() const {
        std::uint64_t n = 0;
        for (const Waiter* w : waiters) n += w->resumes;
        return n;
    }
    bool AllWaiting() { return engine.scheduler().PendingCount() == static_cast<std::size_t>(count); }
};

// Fails the benchmark unless every routine was resumed once per iteration (or, none due, never).
void CheckResumes(benchmark::State& state, const WaitingRoutines& r, std::uint64_t before, bool allDue,
                  std::uint64_t allocs) {
    const std::uint64_t expected = allDue ? static_cast<std::uint64_t>(state.iterations()) * r.count : 0;
    if (r.Resumes() - before != expected) {
        state.SkipWithError(allDue ? "a routine was not resumed every frame" : "a routine came due too early");
        return;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    // Seconds per routine per frame.
    state.counters["per_routine"] =
        benchmark::Counter(r.count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One iteration is one whole frame.
void BM_RoutinesWaiting(benchmark::State& state, bool allDue) {
    WaitingRoutines r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), allDue);
    if (!r.AllWaiting()) {
        state.SkipWithError("not every routine is waiting after the warm-up");
        return;
    }
    const std::uint64_t before = r.Resumes();
    bench::AllocationScope loop;
    for (auto _ : state) r.engine.Tick(kStep);
    CheckResumes(state, r, before, allDue, loop.Count());
}
BENCHMARK_CAPTURE(BM_RoutinesWaiting, all_due, true)
    ->ArgNames({"routines", "per_component"})
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->Args({10'000, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoutinesWaiting, none_due, false)
    ->ArgNames({"routines", "per_component"})
    ->Args({10'000, 1})
    ->Args({10'000, 100})
    ->Unit(benchmark::kMicrosecond);

// The timed-routine step of the frame on its own: the clock moves on a frame and the step
// resumes every routine.
void BM_RoutinePassAllDue(benchmark::State& state) {
    WaitingRoutines r(static_cast<int>(state.range(0)), 1, true);
    if (!r.AllWaiting()) {
        state.SkipWithError("not every routine is waiting after the warm-up");
        return;
    }
    engine::Time& time = r.engine.time();
    const std::uint64_t before = r.Resumes();
    bench::AllocationScope loop;
    for (auto _ : state) {
        time.time += kStep;
        time.unscaledTime += kStep;
        ++time.frameCount;
        r.engine.scheduler().RunDue();
    }
    CheckResumes(state, r, before, true, loop.Count());
}
BENCHMARK(BM_RoutinePassAllDue)->ArgName("routines")->Apply(AtThreeSizes)->Unit(benchmark::kMicrosecond);

// The plain C++ twin: coroutines that park their handle on a list and are resumed from it. Each
// belongs to an object of its own on the heap, whose wait length it reads and whose count it
// bumps, as the engine's routines do with their component's fields.
struct PlainTask {
    struct promise_type {
        PlainTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

struct PlainOwner {
    double period = kStep;
    std::uint64_t resumes = 0;
};

struct Park {
    std::vector<std::coroutine_handle<>>* parked;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        benchmark::DoNotOptimize(seconds);
        parked->push_back(h);
    }
    void await_resume() const noexcept {}
};

PlainTask PlainLoop(std::vector<std::coroutine_handle<>>* parked, PlainOwner* owner) {
    for (;;) {
        co_await Park{parked, owner->period};
        ++owner->resumes;
        benchmark::DoNotOptimize(owner->resumes);
    }
}

void BM_RoutinePassPlain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::coroutine_handle<>> parked, resuming;
    parked.reserve(static_cast<std::size_t>(count));
    resuming.reserve(static_cast<std::size_t>(count));
    std::vector<std::unique_ptr<PlainOwner>> owners;
    std::vector<PlainTask> tasks;
    for (int i = 0; i < count; ++i) {
        owners.push_back(std::make_unique<PlainOwner>());
        tasks.push_back(PlainLoop(&parked, owners.back().get()));
        tasks.back().handle.resume();
    }
    for (auto _ : state) {
        resuming.swap(parked);
        for (auto h : resuming) h.resume();
        resuming.clear();
    }
    for (auto& t : tasks) t.handle.destroy();
    state.counters["per_routine"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinePassPlain)->ArgName("routines")->Apply(AtThreeSizes)->Unit(benchmark::kMicrosecond);

// ---- Finding an object by name ----

// The last object made, among `count`: a walk in creation order would pass every other one.
void BM_FindByName(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (int i = 0; i < count; ++i) engine.CreateObject("Prop " + std::to_string(i));
    const std::string wanted = "Prop " + std::to_string(count - 1);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        engine::GameObject* found = engine.Find(wanted);
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocs_per_find"] =
        static_cast<double>(allocations.Count()) / static_cast<double>(state.iterations());
    if (engine.Find(wanted) == nullptr) state.SkipWithError("the object was not found");
}
BENCHMARK(BM_FindByName)->ArgName("objects")->Apply(AtThreeSizes)->Unit(benchmark::kNanosecond);

// The plain C++ twin: a hash map from names to objects.
void BM_FindByNamePlain(benchmark::State& state) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Prop {
        std::string name;
    };
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Prop>> props;
    std::unordered_map<std::string, Prop*, Hash, std::equal_to<>> byName;
    for (int i = 0; i < count; ++i) {
        props.push_back(std::make_unique<Prop>(Prop{"Prop " + std::to_string(i)}));
        byName.emplace(props.back()->name, props.back().get());
    }
    const std::string wanted = "Prop " + std::to_string(count - 1);
    for (auto _ : state) {
        auto it = byName.find(std::string_view(wanted));
        Prop* found = it == byName.end() ? nullptr : it->second;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindByNamePlain)->ArgName("objects")->Apply(AtThreeSizes)->Unit(benchmark::kNanosecond);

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
