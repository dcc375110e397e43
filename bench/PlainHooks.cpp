#include "bench/PlainHooks.h"

#include <benchmark/benchmark.h>

namespace bench {

namespace {
// The same payload and the same work as the engine benchmark's Ticker.
class PlainTicker final : public PlainHooks {
public:
    void Update() override {
        ++updates_;
        benchmark::DoNotOptimize(updates_);
    }
    void LateUpdate() override {
        ++lateUpdates_;
        benchmark::DoNotOptimize(lateUpdates_);
    }
    std::uint64_t Calls() const override { return updates_ + lateUpdates_; }

private:
    std::uint64_t updates_ = 0;
    std::uint64_t lateUpdates_ = 0;
};
}  // namespace

std::unique_ptr<PlainHooks> MakePlainTicker() { return std::make_unique<PlainTicker>(); }

}  // namespace bench
