#include "engine/Deferred.h"

#include <algorithm>
#include <limits>

namespace engine {

void Deferred::After(double seconds, std::function<void()> call) {
    // NaN and negative waits are due at once rather than never.
    if (!(seconds > 0)) seconds = 0;
    entries_.push_back(
        {time_.unscaledTime + seconds, std::numeric_limits<long long>::min(), nextSequence_++, std::move(call)});
}

void Deferred::NextFrame(std::function<void()> call) {
    entries_.push_back({time_.unscaledTime, time_.frameCount, nextSequence_++, std::move(call)});
}

bool Deferred::AnyDue() const {
    return std::any_of(entries_.begin(), entries_.end(), [this](const Entry& e) { return Due(e); });
}

void Deferred::Run() {
    if (!AnyDue()) return;
    // Taken out first: a call may schedule more, which must neither run now nor move under us.
    std::vector<Entry> due = std::move(running_);
    due.clear();
    auto stay = std::stable_partition(entries_.begin(), entries_.end(), [this](const Entry& e) { return !Due(e); });
    std::move(stay, entries_.end(), std::back_inserter(due));
    entries_.erase(stay, entries_.end());
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (Entry& entry : due) entry.call();
    due.clear();
    running_ = std::move(due);
}

}  // namespace engine
