#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"

// The straight-line steps the enemies of the fixed levels move by: no path, no walls, all three
// axes.
namespace pursuit {

// `from` moved toward `to` by at most `step`, landing on `to` when it is closer than that.
inline engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float step) {
    const engine::Vec3 way = to - from;
    const float distance = way.Length();
    if (distance <= step || distance <= 0) return to;
    return from + way * (step / distance);
}

// Turns `o` to face `point` (pitch included); a point on top of it leaves the facing as it is.
inline void LookAt(engine::GameObject& o, engine::Vec3 point) {
    const engine::Vec3 way = point - o.transform.position();
    if (engine::Vec3::Dot(way, way) > 1e-12f) o.transform.SetRotation(engine::Quat::LookRotation(way));
}

}  // namespace pursuit
