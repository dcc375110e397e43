#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/Engine.h"
#include "frontend/Meshes.h"
#include "frontend/SceneView.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelData.h"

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
    ASSERT_FALSE(mesh.indices.empty()) << what;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.Position(mesh.indices[i]), b = mesh.Position(mesh.indices[i + 1]),
                   c = mesh.Position(mesh.indices[i + 2]);
        const Vec3 face = Vec3::Cross(b - a, c - a);
        if (Vec3::Dot(face, face) < 1e-12f) continue;  // a sliver at a pole
        const Vec3 middle = (a + b + c) / 3;
        EXPECT_GT(Vec3::Dot(face, middle - inside), 0) << what << ": triangle " << i / 3 << " faces in";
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
        if (face.z > 0.5f) frontArea += face.z / 2;
        // Nothing of the front lies in the notch (1..2 across, above 1).
        const Vec3 middle = (a + b + c) / 3;
        if (std::abs(a.z - 0.5f) < 1e-4f && std::abs(b.z - 0.5f) < 1e-4f && std::abs(c.z - 0.5f) < 1e-4f) {
            EXPECT_FALSE(middle.x > 1 && middle.x < 2 && middle.y > 1) << "triangle " << i / 3;
        }
    }
    EXPECT_NEAR(frontArea, 9 - 2, 1e-3) << "the U's face";
}

// Fitted, a mesh fills the unit box exactly, whatever it was built at.
TEST(MeshBuilder, AFittedMeshFillsTheUnitBox) {
    MeshBuilder m;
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
    EXPECT_EQ(library.Find("test_block"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(library.Find("no such mesh"), nullptr);
}

// A closed surface: every edge one triangle runs along one way, another runs along the other way,
// so no hole shows the inside (the renderer culls back faces) and no face is doubled.
void ExpectClosed(const MeshData& mesh, const std::string& what) {
    using Point = std::tuple<long, long, long>;
    const auto point = [&mesh](unsigned v) {
        const Vec3 p = mesh.Position(v);
        return Point{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
    };
    std::map<std::pair<Point, Point>, int> edges;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Point a = point(mesh.indices[i + k]), b = point(mesh.indices[i + (k + 1) % 3]);
            if (a == b) continue;
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    int open = 0;
    for (const auto& [edge, balance] : edges) open += balance > 0 ? balance : 0;
    EXPECT_EQ(open, 0) << what << ": edges with no face on their other side";
}

TEST(DressingMeshes, EachIsClosedFillsTheUnitBoxAndIsALevelsDressByTheSameName) {
    frontend::MeshLibrary& library = frontend::MeshLibrary::Shared();
    for (const char* name : scenes::level::kDresses) {
        const MeshData* mesh = library.Find(name);
        ASSERT_NE(mesh, nullptr) << name << ": a level may dress a block as it, and the front end has no such mesh";
        ExpectClosed(*mesh, name);
        const auto [lo, hi] = mesh->Bounds();
        for (const float v : {lo.x, lo.y, lo.z}) EXPECT_NEAR(v, -0.5f, 1e-5) << name;
        for (const float v : {hi.x, hi.y, hi.z}) EXPECT_NEAR(v, 0.5f, 1e-5) << name;
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
            const float* n = &mesh->vertices[i * 6 + 3];
            ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-4) << name << ": vertex " << i;
        }
    }
    EXPECT_NE(library.Find("light_column"), nullptr) << "the checkpoints' glow";
    ExpectClosed(*library.Find("light_column"), "light_column");
}

// What the window is given for dressed blocks, built as a level builds them: every piece lies
// inside its block, a long mesh turned to lie along a block longer in z, and a fence drawn bay by
// bay along the whole of it.
TEST(DressingMeshes, TheViewFitsEachToItsBlockTurnedToLieAlongItAndInBays) {
    using scenes::level::Block;
    struct Dressed {
        const char* dress;
        Vec3 size;
        float yaw;
        int pieces;   // what the view draws it as
        bool alongZ;  // the mesh's own x (its length) along the block's z
    } const cases[] = {
        {"pew", {3.6f, 0.9f, 0.5f}, 0, 1, false},     {"pew", {0.5f, 0.9f, 4}, 0, 1, true},
        {"bed", {1, 0.6f, 2.1f}, 0, 1, false},        {"bed", {2, 0.6f, 1}, 0, 1, true},
        {"fence", {0.3f, 2.5f, 12}, 0, 5, true},      {"fence", {12, 2.5f, 0.3f}, 30, 5, false},
        {"railing", {0.9f, 0.9f, 0.3f}, 0, 1, false}, {"barrel", {0.7f, 1, 0.5f}, 0, 1, false},
    };
    for (const Dressed& c : cases) {
        engine::Engine engine;
        engine.RegisterScene("Yard", [&c](engine::Engine& e) {
            Block b;
            b.center = {5, c.size.y / 2, -3};
            b.size = c.size;
            b.rotation = {0, c.yaw, 0};
            b.dress = c.dress;
            scenes::level::BuildBlocks(e, {b}, e.CreateObject("Geometry"));
        });
        engine.LoadSceneNow(0);
        frontend::SceneView view;
        view.Build(engine);
        const std::string what =
            std::string(c.dress) + " " + std::to_string(c.size.x) + " x " + std::to_string(c.size.z);
        ASSERT_EQ(view.opaque.size(), static_cast<std::size_t>(c.pieces)) << what;
        // Into the block's own frame, where it is the box of its size about the origin.
        const Quat toBlock = Quat::AngleAxis(-c.yaw, {0, 1, 0});
        float lengthCovered = 0;
        for (const frontend::WorldItem& item : view.opaque) {
            EXPECT_EQ(item.shape, engine::Renderer::Shape::Mesh) << what;
            EXPECT_EQ(item.mesh, c.dress) << what;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 unit{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
                const Vec3 p = toBlock * (item.model.TransformPoint(unit) - Vec3{5, c.size.y / 2, -3});
                EXPECT_LE(std::abs(p.x), c.size.x / 2 + 1e-3f) << what;
                EXPECT_LE(std::abs(p.y), c.size.y / 2 + 1e-3f) << what;
                EXPECT_LE(std::abs(p.z), c.size.z / 2 + 1e-3f) << what;
            }
            const Vec3 meshX = toBlock * (item.model.TransformPoint({0.5f, 0, 0}) - item.model.TransformPoint({}));
            EXPECT_NEAR(std::abs(c.alongZ ? meshX.z : meshX.x) * 2, item.size.x, 1e-3f) << what << ": turned wrong";
            lengthCovered += item.size.x;
        }
        EXPECT_NEAR(lengthCovered, c.alongZ ? c.size.z : c.size.x, 1e-3f) << what << ": the bays fill the block";
    }
}

}  // namespace
