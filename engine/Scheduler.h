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

    // Asked once when a routine starts or a call is scheduled for an owner: false when the owner
    // is gone, and then nothing is run or kept. The engine answers it, and marks the component
    // as one whose deactivation and destruction must stop what it owns; that is what keeps a
    // routine from ever being resumed after its owner is gone, without a look-up per resume.
    using OwnerClaim = bool (*)(void* context, Handle owner);
    void SetOwnerClaim(OwnerClaim claim, void* context);

    std::size_t PendingCount() const;
    bool HasPendingCalls(Handle owner) const;

private:
    // One routine or delayed call waiting. Waits begun one after another with the same clock,
    // start and length come due together, so they share one Run: a frame in which ten thousand
    // routines wait for the next frame (or for the same 0.2 s) checks one clock and then resumes
    // ten thousand handles in a row. The owner is not kept here but where the item points (the
    // routine's promise, the call's slot): a pass reads eight bytes a wait, and only the
    // cancelling calls, which are rare, look further.
    struct Item {
        explicit Item(std::uintptr_t w) : what(w) {}
        // A routine's frame address (even), a delayed call's slot as (index << 1) | 1, or 0
        // once it has ended.
        std::uintptr_t what;
    };
    // The items from `begin` up to the next run's begin (or the end) wait on one clock from one
    // start for one length. The end is not kept: a wait that joins the last run writes nothing
    // to it.
    struct Run {
        Run(double s, double secs, std::uint32_t b, std::uint8_t tag)
            : start(s), seconds(secs), begin(b), clock(tag & kClockBits), calls((tag & kCallsBit) != 0) {}
        double start;    // the clock when the wait began (a frame count for NextFrame)
        double seconds;  // 0.5 for NextFrame: due on any later frame
        std::uint32_t begin;
        std::uint8_t clock;  // the WaitKind: which of the pass's clocks counts
        // Delayed calls and routines never share a run, so a pass resumes a run of routines
        // without asking each item which it is.
        bool calls;
    };
    // A run's clock and kind of item in one byte, as a new wait compares them.
    static constexpr std::uint8_t kClockBits = 0x3;
    static constexpr std::uint8_t kCallsBit = 0x4;
    // The routines and calls waiting, and the runs over them, in the order they were scheduled.
    struct Queue {
        std::vector<Item> items;
        std::vector<Run> runs;
    };
    static Routine::HandleType RoutineOf(const Item& i) {
        return Routine::HandleType::from_address(reinterpret_cast<void*>(i.what));
    }
    static bool IsCall(const Item& i) { return (i.what & 1) != 0; }
    static std::uint32_t SlotOf(const Item& i) { return static_cast<std::uint32_t>(i.what >> 1); }
    Handle OwnerOf(const Item& i) const { return IsCall(i) ? calls_[SlotOf(i)].owner : RoutineOf(i).promise().owner; }

    template <bool kCall>
    void Add(std::uintptr_t what, WaitKind kind, double start, double seconds);
    void AddAtEndOfFrame(Routine::HandleType routine);
    void Resume(Routine::HandleType routine);
    // The items of one due run, in order.
    template <bool kCalls>
    void RunItems(std::size_t end);
    // Files the wait a routine stopped at (its promise holds it).
    void File(Routine::HandleType routine);
    void RunCall(std::uint32_t slot);
    void KeepRun(const Run& run, std::size_t end);
    // Drops ended items from the queue once they are the greater part of it: cancelled waits
    // that never come due would otherwise pile up for good.
    void CompactIfSparse();
    // Appends incoming_ to the queue: scheduled after everything in it, so the order holds.
    void TakeIncoming();
    // Forgets the last run's wait, so the next wait opens a run of its own.
    void ResetMerge() { mergeTag_ = kNoTag; }
    // The earliest each clock can bring a run due, so that a pass with nothing due returns at
    // once: a little early, never late.
    void Note(const Run& r) {
        const double due = r.seconds <= 0 ? -kNever : r.start + r.seconds - kBoundSlack;
        if (due < earliest_[r.clock]) earliest_[r.clock] = due;
    }
    void ResetBound() { earliest_[0] = earliest_[1] = earliest_[2] = kNever; }
    bool Claim(Handle owner) { return owner.IsNull() || claim_ == nullptr || claim_(claimContext_, owner); }
    void Kill(Item& i);
    // Every live item (the parts of the queue a pass has not left behind, the new waits not yet
    // in the queue, the end-of-frame list), for the cancelling and counting calls.
    template <class Self, class Visit>
    static void ForEachLive(Self& self, Visit visit);

    static constexpr double kNever = 1e300;
    static constexpr std::uint8_t kNoTag = 0xff;
    // How much earlier than its exact moment the bound takes a wait to be due: the exact test
    // rounds differently, and a pass that finds nothing costs one walk, a late one a broken rule.
    static constexpr double kBoundSlack = 1e-6;

    const Time& time_;
    Queue queue_;
    // Every new wait goes here first, and joins the queue at the start of the next pass: what
    // is scheduled during a pass so neither runs in it nor moves under its walk, and a wait
    // writes to one place known without a look-up.
    Queue incoming_;
    // The wait of the last run of incoming_, kept here where a new wait compares it at once.
    double mergeStart_ = 0;
    double mergeSeconds_ = 0;
    std::uint8_t mergeTag_ = kNoTag;
    std::vector<Item> endOfFrame_;
    struct CallSlot {
        std::function<void()> call;
        Handle owner;
    };
    std::vector<CallSlot> calls_;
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
};

}  // namespace engine
