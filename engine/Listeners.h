#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Subscribers to one kind of notice, each under the id its subscription returned. A listener
// may subscribe or unsubscribe anyone (itself included) while it hears a notice: a notice
// reaches those subscribed when it began that are still subscribed when their turn comes, in
// the order they subscribed.
template <class... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        const int id = nextId_++;
        entries_.emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    void Notify(Args... args) {
        std::vector<int> ids;
        ids.reserve(entries_.size());
        for (const auto& entry : entries_) ids.push_back(entry.first);
        for (int id : ids) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e.first == id; });
            if (it == entries_.end()) continue;  // removed by an earlier listener
            // A copy: the listener may remove itself, which would destroy the one in the list.
            Listener listener = it->second;
            if (listener) listener(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> entries_;
    int nextId_ = 1;
};

}  // namespace engine
