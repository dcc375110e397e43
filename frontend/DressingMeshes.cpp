/*
 * Builds the scenery meshes in code from a few primitives (boxes, tubes, lathes, balls and
 * extruded outlines) and registers each under a name. Every maker fills a fresh MeshBuilder in
 * metres and returns it fitted to the unit box, so only the proportions within one mesh matter,
 * not its absolute size. Meshes meant to run on along x also record the length of one bay in
 * `repeat`. The makers share no state; AddDressingMeshes is the only way in and ties the names to
 * them.
 */
#include "frontend/DressingMeshes.h"

#include <cmath>
#include <utility>
#include <vector>

#include "frontend/Meshes.h"

namespace frontend {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

constexpr float kDegrees = engine::kPi / 180;

// Each is built at its natural size in metres, standing on y 0, and fitted to the unit box; a
// level's block then gives it its size.

MeshData Gravestone() {
    MeshBuilder m;
    // An arched top over a straight-sided stone, thinner than its plinth.
    std::vector<Vec2> outline{{0.42f, 0}, {0.42f, 0.62f}};
    // Only the inner points of the arch: i = 0 and i = 8 would repeat the corners at 0.42 and
    // -0.42 that are added by hand. At i = 4 the angle is 90 degrees and the point is the top, (0,
    // 0.92).
    for (int i = 1; i < 8; ++i) {
        const float a = engine::kPi * static_cast<float>(i) / 8;
        outline.push_back({0.42f * std::cos(a), 0.62f + 0.3f * std::sin(a)});
    }
    outline.push_back({-0.42f, 0.62f});
    outline.push_back({-0.42f, 0});
    // Raised by the plinth's height, so the stone's foot rests on its top at 0.12.
    m.Slab(outline, 0.16f, {0, 0.12f, 0});
    m.Box({0, 0.06f, 0}, {1.04f, 0.12f, 0.3f});
    return m.Fitted();
}

MeshData Cross() {
    MeshBuilder m;
    m.Box({0, 0.08f, 0}, {0.8f, 0.16f, 0.6f});
    m.Box({0, 0.22f, 0}, {0.55f, 0.12f, 0.4f});
    // A box is given by its centre and full size, so the shaft runs from 0.25 to 2.35 and its foot
    // is sunk 0.03 into the upper step, which ends at 0.28.
    m.Box({0, 1.3f, 0}, {0.22f, 2.1f, 0.2f});
    m.Box({0, 1.85f, 0}, {1.0f, 0.2f, 0.2f});
    return m.Fitted();
}

MeshData Tomb() {
    MeshBuilder m;
    m.Box({0, 0.08f, 0}, {1.2f, 0.16f, 2.4f});
    m.Box({0, 0.5f, 0}, {1.0f, 0.7f, 2.2f});
    // Corner posts, standing 0.03 proud of the chest on both sides: they reach x 0.53 where the
    // chest ends at 0.5.
    for (const float x : {-0.48f, 0.48f})
        for (const float z : {-1.08f, 1.08f}) m.Box({x, 0.5f, z}, {0.1f, 0.7f, 0.1f});
    m.Box({0, 0.91f, 0}, {1.22f, 0.12f, 2.42f});
    return m.Fitted();
}

// A branch from `from` toward the compass angle `yaw` and up by `rise`, with a twig off it.
void Branch(MeshBuilder& m, Vec3 from, float yaw, float rise, float length, float radius) {
    // A unit vector: yaw 0 points along +z and yaw 90 along +x, so `length` is the branch's true
    // length whatever its rise.
    const Vec3 way{std::sin(yaw * kDegrees) * std::cos(rise * kDegrees), std::sin(rise * kDegrees),
                   std::cos(yaw * kDegrees) * std::cos(rise * kDegrees)};
    const Vec3 to = from + way * length;
    m.Tube(from, to, radius, radius * 0.25f, 5);
    // The twig leaves 55% of the way along, where the branch has thinned to about 0.59 of its
    // radius, so the twig's thicker end, at half the radius, stays hidden inside.
    const Vec3 fork = from + way * (length * 0.55f);
    const float twigYaw = (yaw + 40) * kDegrees, twigRise = (rise + 20) * kDegrees;
    const Vec3 twig{std::sin(twigYaw) * std::cos(twigRise), std::sin(twigRise), std::cos(twigYaw) * std::cos(twigRise)};
    m.Tube(fork, fork + twig * (length * 0.45f), radius * 0.5f, radius * 0.1f, 4);
}

MeshData Tree() {
    MeshBuilder m;
    // Four roots, each sloping from inside the trunk down to the ground 0.8 m out.
    for (const float yaw : {20.0f, 110.0f, 200.0f, 290.0f})
        m.Tube({0, 0.35f, 0}, {std::sin(yaw * kDegrees) * 0.8f, 0, std::cos(yaw * kDegrees) * 0.8f}, 0.17f, 0.04f, 5);
    const Vec3 bend{0.12f, 4.4f, 0.05f};
    m.Tube({0, 0, 0}, bend, 0.3f, 0.15f, 8);
    m.Tube(bend, {-0.1f, 7, 0}, 0.15f, 0.03f, 6);
    const struct {
        float height, yaw, rise, length, radius;
    } branches[] = {{2.6f, 30, 35, 1.9f, 0.09f}, {3.3f, 150, 40, 1.7f, 0.08f}, {4.0f, 260, 30, 1.8f, 0.07f},
                    {4.6f, 80, 50, 1.4f, 0.06f}, {5.3f, 200, 45, 1.3f, 0.05f}, {6.0f, 320, 55, 1.0f, 0.04f}};
    for (const auto& b : branches) {
        const float k = b.height / bend.y;
        // Below the bend the trunk is a straight line from the origin, so scaling the bend by
        // height finds its axis: at 2.6 m, k is 0.59 and x is 0.07. From the bend up, its own x
        // and z are used. Moving `bend` carries the branches with it.
        const Vec3 at = b.height < bend.y ? bend * k : bend;
        Branch(m, {at.x, b.height, at.z}, b.yaw, b.rise, b.length, b.radius);
    }
    return m.Fitted();
}

MeshData Trunk() {
    MeshBuilder m;
    // Each pair is a radius and a height, from the ground up.
    m.Lathe({{0.5f, 0}, {0.36f, 0.04f}, {0.3f, 0.12f}, {0.27f, 0.45f}, {0.24f, 1}}, {0, 0, 0}, 10);
    return m.Fitted();
}

MeshData Crown() {
    MeshBuilder m;
    m.Ball({0, 0, 0}, {1, 0.8f, 1}, {}, 6, 10);
    // Six lumps round the core, 60 degrees apart and alternately raised and lowered to break up
    // the outline. They reach 1.1 along x, past the core's 1, so they decide the width that is
    // fitted. The crown is built about its middle, not standing on the ground; the fitting takes
    // care of that.
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 60 * kDegrees;
        const float lift = k % 2 == 0 ? 0.15f : -0.2f;
        m.Ball({std::cos(a) * 0.55f, lift, std::sin(a) * 0.55f}, {0.55f, 0.5f, 0.55f}, {}, 5, 8);
    }
    m.Ball({0.1f, 0.5f, -0.05f}, {0.6f, 0.45f, 0.6f}, {}, 5, 8);
    return m.Fitted();
}

