#pragma once

#include <cmath>
#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Math.h"

namespace leveltest {

constexpr double kFrame = 1.0 / 60;

// A box of level geometry: `size` centred at `centre`, under `parent`.
inline engine::BoxCollider& Box(engine::Engine& engine, engine::GameObject* parent, const std::string& name,
                                engine::Vec3 centre, engine::Vec3 size) {
    engine::GameObject& o = engine.CreateObject(name, parent);
    o.transform.SetPosition(centre);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
}

// A box standing on the ground (y = 0) with its footprint between two corners.
inline engine::BoxCollider& Block(engine::Engine& engine, engine::GameObject* parent, const std::string& name,
                                  engine::Vec3 from, engine::Vec3 to, float height) {
    return Box(engine, parent, name, {(from.x + to.x) / 2, height / 2, (from.z + to.z) / 2},
               {std::abs(to.x - from.x), height, std::abs(to.z - from.z)});
}

// Flat ground 1 unit thick with its top at y = 0, `half` units each way from the origin.
inline engine::BoxCollider& Ground(engine::Engine& engine, engine::GameObject* parent, float half) {
    return Box(engine, parent, "Ground", {0, -0.5f, 0}, {half * 2, 1, half * 2});
}

}  // namespace leveltest
