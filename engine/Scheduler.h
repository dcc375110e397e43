#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace engine {

// Timed routines and delayed calls. The rules, one table for both:
// - a wait of s seconds ends at the first timed-routine pass on which its clock has advanced by
//   at least s since the wait began; with time scale 0 a scaled wait never ends;
// - a wait of zero or less ends on the next pass, never the same one;
// - whatever is scheduled during a pass does not run in that pass;
// - due entries run in the order they were scheduled;
// - cancelling during a pass only marks; a cancelled routine is never resumed.
// A pass with nothing due returns at once (each clock keeps the earliest moment anything on it
// can come due), and one with something due walks the queue once, without allocating.
class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine's body up to its first wait; it then belongs to the scheduler.
    void Start(Handle owner, Routine routine);
    // One operation after `seconds` of scaled time (real time when `realtime`).
    void Call(Handle owner, std::function<void()> call, double seconds, bool realtime = false);

    // Step 6 of the frame: every routine and delayed call whose wait is over.
    void RunDue();
    // Step 9 of the frame: routines waiting for the end of this frame.
    void RunEndOfFrame();

    // Ends the owner's routines (deactivation, StopAllCoroutines, destruction).
    void StopRoutines(Handle owner);
    // Drops the owner's pending delayed calls (destruction, CancelInvoke).
    void CancelCalls(Handle owner);
    // Both of the above for many owners at once (sorted by index, then generation), in one pass:
    // a scene unload would otherwise scan the whole list once per component.
    void StopOwners(const std::vector<Handle>& sortedOwners);
    // Ends everything of every owner (engine teardown).
    void Clear();

    // Tells whether an owner still exists; entries of owners that are gone are dropped unrun.
    // Asked for every entry that comes due.
    void SetOwnerCheck(std::function<bool(Handle)> check);
    // Asked once when a routine starts or a call is scheduled for an owner: false when the owner
    // is gone, and then nothing is run or kept. The engine answers it, and marks the component
    // as one whose deactivation and destruction must stop what it owns; that is what keeps a
    // routine from ever being resumed after its owner is gone, without a look-up per resume.
    using OwnerClaim = bool (*)(void* context, Handle owner);
    void SetOwnerClaim(OwnerClaim claim, void* context);

    std::size_t PendingCount() const;
    bool HasPendingCalls(Handle owner) const;

private:
    // One routine or delayed call waiting: what runs and who owns it. Waits begun one after
    // another with the same clock, start and length come due together, so they share one Run:
    // a frame in which ten thousand routines wait for the next frame (or for the same 0.2 s)
    // checks one clock and then resumes ten thousand handles in a row.
    struct Item {
        // Made in place with every field given: built on the stack and copied, its fields would
        // be read back wide before their narrow stores land, a stall on every wait.
        Item(std::uintptr_t w, Handle o) : what(w), owner(o) {}
        // A routine's frame address (even), a delayed call's slot as (index << 1) | 1, or 0
        // once it has ended.
        std::uintptr_t what;
        Handle owner;
    };
    // The items from `begin` up to the next run's begin (or the end) wait on one clock from one
    // start for one length. The end is not kept: a wait that joins the last run writes nothing
    // to it.
    struct Run {
        Run(double s, double secs, std::uint32_t b, std::uint8_t c) : start(s), seconds(secs), begin(b), clock(c) {}
        double start;    // the clock when the wait began (a frame count for NextFrame)
        double seconds;  // 0.5 for NextFrame: due on any later frame
        std::uint32_t begin;
        std::uint8_t clock;  // the WaitKind: which of the pass's clocks counts
    };
    // The routines and calls waiting, and the runs over them, in the order they were scheduled.
    struct Queue {
        std::vector<Item> items;
        std::vector<Run> runs;
    };
    static Routine::HandleType RoutineOf(const Item& i) {
        return Routine::HandleType::from_address(reinterpret_cast<void*>(i.what));
    }
    static bool IsCall(const Item& i) { return (i.what & 1) != 0; }

    void Add(std::uintptr_t what, Handle owner, WaitKind kind, double start, double seconds);
    void AddAtEndOfFrame(Routine::HandleType routine);
    void Resume(Routine::HandleType routine);
    // Files the wait a routine stopped at (its promise holds it).
    void File(Routine::HandleType routine);
    void RunCall(std::uint32_t slot);
    void KeepRun(const Run& run, std::size_t end);
    // Drops ended items from the queue once they are the greater part of it: cancelled waits
    // that never come due would otherwise pile up for good.
    void CompactIfSparse();
    // Forgets the last run's wait, so the next wait opens a run of its own.
    void ResetMerge() { mergeClock_ = kNoClock; }
    // The earliest each clock can bring a run due, so that a pass with nothing due returns at
    // once: a little early, never late.
    void Note(const Run& r) {
        const double due = r.seconds <= 0 ? -kNever : r.start + r.seconds - kBoundSlack;
        if (due < earliest_[r.clock]) earliest_[r.clock] = due;
    }
    void ResetBound() { earliest_[0] = earliest_[1] = earliest_[2] = kNever; }
    bool OwnerGone(Handle owner) const { return ownerAlive_ && !owner.IsNull() && !ownerAlive_(owner); }
    bool Claim(Handle owner) { return owner.IsNull() || claim_ == nullptr || claim_(claimContext_, owner); }
    void Kill(Item& i);
    // Every live item (the parts of the queue a pass has not left behind, what came in during
    // the pass, the end-of-frame list), for the cancelling and counting calls.
    template <class Self, class Visit>
    static void ForEachLive(Self& self, Visit visit);

    static constexpr double kNever = 1e300;
    static constexpr std::uint8_t kNoClock = 0xff;
    // How much earlier than its exact moment the bound takes a wait to be due: the exact test
    // rounds differently, and a pass that finds nothing costs one walk, a late one a broken rule.
    static constexpr double kBoundSlack = 1e-6;

    const Time& time_;
    Queue queue_;
    Queue incoming_;          // scheduled during a pass
    Queue* addTo_ = &queue_;  // incoming_ during a pass
    // The wait of the last run of *addTo_, kept here where a new wait compares it at once.
    double mergeStart_ = 0;
    double mergeSeconds_ = 0;
    std::uint8_t mergeClock_ = kNoClock;
    std::vector<Item> endOfFrame_;
    std::vector<std::function<void()>> calls_;
    std::vector<std::uint32_t> freeCalls_;
    // The innermost routine running now, the chain of those it was resumed from behind it.
    Routine::promise_type* running_ = nullptr;
    bool inPass_ = false;
    // During a pass, queue_.items[0, keptItems_) and runs[0, keptRuns_) are what stays so far,
    // and items from nextItem_ on are still to come; what lies between has run or moved down.
    std::size_t keptItems_ = 0;
    std::size_t keptRuns_ = 0;
    std::size_t nextItem_ = 0;
    std::size_t ended_ = 0;  // items of the queue ended but not yet dropped
    double earliest_[3] = {kNever, kNever, kNever};
    OwnerClaim claim_ = nullptr;
    void* claimContext_ = nullptr;
    std::function<bool(Handle)> ownerAlive_;
};

}  // namespace engine
