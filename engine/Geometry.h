#pragma once

#include <optional>

#include "engine/Math.h"

// World-space shapes and the few queries the physics needs: closest points, overlap with a
// push-out direction, and ray hits. Spheres are capsules whose two ends coincide, so there are
// only two families to pair up: rounded segments and oriented boxes.
namespace engine::geometry {

struct Rounded {
    Vec3 a, b;  // the core segment
    float radius = 0;
};

struct Box {
    Vec3 center;
    Quat rotation;
    Vec3 half;  // half extents along the box's own axes
};

struct RayHit {
    float distance = 0;
    Vec3 point;
    Vec3 normal;
};

// The point of segment ab nearest to p.
Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b);
// The nearest points of two segments.
void ClosestBetweenSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& onFirst, Vec3& onSecond);
// The point of the box (surface or inside) nearest to p.
Vec3 ClosestOnBox(Vec3 p, const Box& box);
bool InsideBox(Vec3 p, const Box& box);

// When the two overlap: how far and along which direction (pointing away from `other`) the
// rounded shape must move to stop overlapping.
struct Push {
    Vec3 normal;
    float depth = 0;
};
std::optional<Push> Penetration(const Rounded& shape, const Rounded& other);
std::optional<Push> Penetration(const Rounded& shape, const Box& other);

bool Overlaps(const Rounded& a, const Rounded& b);
bool Overlaps(const Rounded& a, const Box& b);
bool Overlaps(const Box& a, const Box& b);

// Ray hits with a unit direction. A ray that starts inside a shape does not hit it.
std::optional<RayHit> Raycast(Vec3 origin, Vec3 dir, const Rounded& shape);
std::optional<RayHit> Raycast(Vec3 origin, Vec3 dir, const Box& box);

}  // namespace engine::geometry
