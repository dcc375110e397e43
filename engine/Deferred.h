#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Time.h"

namespace engine {

// A service's queue of completions and events for the main loop: each call waits until it is
// due and then runs from the service's Tick (step 6 of a frame). The clock is the engine's
// unscaled one, so a paused game still hears from its services.
// - After(s): due once the unscaled clock has advanced by s (within kTimeEpsilon, as the
//   scheduler counts); zero or less is due at the next Run, which may be in this very frame;
// - NextFrame: due at the first Run of a later frame than the one it was scheduled in;
// - Run calls only what was due when it began, earliest due moment first and in the order
//   scheduled among equals (a NextFrame call counts as due when it was scheduled); whatever
//   those calls schedule waits for a later Run.
// Calls still waiting when the queue goes are dropped unrun.
class Deferred {
public:
    explicit Deferred(const Time& time) : time_(time) {}
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

    void After(double seconds, std::function<void()> call);
    void NextFrame(std::function<void()> call);

    // Whether a Run now would call anything.
    bool AnyDue() const { return MayBeDue() && AnyDueNow(); }
    // Inline up to the bound, as every service calls it on every frame with nothing due.
    void Run() {
        if (MayBeDue()) RunDue();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        double due = 0;
        // Due only on a frame after this one; the lowest value for a call on the clock alone.
        long long afterFrame = 0;
        std::uint64_t sequence = 0;
        std::function<void()> call;
    };
    bool Due(const Entry& entry) const {
        return time_.frameCount > entry.afterFrame && Reached(time_.unscaledTime, entry.due);
    }
    // False when no call can be due: the earliest due moment of what waits is still ahead, or
    // every NextFrame call among them was scheduled in this frame. True does not promise one is.
    bool MayBeDue() const { return time_.frameCount > earliestFrame_ && Reached(time_.unscaledTime, earliestDue_); }
    bool AnyDueNow() const;
    void RunDue();
    void Add(Entry entry);
    void ResetBound();

    const Time& time_;
    std::vector<Entry> entries_;
    // The due calls of the Run under way, kept between Runs so a frame does not allocate.
    std::vector<Entry> running_;
    std::uint64_t nextSequence_ = 0;
    // The bound of MayBeDue, over what waits.
    double earliestDue_ = kNever;
    long long earliestFrame_ = kNeverFrame;

    static constexpr double kNever = 1e300;
    static constexpr long long kNeverFrame = std::numeric_limits<long long>::max();
};

}  // namespace engine
