#include "engine/Deferred.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace engine {

void Deferred::After(double seconds, std::function<void()> call) {
    // NaN and negative waits are due at once rather than never.
    if (!(seconds > 0)) seconds = 0;
    Add({time_.unscaledTime + seconds, std::numeric_limits<long long>::min(), nextSequence_++, std::move(call)});
}

void Deferred::NextFrame(std::function<void()> call) {
    Add({time_.unscaledTime, time_.frameCount, nextSequence_++, std::move(call)});
}

void Deferred::Add(Entry entry) {
    earliestDue_ = std::min(earliestDue_, entry.due);
    earliestFrame_ = std::min(earliestFrame_, entry.afterFrame);
    entries_.push_back(std::move(entry));
}

void Deferred::ResetBound() {
    earliestDue_ = kNever;
    earliestFrame_ = kNeverFrame;
    for (const Entry& e : entries_) {
        earliestDue_ = std::min(earliestDue_, e.due);
        earliestFrame_ = std::min(earliestFrame_, e.afterFrame);
    }
}

bool Deferred::AnyDueNow() const {
    return std::any_of(entries_.begin(), entries_.end(), [this](const Entry& e) { return Due(e); });
}

void Deferred::RunDue() {
    // Taken out first: a call may schedule more, which must neither run now nor move under us.
    // The order of what stays does not matter: what runs is sorted.
    std::vector<Entry> due = std::move(running_);
    due.clear();
    auto stay = std::partition(entries_.begin(), entries_.end(), [this](const Entry& e) { return !Due(e); });
    std::move(stay, entries_.end(), std::back_inserter(due));
    entries_.erase(stay, entries_.end());
    // From what stays; what the calls schedule lowers it again as it comes in.
    ResetBound();
    std::sort(due.begin(), due.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.sequence < b.sequence; });
    for (Entry& entry : due) entry.call();
    due.clear();
    running_ = std::move(due);
}

}  // namespace engine
