#include "frontend/FigureMeshes.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frontend/Figures.h"
#include "frontend/Meshes.h"

namespace frontend {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

using Build = std::function<void(MeshBuilder&)>;

// An outline in the side view (z ahead, y up) made `width` thick across x.
void Side(MeshBuilder& m, const std::vector<Vec2>& outline, float width, Vec3 centre = {}) {
    m.Slab(outline, width, centre, Quat::AngleAxis(-90, {0, 1, 0}));
}

// Ragged strips hanging from a round hem of `radius` at `y`.
void Tatters(MeshBuilder& m, float radius, float y, float length, float width, int count) {
    for (int i = 0; i < count; ++i) {
        const float a = 2 * engine::kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float reach = length * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4);
        const Vec3 at{radius * std::cos(a), y, radius * std::sin(a)};
        m.Tube(at, at * 1.0f + Vec3{at.x * 0.08f, -reach, at.z * 0.08f}, width, 0, 5);
    }
}

// ---- Parts shared by several kinds ----

// A limb from its far end (bottom) to its near one (top), fuller near the body; stretched between
// two joints.
void Limb(MeshBuilder& m) {
    m.Lathe({{0, 0},
             {0.3f, 0.02f},
             {0.4f, 0.07f},
             {0.36f, 0.2f},
             {0.4f, 0.45f},
             {0.48f, 0.7f},
             {0.5f, 0.85f},
             {0.4f, 0.96f},
             {0, 1}},
            {0, 0, 0}, 8);
}

// A loose sleeve, widest at the wrist.
void Sleeve(MeshBuilder& m) {
    m.Lathe({{0, 0}, {0.5f, 0.02f}, {0.47f, 0.2f}, {0.38f, 0.6f}, {0.36f, 0.9f}, {0, 1}}, {0, 0, 0}, 8);
}

// A hand of long clawed fingers hanging from the wrist, curled forward.
void Claw(MeshBuilder& m) {
    m.Ball({0, -0.05f, 0}, {0.025f, 0.055f, 0.045f}, {}, 5, 8);
    for (int i = 0; i < 4; ++i) {
        const float z = -0.03f + 0.02f * static_cast<float>(i);
        const float reach = i == 0 || i == 3 ? 0.85f : 1.0f;
        const Vec3 knuckle{0, -0.09f, z}, tip{0, -0.09f - 0.1f * reach, z + 0.03f};
        m.Tube(knuckle, tip, 0.011f, 0.007f, 5);
        m.Tube(tip, tip + Vec3{0, -0.055f * reach, 0.028f}, 0.007f, 0, 5);
    }
    m.Tube({0, -0.05f, 0.038f}, {0, -0.11f, 0.08f}, 0.01f, 0.006f, 5);
    m.Tube({0, -0.11f, 0.08f}, {0, -0.14f, 0.1f}, 0.006f, 0, 5);
}

// A small hand, fingers together.
void Hand(MeshBuilder& m) {
    m.Ball({0, -0.045f, 0}, {0.018f, 0.045f, 0.035f}, {}, 5, 8);
    for (int i = 0; i < 4; ++i) {
        const float z = -0.022f + 0.015f * static_cast<float>(i);
        m.Tube({0, -0.075f, z}, {0, -0.125f, z + 0.012f}, 0.008f, 0.005f, 5);
    }
    m.Tube({0, -0.04f, 0.03f}, {0, -0.08f, 0.05f}, 0.008f, 0.005f, 5);
}

// A long bare foot from the ankle: heel, sole and three toes.
void GhoulFoot(MeshBuilder& m) {
    m.Ball({0, -0.035f, -0.02f}, {0.04f, 0.035f, 0.045f}, {}, 5, 8);
    m.Ball({0, -0.045f, 0.07f}, {0.045f, 0.025f, 0.1f}, {}, 5, 8);
    for (const float x : {-0.025f, 0.0f, 0.025f}) m.Tube({x, -0.05f, 0.14f}, {x * 1.3f, -0.065f, 0.22f}, 0.013f, 0, 5);
}

