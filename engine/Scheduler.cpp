#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Frame steps are summed in double; this keeps 180 steps of 1/60 s counting as a full 3 s.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

bool detail::WaitAwaiter::await_suspend(Routine::HandleType h) const {
    h.promise().scheduler->Suspend(h, kind, seconds);
    // Always suspend: a routine cancelled while it ran is destroyed by the scheduler as soon
    // as control comes back to it, so it never runs past this wait.
    return true;
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Start(Handle owner, Routine routine) {
    Routine::HandleType h = routine.Release();
    if (!h) return;
    h.promise().scheduler = this;
    h.promise().owner = owner;
    Resume(h);
}

void Scheduler::Call(Handle owner, std::function<void()> call, double seconds, bool realtime) {
    Entry e;
    e.call = std::move(call);
    e.owner = owner;
    e.kind = realtime ? WaitKind::Realtime : WaitKind::Scaled;
    e.start = realtime ? time_.unscaledTime : time_.time;
    e.seconds = seconds;
    e.frame = time_.frameCount;
    entries_.push_back(std::move(e));
}

bool Scheduler::Suspend(Routine::HandleType routine, WaitKind kind, double seconds) {
    if (routine.promise().cancelled) return false;
    Entry e;
    e.routine = routine;
    e.owner = routine.promise().owner;
    e.kind = kind;
    e.start = kind == WaitKind::Realtime ? time_.unscaledTime : time_.time;
    e.seconds = seconds;
    e.frame = time_.frameCount;
    if (kind == WaitKind::EndOfFrame)
        endOfFrame_.push_back(std::move(e));
    else
        entries_.push_back(std::move(e));
    return true;
}

void Scheduler::Resume(Routine::HandleType h) {
    auto& p = h.promise();
    p.running = true;
    running_.push_back(h);
    h.resume();
    running_.pop_back();
    p.running = false;
    if (h.done() || p.cancelled) h.destroy();
}

bool Scheduler::IsDue(const Entry& e) const {
    switch (e.kind) {
        case WaitKind::Scaled: return e.seconds <= 0 || time_.time - e.start + kTimeEpsilon >= e.seconds;
        case WaitKind::Realtime: return e.seconds <= 0 || time_.unscaledTime - e.start + kTimeEpsilon >= e.seconds;
        case WaitKind::NextFrame: return time_.frameCount > e.frame;
        case WaitKind::EndOfFrame: return true;
    }
    return false;
}

void Scheduler::RunDue() {
    // Only what was pending when the pass began; new entries land beyond `count`.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || !IsDue(entries_[i])) continue;
        if (!entries_[i].owner.IsNull() && ownerAlive_ && !ownerAlive_(entries_[i].owner)) {
            KillRoutine(entries_[i]);
            continue;
        }
        entries_[i].dead = true;
        anyDead_ = true;
        if (entries_[i].routine) {
            Resume(entries_[i].routine);
        } else {
            // Moved out first: the call may schedule more and grow the list under us.
            auto call = std::move(entries_[i].call);
            call();
        }
    }
    if (anyDead_) {
        Compact(entries_);
        anyDead_ = false;
    }
}

void Scheduler::RunEndOfFrame() {
    const std::size_t count = endOfFrame_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (endOfFrame_[i].dead) continue;
        if (ownerAlive_ && !ownerAlive_(endOfFrame_[i].owner)) {
            KillRoutine(endOfFrame_[i]);
            continue;
        }
        endOfFrame_[i].dead = true;
        Resume(endOfFrame_[i].routine);
    }
    Compact(endOfFrame_);
}

void Scheduler::Compact(std::vector<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.dead; }), list.end());
}

void Scheduler::KillRoutine(Entry& e) {
    e.dead = true;
    anyDead_ = true;
    if (e.routine) {
        e.routine.destroy();
        e.routine = {};
    }
    e.call = nullptr;
}

void Scheduler::StopRoutines(Handle owner) {
    for (auto& h : running_)
        if (h.promise().owner == owner) h.promise().cancelled = true;
    for (auto* list : {&entries_, &endOfFrame_})
        for (auto& e : *list)
            if (!e.dead && e.routine && e.owner == owner) KillRoutine(e);
}

void Scheduler::CancelCalls(Handle owner) {
    for (auto& e : entries_)
        if (!e.dead && !e.routine && e.owner == owner) KillRoutine(e);
}

namespace {
bool HandleLess(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }
}  // namespace

void Scheduler::StopOwners(const std::vector<Handle>& owners) {
    if (owners.empty()) return;
    auto listed = [&owners](Handle h) { return std::binary_search(owners.begin(), owners.end(), h, HandleLess); };
    for (auto& h : running_)
        if (listed(h.promise().owner)) h.promise().cancelled = true;
    for (auto* list : {&entries_, &endOfFrame_})
        for (auto& e : *list)
            if (!e.dead && listed(e.owner)) KillRoutine(e);
}

void Scheduler::Clear() {
    for (auto& h : running_) h.promise().cancelled = true;
    for (auto* list : {&entries_, &endOfFrame_}) {
        for (auto& e : *list)
            if (!e.dead) KillRoutine(e);
        list->clear();
    }
    anyDead_ = false;
}

std::size_t Scheduler::PendingCount() const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &endOfFrame_})
        for (const auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

bool Scheduler::HasPendingCalls(Handle owner) const {
    for (const auto& e : entries_)
        if (!e.dead && !e.routine && e.owner == owner) return true;
    return false;
}

}  // namespace engine
