#include "engine/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/Slots.h"

namespace engine {

Scheduler::Scheduler(const Time& time) : time_(time) {}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::SetOwnerClaim(OwnerClaim claim, void* context) {
    claim_ = claim;
    claimContext_ = context;
}

// The resume path (Resume, File, Add) is inlined into the pass whatever the optimisation level:
// at -O2 the compiler keeps them as calls, and the pass then takes twice as long.
template <bool kCall>
[[gnu::always_inline]] inline void Scheduler::Add(std::uintptr_t what, WaitKind kind, double start, double seconds) {
    Queue& q = incoming_;
    const auto at = static_cast<std::uint32_t>(q.items.size());
    q.items.emplace_back(what);
    const auto tag = static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) | (kCall ? kCallsBit : 0));
    if (start == mergeStart_ && seconds == mergeSeconds_ && tag == mergeTag_) return;
    mergeStart_ = start;
    mergeSeconds_ = seconds;
    mergeTag_ = tag;
    Note(q.runs.emplace_back(start, seconds, at, tag));
}

[[gnu::always_inline]] inline void Scheduler::File(Routine::HandleType h) {
    const auto& p = h.promise();
    const auto what = reinterpret_cast<std::uintptr_t>(h.address());
    // Most waits are in game time: that case is asked first, on its own (folding the clocks into
    // one expression measured a third slower on the routine pass).
    if (p.waitKind == WaitKind::Scaled) {
        Add<false>(what, WaitKind::Scaled, time_.time, p.waitSeconds);
        return;
    }
    switch (p.waitKind) {
        case WaitKind::Scaled: break;
        case WaitKind::Realtime: Add<false>(what, p.waitKind, time_.unscaledTime, p.waitSeconds); break;
        case WaitKind::NextFrame: Add<false>(what, p.waitKind, static_cast<double>(time_.frameCount), 0.5); break;
        case WaitKind::EndOfFrame: AddAtEndOfFrame(h); break;
    }
}

// A routine runs up to its next wait, which is filed once it has given control back; one that
// ended, or was cancelled while it ran, is destroyed then instead.
[[gnu::always_inline]] inline void Scheduler::Resume(Routine::HandleType h) {
    auto& p = h.promise();
    p.outer = running_;
    running_ = &p;
    h.resume();
    running_ = p.outer;
    if (p.over)
        h.destroy();
    else
        File(h);
}

void Scheduler::Start(Handle owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    if (!h) return;
    if (!Claim(owner)) {
        h.destroy();
        return;
    }
    h.promise().owner = owner;
    Resume(h);
}

void Scheduler::Call(Handle owner, std::function<void()> call, double seconds, bool realtime) {
    if (!Claim(owner)) return;
    const std::uint32_t index = TakeSlot(calls_, freeCalls_);
    calls_[index] = {std::move(call), owner};
    Add<true>((std::uintptr_t{index} << 1) | 1, realtime ? WaitKind::Realtime : WaitKind::Scaled,
              realtime ? time_.unscaledTime : time_.time, seconds);
}

void Scheduler::AddAtEndOfFrame(Routine::HandleType routine) {
    endOfFrame_.emplace_back(reinterpret_cast<std::uintptr_t>(routine.address()));
}

void Scheduler::RunCall(std::uint32_t slot) {
    // Moved out first: the call may schedule more, which may reuse its slot.
    std::function<void()> call = std::move(calls_[slot].call);
    calls_[slot] = {};
    freeCalls_.push_back(slot);
    call();
}

void Scheduler::KeepRun(const Run& run, std::size_t end) {
    // Moves the run's live items down behind what was kept before it; nothing runs meanwhile.
    // A run left with no items is dropped: the one kept before it then ends where the next
    // kept one begins, with nothing in between.
    Run kept = run;
    kept.begin = static_cast<std::uint32_t>(keptItems_);
    for (std::size_t i = run.begin; i < end; ++i)
        if (queue_.items[i].what != 0) queue_.items[keptItems_++] = queue_.items[i];
    nextItem_ = end;
    if (keptItems_ == kept.begin) return;
    Note(kept);
    queue_.runs[keptRuns_++] = kept;
}

void Scheduler::CompactIfSparse() {
    if (inPass_ || ended_ < 64 || ended_ * 2 < queue_.items.size() + incoming_.items.size()) return;
    TakeIncoming();
    keptItems_ = keptRuns_ = 0;
    ResetBound();
    const std::size_t runCount = queue_.runs.size();
    const std::size_t itemCount = queue_.items.size();
    for (std::size_t r = 0; r < runCount; ++r)
        KeepRun(queue_.runs[r], r + 1 < runCount ? queue_.runs[r + 1].begin : itemCount);
    queue_.items.erase(queue_.items.begin() + static_cast<std::ptrdiff_t>(keptItems_), queue_.items.end());
    queue_.runs.erase(queue_.runs.begin() + static_cast<std::ptrdiff_t>(keptRuns_), queue_.runs.end());
    keptItems_ = keptRuns_ = nextItem_ = 0;
    ended_ = 0;
    ResetMerge();
}

template <bool kCalls>
void Scheduler::RunItems(std::size_t end) {
    // The item is read again each time: what runs may cancel the ones after it. An owner that
    // is gone has had its items ended (the claim sees to that), so none is asked about here.
    while (nextItem_ < end) {
        const Item& item = queue_.items[nextItem_++];
        if (item.what == 0) continue;
        if constexpr (kCalls)
            RunCall(SlotOf(item));
        else
            Resume(RoutineOf(item));
    }
}