// An eye (or a mouth's hollow): a small ball.
void Eye(MeshBuilder& m) { m.Ball({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {}, 4, 8); }

void Shoe(MeshBuilder& m) { m.Ball({0, -0.025f, 0.025f}, {0.03f, 0.022f, 0.055f}, {}, 5, 8); }

// ---- The ghoul ----

void GhoulTorso(MeshBuilder& m) {
    m.Ball({0, 0, 0}, {0.14f, 0.09f, 0.1f}, {}, 6, 10);
    m.Tube({0, 0.04f, 0}, {0, 0.32f, 0}, 0.085f, 0.1f, 8);
    m.Ball({0, 0.42f, 0}, {0.16f, 0.17f, 0.12f}, {}, 6, 10);
    m.Tube({-0.19f, 0.57f, -0.02f}, {0.19f, 0.57f, -0.02f}, 0.045f, 0.045f, 8);
    for (const float x : {-0.2f, 0.2f}) m.Ball({x, 0.56f, -0.01f}, {0.06f, 0.065f, 0.06f}, {}, 5, 8);
    m.Ball({0, 0.58f, -0.03f}, {0.1f, 0.06f, 0.08f}, {}, 5, 8);
    // The knobs of the spine down the bent back.
    for (int i = 0; i < 5; ++i) {
        const float y = 0.15f + 0.09f * static_cast<float>(i);
        m.Ball({0, y, i < 2 ? -0.095f : -0.125f}, {0.025f, 0.02f, 0.025f}, {}, 4, 6);
    }
}

void GhoulHead(MeshBuilder& m) {
    m.Tube({0, -0.02f, -0.02f}, {0, 0.13f, 0.02f}, 0.045f, 0.038f, 8);
    m.Ball({0, 0.21f, -0.01f}, {0.095f, 0.115f, 0.12f}, {}, 6, 10);
    m.Ball({0, 0.17f, 0.07f}, {0.075f, 0.085f, 0.07f}, {}, 6, 10);
    m.Tube({-0.07f, 0.215f, 0.1f}, {0.07f, 0.215f, 0.1f}, 0.022f, 0.022f, 6);
    for (const float x : {-0.058f, 0.058f}) m.Ball({x, 0.16f, 0.085f}, {0.028f, 0.022f, 0.03f}, {}, 4, 6);
    for (const float x : {-1.0f, 1.0f}) m.Tube({x * 0.085f, 0.2f, -0.02f}, {x * 0.145f, 0.275f, -0.075f}, 0.022f, 0, 5);
}

void GhoulJaw(MeshBuilder& m) {
    Side(m,
         {{-0.02f, 0}, {0.06f, 0}, {0.13f, -0.01f}, {0.135f, -0.04f}, {0.08f, -0.07f}, {0, -0.055f}, {-0.03f, -0.02f}},
         0.1f);
    for (const float x : {-0.035f, -0.015f, 0.015f, 0.035f})
        m.Tube({x, -0.005f, 0.118f}, {x, 0.03f, 0.124f}, 0.007f, 0, 4);
}

// ---- The brute ----

void BruteTorso(MeshBuilder& m) {
    m.Ball({0, 0, 0}, {0.2f, 0.12f, 0.14f}, {}, 6, 10);
    m.Ball({0, 0.2f, 0.05f}, {0.21f, 0.2f, 0.19f}, {}, 6, 10);
    m.Ball({0, 0.44f, 0.03f}, {0.27f, 0.2f, 0.19f}, {}, 6, 10);
    m.Ball({0, 0.54f, -0.09f}, {0.24f, 0.14f, 0.13f}, {}, 6, 10);
    for (const float x : {-0.3f, 0.3f}) m.Ball({x, 0.53f, 0}, {0.12f, 0.11f, 0.11f}, {}, 6, 8);
    m.Ball({0, 0.63f, 0}, {0.13f, 0.06f, 0.1f}, {}, 5, 8);
}

void BruteHead(MeshBuilder& m) {
    m.Tube({0, -0.03f, 0}, {0, 0.07f, 0.05f}, 0.09f, 0.08f, 8);
    m.Ball({0, 0.13f, 0.08f}, {0.11f, 0.1f, 0.11f}, {}, 6, 10);
    m.Box({0, 0.17f, 0.155f}, {0.2f, 0.04f, 0.05f}, Quat::AngleAxis(-10, {1, 0, 0}));
    for (const float x : {-0.1f, 0.1f}) m.Ball({x, 0.13f, 0.05f}, {0.02f, 0.035f, 0.025f}, {}, 4, 6);
}

void BruteJaw(MeshBuilder& m) {
    Side(m, {{0, 0}, {0.13f, 0}, {0.16f, -0.03f}, {0.14f, -0.07f}, {0.03f, -0.07f}, {-0.02f, -0.03f}}, 0.17f);
    for (const float x : {-0.06f, 0.06f}) m.Tube({x, -0.005f, 0.135f}, {x * 1.1f, 0.06f, 0.15f}, 0.012f, 0, 5);
}

// ---- The crypt keeper ----

void KeeperHead(MeshBuilder& m) {
    m.Tube({0, -0.02f, 0}, {0, 0.08f, 0.03f}, 0.04f, 0.04f, 6);
    m.Ball({0, 0.14f, 0.05f}, {0.085f, 0.1f, 0.095f}, {}, 6, 10);
    for (const float x : {-0.05f, 0.05f}) m.Ball({x, 0.11f, 0.11f}, {0.025f, 0.018f, 0.025f}, {}, 4, 6);
    m.Ball({0, 0.07f, 0.08f}, {0.06f, 0.04f, 0.055f}, {}, 5, 8);
}

// The hood, open at the face, its point hanging back, on a short cape over the shoulders.
void KeeperHood(MeshBuilder& m) {
    m.Ball({0, 0.15f, -0.04f}, {0.15f, 0.18f, 0.14f}, {}, 6, 10);
    m.Ball({0, 0.27f, 0.05f}, {0.13f, 0.06f, 0.11f}, {}, 5, 10);
    m.Tube({0, 0.26f, -0.1f}, {0, 0.36f, -0.24f}, 0.08f, 0, 8);
    m.Ball({0, -0.02f, -0.02f}, {0.26f, 0.08f, 0.18f}, {}, 5, 10);
}

void KeeperRobe(MeshBuilder& m) {
    m.Lathe({{0.44f, 0},
             {0.38f, 0.25f},
             {0.31f, 0.6f},
             {0.26f, 0.95f},
             {0.25f, 1.2f},
             {0.22f, 1.38f},
             {0.14f, 1.47f},
             {0, 1.5f}},
            {0, -1.5f, 0}, 12);
    Tatters(m, 0.41f, -1.46f, 0.12f, 0.06f, 12);
}

// A lantern hanging from its ring: cap, glass and foot.
void Lantern(MeshBuilder& m) {
    m.Tube({0, 0, 0}, {0, -0.05f, 0}, 0.006f, 0.006f, 4);
    m.Tube({0, -0.05f, 0}, {0, -0.08f, 0}, 0.02f, 0.045f, 8);
    m.Tube({0, -0.08f, 0}, {0, -0.2f, 0}, 0.04f, 0.04f, 8);
    m.Tube({0, -0.2f, 0}, {0, -0.225f, 0}, 0.05f, 0.05f, 8);
}

// ---- The ghost and the flyer ----

void GhostHead(MeshBuilder& m) {
    m.Ball({0, 0.13f, -0.02f}, {0.13f, 0.15f, 0.135f}, {}, 6, 10);
    m.Ball({0, 0.115f, 0.045f}, {0.085f, 0.105f, 0.085f}, {}, 6, 10);
    m.Ball({0, 0.235f, 0.04f}, {0.11f, 0.05f, 0.1f}, {}, 5, 10);
}

void GhostShroud(MeshBuilder& m) {
    m.Lathe({{0.36f, 0},
             {0.33f, 0.25f},
             {0.27f, 0.65f},
             {0.24f, 1.05f},
             {0.25f, 1.32f},
             {0.22f, 1.5f},
             {0.12f, 1.6f},
             {0, 1.62f}},
            {0, -1.6f, 0}, 10);
    Tatters(m, 0.33f, -1.56f, 0.2f, 0.07f, 10);
}

void FlyerShroud(MeshBuilder& m) {
    m.Lathe({{0, 0}, {0.06f, 0.25f}, {0.13f, 0.6f}, {0.2f, 1.0f}, {0.23f, 1.3f}, {0.15f, 1.42f}, {0, 1.45f}},
            {0, -1.45f, 0}, 10);
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / 5;
        const Vec3 at{0.12f * std::cos(a), -0.75f, 0.12f * std::sin(a)};
        m.Tube(at, at + Vec3{at.x * 0.8f, -0.45f - 0.1f * static_cast<float>(i % 3), at.z * 0.8f}, 0.05f, 0, 5);
    }
}

