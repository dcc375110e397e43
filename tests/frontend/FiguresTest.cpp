// The creatures as jointed figures: how each kind stands, how it walks, runs, strikes, flinches
// and falls, that every mesh the scenes ask for is there, and what the scene view makes of a
// creature it reads off the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "frontend/Figures.h"
#include "frontend/Meshes.h"
#include "frontend/SceneView.h"
#include "platform/EnemyAgent.h"
#include "platform/FigureClips.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerSandbox.h"

namespace {

using engine::Vec3;
using frontend::FigureAction;
using frontend::FigurePart;
using frontend::FigureRole;

// The expectation is non-fatal because a function that returns a reference can't use ASSERT, which
// returns nothing. An unknown name therefore marks the test failed and the caller goes on with the
// ghoul, looked up once on the first call. The ghoul itself must be a known kind, as its pointer
// is followed without a check.
const frontend::FigureKind& Kind(std::string_view name) {
    const frontend::FigureKind* kind = frontend::FigureKindOf(name);
    EXPECT_NE(kind, nullptr) << name;
    static const frontend::FigureKind* fallback = frontend::FigureKindOf("figure_ghoul");
    return kind ? *kind : *fallback;
}

// Poses a kind from one reading, with everything not asked for at 0. The reading's actionLength
// keeps its default here, so a test that depends on how long an action lasts has to fill in its
// own reading.
std::vector<FigurePart> Pose(std::string_view kind, FigureAction action, float seconds = 0, float cycle = 0,
                             float time = 0, float speed = 0) {
    frontend::FigureReading r;
    r.action = action;
    r.actionSeconds = seconds;
    r.cycle = cycle;
    r.time = time;
    r.speed = speed;
    std::vector<FigurePart> parts;
    frontend::PoseFigure(Kind(kind), r, {0.1f, 0.1f, 0.1f, 1}, parts);
    return parts;
}

// How far a part's box reaches along `direction`: its least and greatest.
std::pair<float, float> Reach(const FigurePart& p, Vec3 direction) {
    // The matrix is read by columns: elements 12 to 14 are the box's middle, and the columns
    // starting at 0, 4 and 8 are its edges, at full length because the meshes fill a unit box.
    const float* m = p.model.m;
    const float middle = Vec3::Dot({m[12], m[13], m[14]}, direction);
    // Half the reach is the sum of the three half edges projected on the direction, which must
    // have length 1. A box 0.4 wide and 1 tall, tilted 30 degrees sideways, reaches 0.5 * (0.4 *
    // 0.5 + 1 * 0.866) = 0.533 above its middle. The sum covers the box's corners, so a rounded
    // mesh may stop short of it.
    float half = 0;
    for (int axis = 0; axis < 3; ++axis)
        half += 0.5f * std::abs(Vec3::Dot({m[axis * 4], m[axis * 4 + 1], m[axis * 4 + 2]}, direction));
    return {middle - half, middle + half};
}

float Top(const std::vector<FigurePart>& parts) {
    // Starts below any real height so that the first part replaces it; an empty list gives the
    // starting value back.
    float top = -1e9f;
    for (const FigurePart& p : parts) top = std::max(top, Reach(p, {0, 1, 0}).second);
    return top;
}
float Bottom(const std::vector<FigurePart>& parts) {
    float bottom = 1e9f;
    for (const FigurePart& p : parts) bottom = std::min(bottom, Reach(p, {0, 1, 0}).first);
    return bottom;
}
// The distance between the outermost ends of the whole figure, so gaps between its parts count as
// well.
float Extent(const std::vector<FigurePart>& parts, Vec3 direction) {
    float lo = 1e9f, hi = -1e9f;
    for (const FigurePart& p : parts) {
        const auto [a, b] = Reach(p, direction);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    return hi - lo;
}
Vec3 Centre(const FigurePart& p) { return {p.model.m[12], p.model.m[13], p.model.m[14]}; }
std::vector<Vec3> Of(const std::vector<FigurePart>& parts, FigureRole role) {
    std::vector<Vec3> out;
    for (const FigurePart& p : parts)
        if (p.role == role) out.push_back(Centre(p));
    return out;
}
// Figures face along +z, so the greatest z is the part of that role farthest forward. If no part
// has the role the result stays at -1e9.
float Farthest(const std::vector<FigurePart>& parts, FigureRole role) {
    float z = -1e9f;
    for (const Vec3& c : Of(parts, role)) z = std::max(z, c.z);
    return z;
}

constexpr const char* kWalkers[] = {"figure_ghoul", "figure_brute", "figure_keeper", "figure_girl", "figure_woman"};
constexpr const char* kMonsters[] = {"figure_ghoul", "figure_brute", "figure_keeper"};

TEST(FigureKinds, EachStandsOnTheGroundAsTallAsItsHeightAndTheyDifferInSizeAndBuild) {
    for (const std::string_view name : frontend::FigureNames()) {
        const std::vector<FigurePart> rest = Pose(name, FigureAction::Idle);
        // A failed ASSERT leaves the whole test, so the kinds after this one are not looked at in
        // that run.
        ASSERT_GE(rest.size(), 4u) << name;
        const float height = frontend::FigureHeight(Kind(name));
        if (name == "figure_flyer") {
            // Laid along its flight: as long as its height says, well off the ground.
            EXPECT_NEAR(Extent(rest, {0, 0, 1}), height, 0.25f * height) << name;
            EXPECT_GT(Bottom(rest), 0.2f) << name;
            continue;
        }
        EXPECT_NEAR(Top(rest), height, 0.05f * height) << name << ": the top of its head";
        if (name == "figure_ghost")
            EXPECT_GT(Bottom(rest), 0.02f) << name << ": floats, its rags clear of the ground";
        else
            EXPECT_NEAR(Bottom(rest), 0, 0.02f) << name << ": on its feet";
        for (const FigurePart& p : rest) EXPECT_GT(p.color.a, 0) << name;
    }
    // Heights are measured on the posed parts, not taken from FigureHeight, so the order checked
    // below is the one that is seen.
    const auto height = [](const char* n) { return Top(Pose(n, FigureAction::Idle)); };
    EXPECT_LT(height("figure_girl"), height("figure_woman"));
    EXPECT_LT(height("figure_woman"), height("figure_ghoul"));
    EXPECT_LT(height("figure_ghoul"), height("figure_keeper"));
    const auto breadth = [](const char* n) { return Extent(Pose(n, FigureAction::Idle), {1, 0, 0}); };
    EXPECT_GT(breadth("figure_brute"), 1.25f * breadth("figure_ghoul")) << "the brute is the broad one";
    // Monsters' eyes shine; the ghosts' are hollows.
    for (const char* n : kMonsters)
        for (const FigurePart& p : Pose(n, FigureAction::Idle))
            if (p.role == FigureRole::Eye) {
                EXPECT_GT(p.emission, 0.5f) << n;
            }
    for (const FigurePart& p : Pose("figure_ghost", FigureAction::Idle))
        if (p.role == FigureRole::Eye) {
            EXPECT_EQ(p.emission, 0) << "ghost";
        }
}

// The widest the feet come apart along the way it faces, over one stride cycle.
float Spread(const char* kind, FigureAction action) {
    // Samples 32 moments of the cycle and keeps the largest gap between the two foot centres. A
    // pose without exactly two feet is passed over, so a kind without a pair of feet gives 0.
    float widest = 0;
    for (int i = 0; i < 32; ++i) {
        const std::vector<Vec3> feet = Of(Pose(kind, action, 0, static_cast<float>(i) / 32), FigureRole::Foot);
        if (feet.size() == 2) widest = std::max(widest, std::abs(feet[0].z - feet[1].z));
    }
    return widest;
}

TEST(FigurePoses, ARunStridesWiderThanAWalkAndTheFootThatIsDownKeepsToTheGround) {
    for (const char* kind : kWalkers) {
        const float idle = Spread(kind, FigureAction::Idle), walk = Spread(kind, FigureAction::Walk),
                    run = Spread(kind, FigureAction::Run);
        // The idle spread is the baseline, since a figure may stand with one foot ahead. A run has
        // to beat the walk by a quarter: if a walk parts the feet by 0.6, the run must exceed
        // 0.75.
        EXPECT_GT(walk, idle + 0.15f) << kind;
        EXPECT_GT(run, 1.25f * walk) << kind;
        for (int i = 0; i < 16; ++i) {
            const std::vector<FigurePart> pose = Pose(kind, FigureAction::Walk, 0, static_cast<float>(i) / 16);
            // The lowest point of the whole figure is tested at each moment, so this catches both
            // a body that floats between steps and a foot that sinks into the ground.
            EXPECT_NEAR(Bottom(pose), 0, 0.03f) << kind << " at " << i << "/16 of its stride";
        }
        // Over the half of a cycle a foot is down, the body goes about as far as the cycle's speed
        // carries it: the foot does not skate.
        const float speed = 1.4f;
        // Cadence is in stride cycles per second, so speed divided by it is the ground covered in
        // one cycle.
        const float cadence = frontend::FigureCadence(Kind(kind), FigureAction::Walk, speed);
        // Has to be fatal, because the cadence is a divisor further down.
        ASSERT_GT(cadence, 0) << kind;
        float back = 0;
        for (int i = 0; i < 32; ++i) {
            const std::vector<Vec3> feet =
                Of(Pose(kind, FigureAction::Walk, 0, static_cast<float>(i) / 32), FigureRole::Foot);
            // With the feet farthest apart, one is landing in front as the other leaves behind, so
            // this gap is how far a planted foot travels back under the body.
            back = std::max(back, std::abs(feet[0].z - feet[1].z));
        }
        // Half a cycle's ground, for the half a foot is down. At a cadence of 1 the speed of 1.4
        // carries the body 0.7, and the feet must then part by 0.56 to 0.84.
        const float carried = speed / cadence / 2;
        EXPECT_NEAR(back, carried, 0.2f * carried) << kind;
    }
    // Speed is 0 in both calls, so only the action can make the difference.
    EXPECT_EQ(frontend::FigureCadence(Kind("figure_ghoul"), FigureAction::Idle, 0), 0);
    EXPECT_GT(frontend::FigureCadence(Kind("figure_ghoul"), FigureAction::Run, 0), 0) << "told to run, it steps";
}

TEST(FigurePoses, AnAttackReachesForwardAHitFlinchesBackAndTheDeadLieOnTheGround) {
    for (const char* kind : kMonsters) {
        const std::vector<FigurePart> idle = Pose(kind, FigureAction::Idle);
        float reach = -1e9f;
        // Takes 21 samples of a one-second attack, both ends included, and keeps the farthest
        // reach, so the test doesn't depend on when in the swing the blow lands.
        for (int i = 0; i <= 20; ++i) {
            frontend::FigureReading r;
            r.action = FigureAction::Attack;
            r.actionLength = 1;
            r.actionSeconds = static_cast<float>(i) / 20;
            std::vector<FigurePart> pose;
            frontend::PoseFigure(Kind(kind), r, {0.1f, 0.1f, 0.1f, 1}, pose);
            reach = std::max(reach, Farthest(pose, FigureRole::Hand));
        }
        EXPECT_GT(reach, Farthest(idle, FigureRole::Hand) + 0.4f) << kind << ": the claws come at the player";

        const float headNow = Farthest(idle, FigureRole::Head);
        // The head must be back by more than 0.08 at 0.06 seconds and home again at 2 seconds: a
        // flinch is brief and leaves no lasting offset.
        EXPECT_LT(Farthest(Pose(kind, FigureAction::Hit, 0.06f), FigureRole::Head), headNow - 0.08f) << kind;
        EXPECT_NEAR(Farthest(Pose(kind, FigureAction::Hit, 2), FigureRole::Head), headNow, 0.03f)
            << kind << ": over it";

        const float height = Top(idle);
        // Two moments of the fall are compared so that a body that drops at once, or stops
        // halfway, fails. For a figure 2 tall, the top must be under 1.9 at half a second, and
        // lower still and under 0.6 at three seconds.
        const float falling = Top(Pose(kind, FigureAction::Dead, 0.5f));
        const float down = Top(Pose(kind, FigureAction::Dead, 3));
        EXPECT_LT(falling, 0.95f * height) << kind;
        EXPECT_LT(down, falling) << kind;
        EXPECT_LT(down, 0.3f * height) << kind << ": lies on the ground";
        EXPECT_GT(Bottom(Pose(kind, FigureAction::Dead, 3)), -0.05f) << kind << ": not through it";
        // Not the standing body tipped over: the limbs have moved.
        EXPECT_GT(Extent(Pose(kind, FigureAction::Dead, 3), {1, 0, 0}), 1.3f * Extent(idle, {1, 0, 0}))
            << kind << ": arms flung out";
    }
    // The ghost is not among kMonsters, so its end is checked here, against a fixed height instead
    // of a share of its own.
    EXPECT_LT(Top(Pose("figure_ghost", FigureAction::Dead, 3)), 0.4f) << "a destroyed ghost sinks";
}

TEST(FigurePoses, StandingStillItBreathesAndLooksAboutAndTheFlyerBeatsItsWings) {
    // The two poses differ only in the clock, 0 against 0.85 seconds, so any movement comes from
    // the idle motion and not from a stride or an action.
    const std::vector<FigurePart> a = Pose("figure_ghoul", FigureAction::Idle, 0, 0, 0),
                                  b = Pose("figure_ghoul", FigureAction::Idle, 0, 0, 0.85f);
    // Fatal because the loop below pairs the parts by index.
    ASSERT_EQ(a.size(), b.size());
    bool moved = false;
    for (std::size_t i = 0; i < a.size(); ++i) moved = moved || Vec3::Distance(Centre(a[i]), Centre(b[i])) > 0.005f;
    EXPECT_TRUE(moved);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 12; ++i) {
        // Twelve samples a thirtieth of a second apart span about 0.37 seconds, and the wings must
        // show their rise and fall within that time.
        const float top = Top(Pose("figure_flyer", FigureAction::Idle, 0, 0, static_cast<float>(i) / 30, 5));
        lowest = std::min(lowest, top);
        highest = std::max(highest, top);
    }
    EXPECT_GT(highest - lowest, 0.2f) << "its wings go up and down";
}

// Every mesh of the library is one the renderer can draw: in the unit box, each triangle wound the
// way its normals point, and closed the right way out (a positive volume).
TEST(FigureMeshes, EveryOneFillsTheUnitBoxFacingOut) {
    frontend::MeshLibrary& library = frontend::MeshLibrary::Shared();
    int checked = 0;
    for (const std::string& name : library.Names()) {
        // rfind with position 0 matches only at the start of the name, so this keeps the three
        // families by prefix and passes over the library's other meshes.
        if (name.rfind("figure_", 0) != 0 && name.rfind("car", 0) != 0 && name.rfind("item_", 0) != 0) continue;
        const frontend::MeshData* mesh = library.Find(name);
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_FALSE(mesh->indices.empty()) << name;
        ++checked;
        const auto [lo, hi] = mesh->Bounds();
        // Height must fill the box exactly, since a part's matrix scales the mesh to its size: a
        // shorter mesh would leave a foot hanging above the ground although its box touches it.
        EXPECT_NEAR(lo.y, -0.5f, 1e-4) << name;
        EXPECT_NEAR(hi.y, 0.5f, 1e-4) << name;
        float volume = 0;
        int against = 0;
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vec3 a = mesh->Position(mesh->indices[i]), b = mesh->Position(mesh->indices[i + 1]),
                       c = mesh->Position(mesh->indices[i + 2]);
            // Each triangle adds the signed volume of the tetrahedron it forms with the origin. A
            // unit cube about the origin gets 1/6 from each of its six faces, 1 in all; wound the
            // other way it would come to -1.
            volume += Vec3::Dot(a, Vec3::Cross(b, c)) / 6;
            const Vec3 face = Vec3::Cross(b - a, c - a);
            // The squared length of the cross product is tiny for a sliver, which has no
            // dependable direction to compare. Its volume has already been added.
            if (Vec3::Dot(face, face) < 1e-12f) continue;
            // A thin part stretched to the box bends its normals away from its faces' a little; a
            // triangle wound the wrong way has them opposite.
            Vec3 n{};
            for (int k = 0; k < 3; ++k) {
                // A vertex is six floats, position then normal, so the offset of 3 lands on the
                // normal. The three normals are only summed, as the comparison normalizes the
                // result.
                const float* v = &mesh->vertices[mesh->indices[i + k] * 6 + 3];
                n += Vec3{v[0], v[1], v[2]};
            }
            if (Vec3::Dot(face.Normalized(), n.Normalized()) < -0.5f) ++against;
        }
        EXPECT_EQ(against, 0) << name << ": triangles wound against their normals";
        EXPECT_GT(volume, 0) << name << ": inside out";
    }
    // Guards against passing with nothing checked, as would happen if the prefixes no longer
    // matched.
    EXPECT_GE(checked, 40);
}

