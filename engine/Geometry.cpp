/*
 * Works out nearest points, push-outs, overlaps and ray hits for capsules and oriented boxes.
 * Capsule overlap tests work on the core segment: they find the nearest points and compare the gap
 * with the radii, so the closest-point functions sit underneath Penetration, and the Overlaps
 * calls that involve a capsule just ask whether Penetration returned a push. Point and ray queries
 * on a box turn into the box's own frame, where its faces line up with the axes, and turn the
 * result back. No state is kept between calls.
 */
#include "engine/Geometry.h"

#include <cmath>
#include <limits>

namespace engine::geometry {

namespace {
// Compared with plain lengths and with squared ones: a test such as a <= kTiny on a squared length
// already holds for a segment about 0.001 long.
constexpr float kTiny = 1e-6f;

float Get(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void Set(Vec3& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }
Vec3 Axis(int i) { return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1}); }

// Nearest points between a segment and a box: alternate projections, which converge for two
// convex sets; a handful of rounds is plenty for the sizes a level has.
void ClosestSegmentBox(Vec3 a, Vec3 b, const Box& box, Vec3& onSegment, Vec3& onBox) {
    Vec3 q = (a + b) * 0.5f;
    Vec3 p = ClosestOnBox(q, box);
    for (int i = 0; i < 12; ++i) {
        q = ClosestOnSegment(p, a, b);
        Vec3 next = ClosestOnBox(q, box);
        // Once the box point stops moving the pair has settled; next is the box point nearest to
        // the current q, so the two results still belong together.
        if ((next - p).Length() < kTiny) {
            p = next;
            break;
        }
        p = next;
    }
    onSegment = q;
    onBox = p;
}

// A point inside the box: the shortest way out, through the nearest face.
Push OutOfBox(Vec3 p, const Box& box) {
    Vec3 local = box.rotation.Inverse() * (p - box.center);
    float best = std::numeric_limits<float>::max();
    Vec3 normal{0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        // With half.x 1 and local.x 0.8, the +x face is 0.2 away and the -x face 1.8, so +x wins
        // unless another axis offers less. On a tie the face tested first stays.
        float toPos = Get(box.half, i) - Get(local, i);
        float toNeg = Get(box.half, i) + Get(local, i);
        if (toPos < best) best = toPos, normal = Axis(i);
        if (toNeg < best) best = toNeg, normal = -Axis(i);
    }
    return {box.rotation * normal, best};
}
}  // namespace

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = Vec3::Dot(ab, ab);
    // len2 is a squared length, hence the squared threshold; a segment this short counts as the
    // point a, which also keeps the division below away from zero.
    if (len2 < kTiny * kTiny) return a;
    float t = Clamp01(Vec3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

void ClosestBetweenSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vec3::Dot(d1, d1), e = Vec3::Dot(d2, d2), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        c1 = p1;
        c2 = p2;
        return;
    }
    // The first segment is a point, so s stays 0 and only the second needs a projection.
    if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            float b = Vec3::Dot(d1, d2);
            // This is a * e times the squared sine of the angle between the segments, so it
            // vanishes when they are parallel. Then s = 0 is as good a start as another, and t is
            // solved from it.
            float denom = a * e - b * b;
            s = denom > kTiny ? Clamp01((b * f - c * e) / denom) : 0.0f;
            // The best t for the chosen s. If it falls off the second segment, it is pinned to
            // that end and s is solved again for it. For (0,0,0)-(4,0,0) against (1,1,0)-(1,3,0),
            // s is 0.25 and t is -0.5, so t becomes 0 and the nearest points are (1,0,0) and
            // (1,1,0).
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vec3 ClosestOnBox(Vec3 p, const Box& box) {
    Vec3 local = box.rotation.Inverse() * (p - box.center);
    // A point already inside is left unchanged by the clamp, so its distance to the result is
    // about zero; Penetration relies on that to notice a core that reaches into the box.
    for (int i = 0; i < 3; ++i) Set(local, i, Clamp(Get(local, i), -Get(box.half, i), Get(box.half, i)));
    return box.center + box.rotation * local;
}

bool InsideBox(Vec3 p, const Box& box) {
    Vec3 local = box.rotation.Inverse() * (p - box.center);
    return std::abs(local.x) <= box.half.x && std::abs(local.y) <= box.half.y && std::abs(local.z) <= box.half.z;
}

std::optional<Push> Penetration(const Rounded& shape, const Rounded& other) {
    Vec3 c1, c2;
    ClosestBetweenSegments(shape.a, shape.b, other.a, other.b, c1, c2);
    Vec3 d = c1 - c2;
    float dist = d.Length();
    float reach = shape.radius + other.radius;
    // Exact contact is not an overlap. Radii of 0.5 each with cores 0.8 apart give a depth of 0.2.
    if (dist >= reach) return std::nullopt;
    // Cores touching: any sideways direction will do; up is the friendliest for a walker.
    Vec3 n = dist > kTiny ? d / dist : Vec3{0, 1, 0};
    return Push{n, reach - dist};
}

std::optional<Push> Penetration(const Rounded& shape, const Box& other) {
    Vec3 onSegment, onBox;
    ClosestSegmentBox(shape.a, shape.b, other, onSegment, onBox);
    Vec3 d = onSegment - onBox;
    float dist = d.Length();
    if (dist > kTiny) {
        if (dist >= shape.radius) return std::nullopt;
        return Push{d / dist, shape.radius - dist};
    }
    // The core reaches into the box: leave through the nearest face.
    Push out = OutOfBox(onSegment, other);
    // OutOfBox brings only the core point to the face; the radius clears the rounded skin too, so
    // 0.2 to the face with radius 0.5 makes 0.7.
    out.depth += shape.radius;
    return out;
}

