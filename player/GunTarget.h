#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

// What a body struck by the gun hears when it is not an agent of the enemy-AI package: put it on
// the object that owns the collider (the moving body, if any) and bind the scene's handler to it
// (a monster's HealthChecker). Every shot that strikes the body calls the listeners once, in the
// order they were added.
class GunTarget : public engine::Component {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void Hit();
    int hits() const { return hits_; }

private:
    std::vector<std::function<void()>> listeners_;
    int hits_ = 0;
};
