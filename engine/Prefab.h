#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {

class Engine;
class GameObject;

// A template object: how to make one copy of it. Engine::Instantiate runs the maker on a fresh
// object placed at a point and rotation, so every copy is made the same way.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> make;
    explicit operator bool() const { return static_cast<bool>(make); }
};

}  // namespace engine