MeshData Log() {
    MeshBuilder m;
    m.Tube({-3, 0, 0}, {3, 0, 0}, 0.4f, 0.33f, 10);
    // Both stubs start inside the trunk, so that their open ends or caps don't show: this one
    // begins 0.3 from the axis, where the trunk's radius is about 0.38.
    m.Tube({-1, 0.3f, 0}, {-1.25f, 0.75f, 0.2f}, 0.1f, 0.04f, 5);
    m.Tube({1.2f, 0.2f, -0.25f}, {1.5f, 0.5f, -0.55f}, 0.09f, 0.03f, 5);
    return m.Fitted();
}

// One bay of hedge, 4 m along x: a core, lumps on both faces and along the top.
MeshData Hedge() {
    MeshBuilder m;
    m.Box({0, 1.55f, 0}, {4, 3.1f, 0.78f});
    for (int i = 0; i < 2; ++i) {
        const float x = -1 + 2 * static_cast<float>(i);
        for (const float z : {-0.3f, 0.3f}) {
            m.Ball({x, 1.0f, z}, {1.05f, 0.95f, 0.22f}, {}, 3, 6);
            // The upper lumps shift by 0.9 m, one way on one face and the other way on the
            // opposite face, so the two faces don't mirror each other.
            m.Ball({x + 0.9f * (z > 0 ? 1.0f : -1.0f), 2.3f, z}, {1.0f, 0.85f, 0.22f}, {}, 3, 6);
        }
        m.Ball({x + 0.4f, 3.1f, 0}, {1.1f, 0.4f, 0.42f}, {}, 3, 6);
    }
    MeshData mesh = m.Fitted();
    mesh.repeat = 4;
    return mesh;
}