// Every Renderer mesh the game's scenes use, and every part of the figures among them, is in the
// library; and the scenes use every kind there is.
TEST(FigureMeshes, EveryOneTheScenesAskForIsInTheLibrary) {
    std::set<std::string> used;
    // Gathers the mesh names of the Renderers that draw a mesh; other shapes are left out because
    // they need nothing from the library. The set is shared by all the scenes, so a name used many
    // times is checked once.
    const auto collect = [&used](engine::Engine& engine) {
        engine.ForEachObject([&used](const engine::GameObject& o) {
            for (const auto& c : o.components())
                if (const auto* r = dynamic_cast<const engine::Renderer*>(c.get());
                    r && r->shape == engine::Renderer::Shape::Mesh)
                    used.insert(r->mesh);
        });
    };
    for (const char* scene : {scenes::mainlevels::kSceneName, scenes::fixedlevels::kSceneName}) {
        engine::Engine engine;
        scenes::RegisterGameScenes(engine);
        engine.LoadSceneNow(engine.SceneIndex(scene));
        // One frame runs before collecting, so that whatever the objects do in their first update
        // is included.
        engine.Tick(1.0 / 60);
        collect(engine);
    }
    {
        engine::Engine engine;
        scenes::RegisterPlayerSandbox(engine);
        engine.LoadSceneNow(engine.SceneIndex(scenes::sandbox::kSceneName));
        engine.Tick(1.0 / 60);
        collect(engine);
    }
    frontend::MeshLibrary& library = frontend::MeshLibrary::Shared();
    for (const std::string& name : used) {
        EXPECT_TRUE(library.Has(name)) << name;
        const frontend::FigureKind* kind = frontend::FigureKindOf(name);
        // A mesh that is no figure is finished once the library has it; a figure must also have
        // the mesh of each part, in several actions, since an action could bring in other parts.
        if (kind == nullptr) continue;
        for (const FigureAction action :
             {FigureAction::Idle, FigureAction::Run, FigureAction::Attack, FigureAction::Dead})
            for (const FigurePart& part : Pose(name, action, 0.3f))
                EXPECT_TRUE(library.Has(part.mesh)) << name << ": " << part.mesh;
    }
    for (const std::string_view kind : frontend::FigureNames())
        EXPECT_EQ(used.count(std::string(kind)), 1u) << kind << " is in no scene";
}