// A ragged wing from its root at the shoulder, reaching out along +x, its trailing edge torn.
void FlyerWing(MeshBuilder& m) {
    m.Slab({{0, 0.04f},
            {0.3f, 0.12f},
            {0.65f, 0.1f},
            {1.05f, 0.02f},
            {0.92f, -0.12f},
            {0.8f, -0.32f},
            {0.68f, -0.2f},
            {0.56f, -0.45f},
            {0.42f, -0.28f},
            {0.28f, -0.5f},
            {0.14f, -0.3f},
            {0, -0.4f}},
           0.015f, {0, 0, 0});
}

// ---- The girl and the woman ----

void GirlTorso(MeshBuilder& m) {
    m.Ball({0, 0.06f, 0}, {0.085f, 0.07f, 0.065f}, {}, 6, 10);
    m.Tube({0, 0.08f, 0}, {0, 0.22f, 0}, 0.06f, 0.07f, 8);
    m.Ball({0, 0.26f, 0}, {0.085f, 0.09f, 0.06f}, {}, 6, 10);
    m.Tube({-0.1f, 0.33f, 0}, {0.1f, 0.33f, 0}, 0.03f, 0.03f, 6);
}

void GirlHead(MeshBuilder& m) {
    m.Tube({0, -0.01f, 0}, {0, 0.06f, 0.005f}, 0.025f, 0.025f, 6);
    m.Ball({0, 0.14f, 0.005f}, {0.075f, 0.09f, 0.08f}, {}, 6, 10);
}

