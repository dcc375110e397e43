/*
 * Builds solids with MeshBuilder and measures the triangles that come out: which way they face,
 * how much of an outline they fill and what box they occupy. A mesh is read here through its index
 * list, three entries to a triangle, and each entry picks a vertex. The solids share one facing
 * check, which needs a point inside the shape to tell outwards from inwards. The last test looks
 * up a mesh by name in the shared library and counts how often it is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "frontend/Meshes.h"

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using frontend::MeshBuilder;
using frontend::MeshData;

// Every triangle of a solid that is convex about `inside` faces away from it, as the renderer's box
// does (its corners turn so that (b - a) x (c - a) points out); its normals are of unit length and
// lean the same way.
void ExpectFacingOut(const MeshData& mesh, Vec3 inside, const std::string& what) {
    // With no triangles the loop below would check nothing and pass. The assert leaves only this
    // helper, so the caller goes on to its next solid.
    ASSERT_FALSE(mesh.indices.empty()) << what;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.Position(mesh.indices[i]), b = mesh.Position(mesh.indices[i + 1]),
                   c = mesh.Position(mesh.indices[i + 2]);
        const Vec3 face = Vec3::Cross(b - a, c - a);
        if (Vec3::Dot(face, face) < 1e-12f) continue;  // a sliver at a pole
        const Vec3 middle = (a + b + c) / 3;
        EXPECT_GT(Vec3::Dot(face, middle - inside), 0) << what << ": triangle " << i / 3 << " faces in";
        // A vertex is six floats, position then normal, so index 2 has its normal at floats 15 to
        // 17.
        const float* n = &mesh.vertices[mesh.indices[i] * 6 + 3];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-4) << what;
        EXPECT_GT(n[0] * (middle.x - inside.x) + n[1] * (middle.y - inside.y) + n[2] * (middle.z - inside.z), -1e-4)
            << what << ": a normal points in";
    }
}

TEST(MeshBuilder, EverySolidFacesOutwards) {
    const Quat turned = Quat::AngleAxis(30, {0.3f, 1, 0.2f});
    const struct {
        const char* what;
        std::function<void(MeshBuilder&)> build;
        // Must lie within the solid, as the facing check measures from it; the tube's is halfway
        // between its two ends.
        Vec3 inside;
    } solids[] = {
        {"box",
         [&](MeshBuilder& m) {
             m.Box({1, 2, 3}, {2, 1, 0.5f}, turned);
         },
         {1, 2, 3}},
        {"tube",
         [](MeshBuilder& m) {
             m.Tube({0, 0, 0}, {0.5f, 2, 0.2f}, 0.4f, 0.2f, 10);
         },
         {0.25f, 1, 0.1f}},
        {"cone",
         [](MeshBuilder& m) {
             m.Tube({0, 0, 0}, {0, 0, 1}, 0.5f, 0, 8);
         },
         {0, 0, 0.3f}},
        {"ball",
         [&](MeshBuilder& m) {
             m.Ball({0, 1, 0}, {0.3f, 0.6f, 0.2f}, turned);
         },
         {0, 1, 0}},
        {"slab",
         [](MeshBuilder& m) {
             m.Slab({{-1, 0}, {1, 0}, {1, 1}, {0, 1.6f}, {-1, 1}}, 0.2f, {0, 0, 0});
         },
         {0, 0.5f, 0}},
        {"lathe",
         [](MeshBuilder& m) {
             m.Lathe({{0.4f, 0}, {0.5f, 0.5f}, {0.4f, 1}}, {0, 0, 0});
         },
         {0, 0.5f, 0}},
    };
    for (const auto& solid : solids) {
        MeshBuilder m;
        solid.build(m);
        ExpectFacingOut(m.Built(), solid.inside, solid.what);
    }
}

// A concave outline keeps its notch: no triangle covers it.
TEST(MeshBuilder, AConcaveOutlineIsFilledOnlyWhereItIs) {
    MeshBuilder m;
    m.Slab({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 1, {0, 0, 0});
    const MeshData& mesh = m.Built();
    float frontArea = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.Position(mesh.indices[i]), b = mesh.Position(mesh.indices[i + 1]),
                   c = mesh.Position(mesh.indices[i + 2]);
        const Vec3 face = Vec3::Cross(b - a, c - a);
        // The cross product is twice the triangle's area, hence the half. The back has a negative
        // z and the sides have none; a front triangle between the outline's whole-number corners
        // has at least 1.
        if (face.z > 0.5f) frontArea += face.z / 2;
        // Nothing of the front lies in the notch (1..2 across, above 1).
        const Vec3 middle = (a + b + c) / 3;
        if (std::abs(a.z - 0.5f) < 1e-4f && std::abs(b.z - 0.5f) < 1e-4f && std::abs(c.z - 0.5f) < 1e-4f) {
            EXPECT_FALSE(middle.x > 1 && middle.x < 2 && middle.y > 1) << "triangle " << i / 3;
        }
    }
    // The 3 by 3 square less a notch 1 wide and 2 high leaves 7. A gap or an overlap in the
    // filling would change the sum.
    EXPECT_NEAR(frontArea, 9 - 2, 1e-3) << "the U's face";
}

// Fitted, a mesh fills the unit box exactly, whatever it was built at.
TEST(MeshBuilder, AFittedMeshFillsTheUnitBox) {
    MeshBuilder m;
    // The parts lie off the origin and reach further in x than in z, so meeting all six bounds
    // takes a shift and a scale for each axis.
    m.Box({10, 5, 0}, {4, 1, 2});
    m.Ball({13, 6, 0}, {1, 1, 1});
    const auto [lo, hi] = m.Fitted().Bounds();
    EXPECT_NEAR(lo.x, -0.5f, 1e-5);
    EXPECT_NEAR(hi.x, 0.5f, 1e-5);
    EXPECT_NEAR(lo.y, -0.5f, 1e-5);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5);
    EXPECT_NEAR(lo.z, -0.5f, 1e-5);
    EXPECT_NEAR(hi.z, 0.5f, 1e-5);
}

TEST(MeshLibrary, MakesAMeshOnceAndKnowsNoOtherNames) {
    frontend::MeshLibrary& library = frontend::MeshLibrary::Shared();
    int made = 0;
    library.Add("test_block", [&made] {
        ++made;
        MeshBuilder m;
        m.Box({0, 0, 0}, {1, 1, 1});
        return m.Fitted();
    });
    const MeshData* first = library.Find("test_block");
    ASSERT_NE(first, nullptr);
    // The same address and a count of one show that the second lookup reused the mesh.
    EXPECT_EQ(library.Find("test_block"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(library.Find("no such mesh"), nullptr);
}

}  // namespace