// One bay of picket fence, 2.4 m along x.
MeshData Fence() {
    MeshBuilder m;
    m.Box({-1.14f, 1.1f, 0}, {0.12f, 2.2f, 0.12f});
    m.Box({1.14f, 1.1f, 0}, {0.12f, 2.2f, 0.12f});
    for (const float y : {0.55f, 1.7f}) m.Box({0, y, 0.02f}, {2.3f, 0.09f, 0.05f});
    const std::vector<Vec2> picket{{-0.05f, 0}, {0.05f, 0}, {0.05f, 1.95f}, {0, 2.08f}, {-0.05f, 1.95f}};
    // Pickets stand 0.3 m apart from -0.9 to 0.9. The next place, 1.2, is where the posts of
    // neighbouring bays meet, so the rhythm carries on across the joint.
    for (int k = 0; k < 7; ++k) m.Slab(picket, 0.025f, {-0.9f + 0.3f * static_cast<float>(k), 0.04f, -0.025f});
    MeshData mesh = m.Fitted();
    // The posts' outer faces are at -1.2 and 1.2, which makes the bay exactly this long; change
    // them together.
    mesh.repeat = 2.4f;
    return mesh;
}

// One bay of iron railing, 2 m along x: bars with spikes between two rails.
MeshData Railing() {
    MeshBuilder m;
    for (const float y : {0.15f, 1.85f}) m.Box({0, y, 0}, {2, 0.06f, 0.06f});
    for (int k = 0; k < 10; ++k) {
        // The outer bars are 0.1 m, half a gap, from the bay's edges, so bars stay 0.2 m apart
        // from one bay to the next.
        const float x = -0.9f + 0.2f * static_cast<float>(k);
        m.Tube({x, 0, 0}, {x, 2.0f, 0}, 0.016f, 0.016f, 4);
        m.Tube({x, 2.0f, 0}, {x, 2.12f, 0}, 0.035f, 0, 4);
    }
    MeshData mesh = m.Fitted();
    mesh.repeat = 2;
    return mesh;
}