void Scheduler::TakeIncoming() {
    if (incoming_.runs.empty()) return;
    if (queue_.items.empty()) {
        std::swap(queue_, incoming_);
    } else {
        const auto offset = static_cast<std::uint32_t>(queue_.items.size());
        queue_.items.insert(queue_.items.end(), incoming_.items.begin(), incoming_.items.end());
        for (Run run : incoming_.runs) {
            run.begin += offset;
            queue_.runs.push_back(run);
        }
    }
    incoming_.items.clear();
    incoming_.runs.clear();
    ResetMerge();
}

void Scheduler::RunDue() {
    const double clocks[3] = {time_.time, time_.unscaledTime, static_cast<double>(time_.frameCount)};
    if (clocks[0] < earliest_[0] && clocks[1] < earliest_[1] && clocks[2] < earliest_[2]) return;
    TakeIncoming();
    if (queue_.runs.empty()) {
        // Everything that set the bound has been cancelled since.
        ResetBound();
        return;
    }
    // One walk over the runs: one that is not due moves down over what has run, in order, and
    // the bound is rebuilt from what stays; the items of one that is due run in order. What is
    // scheduled meanwhile waits in incoming_ until the next pass, so a reference into the queue
    // stays good. The walk is past an item (nextItem_) before it runs, so a cancel from what
    // runs leaves it be.
    inPass_ = true;
    keptItems_ = keptRuns_ = nextItem_ = 0;
    ResetBound();
    const std::size_t runCount = queue_.runs.size();
    const std::size_t itemCount = queue_.items.size();
    for (std::size_t r = 0; r < runCount; ++r) {
        const Run run = queue_.runs[r];
        const std::size_t end = r + 1 < runCount ? queue_.runs[r + 1].begin : itemCount;
        if (!(run.seconds <= 0 || clocks[run.clock] - run.start + kTimeEpsilon >= run.seconds)) {
            KeepRun(run, end);
            continue;
        }
        nextItem_ = run.begin;
        if (run.calls)
            RunItems<true>(end);
        else
            RunItems<false>(end);
    }
    queue_.items.erase(queue_.items.begin() + static_cast<std::ptrdiff_t>(keptItems_), queue_.items.end());
    queue_.runs.erase(queue_.runs.begin() + static_cast<std::ptrdiff_t>(keptRuns_), queue_.runs.end());
    // The walk dropped every ended item it passed; those that ended in incoming_ are few.
    ended_ = 0;
    inPass_ = false;
}

void Scheduler::RunEndOfFrame() {
    const std::size_t count = endOfFrame_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Item& item = endOfFrame_[i];
        if (item.what == 0) continue;
        const Routine::HandleType h = RoutineOf(item);
        item.what = 0;
        Resume(h);
    }
    endOfFrame_.erase(std::remove_if(endOfFrame_.begin(), endOfFrame_.end(), [](const Item& i) { return i.what == 0; }),
                      endOfFrame_.end());
}

void Scheduler::Kill(Item& item) {
    if (item.what == 0) return;
    if (IsCall(item)) {
        const std::uint32_t slot = SlotOf(item);
        calls_[slot] = {};
        freeCalls_.push_back(slot);
    } else {
        RoutineOf(item).destroy();
    }
    item.what = 0;
    ++ended_;
}

template <class Self, class Visit>
void Scheduler::ForEachLive(Self& self, Visit visit) {
    auto span = [&visit](auto& list, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (list[i].what != 0) visit(list[i]);
    };
    if (self.inPass_) {
        span(self.queue_.items, 0, self.keptItems_);
        span(self.queue_.items, self.nextItem_, self.queue_.items.size());
    } else {
        span(self.queue_.items, 0, self.queue_.items.size());
    }
    span(self.incoming_.items, 0, self.incoming_.items.size());
    span(self.endOfFrame_, 0, self.endOfFrame_.size());
}

void Scheduler::StopRoutines(Handle owner) {
    for (Routine::promise_type* p = running_; p != nullptr; p = p->outer)
        if (p->owner == owner) p->over = true;
    ForEachLive(*this, [&](Item& i) {
        if (!IsCall(i) && OwnerOf(i) == owner) Kill(i);
    });
    CompactIfSparse();
}

void Scheduler::CancelCalls(Handle owner) {
    ForEachLive(*this, [&](Item& i) {
        if (IsCall(i) && OwnerOf(i) == owner) Kill(i);
    });
    CompactIfSparse();
}

namespace {
bool HandleLess(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }
}  // namespace

void Scheduler::StopOwners(const std::vector<Handle>& owners) {
    if (owners.empty()) return;
    auto listed = [&owners](Handle h) { return std::binary_search(owners.begin(), owners.end(), h, HandleLess); };
    for (Routine::promise_type* p = running_; p != nullptr; p = p->outer)
        if (listed(p->owner)) p->over = true;
    ForEachLive(*this, [&](Item& i) {
        if (listed(OwnerOf(i))) Kill(i);
    });
    CompactIfSparse();
}

void Scheduler::Clear() {
    for (Routine::promise_type* p = running_; p != nullptr; p = p->outer) p->over = true;
    ForEachLive(*this, [this](Item& i) { Kill(i); });
    for (Queue* q : {&queue_, &incoming_}) {
        q->items.clear();
        q->runs.clear();
    }
    endOfFrame_.clear();
    calls_.clear();
    freeCalls_.clear();
    keptItems_ = keptRuns_ = nextItem_ = 0;
    ended_ = 0;
    ResetBound();
    ResetMerge();
}

std::size_t Scheduler::PendingCount() const {
    std::size_t n = 0;
    ForEachLive(*this, [&n](const Item&) { ++n; });
    return n;
}

bool Scheduler::HasPendingCalls(Handle owner) const {
    bool found = false;
    ForEachLive(*this, [&](const Item& i) { found = found || (IsCall(i) && OwnerOf(i) == owner); });
    return found;
}

}  // namespace engine
