#pragma once

#include <functional>
#include <string>

namespace engine {

class Engine;

// A scene's builder makes its objects, fills their settings and binds their buttons.
using SceneBuilder = std::function<void(Engine&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int handle = 0;  // a new number for every load
    bool IsValid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single };

// A background load. `progress` climbs to 0.9 while the scene is being read and stays there for
// at least one frame; the scene then replaces the current one at the end of a frame, and
// progress reads 1 and isDone true.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

}  // namespace engine
