// Weak references: what a `Ref::Get` and an `ObjectRef::Get` cost, beside the plain C++ a
// component could have used instead (a raw pointer it trusts, and a hash map from id to object
// that it keeps up to date itself). Every component reads its references every frame, so a
// look-up must stay close to the pointer read. The engine counts are the live engines in the
// process: a look-up must not pay for the others (tests and tools keep several alive).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"

namespace {

constexpr int kRefs = 1'000;

class Target final : public engine::Component {
public:
    std::uint64_t value = 1;
};

// The engine under test, built after `others` engines that stay alive beside it.
struct RefWorld {
    explicit RefWorld(int others) {
        for (int i = 0; i < others; ++i) idle.push_back(std::make_unique<engine::Engine>());
        live = std::make_unique<engine::Engine>();
        for (int i = 0; i < kRefs; ++i) {
            engine::GameObject& o = live->CreateObject("Target");
            targets.push_back(&o.AddComponent<Target>());
            refs.emplace_back(targets.back());
            objectRefs.push_back(o.ref());
        }
    }
    std::vector<std::unique_ptr<engine::Engine>> idle;
    std::unique_ptr<engine::Engine> live;
    std::vector<Target*> targets;
    std::vector<engine::Ref<Target>> refs;
    std::vector<engine::ObjectRef> objectRefs;
};

void EngineCounts(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(8); }

void BM_RefGet(benchmark::State& state) {
    RefWorld world(static_cast<int>(state.range(0)) - 1);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (const auto& r : world.refs)
            if (Target* t = r.Get()) sum += t->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRefs);
}
BENCHMARK(BM_RefGet)->Apply(EngineCounts);

void BM_ObjectRefGet(benchmark::State& state) {
    RefWorld world(static_cast<int>(state.range(0)) - 1);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (const auto& r : world.objectRefs)
            if (engine::GameObject* o = r.Get()) sum += static_cast<std::uint64_t>(o->activeSelf());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRefs);
}
BENCHMARK(BM_ObjectRefGet)->Apply(EngineCounts);

// The floor: the same components through pointers nobody checks.
void BM_RefGetPlainPointer(benchmark::State& state) {
    RefWorld world(0);
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (Target* t : world.targets)
            if (t != nullptr) sum += t->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRefs);
}
BENCHMARK(BM_RefGetPlainPointer);

// What a checked look-up costs without the engine: an id into a hash map of the live ones.
void BM_RefGetPlainHashMap(benchmark::State& state) {
    RefWorld world(0);
    std::unordered_map<std::uint32_t, Target*> byId;
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < world.targets.size(); ++i) {
        const auto id = static_cast<std::uint32_t>(i * 7919u);
        byId.emplace(id, world.targets[i]);
        ids.push_back(id);
    }
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (std::uint32_t id : ids) {
            const auto it = byId.find(id);
            if (it != byId.end()) sum += it->second->value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRefs);
}
BENCHMARK(BM_RefGetPlainHashMap);

}  // namespace