MeshData Bed() {
    MeshBuilder m;
    for (const float x : {-0.46f, 0.46f}) {
        for (const float z : {-0.97f, 0.97f}) m.Box({x, 0.15f, z}, {0.05f, 0.3f, 0.05f});
        m.Box({x, 0.3f, 0}, {0.04f, 0.08f, 1.95f});
        m.Tube({x, 0, -0.99f}, {x, 1.0f, -0.99f}, 0.025f, 0.025f, 5);
        m.Tube({x, 0, 0.99f}, {x, 0.7f, 0.99f}, 0.025f, 0.025f, 5);
    }
    m.Tube({-0.46f, 0.95f, -0.99f}, {0.46f, 0.95f, -0.99f}, 0.02f, 0.02f, 5);
    m.Tube({-0.46f, 0.66f, 0.99f}, {0.46f, 0.66f, 0.99f}, 0.02f, 0.02f, 5);
    // Four bars split the 0.92 m between the head's posts into five equal gaps of 0.184; k = 0 and
    // k = 5 would fall on the posts themselves.
    for (int k = 1; k < 5; ++k) {
        const float x = -0.46f + 0.184f * static_cast<float>(k);
        m.Tube({x, 0.45f, -0.99f}, {x, 0.95f, -0.99f}, 0.012f, 0.012f, 4);
    }
    m.Box({0, 0.38f, 0.02f}, {0.9f, 0.16f, 1.86f});
    // The cover is a little wider than the mattress and starts at z -0.28, leaving the head end
    // bare for the pillow.
    m.Box({0, 0.47f, 0.32f}, {0.94f, 0.04f, 1.2f});
    m.Ball({0, 0.5f, -0.7f}, {0.32f, 0.06f, 0.15f}, {}, 4, 8);
    return m.Fitted();
}

MeshData Pew() {
    MeshBuilder m;
    // The seat reaches x 1.78 on each side, just short of the ends' middle planes at 1.8, so it
    // meets them without a gap.
    m.Box({0, 0.45f, -0.02f}, {3.56f, 0.06f, 0.42f});
    m.Box({0, 0.82f, 0.2f}, {3.56f, 0.6f, 0.05f}, Quat::Euler(-8, 0, 0));
    m.Box({0, 0.12f, -0.16f}, {3.5f, 0.05f, 0.06f});
    // The ends, carved: an outline across the pew (u runs toward -z), turned to stand across x.
    const std::vector<Vec2> end{{0.22f, 0},      {-0.25f, 0},   {-0.25f, 1.08f},
                                {-0.12f, 1.15f}, {0.0f, 1.02f}, {0.22f, 0.55f}};
    for (const float x : {-1.8f, 1.8f}) m.Slab(end, 0.06f, {x, 0, 0}, Quat::Euler(0, 90, 0));
    return m.Fitted();
}

MeshData Bench() {
    MeshBuilder m;
    // Two planks 0.14 wide, with a 0.02 slit between them.
    for (const float z : {-0.08f, 0.08f}) m.Box({0, 0.45f, z}, {2.2f, 0.05f, 0.14f});
    for (const float x : {-0.85f, 0.85f}) {
        for (const float z : {-0.12f, 0.12f}) m.Box({x, 0.21f, z}, {0.06f, 0.42f, 0.06f});
        m.Box({x, 0.14f, 0}, {0.05f, 0.05f, 0.3f});
    }
    return m.Fitted();
}

MeshData Table() {
    MeshBuilder m;
    m.Box({0, 0.74f, 0}, {1.2f, 0.05f, 0.8f});
    for (const float x : {-0.54f, 0.54f})
        for (const float z : {-0.34f, 0.34f}) m.Box({x, 0.36f, z}, {0.06f, 0.72f, 0.06f});
    // Rails under the long edges, their ends hidden inside the legs, which begin at x 0.51.
    for (const float z : {-0.34f, 0.34f}) m.Box({0, 0.64f, z}, {1.05f, 0.08f, 0.03f});
    return m.Fitted();
}

// Adds one upright barrel with its foot at `base`, leaving the fitting to the caller so that
// several can share a mesh. The hoops are sized just above the staves they cover: the lowest spans
// heights 0.1 to 0.16, where the barrel swells to 0.301, and has radius 0.302. A change to the
// profile needs new hoop radii, or they sink in.
void AddBarrel(MeshBuilder& m, Vec3 base) {
    m.Lathe({{0.26f, 0}, {0.3f, 0.15f}, {0.33f, 0.45f}, {0.3f, 0.75f}, {0.26f, 0.9f}}, base, 12);
    const struct { float y, radius; } hoops[] = {{0.1f, 0.302f}, {0.42f, 0.338f}, {0.76f, 0.306f}};
    for (const auto& h : hoops) m.Tube(base + Vec3{0, h.y, 0}, base + Vec3{0, h.y + 0.06f, 0}, h.radius, h.radius, 12);
}

