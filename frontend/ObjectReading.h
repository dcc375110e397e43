#pragma once

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Math.h"

// Small readings of scene objects that the front end's views share.
namespace frontend {

// An object's identity across frames (its handle's slot and generation), for a view's memory.
inline std::uint64_t ObjectKey(const engine::GameObject& o) {
    return (static_cast<std::uint64_t>(o.handle().generation) << 32) | o.handle().index;
}

// The scale the object is drawn at: its own and every parent's.
inline engine::Vec3 WorldScale(const engine::GameObject& object) {
    engine::Vec3 s{1, 1, 1};
    for (const engine::GameObject* o = &object; o != nullptr; o = o->parent())
        s = {s.x * o->transform.localScale.x, s.y * o->transform.localScale.y, s.z * o->transform.localScale.z};
    return s;
}

// The object's first enabled component of type T that is not being destroyed, or null.
template <class T>
const T* Enabled(const engine::GameObject& o) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && t->enabled() && !t->isDestroyedForEngine()) return t;
    return nullptr;
}

}  // namespace frontend
