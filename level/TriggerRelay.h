#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Contact.h"

// A trigger volume that tells the scene when something with a given tag walks in: the listeners
// bound to it run, in the order they were added, once for every entry. Other tags change nothing.
class TriggerRelay : public engine::Component {
public:
    using Listener = std::function<void(const engine::Contact&)>;

    std::string tag = "Player";

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    int relayed() const { return relayed_; }

protected:
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    std::vector<Listener> listeners_;
    int relayed_ = 0;
};
