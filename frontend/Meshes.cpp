/*
 * Builds triangle meshes from simple solids and keeps a library of them by name. Each solid works
 * out positions and normals, appends them through Vertex, and joins the returned indices through
 * Triangle, which settles the winding, so the solids need not care about corner order. All of them
 * append to the builder's one mesh, which Fitted copies and stretches to the unit box. The library
 * stores functions that make meshes, runs one when Find first asks for its name, and hands out the
 * kept result from then on.
 */
#include "frontend/Meshes.h"

#include <algorithm>
#include <cmath>

#include "frontend/DressingMeshes.h"
#include "frontend/FigureMeshes.h"

namespace frontend {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// A vector too short to have a direction becomes straight up, so callers get a unit vector and no
// division by zero.
Vec3 Normalized(Vec3 v) {
    const float l = std::sqrt(Vec3::Dot(v, v));
    return l > 1e-12f ? v / l : Vec3{0, 1, 0};
}

// Two directions across `axis`, at right angles to it and to each other.
void Across(Vec3 axis, Vec3& u, Vec3& w) {
    // The seed must not run along the axis, or the cross product would shrink to nothing. Up
    // serves until the axis itself is nearly upright, then x takes over.
    const Vec3 seed = std::abs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = Normalized(Vec3::Cross(axis, seed));
    // Needs no normalizing as long as `axis` is a unit vector: it is then the product of two unit
    // vectors at right angles.
    w = Vec3::Cross(axis, u);
}

float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The three signs agree when p is on the same side of each edge, so either winding works. A point
// on an edge counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = Cross2(b - a, p - a), d2 = Cross2(c - b, p - b), d3 = Cross2(a - c, p - c);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Ear clipping of a simple polygon, anticlockwise: the triangles as indices into it.
std::vector<unsigned> Triangulate(const std::vector<Vec2>& polygon) {
    std::vector<unsigned> left(polygon.size());
    for (unsigned i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<unsigned> out;
    // Each pass clips one corner or breaks out, so a polygon of n corners needs n - 3 passes; this
    // bound lies well above that.
    std::size_t guard = left.size() * left.size() + 8;
    while (left.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const unsigned a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            // Zero is skipped too: three corners in a line would make a triangle without area.
            if (Cross2(polygon[b] - polygon[a], polygon[c] - polygon[b]) <= 0) continue;  // a reflex corner
            bool empty = true;
            for (const unsigned other : left)
                if (other != a && other != b && other != c &&
                    InTriangle(polygon[other], polygon[a], polygon[b], polygon[c]))
                    empty = false;
            if (!empty) continue;
            // For a square 0 1 2 3 the first ear is (3, 0, 1); corner 0 goes, and the last three
            // give (1, 2, 3).
            out.insert(out.end(), {a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple after all: what is left is dropped
    }
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

}  // namespace

std::pair<Vec3, Vec3> MeshData::Bounds() const {
    // Starts inside out, so the first vertex replaces both corners; a mesh without vertices gets
    // zeros below instead.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < vertexCount(); ++i) {
        const Vec3 p = Position(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (vertexCount() == 0) lo = hi = {};
    return {lo, hi};
}

unsigned MeshBuilder::Vertex(Vec3 p, Vec3 n) {
    // Counted before the insert, so it is the index the new vertex will have. Equal positions are
    // not merged: faces that meet at an edge each keep their own normal.
    const auto index = static_cast<unsigned>(mesh_.vertexCount());
    n = Normalized(n);
    mesh_.vertices.insert(mesh_.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return index;
}

// Only the sign of the dot product matters, so `out` may have any length and need only point
// roughly outwards. The three vertices must already be in the mesh.
void MeshBuilder::Triangle(unsigned a, unsigned b, unsigned c, Vec3 out) {
    const Vec3 pa = mesh_.Position(a), pb = mesh_.Position(b), pc = mesh_.Position(c);
    // The renderer's front faces are those whose corners turn this way about their outward normal.
    if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), out) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::Box(Vec3 centre, Vec3 size, Quat rotation) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& local : normals) {
        // Any axis other than the face's own will do: x for the top and bottom, y for the four
        // sides.
        const Vec3 u0 = std::abs(local.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 w0 = Vec3::Cross(local, u0);
        const Vec3 n = rotation * local;
        unsigned corner[4];
        for (int k = 0; k < 4; ++k) {
            // Goes round the face: (-,-), (+,-), (+,+), (-,+) in halves. The two triangles below
            // rely on this order to share the diagonal from corner 0 to corner 2.
            const float a = (k == 1 || k == 2) ? 0.5f : -0.5f, b = k >= 2 ? 0.5f : -0.5f;
            const Vec3 p = local * 0.5f + u0 * a + w0 * b;
            // Scaled before it is turned, so `size` is measured along the box's own axes.
            corner[k] = Vertex(centre + rotation * Vec3{p.x * size.x, p.y * size.y, p.z * size.z}, n);
        }
        Triangle(corner[0], corner[1], corner[2], n);
        Triangle(corner[0], corner[2], corner[3], n);
    }
}

void MeshBuilder::Tube(Vec3 a, Vec3 b, float ra, float rb, int sides) {
    sides = std::max(3, sides);
    const Vec3 axis = Normalized(b - a);
    const float length = std::sqrt(Vec3::Dot(b - a, b - a));
    Vec3 u, w;
    Across(axis, u, w);
    // The side's normal leans towards the narrow end by the slope of the side.
    const float slope = length > 1e-6f ? (ra - rb) / length : 0;
    std::vector<unsigned> bottom, top;
    // One column more than there are sides: the last lies on the first, so facet s can use s + 1
    // without wrapping round.
    for (int s = 0; s <= sides; ++s) {
        const float t = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
        const Vec3 radial = u * std::cos(t) + w * std::sin(t);
        const Vec3 n = radial + axis * slope;
        bottom.push_back(Vertex(a + radial * ra, n));
        top.push_back(Vertex(b + radial * rb, n));
    }
    for (int s = 0; s < sides; ++s) {
        // The direction through the middle of the facet, used only to choose the winding.
        const float t = 2 * engine::kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
        const Vec3 out = u * std::cos(t) + w * std::sin(t);
        // Each of the two triangles has an edge on one rim. Where that rim is a single point the
        // triangle would have no area, so a cone gets one triangle a side.
        if (ra > 0) Triangle(bottom[s], bottom[s + 1], top[s], out);
        if (rb > 0) Triangle(top[s], bottom[s + 1], top[s + 1], out);
    }
    // The ends.
    for (const auto& [centre, radius, out] : {std::tuple{a, ra, -axis}, std::tuple{b, rb, axis}}) {
        if (radius <= 0) continue;
        const unsigned middle = Vertex(centre, out);
        unsigned previous = 0;
        for (int s = 0; s <= sides; ++s) {
            const float t = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
            const unsigned rim = Vertex(centre + (u * std::cos(t) + w * std::sin(t)) * radius, out);
            if (s > 0) Triangle(middle, previous, rim, out);
            previous = rim;
        }
    }
}

void MeshBuilder::Ball(Vec3 centre, Vec3 radii, Quat rotation, int rings, int sides) {
    rings = std::max(2, rings);
    sides = std::max(3, sides);
    std::vector<unsigned> grid;
    for (int r = 0; r <= rings; ++r) {
        const float phi = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= sides; ++s) {
            const float t = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
            const Vec3 unit{std::sin(phi) * std::cos(t), std::cos(phi), std::sin(phi) * std::sin(t)};
            const Vec3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
            // On an ellipsoid the normal is the unit direction divided by the radii, not
            // multiplied: a flattened ball's normals lean towards its short axis. The floor keeps
            // a zero radius from dividing by zero.
            const Vec3 n{unit.x / std::max(radii.x, 1e-6f), unit.y / std::max(radii.y, 1e-6f),
                         unit.z / std::max(radii.z, 1e-6f)};
            grid.push_back(Vertex(centre + rotation * p, rotation * n));
        }
    }
    const auto at = [&](int r, int s) {
        return grid[static_cast<std::size_t>(r) * static_cast<std::size_t>(sides + 1) + static_cast<std::size_t>(s)];
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const unsigned a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            // The offsets of two opposite corners from the centre, added together: they point out
            // through the middle of the patch.
            const Vec3 out = mesh_.Position(a) + mesh_.Position(d) - centre * 2;
            // Rows 0 and `rings` are the poles, where all the vertices of a row share one place.
            // The triangle with its edge on a pole is left out.
            if (r > 0) Triangle(a, b, c, out);
            if (r + 1 < rings) Triangle(b, d, c, out);
        }
}

void MeshBuilder::Slab(const std::vector<Vec2>& outline, float depth, Vec3 centre, Quat rotation) {
    if (outline.size() < 3) return;
    std::vector<Vec2> ring = outline;
    float area = 0;
    // Twice the signed area, negative for a clockwise outline. Both the ear clipping and the edge
    // normals below need it anticlockwise.
    for (std::size_t i = 0; i < ring.size(); ++i) area += Cross2(ring[i], ring[(i + 1) % ring.size()]);
    if (area < 0) std::reverse(ring.begin(), ring.end());
    const std::vector<unsigned> faces = Triangulate(ring);
    const Vec3 front = rotation * Vec3{0, 0, 1};
    for (const float side : {-0.5f, 0.5f}) {
        // Both faces use the same corner indices; the opposite normal makes Triangle turn the back
        // one over.
        const Vec3 n = front * (side > 0 ? 1.0f : -1.0f);
        std::vector<unsigned> made;
        made.reserve(ring.size());
        for (const Vec2& p : ring) made.push_back(Vertex(centre + rotation * Vec3{p.x, p.y, side * depth}, n));
        for (std::size_t i = 0; i + 2 < faces.size(); i += 3)
            Triangle(made[faces[i]], made[faces[i + 1]], made[faces[i + 2]], n);
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vec2 p = ring[i], q = ring[(i + 1) % ring.size()];
        // Anticlockwise, the outside of an edge is to its right.
        const Vec3 n = rotation * Vec3{q.y - p.y, p.x - q.x, 0};
        const unsigned a = Vertex(centre + rotation * Vec3{p.x, p.y, -depth / 2}, n);
        const unsigned b = Vertex(centre + rotation * Vec3{q.x, q.y, -depth / 2}, n);
        const unsigned c = Vertex(centre + rotation * Vec3{q.x, q.y, depth / 2}, n);
        const unsigned d = Vertex(centre + rotation * Vec3{p.x, p.y, depth / 2}, n);
        Triangle(a, b, c, n);
        Triangle(a, c, d, n);
    }
}

void MeshBuilder::Lathe(const std::vector<Vec2>& profile, Vec3 base, int sides) {
    if (profile.size() < 2) return;
    sides = std::max(3, sides);
    // Each band makes its own two rims, so the shading is smooth around the axis but breaks at
    // each profile point.
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vec2 p = profile[k], q = profile[k + 1];
        // The band's normal in the profile's plane: out from the axis, tilted by its slope.
        const Vec2 along = q - p;
        // Points outwards only if the profile runs from the bottom up: (1, 0) to (1, 2) gives (2,
        // 0). Run downwards, the band would face the axis.
        const Vec2 out{along.y, -along.x};
        std::vector<unsigned> low, high;
        for (int s = 0; s <= sides; ++s) {
            const float t = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
            const Vec3 radial{std::cos(t), 0, std::sin(t)};
            const Vec3 n = radial * out.x + Vec3{0, out.y, 0};
            low.push_back(Vertex(base + radial * p.x + Vec3{0, p.y, 0}, n));
            high.push_back(Vertex(base + radial * q.x + Vec3{0, q.y, 0}, n));
        }
        for (int s = 0; s < sides; ++s) {
            const float t = 2 * engine::kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(sides);
            const Vec3 n = Vec3{std::cos(t), 0, std::sin(t)} * out.x + Vec3{0, out.y, 0};
            if (p.x > 0) Triangle(low[s], low[s + 1], high[s], n);
            if (q.x > 0) Triangle(high[s], low[s + 1], high[s + 1], n);
        }
    }
    for (const auto& [end, out] : {std::pair{profile.front(), -1.0f}, std::pair{profile.back(), 1.0f}}) {
        // A profile that ends on the axis is already closed there.
        if (end.x <= 0) continue;
        const Vec3 n{0, out, 0};
        const unsigned middle = Vertex(base + Vec3{0, end.y, 0}, n);
        unsigned previous = 0;
        for (int s = 0; s <= sides; ++s) {
            const float t = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(sides);
            const unsigned rim = Vertex(base + Vec3{std::cos(t) * end.x, end.y, std::sin(t) * end.x}, n);
            if (s > 0) Triangle(middle, previous, rim, n);
            previous = rim;
        }
    }
}

MeshData MeshBuilder::Fitted() const {
    MeshData out = mesh_;
    const auto [lo, hi] = mesh_.Bounds();
    const Vec3 centre = (lo + hi) * 0.5f;
    const Vec3 span = hi - lo;
    // A mesh from x = 1 to 5 has centre 3 and scale 0.25, so 5 lands on 0.5. A direction without
    // thickness is centred but not stretched.
    const Vec3 scale{span.x > 1e-6f ? 1 / span.x : 1, span.y > 1e-6f ? 1 / span.y : 1, span.z > 1e-6f ? 1 / span.z : 1};
    for (std::size_t i = 0; i < out.vertexCount(); ++i) {
        float* v = &out.vertices[i * 6];
        v[0] = (v[0] - centre.x) * scale.x;
        v[1] = (v[1] - centre.y) * scale.y;
        v[2] = (v[2] - centre.z) * scale.z;
        // A stretch bends normals the other way: through the inverse of the scale.
        const Vec3 n = Normalized({v[3] / scale.x, v[4] / scale.y, v[5] / scale.z});
        v[3] = n.x;
        v[4] = n.y;
        v[5] = n.z;
    }
    return out;
}

MeshLibrary& MeshLibrary::Shared() {
    // Made on the first call. The functions the constructor calls must use the library passed to
    // them: calling Shared() from there would enter this initialization again.
    static MeshLibrary library;
    return library;
}

MeshLibrary::MeshLibrary() {
    AddFigureMeshes(*this);
    AddDressingMeshes(*this);
    // A checkpoint's column of light: a closed cylinder the renderer draws as a glow.
    Add("marker_column", [] {
        MeshBuilder m;
        // Already of unit size: 20 sides, a multiple of four, put corners at both ends of x and z.
        m.Tube({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 0.5f, 20);
        return m.Fitted();
    });
}

const MeshData* MeshLibrary::Find(std::string_view name) {
    if (auto made = made_.find(name); made != made_.end()) return &made->second;
    const auto maker = makers_.find(name);
    if (maker == makers_.end()) return nullptr;
    // A map's entries stay where they are when others are added, so the pointer holds until Add is
    // called with the same name.
    return &made_.emplace(std::string(name), maker->second()).first->second;
}

// The names of all registered makers, in sorted order, whether or not their meshes have been made
// yet.
std::vector<std::string> MeshLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, maker] : makers_) names.push_back(name);
    return names;
}

void MeshLibrary::Add(std::string name, Maker maker) {
    // Drops the mesh an earlier maker made, so the next Find runs the new one; pointers to the old
    // mesh end here. This must come before `name` is moved from.
    made_.erase(name);
    makers_[std::move(name)] = std::move(maker);
}

}  // namespace frontend
