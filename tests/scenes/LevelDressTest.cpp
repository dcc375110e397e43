/*
 * Covers the "dress" of a level's block, the name of the mesh it is drawn as, from the file to the
 * running scene. The parameterised test puts fields into a small level text and checks which of
 * three ways the loader takes: accepted, accepted with a warning, or refused. Another test loads
 * the shipped sets and lets no warning through. The last builds the same block plain and dressed
 * in two engines and compares renderer, collider and ray hits, so that a dress changes the look
 * and nothing else.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "scenes/LevelBuilder.h"
#include "scenes/LevelData.h"
#include "tests/scenes/LevelFileKit.h"

namespace {

using levelfiletest::Replace;
using levelfiletest::Texts;
using scenes::level::LoadResult;
using scenes::level::ParseLevel;

// "Thing" is the second block, which is why the messages below speak of geometry[1].
constexpr const char* kYard = R"({
  "format": 1, "title": "Yard", "spawn": {"position": [0, 0, 0]},
  "geometry": [{"center": [0, -0.5, 0], "size": [20, 1, 20]},
               {"name": "Thing", "center": [3, 0.45, 4], "size": [0.5, 0.9, 4]}],
  "checkpoints": [{"name": "A", "position": [0, 0, 5], "next": "B"}, {"name": "B", "position": [0, 0, 9], "final": true}]
})";

// Compared word for word as part of the warnings, so a dress added to the loader's list, or a
// change in its order, has to be made here too.
const char* const kKnown =
    "(known: gravestone, cross, tomb, tree, trunk, crown, log, hedge, fence, railing, bed, pew, bench, table, "
    "barrel, barrels, pillar, well)";

struct DressCase {
    const char* name;
    // Goes in front of the "center" field, so it must be empty or end with a comma and a space for
    // the text to stay valid JSON.
    std::string fields;  // put after the block's name
    std::string dress;   // what the block is drawn as; empty: its plain shape
    // Written without the file's name, which the test puts in front; left empty, the case expects
    // no warnings at all.
    std::string warning = {};
    // When set, the level must be refused, and the test returns before it looks at `dress` or
    // `warning`.
    std::string problem = {};
};

class DressTest : public ::testing::TestWithParam<DressCase> {};

// A known dress is read; one the game has no mesh for is said, and the level plays with the block
// plain; a dress that is no name at all is a broken file.
TEST_P(DressTest, IsReadSaidOrRefused) {
    const DressCase& c = GetParam();
    const LoadResult r =
        ParseLevel(Replace(kYard, "\"name\": \"Thing\", ", "\"name\": \"Thing\", " + c.fields), "yard.json");
    if (!c.problem.empty()) {
        EXPECT_FALSE(r.level);
        EXPECT_EQ(Texts(r), std::vector<std::string>{"yard.json: " + c.problem});
        return;
    }
    ASSERT_TRUE(r.level) << ::testing::PrintToString(Texts(r));
    // An unknown dress has to arrive as an empty string: the loader drops the name, so later code
    // does not meet a mesh it cannot draw.
    EXPECT_EQ(r.level->geometry[1].dress, c.dress);
    std::vector<std::string> warnings;
    for (const auto& w : r.warnings) warnings.push_back(w.Text());
    EXPECT_EQ(warnings,
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"yard.json: " + c.warning});
}

// The end of a warning follows the block's shape: a block without a "shape" is a box and reads
// "plain box", while the capsule reads "plain shape". Names must match exactly, so "Pew" is as
// unknown as "urn". A wrong type or an empty text refuses the file instead of giving a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, DressTest,
    ::testing::Values(
        DressCase{"None", "", ""}, DressCase{"Pew", "\"dress\": \"pew\", ", "pew"},
        DressCase{"OnASphere", "\"shape\": \"sphere\", \"dress\": \"crown\", ", "crown"},
        DressCase{"Misspelt", "\"dress\": \"gravstone\", ", "",
                  std::string("geometry[1].dress: unknown dress \"gravstone\" ") + kKnown + "; drawn as its plain box"},
        DressCase{"UnknownOnACapsule", "\"shape\": \"capsule\", \"dress\": \"urn\", ", "",
                  std::string("geometry[1].dress: unknown dress \"urn\" ") + kKnown + "; drawn as its plain shape"},
        DressCase{
            "TheFrontEndsOwnGlow", "\"dress\": \"light_column\", ", "",
            std::string("geometry[1].dress: unknown dress \"light_column\" ") + kKnown + "; drawn as its plain box"},
        DressCase{"CaseMatters", "\"dress\": \"Pew\", ", "",
                  std::string("geometry[1].dress: unknown dress \"Pew\" ") + kKnown + "; drawn as its plain box"},
        DressCase{"NotAText", "\"dress\": 3, ", "", "", "geometry[1].dress: must be a text"},
        DressCase{"Empty", "\"dress\": \"\", ", "", "", "geometry[1].dress: must not be empty"},
        DressCase{"AList", "\"dress\": [\"pew\"], ", "", "", "geometry[1].dress: must be a text"}),
    [](const auto& info) { return std::string(info.param.name); });

// A warning of one level reaches the set the game loads, and the level still plays.
TEST(DressTest, AnUnknownDressInAShippedSetIsAWarningNotAProblem) {
    const auto set = scenes::level::LoadLevelSet(scenes::level::DefaultContentDir());
    EXPECT_TRUE(set.ok());
    for (const auto& w : set.warnings) ADD_FAILURE() << "a shipped level: " << w.Text();
    const auto fixed = scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir());
    for (const auto& w : fixed.warnings) ADD_FAILURE() << "a shipped level: " << w.Text();
    // Counts only the blocks of the numbered set, not of the fixed one. Without this floor the
    // test would also pass on levels that name no dress at all.
    std::size_t dressed = 0;
    for (const auto& level : set.levels)
        if (level)
            for (const auto& b : level->geometry) dressed += b.dress.empty() ? 0 : 1;
    EXPECT_GT(dressed, 100u) << "the shipped levels are dressed";
}

// Dressed, a block is drawn as its mesh at its own size, and collides exactly as it did plain: the
// same collider, and a ray stops on the box's face, not on the mesh.
TEST(DressTest, ADressedBlockKeepsItsCollider) {
    using scenes::level::Block;
    // Makes a separate engine for each variant, so plain and dressed blocks never share a physics
    // world. The scene function copies `dress` and `shape`, since it is handed to an engine that
    // outlives this call.
    const auto build = [](const std::string& dress, engine::Renderer::Shape shape) {
        auto engine = std::make_unique<engine::Engine>();
        engine->RegisterScene("Yard", [dress, shape](engine::Engine& e) {
            Block b;
            b.name = "Thing";
            b.shape = shape;
            b.center = {3, 0.45f, 4};
            b.size = {0.5f, 0.9f, 4};
            // Unturned, the near face of the box would stand at x = 3 - 0.25 = 2.75. The turn
            // moves the point where a ray meets it, so a dressed box that lost its rotation would
            // show up in the hits below.
            b.rotation = {0, 30, 0};
            b.dress = dress;
            scenes::level::BuildBlocks(e, {b}, e.CreateObject("Geometry"));
        });
        engine->LoadSceneNow(0);
        engine->Tick(1.0 / 60);
        return engine;
    };
    for (const auto shape : {engine::Renderer::Shape::Box, engine::Renderer::Shape::Sphere}) {
        const auto plain = build("", shape);
        const auto dressed = build("pew", shape);
        const engine::GameObject* a = plain->Find("Thing");
        const engine::GameObject* b = dressed->Find("Thing");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        const auto* look = b->GetComponent<engine::Renderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->shape, engine::Renderer::Shape::Mesh);
        EXPECT_EQ(look->mesh, "pew");
        // The mesh takes over the size of the plain block, so dressing it does not change how
        // large it is drawn.
        EXPECT_EQ(look->size, a->GetComponent<engine::Renderer>()->size);
        // An empty dress must leave the renderer with the shape the block was given, which makes
        // this engine a fair base for the comparison.
        EXPECT_EQ(a->GetComponent<engine::Renderer>()->shape, shape);
        if (shape == engine::Renderer::Shape::Box) {
            ASSERT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
            EXPECT_EQ(b->GetComponent<engine::BoxCollider>()->size, a->GetComponent<engine::BoxCollider>()->size);
        } else {
            ASSERT_NE(b->GetComponent<engine::SphereCollider>(), nullptr);
            EXPECT_EQ(b->GetComponent<engine::SphereCollider>()->radius,
                      a->GetComponent<engine::SphereCollider>()->radius);
        }
        EXPECT_EQ(b->transform.position(), a->transform.position());
        // Rays across the block, at the height of a pew's seat gap and of its back, hit the same points.
        for (const float y : {0.1f, 0.3f, 0.8f}) {
            engine::RaycastHit hitPlain, hitDressed;
            // Starts eight units to the left of the block's centre and runs along x at the
            // centre's z, so the ray meets the block's near side.
            const engine::Vec3 from{-5, y, 4}, way{1, 0, 0};
            ASSERT_TRUE(plain->physics().Raycast(from, way, hitPlain)) << y;
            ASSERT_TRUE(dressed->physics().Raycast(from, way, hitDressed)) << y;
            EXPECT_EQ(hitDressed.point, hitPlain.point) << y;
        }
    }
}

}  // namespace