bool Overlaps(const Rounded& a, const Rounded& b) { return Penetration(a, b).has_value(); }
bool Overlaps(const Rounded& a, const Box& b) { return Penetration(a, b).has_value(); }

bool Overlaps(const Box& a, const Box& b) {
    // Separating axes: three faces of each, nine edge pairs.
    Vec3 axesA[3] = {a.rotation * Axis(0), a.rotation * Axis(1), a.rotation * Axis(2)};
    Vec3 axesB[3] = {b.rotation * Axis(0), b.rotation * Axis(1), b.rotation * Axis(2)};
    Vec3 t = b.center - a.center;
    auto separated = [&](Vec3 axis) {
        // Parallel edges have a cross product near zero, which separates nothing; the face axes
        // cover that case.
        if (axis.Length() < kTiny) return false;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += Get(a.half, i) * std::abs(Vec3::Dot(axesA[i], axis));
            rb += Get(b.half, i) * std::abs(Vec3::Dot(axesB[i], axis));
        }
        // The axis need not be unit length, since both sides scale with it. The strict comparison
        // makes touching boxes overlap, unlike the capsule tests.
        return std::abs(Vec3::Dot(t, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(axesA[i]) || separated(axesB[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(Vec3::Cross(axesA[i], axesB[j]))) return false;
    return true;
}

namespace {
// Ray against a sphere; nothing when the ray starts inside.
std::optional<RayHit> RaySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    Vec3 m = o - c;
    float b = Vec3::Dot(m, d);
    float cc = Vec3::Dot(m, m) - r * r;
    if (cc <= 0) return std::nullopt;
    // Outside the sphere and heading away from its centre, so no hit lies ahead.
    if (b > 0) return std::nullopt;
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    // The smaller root is the entry point. From 5 away straight at a sphere of radius 1, b is -5
    // and cc is 24, so disc is 1 and t is 4.
    float t = -b - std::sqrt(disc);
    if (t < 0) return std::nullopt;
    Vec3 p = o + d * t;
    return RayHit{t, p, (p - c).Normalized()};
}
}  // namespace

std::optional<RayHit> Raycast(Vec3 o, Vec3 d, const Rounded& s) {
    Vec3 onCore = ClosestOnSegment(o, s.a, s.b);
    if ((o - onCore).Length() <= s.radius) return std::nullopt;  // starts inside
    std::optional<RayHit> best;
    auto consider = [&best](std::optional<RayHit> h) {
        if (h && (!best || h->distance < best->distance)) best = h;
    };
    // Both whole end spheres are tested; where one bulges into the cylinder, the side is hit
    // sooner and consider keeps the nearer hit.
    consider(RaySphere(o, d, s.a, s.radius));
    consider(RaySphere(o, d, s.b, s.radius));
    Vec3 axis = s.b - s.a;
    float len = axis.Length();
    if (len > kTiny) {
        Vec3 n = axis / len;
        // The cylinder's side: the ray's part across the axis against the radius.
        Vec3 m = o - s.a;
        Vec3 dPerp = d - n * Vec3::Dot(d, n);
        Vec3 mPerp = m - n * Vec3::Dot(m, n);
        float A = Vec3::Dot(dPerp, dPerp);
        float B = Vec3::Dot(mPerp, dPerp);
        float C = Vec3::Dot(mPerp, mPerp) - s.radius * s.radius;
        // A ray along the axis cannot enter through the side, which leaves it to the end spheres.
        if (A > kTiny) {
            float disc = B * B - A * C;
            if (disc >= 0) {
                float t = (-B - std::sqrt(disc)) / A;
                if (t >= 0) {
                    Vec3 p = o + d * t;
                    float along = Vec3::Dot(p - s.a, n);
                    // Beyond the core's ends the infinite cylinder is not part of the shape.
                    if (along >= 0 && along <= len) {
                        Vec3 onAxis = s.a + n * along;
                        consider(RayHit{t, p, (p - onAxis).Normalized()});
                    }
                }
            }
        }
    }
    return best;
}

std::optional<RayHit> Raycast(Vec3 o, Vec3 d, const Box& box) {
    Quat inv = box.rotation.Inverse();
    Vec3 lo = inv * (o - box.center);
    Vec3 ld = inv * d;
    if (InsideBox(o, box)) return std::nullopt;
    float tMin = 0, tMax = std::numeric_limits<float>::max();
    int hitAxis = -1;
    float hitSign = 0;
    for (int i = 0; i < 3; ++i) {
        float oi = Get(lo, i), di = Get(ld, i), h = Get(box.half, i);
        // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise they
        // set no limit and the division is avoided.
        if (std::abs(di) < kTiny) {
            if (oi < -h || oi > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - oi) / di, t2 = (h - oi) / di;
        float sign = -1;
        if (t1 > t2) std::swap(t1, t2), sign = 1;
        // The ray is inside the box only after the last entry and before the first exit. With oi
        // -5, h 1 and di 1, it enters at 4 and leaves at 6, and the normal points to -1 on that
        // axis.
        if (t1 > tMin) tMin = t1, hitAxis = i, hitSign = sign;
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
    }
    if (hitAxis < 0) return std::nullopt;
    Vec3 n{};
    Set(n, hitAxis, hitSign);
    // Rotation keeps lengths, so tMin found in the box's frame also measures along the world ray.
    return RayHit{tMin, o + d * tMin, box.rotation * n};
}

}  // namespace engine::geometry