// Long straight hair: over the crown, a fringe, down the back and in two locks beside the face.
void GirlHair(MeshBuilder& m) {
    m.Ball({0, 0.155f, -0.025f}, {0.082f, 0.095f, 0.085f}, {}, 6, 10);
    m.Box({0, 0.205f, 0.05f}, {0.13f, 0.05f, 0.03f}, Quat::AngleAxis(-20, {1, 0, 0}));
    m.Box({0, 0.0f, -0.06f}, {0.15f, 0.32f, 0.04f});
    for (const float x : {-0.072f, 0.072f}) m.Box({x, 0.06f, 0.02f}, {0.025f, 0.2f, 0.05f});
}

void GirlDress(MeshBuilder& m) {
    m.Lathe({{0.27f, 0}, {0.25f, 0.05f}, {0.2f, 0.2f}, {0.14f, 0.36f}, {0.09f, 0.48f}, {0.075f, 0.52f}}, {0, -0.52f, 0},
            12);
}

void WomanDress(MeshBuilder& m) {
    m.Lathe({{0.3f, 0}, {0.26f, 0.1f}, {0.2f, 0.35f}, {0.15f, 0.55f}, {0.1f, 0.66f}, {0.08f, 0.7f}}, {0, -0.7f, 0}, 12);
}

// ---- The car of the opening: built in its own frame, on the ground under its middle ----

