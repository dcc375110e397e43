#pragma once

#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {

enum class DuplicatePolicy {
    DestroyAtOnce,      // the duplicate's object is gone before its creation returns
    DestroyAtFrameEnd,  // the duplicate's object goes at the end of the frame
};

// The persistent-singleton rule, written once. Call it when the component is created (Awake):
// if `instance` already holds a live object, this component's object is destroyed, the log says
// "<who>: a later copy removed itself" and the call returns false; otherwise the object is marked to survive scene
// changes, `instance` becomes this component and the call returns true.
template <class T>
bool ClaimSingleton(T& self, Ref<T>& instance, std::string_view who,
                    DuplicatePolicy policy = DuplicatePolicy::DestroyAtOnce) {
    if (instance && !instance.Is(&self)) {
        self.engine().log().Info(std::string(who) + ": a later copy removed itself");
        GameObject& object = self.gameObject();
        if (policy == DuplicatePolicy::DestroyAtOnce)
            self.engine().DestroyImmediate(&object);
        else
            self.engine().Destroy(&object);
        return false;
    }
    self.engine().DontDestroyOnLoad(&self.gameObject());
    instance = Ref<T>(&self);
    return true;
}

// When destroyed: the instance is cleared only if it is this component.
template <class T>
void ReleaseSingleton(T& self, Ref<T>& instance) {
    if (instance.Is(&self) || !instance) instance.Reset();
}

}  // namespace engine