// The scene view reads what a creature does off the engine: the enemy agent's state, or the clip
// its FigureClips name, and draws its parts inside the box it stands in.
TEST(SceneViewOfACreature, PosesItByItsAgentOrItsClipsAndFellsItWhenItDies) {
    engine::Engine engine;
    engine.RegisterScene("Figures", [](engine::Engine& e) {
        engine::GameObject& agent = e.CreateObject("Agent");
        // The box is 2.2 tall and centred at 1.1, so it spans 0 to 2.2 and the figure's feet
        // should come out at ground level.
        agent.transform.SetPosition({0, 1.1f, 5});
        auto& look = agent.AddComponent<engine::Renderer>();
        look.shape = engine::Renderer::Shape::Mesh;
        look.mesh = "figure_ghoul";
        look.size = {0.9f, 2.2f, 0.9f};
        auto& brain = agent.AddComponent<platform::EnemyAgent>();
        brain.hunts = false;
        brain.destroyDelay = -1;

        engine::GameObject& clipped = e.CreateObject("Clipped");
        // Stands 6 away along x, which lets box() tell the two figures apart by x alone.
        clipped.transform.SetPosition({6, 1.1f, 5});
        auto& other = clipped.AddComponent<engine::Renderer>();
        other.shape = look.shape;
        other.mesh = look.mesh;
        other.size = look.size;
        // This one has no EnemyAgent, so the playing clip, matched by name in FigureClips, is the
        // only thing that can tell the view it is dead.
        auto& clips = clipped.AddComponent<engine::Animation>();
        clips.AddClip("Death", 1.5f);
        clipped.AddComponent<platform::FigureClips>().clips = {{"Death", platform::AgentState::Dead}};
    });
    engine.LoadSceneNow(engine.SceneIndex("Figures"));
    engine.Tick(1.0 / 60);
    frontend::SceneView view;
    // Counts the drawn items whose middle lies within 1.5 of x and finds their lowest and highest
    // edge. It holds the view by reference, so each call reads the latest Build.
    const auto box = [&view](float x) {
        float top = -1e9f, bottom = 1e9f;
        int parts = 0;
        for (const frontend::WorldItem& item : view.opaque) {
            if (std::abs(item.model.m[12] - x) > 1.5f) continue;
            ++parts;
            top = std::max(top, item.model.m[13] + item.size.y / 2);
            bottom = std::min(bottom, item.model.m[13] - item.size.y / 2);
        }
        return std::tuple{parts, bottom, top};
    };
    view.Build(engine);
    const auto [parts, bottom, top] = box(0);
    EXPECT_GE(parts, 12) << "a body of parts, not one shape";
    EXPECT_NEAR(bottom, 0, 0.1f);
    EXPECT_NEAR(top, 2.2f, 0.15f) << "as tall as its box";
    // The upper limit on emission keeps the glowing eyes from passing for the rim on the body.
    EXPECT_TRUE(std::any_of(view.opaque.begin(), view.opaque.end(), [](const frontend::WorldItem& i) {
        return i.rim > 0 && i.emission < 1;
    })) << "its faint rim";
    EXPECT_TRUE(std::any_of(view.opaque.begin(), view.opaque.end(), [](const frontend::WorldItem& i) {
        return i.emission > 1;
    })) << "its eyes";

    engine.Find("Agent")->GetComponent<platform::EnemyAgent>()->TakeDamage(1000, platform::DamageTarget::None, nullptr,
                                                                           0, false);
    engine.Find("Clipped")->GetComponent<engine::Animation>()->Play("Death");
    // Runs 150 frames, 2.5 seconds, which outlasts the 1.5 second Death clip. The view is rebuilt
    // every frame, as it would be in play, so that it follows the fall from its start.
    for (int i = 0; i < 150; ++i) {
        engine.Tick(1.0 / 60);
        view.Build(engine);
    }
    // 0.7 is a little under a third of the standing height of 2.2.
    EXPECT_LT(std::get<2>(box(0)), 0.7f) << "the agent lies dead";
    EXPECT_LT(std::get<2>(box(6)), 0.7f) << "so does the one its clip felled";
}

}  // namespace