// The body up to the windows' sills, with the wheel arches cut out; over it the roof on its
// pillars, open between them, so that what rides inside is seen through the glass.
void CarBody(MeshBuilder& m) {
    Side(m,
         {{-2.2f, 0.35f},
          {-1.75f, 0.35f},
          {-1.6f, 0.62f},
          {-1.35f, 0.7f},
          {-1.1f, 0.62f},
          {-0.95f, 0.35f},
          {0.95f, 0.35f},
          {1.1f, 0.62f},
          {1.35f, 0.7f},
          {1.6f, 0.62f},
          {1.75f, 0.35f},
          {2.2f, 0.35f},
          {2.22f, 0.7f},
          {2.1f, 0.9f},
          {1.0f, 1.0f},
          {-1.25f, 0.98f},
          {-2.05f, 0.95f},
          {-2.2f, 0.85f}},
         1.76f);
    m.Box({0, 0.45f, 2.2f}, {1.8f, 0.18f, 0.12f});
    m.Box({0, 0.45f, -2.2f}, {1.8f, 0.18f, 0.12f});
    m.Box({0, 1.43f, -0.25f}, {1.66f, 0.05f, 1.22f});
    for (const float x : {-0.84f, 0.84f}) {
        m.Tube({x, 1.0f, 0.98f}, {x, 1.43f, 0.34f}, 0.035f, 0.035f, 6);
        m.Tube({x, 0.98f, -1.23f}, {x, 1.43f, -0.84f}, 0.05f, 0.05f, 6);
        m.Box({x, 1.21f, -0.25f}, {0.08f, 0.44f, 0.09f});
        m.Box({x * 1.1f, 1.02f, 0.9f}, {0.1f, 0.07f, 0.14f});
    }
    // The seats' backs, front and rear, dark shapes behind the glass.
    for (const float z : {0.0f, -0.95f}) m.Box({0, 0.85f, z}, {1.5f, 0.55f, 0.14f}, Quat::AngleAxis(-12, {1, 0, 0}));
}

// The glass between the pillars: the side windows, the rear window and the windscreen.
void CarWindows(MeshBuilder& m) { Side(m, {{-1.24f, 0.99f}, {-0.85f, 1.41f}, {0.35f, 1.42f}, {0.99f, 1.0f}}, 1.7f); }

// A tyre across x with its round facing each side.
void CarWheel(MeshBuilder& m) { m.Tube({-0.11f, 0, 0}, {0.11f, 0, 0}, 0.34f, 0.34f, 16); }

// The wheel's rim: a disc and five spokes standing out of the tyre on both sides.
void CarRim(MeshBuilder& m) {
    m.Tube({-0.115f, 0, 0}, {0.115f, 0, 0}, 0.07f, 0.07f, 10);
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        const Quat turn = Quat::AngleAxis(a, {1, 0, 0});
        m.Box(turn * Vec3{0, 0.12f, 0}, {0.235f, 0.14f, 0.04f}, turn);
    }
}

void CarHeadlamps(MeshBuilder& m) {
    for (const float x : {-0.62f, 0.62f}) m.Ball({x, 0.75f, 2.2f}, {0.17f, 0.075f, 0.04f}, {}, 4, 10);
}

void CarTaillamps(MeshBuilder& m) {
    for (const float x : {-0.66f, 0.66f}) m.Box({x, 0.84f, -2.21f}, {0.32f, 0.1f, 0.04f});
}

// ---- In the player's hands ----

// A torch along +z: the tail cap, the grip, the widening head, the bezel; the switch on top.
void Torch(MeshBuilder& m) {
    m.Tube({0, 0, -0.13f}, {0, 0, -0.12f}, 0.02f, 0.024f, 10);
    m.Tube({0, 0, -0.12f}, {0, 0, 0.05f}, 0.022f, 0.022f, 10);
    m.Tube({0, 0, 0.05f}, {0, 0, 0.1f}, 0.022f, 0.034f, 10);
    m.Tube({0, 0, 0.1f}, {0, 0, 0.12f}, 0.037f, 0.037f, 12);
    m.Box({0, 0.024f, -0.02f}, {0.012f, 0.008f, 0.025f});
    for (int i = 0; i < 4; ++i)
        m.Tube({0, 0, -0.1f + 0.03f * static_cast<float>(i)}, {0, 0, -0.09f + 0.03f * static_cast<float>(i)}, 0.024f,
               0.024f, 10);
}

