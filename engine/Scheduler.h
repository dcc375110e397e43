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
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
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
    void SetOwnerCheck(std::function<bool(Handle)> check) { ownerAlive_ = std::move(check); }

    std::size_t PendingCount() const;
    bool HasPendingCalls(Handle owner) const;

    // Used by the awaiters: registers the wait of a suspended routine; false when the routine was
    // cancelled while it ran, so it must not suspend into the scheduler.
    bool Suspend(Routine::HandleType routine, WaitKind kind, double seconds);

private:
    struct Entry {
        Routine::HandleType routine;  // empty for a delayed call
        std::function<void()> call;
        Handle owner;
        WaitKind kind = WaitKind::Scaled;
        double start = 0;
        double seconds = 0;
        long long frame = 0;
        bool dead = false;
    };
    void Resume(Routine::HandleType routine);
    bool IsDue(const Entry& e) const;
    static void Compact(std::vector<Entry>& list);
    void KillRoutine(Entry& e);

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<Entry> endOfFrame_;
    std::vector<Routine::HandleType> running_;
    bool anyDead_ = false;
    std::function<bool(Handle)> ownerAlive_;
};

}  // namespace engine