MeshData Barrel() {
    MeshBuilder m;
    AddBarrel(m, {0, 0, 0});
    return m.Fitted();
}

MeshData Barrels() {
    MeshBuilder m;
    // At 0.7 m apart the barrels just clear each other, the widest hoops being 0.676 across.
    for (const float x : {-0.7f, 0.0f, 0.7f}) AddBarrel(m, {x, 0, -0.38f});
    for (const float x : {-0.36f, 0.38f}) AddBarrel(m, {x, 0, 0.36f});
    // One lying across the back row.
    m.Tube({-0.45f, 1.2f, -0.38f}, {0, 1.2f, -0.38f}, 0.26f, 0.33f, 12);
    // The two halves meet at their wide ends to give the bulge. Its underside is at 0.87, slightly
    // below the upright barrels' tops at 0.9, so it rests on them with no gap.
    m.Tube({0, 1.2f, -0.38f}, {0.45f, 1.2f, -0.38f}, 0.33f, 0.26f, 12);
    return m.Fitted();
}

MeshData Pillar() {
    MeshBuilder m;
    m.Box({0, 0.1f, 0}, {0.9f, 0.2f, 0.9f});
    // The shaft starts at the base block's top, 0.2, and ends at the capital's underside, 2.5.
    m.Lathe({{0.36f, 0.2f}, {0.38f, 0.3f}, {0.31f, 0.4f}, {0.28f, 2.4f}, {0.34f, 2.5f}}, {0, 0, 0}, 14);
    m.Box({0, 2.6f, 0}, {0.84f, 0.2f, 0.84f});
    return m.Fitted();
}

MeshData Well() {
    MeshBuilder m;
    constexpr int kStones = 12;
    for (int k = 0; k < kStones; ++k) {
        const float a = 360.0f * static_cast<float>(k) / kStones;
        // The same turn places the stone and faces it to the middle. Neighbours' centres are 0.47
        // m apart and the stones 0.5 wide, so they overlap and close the ring; fewer stones would
        // need to be wider.
        const Quat turn = Quat::AngleAxis(a, {0, 1, 0});
        m.Box(turn * Vec3{0, 0.45f, 0.9f}, {0.5f, 0.9f, 0.3f}, turn);
        m.Box(turn * Vec3{0, 0.95f, 0.9f}, {0.52f, 0.1f, 0.38f}, turn);
    }
    // A disc closing the shaft; its radius passes the stones' inner faces at 0.75, so no gap shows
    // round the rim.
    m.Tube({0, 0.25f, 0}, {0, 0.3f, 0}, 0.78f, 0.78f, 16);
    return m.Fitted();
}

MeshData LightColumn() {
    MeshBuilder m;
    // Already the size of the unit box and centred on the origin.
    m.Tube({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 0.5f, 20);
    return m.Fitted();
}

}  // namespace

// The makers are handed over as functions, not called here. A new mesh needs its function and a
// row in this table; the name is the key it is looked up by, so renaming one breaks whatever asks
// for it.
void AddDressingMeshes(MeshLibrary& library) {
    const std::pair<const char*, MeshData (*)()> makers[] = {{"gravestone", Gravestone},
                                                             {"cross", Cross},
                                                             {"tomb", Tomb},
                                                             {"tree", Tree},
                                                             {"trunk", Trunk},
                                                             {"crown", Crown},
                                                             {"log", Log},
                                                             {"hedge", Hedge},
                                                             {"fence", Fence},
                                                             {"railing", Railing},
                                                             {"bed", Bed},
                                                             {"pew", Pew},
                                                             {"bench", Bench},
                                                             {"table", Table},
                                                             {"barrel", Barrel},
                                                             {"barrels", Barrels},
                                                             {"pillar", Pillar},
                                                             {"well", Well},
                                                             {"light_column", LightColumn}};
    for (const auto& [name, make] : makers) library.Add(name, make);
}

}  // namespace frontend