void TorchLens(MeshBuilder& m) { m.Tube({0, 0, 0}, {0, 0, 0.004f}, 0.031f, 0.031f, 12); }

// A pistol along +z: slide with sights, frame, muzzle, trigger guard and a grip raked back.
void Gun(MeshBuilder& m) {
    m.Box({0, 0.035f, 0.01f}, {0.03f, 0.034f, 0.2f});
    m.Box({0, 0.006f, 0.005f}, {0.028f, 0.026f, 0.17f});
    m.Tube({0, 0.033f, 0.11f}, {0, 0.033f, 0.116f}, 0.009f, 0.009f, 8);
    m.Box({0, 0.055f, 0.1f}, {0.006f, 0.008f, 0.008f});
    m.Box({0, 0.055f, -0.085f}, {0.022f, 0.008f, 0.008f});
    m.Box({0, -0.022f, 0.03f}, {0.012f, 0.03f, 0.05f});
    m.Box({0, -0.055f, -0.06f}, {0.03f, 0.1f, 0.045f}, Quat::AngleAxis(-16, {1, 0, 0}));
}

// The axe: a handle along y, and its head at the top, the blade ahead.
void AxeHandle(MeshBuilder& m) {
    m.Tube({0, -0.25f, 0}, {0, 0.1f, 0.005f}, 0.017f, 0.015f, 8);
    m.Tube({0, 0.1f, 0.005f}, {0, 0.25f, 0}, 0.015f, 0.014f, 8);
    m.Ball({0, -0.25f, 0}, {0.02f, 0.015f, 0.02f}, {}, 4, 8);
}

void AxeHead(MeshBuilder& m) {
    Side(m, {{-0.04f, 0.03f}, {-0.04f, -0.03f}, {0.03f, -0.025f}, {0.11f, -0.075f}, {0.12f, 0.07f}, {0.03f, 0.025f}},
         0.016f);
    m.Box({0, 0, -0.02f}, {0.03f, 0.055f, 0.045f});
}

struct Maker {
    const char* name;
    void (*build)(MeshBuilder&);
};

const Maker kParts[] = {
    {"figure_limb", Limb},
    {"figure_sleeve", Sleeve},
    {"figure_claw", Claw},
    {"figure_hand", Hand},
    {"figure_ghoul_foot", GhoulFoot},
    {"figure_shoe", Shoe},
    {"figure_eye", Eye},
    {"figure_ghoul_torso", GhoulTorso},
    {"figure_ghoul_head", GhoulHead},
    {"figure_ghoul_jaw", GhoulJaw},
    {"figure_brute_torso", BruteTorso},
    {"figure_brute_head", BruteHead},
    {"figure_brute_jaw", BruteJaw},
    {"figure_keeper_head", KeeperHead},
    {"figure_keeper_hood", KeeperHood},
    {"figure_keeper_robe", KeeperRobe},
    {"figure_lantern", Lantern},
    {"figure_ghost_head", GhostHead},
    {"figure_ghost_shroud", GhostShroud},
    {"figure_flyer_shroud", FlyerShroud},
    {"figure_flyer_wing", FlyerWing},
    {"figure_girl_torso", GirlTorso},
    {"figure_girl_head", GirlHead},
    {"figure_girl_hair", GirlHair},
    {"figure_girl_dress", GirlDress},
    {"figure_woman_dress", WomanDress},
    {"car_body", CarBody},
    {"car_windows", CarWindows},
    {"car_wheel", CarWheel},
    {"car_rim", CarRim},
    {"car_headlamps", CarHeadlamps},
    {"car_taillamps", CarTaillamps},
    {"item_torch", Torch},
    {"item_torch_lens", TorchLens},
    {"item_gun", Gun},
    {"item_axe_handle", AxeHandle},
    {"item_axe_head", AxeHead},
};

// Each part as built, made once.
const MeshBuilder* Built(std::string_view name) {
    static std::map<std::string, MeshBuilder, std::less<>> built;
    if (auto it = built.find(name); it != built.end()) return &it->second;
    for (const Maker& maker : kParts)
        if (maker.name == name) {
            MeshBuilder m;
            maker.build(m);
            return &built.emplace(std::string(name), std::move(m)).first->second;
        }
    return nullptr;
}

// `mesh` stretched (each way on its own) to fill the unit box, as MeshBuilder::Fitted does.
MeshData Fit(MeshData mesh) {
    const auto [lo, hi] = mesh.Bounds();
    const Vec3 centre = (lo + hi) * 0.5f, span = hi - lo;
    const Vec3 scale{span.x > 1e-6f ? 1 / span.x : 1, span.y > 1e-6f ? 1 / span.y : 1, span.z > 1e-6f ? 1 / span.z : 1};
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        float* v = &mesh.vertices[i * 6];
        v[0] = (v[0] - centre.x) * scale.x;
        v[1] = (v[1] - centre.y) * scale.y;
        v[2] = (v[2] - centre.z) * scale.z;
        Vec3 n{v[3] / scale.x, v[4] / scale.y, v[5] / scale.z};
        n = n / std::max(1e-12f, n.Length());
        v[3] = n.x;
        v[4] = n.y;
        v[5] = n.z;
    }
    return mesh;
}

// A creature (or the car) as it stands at rest, its parts put into one mesh.
MeshData Whole(MeshLibrary& library, const FigureKind& kind) {
    std::vector<FigurePart> parts;
    PoseFigure(kind, FigureReading{}, engine::Color::White(), parts);
    MeshData out;
    for (const FigurePart& part : parts) {
        const MeshData* mesh = library.Find(part.mesh);
        if (mesh == nullptr) continue;
        const float* a = part.model.m;
        const Vec3 column[3] = {{a[0], a[1], a[2]}, {a[4], a[5], a[6]}, {a[8], a[9], a[10]}};
        const float determinant = Vec3::Dot(column[0], Vec3::Cross(column[1], column[2]));
        const auto first = static_cast<unsigned>(out.vertexCount());
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
            const float* v = &mesh->vertices[i * 6];
            const Vec3 p = part.model.TransformPoint({v[0], v[1], v[2]});
            // Normals through the inverse transpose of the part's turn and stretch.
            Vec3 n{};
            for (int k = 0; k < 3; ++k) n += column[k] * (v[3 + k] / std::max(1e-12f, Vec3::Dot(column[k], column[k])));
            n = n / std::max(1e-12f, n.Length());
            out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            // A mirrored part winds the other way.
            const unsigned b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            out.indices.insert(out.indices.end(), {first + mesh->indices[i], first + (determinant < 0 ? c : b),
                                                   first + (determinant < 0 ? b : c)});
        }
    }
    return Fit(std::move(out));
}

}  // namespace

bool FigurePartBox(std::string_view name, Vec3& centre, Vec3& size) {
    // Asked for every part of every figure each frame: the boxes are worked out once.
    struct Box {
        Vec3 centre, size;
    };
    static std::map<std::string, Box, std::less<>> boxes;
    auto it = boxes.find(name);
    if (it == boxes.end()) {
        const MeshBuilder* m = Built(name);
        if (m == nullptr) return false;
        const auto [lo, hi] = m->Built().Bounds();
        it = boxes.emplace(std::string(name), Box{(lo + hi) * 0.5f, hi - lo}).first;
    }
    centre = it->second.centre;
    size = it->second.size;
    return true;
}

void AddFigureMeshes(MeshLibrary& library) {
    for (const Maker& maker : kParts) {
        const std::string name = maker.name;
        library.Add(name, [name] { return Built(name)->Fitted(); });
    }
    for (const std::string_view name : FigureNames()) {
        const FigureKind* kind = FigureKindOf(name);
        library.Add(std::string(name), [&library, kind] { return Whole(library, *kind); });
    }
}

}  // namespace frontend
