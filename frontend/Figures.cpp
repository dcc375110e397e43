#include "frontend/Figures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/FigureMeshes.h"

namespace frontend {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kTwoPi = 2 * engine::kPi;
constexpr Vec3 kUp{0, 1, 0}, kAcross{1, 0, 0}, kAhead{0, 0, 1};

// How a kind is put together: on legs, on legs under a robe or a dress, floating under a shroud,
// or flying; or a car on its wheels.
enum class Plan { Legs, Robe, Dress, Float, Fly, Car };
// What a part is coloured by.
enum class Tone { Skin, Cloth, Hair, Bone, Eye, Hollow, Glow, Glass, Tyre, Metal, Headlamp, Taillamp };

}  // namespace

struct FigureKind {
    std::string_view name;
    Plan plan = Plan::Legs;
    float height = 2;     // what the renderer's size.y stands for
    float partScale = 1;  // the part meshes drawn this much bigger (a kind that borrows another's)
    // The skeleton, in metres.
    float thigh = 0.5f, shin = 0.5f, ankle = 0.07f;  // ankle: its height over the sole
    float hipHalf = 0.1f, thighWidth = 0.11f, shinWidth = 0.085f;
    float spine = 0.6f;  // the pelvis to the top of the torso, where the head sits
    float shoulderHalf = 0.2f, shoulderDrop = 0.05f;
    float upperArm = 0.45f, forearm = 0.45f, upperArmWidth = 0.08f, forearmWidth = 0.065f;
    float handScale = 1;
    // The stance, in degrees: the back's lean, the head's bow below looking ahead, the arms
    // forward of the back and out from the sides, the wrists.
    float hunch = 0, headBow = 0, armHang = 0, armOut = 6, wrist = 0;
    // The gait: the thighs' swing either way, the arms', the lean and the sway of a run, how far
    // the arms reach ahead in a run, the elbows' bend in one.
    float walkSwing = 22, runSwing = 40, armSwing = 18;
    float runLean = 14, sway = 2, runReach = 0, runElbow = 70;
    float runSpeed = 2.2f;
    float twitch = 0;  // degrees of the head's sudden jerks while it stands
    float attackSeconds = 0.6f, hitSeconds = 0.4f;
    // The parts (meshes of the library); limbs are stretched between their joints.
    const char* torso = nullptr;
    const char* head = nullptr;
    const char* jaw = nullptr;
    const char* hand = nullptr;
    const char* foot = nullptr;
    const char* arm = "figure_limb";
    const char* leg = "figure_limb";
    const char* cloak = nullptr;     // the robe, dress or shroud
    const char* hairPart = nullptr;  // hair, or a hood
    const char* wing = nullptr;
    const char* carried = nullptr;  // in the left hand
    Tone torsoTone = Tone::Skin, armTone = Tone::Skin, legTone = Tone::Skin, handTone = Tone::Skin,
         footTone = Tone::Skin, headTone = Tone::Skin;
    Vec3 jawHinge{};    // in the head's frame
    float jawOpen = 0;  // degrees it hangs open at rest
    Vec3 eye{};         // the right eye in the head's frame; the left mirrors it
    float eyeSize = 0.03f;
    Vec3 mouth{};  // a dark mouth in the head's frame, for a face without a jaw
    Vec3 mouthSize{};
    Color cloth{0.1f, 0.1f, 0.1f, 1}, hair{0.03f, 0.025f, 0.02f, 1}, bone{0.55f, 0.5f, 0.42f, 1};
    Color eyeColor{1, 1, 1, 1};
    float eyeGlow = 0;
    float rim = 0;
    float cloakTop = 0;   // a dress: how far above the pelvis it hangs from
    float hem = 0.08f;    // a robe's or a floater's hem over the ground
    float flare = 0.12f;  // how much a dress or robe widens in a run
};

namespace {

// Hanging things swing forward by a positive angle about the body's x axis; upright things lean
// forward by one (the engine's rotations turn y towards z about x).
Quat Lean(float degrees) { return Quat::AngleAxis(degrees, kAcross); }
Quat Swing(float degrees) { return Quat::AngleAxis(-degrees, kAcross); }
Quat Yaw(float degrees) { return Quat::AngleAxis(degrees, kUp); }
Quat Roll(float degrees) { return Quat::AngleAxis(degrees, kAhead); }

float Smooth(float edge0, float edge1, float x) {
    const float t = engine::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }

Vec3 Times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

const FigureKind kKinds[] = {
    {
        .name = "figure_ghoul",
        .height = 2.01f,
        .thigh = 0.52f,
        .shin = 0.52f,
        .thighWidth = 0.1f,
        .shinWidth = 0.075f,
        .spine = 0.62f,
        .shoulderHalf = 0.2f,
        .upperArm = 0.5f,
        .forearm = 0.48f,
        .upperArmWidth = 0.075f,
        .forearmWidth = 0.06f,
        .hunch = 24,
        .headBow = 6,
        .armHang = 30,
        .armOut = 9,
        .wrist = 10,
        .walkSwing = 24,
        .runSwing = 44,
        .armSwing = 16,
        .runLean = 18,
        .sway = 3,
        .runReach = 28,
        .runElbow = 35,
        .twitch = 20,
        .torso = "figure_ghoul_torso",
        .head = "figure_ghoul_head",
        .jaw = "figure_ghoul_jaw",
        .hand = "figure_claw",
        .foot = "figure_ghoul_foot",
        .jawHinge = {0, 0.13f, 0.0f},
        .jawOpen = 8,
        .eye = {0.04f, 0.195f, 0.118f},
        .eyeSize = 0.034f,
        .eyeColor = {1, 0.92f, 0.55f, 1},
        .eyeGlow = 1.6f,
        .rim = 1,
    },
    {
        .name = "figure_brute",
        .height = 1.96f,
        .thigh = 0.5f,
        .shin = 0.5f,
        .ankle = 0.09f,
        .hipHalf = 0.15f,
        .thighWidth = 0.19f,
        .shinWidth = 0.15f,
        .spine = 0.66f,
        .shoulderHalf = 0.33f,
        .shoulderDrop = 0.1f,
        .upperArm = 0.5f,
        .forearm = 0.5f,
        .upperArmWidth = 0.17f,
        .forearmWidth = 0.15f,
        .handScale = 1.6f,
        .hunch = 16,
        .headBow = 4,
        .armHang = 14,
        .armOut = 14,
        .walkSwing = 18,
        .runSwing = 34,
        .armSwing = 14,
        .runLean = 12,
        .sway = 6,
        .runReach = 10,
        .runElbow = 50,
        .twitch = 6,
        .attackSeconds = 0.7f,
        .torso = "figure_brute_torso",
        .head = "figure_brute_head",
        .jaw = "figure_brute_jaw",
        .hand = "figure_claw",
        .foot = "figure_ghoul_foot",
        .jawHinge = {0, 0.08f, 0.03f},
        .jawOpen = 4,
        .eye = {0.045f, 0.155f, 0.165f},
        .eyeSize = 0.032f,
        .eyeColor = {1, 0.45f, 0.2f, 1},
        .eyeGlow = 1.6f,
        .rim = 1,
    },
    {
        .name = "figure_keeper",
        .plan = Plan::Robe,
        .height = 2.33f,
        .thigh = 0.6f,
        .shin = 0.58f,
        .thighWidth = 0.1f,
        .shinWidth = 0.08f,
        .spine = 0.72f,
        .shoulderHalf = 0.22f,
        .upperArm = 0.55f,
        .forearm = 0.52f,
        .upperArmWidth = 0.13f,
        .forearmWidth = 0.13f,
        .handScale = 1.15f,
        .hunch = 20,
        .headBow = 14,
        .armHang = 22,
        .armOut = 10,
        .wrist = 5,
        .walkSwing = 16,
        .runSwing = 22,
        .armSwing = 8,
        .runLean = 8,
        .sway = 4,
        .runReach = 30,
        .runElbow = 30,
        .runSpeed = 1.35f,
        .twitch = 0,
        .attackSeconds = 0.8f,
        .head = "figure_keeper_head",
        .hand = "figure_claw",
        .foot = "figure_ghoul_foot",
        .arm = "figure_sleeve",
        .cloak = "figure_keeper_robe",
        .hairPart = "figure_keeper_hood",
        .carried = "figure_lantern",
        .armTone = Tone::Cloth,
        .legTone = Tone::Cloth,
        .handTone = Tone::Bone,
        .footTone = Tone::Cloth,
        .headTone = Tone::Bone,
        .eye = {0.034f, 0.125f, 0.14f},
        .eyeSize = 0.03f,
        .cloth = {0.07f, 0.06f, 0.055f, 1},
        .hair = {0.06f, 0.05f, 0.045f, 1},
        .bone = {0.5f, 0.46f, 0.38f, 1},
        .eyeColor = {0.6f, 1, 0.75f, 1},
        .eyeGlow = 2.0f,
        .rim = 1,
        .hem = 0.1f,
    },
    {
        .name = "figure_ghost",
        .plan = Plan::Float,
        .height = 2.0f,
        .thigh = 0.45f,
        .shin = 0.45f,
        .spine = 0.7f,
        .shoulderHalf = 0.24f,
        .upperArm = 0.46f,
        .forearm = 0.46f,
        .upperArmWidth = 0.13f,
        .forearmWidth = 0.14f,
        .hunch = 6,
        .headBow = 12,
        .armHang = 16,
        .armOut = 28,
        .head = "figure_ghost_head",
        .hand = "figure_hand",
        .arm = "figure_sleeve",
        .cloak = "figure_ghost_shroud",
        .armTone = Tone::Cloth,
        .eye = {0.036f, 0.135f, 0.12f},
        .eyeSize = 0.04f,
        .mouth = {0, 0.07f, 0.12f},
        .mouthSize = {0.035f, 0.06f, 0.02f},
        .cloth = {0.78f, 0.82f, 0.9f, 1},
        .hem = 0.04f,
    },
    {
        .name = "figure_girl",
        .plan = Plan::Dress,
        .height = 1.25f,
        .thigh = 0.29f,
        .shin = 0.29f,
        .ankle = 0.045f,
        .hipHalf = 0.055f,
        .thighWidth = 0.075f,
        .shinWidth = 0.055f,
        .spine = 0.36f,
        .shoulderHalf = 0.11f,
        .shoulderDrop = 0.03f,
        .upperArm = 0.22f,
        .forearm = 0.2f,
        .upperArmWidth = 0.05f,
        .forearmWidth = 0.042f,
        .headBow = 10,
        .armOut = 6,
        .walkSwing = 24,
        .runSwing = 42,
        .armSwing = 22,
        .runLean = 10,
        .sway = 3,
        .runElbow = 80,
        .runSpeed = 1.6f,
        .torso = "figure_girl_torso",
        .head = "figure_girl_head",
        .hand = "figure_hand",
        .foot = "figure_shoe",
        .cloak = "figure_girl_dress",
        .hairPart = "figure_girl_hair",
        .torsoTone = Tone::Cloth,
        .footTone = Tone::Hair,
        .eye = {0.03f, 0.14f, 0.078f},
        .eyeSize = 0.026f,
        .cloth = {0.9f, 0.9f, 0.94f, 1},
        .cloakTop = 0.1f,
    },
    {
        .name = "figure_woman",
        .plan = Plan::Dress,
        .height = 1.66f,
        .partScale = 1.28f,
        .thigh = 0.4f,
        .shin = 0.4f,
        .ankle = 0.058f,
        .hipHalf = 0.08f,
        .thighWidth = 0.1f,
        .shinWidth = 0.07f,
        .spine = 0.46f,
        .shoulderHalf = 0.15f,
        .shoulderDrop = 0.04f,
        .upperArm = 0.29f,
        .forearm = 0.26f,
        .upperArmWidth = 0.065f,
        .forearmWidth = 0.055f,
        .headBow = 4,
        .armOut = 5,
        .torso = "figure_girl_torso",
        .head = "figure_girl_head",
        .hand = "figure_hand",
        .foot = "figure_shoe",
        .cloak = "figure_woman_dress",
        .hairPart = "figure_girl_hair",
        .torsoTone = Tone::Cloth,
        .footTone = Tone::Hair,
        .eye = {0.03f, 0.14f, 0.078f},
        .eyeSize = 0.02f,
        .cloth = {0.42f, 0.33f, 0.3f, 1},
        .hair = {0.09f, 0.06f, 0.04f, 1},
        .cloakTop = 0.12f,
    },
    {
        .name = "figure_flyer",
        .plan = Plan::Fly,
        .height = 2.0f,
        .spine = 0.55f,
        .shoulderHalf = 0.18f,
        .upperArm = 0.42f,
        .forearm = 0.42f,
        .upperArmWidth = 0.07f,
        .forearmWidth = 0.06f,
        .armOut = 12,
        .head = "figure_ghost_head",
        .hand = "figure_claw",
        .arm = "figure_sleeve",
        .cloak = "figure_flyer_shroud",
        .wing = "figure_flyer_wing",
        .armTone = Tone::Cloth,
        .eye = {0.036f, 0.135f, 0.12f},
        .eyeSize = 0.045f,
        .mouth = {0, 0.07f, 0.12f},
        .mouthSize = {0.04f, 0.07f, 0.02f},
        .cloth = {0.75f, 0.8f, 0.9f, 1},
        .eyeColor = {0.75f, 0.9f, 1, 1},
        .eyeGlow = 2.0f,
    },
    {
        .name = "car",
        .plan = Plan::Car,
        .height = 1.45f,
    },
};

// The car's wheels: where they stand (the right front; the others mirror it) and how big.
constexpr Vec3 kWheel{0.84f, 0.34f, 1.35f};

// Puts the parts of one figure together.
class Poser {
public:
    Poser(const FigureKind& kind, Color skin, std::vector<FigurePart>& out) : k_(kind), skin_(skin), out_(out) {}

    // A part built about its joint, put at `at` turned by `r`, at its natural size times `stretch`.
    void Part(const char* mesh, Vec3 at, Quat r, Tone tone, Vec3 stretch = {1, 1, 1},
              FigureRole role = FigureRole::Body) {
        Vec3 centre, size;
        if (mesh == nullptr || !FigurePartBox(mesh, centre, size)) return;
        const Vec3 scale = stretch * k_.partScale;
        FigurePart p;
        p.role = role;
        p.mesh = mesh;
        p.size = Times(size, scale);
        p.model = Mat4::Compose(at + r * Times(centre, scale), r, p.size);
        Colour(p, tone);
        out_.push_back(p);
    }
    // A limb from `a` along -y of `r`, `length` long and `width` thick; its rounded ends reach a
    // little past both joints.
    void Limb(const char* mesh, Vec3 a, Quat r, float length, float width, Tone tone) {
        FigurePart p;
        p.mesh = mesh;
        p.size = {width, length + width * 0.7f, width};
        p.model = Mat4::Compose(a + r * Vec3{0, -length / 2, 0}, r, p.size);
        Colour(p, tone);
        out_.push_back(p);
    }
    // An eye or a hollow: a small ball of `size`.
    void Ball(Vec3 centre, Quat r, Vec3 size, Tone tone, FigureRole role = FigureRole::Body) {
        FigurePart p;
        p.role = role;
        p.mesh = "figure_eye";
        p.size = size;
        p.model = Mat4::Compose(centre, r, size);
        Colour(p, tone);
        out_.push_back(p);
    }
    // The size the mesh was built at, times the kind's part scale.
    Vec3 Natural(const char* mesh, Vec3* centre = nullptr) const {
        Vec3 c, s;
        if (mesh == nullptr || !FigurePartBox(mesh, c, s)) return {};
        if (centre) *centre = c * k_.partScale;
        return s * k_.partScale;
    }
    // Moves every part made since `first` by `m` (a matrix of the figure's frame).
    void Apply(std::size_t first, const Mat4& m) {
        for (std::size_t i = first; i < out_.size(); ++i) out_[i].model = m * out_[i].model;
    }
    // Lets what is behind show through every part made since `first`, by `share` of its alpha.
    void Fade(std::size_t first, float share) {
        for (std::size_t i = first; i < out_.size(); ++i) out_[i].color.a *= share;
    }
    std::size_t count() const { return out_.size(); }
    const std::vector<FigurePart>& parts() const { return out_; }

private:
    void Colour(FigurePart& p, Tone tone) const {
        const float alpha = skin_.a;
        p.rim = k_.rim;
        switch (tone) {
            case Tone::Skin: p.color = skin_; break;
            case Tone::Cloth: p.color = {k_.cloth.r, k_.cloth.g, k_.cloth.b, alpha}; break;
            case Tone::Hair: p.color = {k_.hair.r, k_.hair.g, k_.hair.b, alpha}; break;
            case Tone::Bone: p.color = {k_.bone.r, k_.bone.g, k_.bone.b, alpha}; break;
            case Tone::Eye:
                p.color = {k_.eyeColor.r, k_.eyeColor.g, k_.eyeColor.b, alpha};
                p.emission = k_.eyeGlow;
                p.rim = 0;
                break;
            case Tone::Hollow: p.color = {0.01f, 0.008f, 0.012f, alpha}; break;
            case Tone::Glow:
                p.color = {1, 0.72f, 0.35f, alpha};
                p.emission = 2.5f;
                p.rim = 0;
                break;
            case Tone::Glass:
                // Dark, a little of the night in it, and what rides inside shows through.
                p.color = {0.1f, 0.12f, 0.15f, 0.55f * alpha};
                p.emission = 0.05f;
                break;
            case Tone::Tyre: p.color = {0.035f, 0.035f, 0.035f, alpha}; break;
            case Tone::Metal: p.color = {0.4f, 0.41f, 0.43f, alpha}; break;
            case Tone::Headlamp:
                p.color = {1, 0.95f, 0.82f, alpha};
                p.emission = 3;
                break;
            case Tone::Taillamp:
                p.color = {0.85f, 0.06f, 0.04f, alpha};
                p.emission = 2.5f;
                break;
        }
    }
    const FigureKind& k_;
    Color skin_;
    std::vector<FigurePart>& out_;
};

// The extent of a part's box along `direction` (a unit vector of the figure's frame): its least
// and greatest reach.
std::pair<float, float> Reach(const FigurePart& p, Vec3 direction) {
    const float* m = p.model.m;
    const float middle = m[12] * direction.x + m[13] * direction.y + m[14] * direction.z;
    float half = 0;
    for (int axis = 0; axis < 3; ++axis)
        half +=
            0.5f * std::abs(m[axis * 4] * direction.x + m[axis * 4 + 1] * direction.y + m[axis * 4 + 2] * direction.z);
    return {middle - half, middle + half};
}

// The joints' angles of a figure on legs (and the arms of every kind), in degrees.
struct Stance {
    float lean = 0, pelvisYaw = 0, torsoYaw = 0, roll = 0;
    float headPitch = 0, headYaw = 0, headRoll = 0, jaw = 0;
    float leg[2] = {0, 0}, knee[2] = {4, 4}, foot[2] = {0, 0};
    float arm[2] = {0, 0}, armOut[2] = {0, 0}, elbow[2] = {8, 8};
    float breathe = 0;
    float bounce = 0;    // metres a run lifts the body off the ground
    Vec3 shift;          // the pelvis moved by a lunge or a flinch
    float fall = 0;      // degrees it has fallen backwards, dead
    float wrist = 0;     // the hands bent back from the kind's own
    float flat = 0;      // how far a robe has spread on the ground, dead
    float cloakLag = 0;  // degrees a robe's or a dress's hem trails behind
    float flare = 0;
};

// The stance that `r` asks of `k`: the stride, then what the creature is doing over it.
Stance StanceOf(const FigureKind& k, const FigureReading& r) {
    Stance s;
    const float t = r.time + r.seed * 41;
    const float phase = kTwoPi * r.cycle;
    const float sn = std::sin(phase), cs = std::cos(phase);
    const bool walk = r.action == FigureAction::Walk, run = r.action == FigureAction::Run;
    const float swing = walk ? k.walkSwing : run ? k.runSwing : 0;
    const float lift = walk ? 30.0f : run ? 85.0f : 0.0f;
    const float arms = walk ? k.armSwing : run ? k.armSwing * 1.7f : 0;
    s.lean = k.hunch + (walk ? 3 : run ? k.runLean : 0);
    for (int side = 0; side < 2; ++side) {
        const float way = side == 0 ? 1.0f : -1.0f;  // the left leg (0) leads as the cycle begins
        s.leg[side] = way * swing * sn;
        s.knee[side] = 4 + lift * std::max(0.0f, way * cs);
        s.foot[side] = 0.4f * (s.leg[side] - s.knee[side]);
        s.arm[side] = k.armHang + (run ? k.runReach : 0) - way * arms * sn;
        s.armOut[side] = k.armOut;
        s.elbow[side] = walk ? 14 : run ? k.runElbow : 8;
    }
    if (walk || run) {
        s.pelvisYaw = 7 * sn;
        s.torsoYaw = -1.4f * s.pelvisYaw;
        s.roll = k.sway * sn;
        s.headYaw = 4 * std::sin(t * 0.5f);
        s.bounce = run ? 0.05f * sn * sn : 0;
        s.cloakLag = run ? 10 : 3;
        s.flare = run ? k.flare : 0;
    }
    const float age = r.actionSeconds;
    switch (r.action) {
        case FigureAction::Idle: {
            s.breathe = std::sin(kTwoPi * t / 3.4f);
            s.lean += 1.8f * s.breathe;
            s.arm[0] += 2.5f * std::sin(t * 0.9f);
            s.arm[1] += 2.5f * std::sin(t * 0.9f + 1.1f);
            s.headYaw = 22 * std::sin(kTwoPi * t / 7.1f);
            // Now and then the head jerks aside, as a dead thing's would.
            s.headRoll = k.twitch * std::pow(std::max(0.0f, std::sin(kTwoPi * t / 4.3f)), 30.0f);
            s.roll = 1.5f * std::sin(kTwoPi * t / 5.3f);
            break;
        }
        case FigureAction::Walk:
        case FigureAction::Run: break;
        case FigureAction::Attack: {
            // Rear up with both arms raised, lunge and strike down at the face, come back.
            const float length = r.actionLength > 0 ? r.actionLength : k.attackSeconds;
            const float u = engine::Clamp01(age / std::max(length, 0.05f));
            float arm = 0, elbow = 0, lean = 0, step = 0;
            const float restArm = k.armHang, restElbow = 8;
            if (u < 0.35f) {
                const float w = Smooth(0, 0.35f, u);
                arm = Mix(restArm, 150, w);
                elbow = Mix(restElbow, 55, w);
                lean = Mix(0, -10, w);
            } else if (u < 0.55f) {
                const float w = Smooth(0.35f, 0.55f, u);
                arm = Mix(150, 75, w);
                elbow = Mix(55, 5, w);
                lean = Mix(-10, 30, w);
                step = w;
            } else {
                const float w = Smooth(0.55f, 1, u);
                arm = Mix(75, restArm, w);
                elbow = Mix(5, restElbow, w);
                lean = Mix(30, 0, w);
                step = 1 - w;
            }
            for (int side = 0; side < 2; ++side) {
                s.arm[side] = arm + (side == 0 ? 6.0f : -6.0f) * step;
                s.elbow[side] = elbow;
                s.armOut[side] = k.armOut + 6;
            }
            s.lean = k.hunch + lean;
            s.leg[0] = 26 * step;
            s.knee[0] = 4 + 30 * step;
            s.leg[1] = -16 * step;
            s.shift = {0, 0, 0.3f * step};
            s.jaw = 40 * std::sin(engine::kPi * u);
            s.headPitch = -18 * step;
            break;
        }
        case FigureAction::Hit: {
            // Struck: snapped back, arms thrown up and out, knees giving, then gathering again.
            const float length = r.actionLength > 0 ? r.actionLength : k.hitSeconds;
            const float h = std::exp(-age / std::max(0.35f * length, 0.05f)) * std::min(1.0f, age / 0.03f);
            s.lean -= 22 * h;
            s.headPitch -= 28 * h;
            s.headRoll += 12 * h;
            for (int side = 0; side < 2; ++side) {
                s.arm[side] += 30 * h;
                s.armOut[side] += 28 * h;
                s.elbow[side] += 30 * h;
                s.knee[side] += 18 * h;
                s.leg[side] += 8 * h;
            }
            s.jaw = 30 * h;
            s.shift = {0, 0, -0.14f * h};
            break;
        }
        case FigureAction::Dead: {
            // The knees go, then the body falls back to the ground, arms flung out, and rests.
            const float crumple = Smooth(0, 0.25f, age);
            const float f = engine::Clamp01((age - 0.05f) / 0.55f);
            const float fall = f * f;
            for (int side = 0; side < 2; ++side) {
                s.knee[side] = 4 + 55 * crumple * (1 - 0.75f * fall);
                s.leg[side] = 28 * crumple * (1 - 0.7f * fall) + (side == 0 ? 6.0f : -4.0f) * fall;
                s.foot[side] = 0;
                s.arm[side] = Mix(k.armHang + 20 * crumple, -4, fall);
                s.armOut[side] = k.armOut + 60 * fall + (side == 0 ? 10.0f : 0.0f) * fall;
                s.elbow[side] = 5 + 20 * crumple * (1 - fall);
            }
            s.lean = Mix(k.hunch + 15 * crumple, 0, fall * fall);
            s.headPitch = -10 * fall;
            s.flat = fall;
            s.headRoll = 25 * fall * (r.seed > 0.5f ? 1 : -1);
            s.jaw = 30 * fall;
            s.wrist = -k.wrist * fall;
            const float rebound = 4 * std::sin(engine::kPi * Smooth(0.68f, 0.95f, age));
            s.fall = 88 * fall - rebound;
            break;
        }
    }
    return s;
}

// The arms, from the shoulders at the top of a torso at `pelvis` turned by `torsoR`.
void PoseArms(const FigureKind& k, const Stance& s, Poser& poser, Vec3 pelvis, Quat torsoR, Quat yawR) {
    for (int side = 0; side < 2; ++side) {
        const float way = side == 0 ? -1.0f : 1.0f;  // the left arm is on -x
        const Vec3 shoulder = pelvis + torsoR * Vec3{way * k.shoulderHalf, k.spine - k.shoulderDrop, 0};
        const Quat upperR = torsoR * Roll(way * s.armOut[side]) * Swing(s.arm[side]);
        const Vec3 elbow = shoulder + upperR * Vec3{0, -k.upperArm, 0};
        const Quat foreR = upperR * Swing(s.elbow[side]);
        const Vec3 wrist = elbow + foreR * Vec3{0, -k.forearm, 0};
        poser.Limb(k.arm, shoulder, upperR, k.upperArm, k.upperArmWidth, k.armTone);
        poser.Limb(k.arm, elbow, foreR, k.forearm, k.forearmWidth, k.armTone);
        poser.Part(k.hand, wrist, foreR * Swing(k.wrist + s.wrist), k.handTone, Vec3{1, 1, 1} * k.handScale,
                   FigureRole::Hand);
        // What it carries hangs straight down from the hand, swinging a little.
        if (side == 0 && k.carried) poser.Part(k.carried, wrist, yawR * Swing(0.3f * s.leg[1]), Tone::Glow);
    }
}

// The head on the top of the neck: face, jaw, eyes, hair or hood.
void PoseHead(const FigureKind& k, const Stance& s, Poser& poser, Vec3 neck, Quat torsoR) {
    const Quat headR = torsoR * Lean(-s.lean + k.headBow + s.headPitch) * Yaw(s.headYaw) * Roll(s.headRoll);
    poser.Part(k.head, neck, headR, k.headTone, {1, 1, 1}, FigureRole::Head);
    const float scale = k.partScale;
    if (k.jaw) poser.Part(k.jaw, neck + headR * (k.jawHinge * scale), headR * Lean(k.jawOpen + s.jaw), k.headTone);
    for (const float way : {-1.0f, 1.0f})
        poser.Ball(neck + headR * (Vec3{way * k.eye.x, k.eye.y, k.eye.z} * scale), headR,
                   Vec3{1, 1, 0.6f} * (k.eyeSize * scale), k.eyeGlow > 0 ? Tone::Eye : Tone::Hollow, FigureRole::Eye);
    if (k.mouthSize.y > 0) poser.Ball(neck + headR * (k.mouth * scale), headR, k.mouthSize * scale, Tone::Hollow);
    if (k.hairPart) poser.Part(k.hairPart, neck, headR, k.plan == Plan::Robe ? Tone::Cloth : Tone::Hair);
}

// A creature on its legs: the legs first, so the lowest foot can be set on the ground, then the
// body on the hips, and last the fall of a dead one.
void PoseWalker(const FigureKind& k, const FigureReading& r, Poser& poser) {
    const Stance s = StanceOf(k, r);
    const Quat yawR = Yaw(s.pelvisYaw);
    const Quat pelvisR = yawR * Roll(s.roll);
    // The legs hang from a pelvis at the origin; the lowest sole gives the pelvis its height.
    Vec3 hip[2], knee[2], ankle[2];
    Quat thighR[2], shinR[2], footR[2];
    float lowest = 0;
    for (int side = 0; side < 2; ++side) {
        const float way = side == 0 ? -1.0f : 1.0f;
        hip[side] = pelvisR * Vec3{way * k.hipHalf, 0, 0};
        thighR[side] = pelvisR * Swing(s.leg[side]);
        knee[side] = hip[side] + thighR[side] * Vec3{0, -k.thigh, 0};
        shinR[side] = thighR[side] * Swing(-s.knee[side]);
        ankle[side] = knee[side] + shinR[side] * Vec3{0, -k.shin, 0};
        footR[side] = yawR * Lean(-s.foot[side]);
        lowest = std::min(lowest, ankle[side].y - k.ankle * k.partScale);
    }
    const Vec3 up = Vec3{0, -lowest + s.bounce, 0} + s.shift;
    const std::size_t first = poser.count();
    for (int side = 0; side < 2; ++side) {
        poser.Limb(k.leg, hip[side] + up, thighR[side], k.thigh, k.thighWidth, k.legTone);
        poser.Limb(k.leg, knee[side] + up, shinR[side], k.shin, k.shinWidth, k.legTone);
        poser.Part(k.foot, ankle[side] + up, footR[side], k.footTone, {1, 1, 1}, FigureRole::Foot);
    }
    const Vec3 pelvis = up;
    const Quat torsoR = Yaw(s.pelvisYaw + s.torsoYaw) * Lean(s.lean) * Roll(0.5f * s.roll);
    const Vec3 breath{1 + 0.025f * s.breathe, 1 + 0.015f * s.breathe, 1 + 0.03f * s.breathe};
    poser.Part(k.torso, pelvis, torsoR, k.torsoTone, breath);
    const Vec3 neck = pelvis + torsoR * Vec3{0, k.spine, 0};
    PoseHead(k, s, poser, neck, torsoR);
    PoseArms(k, s, poser, pelvis, torsoR, Yaw(s.pelvisYaw + s.torsoYaw));

    if (k.plan == Plan::Robe && k.cloak) {
        // The robe hangs from the shoulders to just over the ground, its hem trailing a step.
        const Vec3 hem = Vec3{pelvis.x, k.hem, pelvis.z} + yawR * Vec3{0, 0, -0.01f * s.cloakLag};
        const Vec3 axis = neck - hem;
        const Vec3 local = Yaw(-s.pelvisYaw) * axis;
        const Quat robeR = yawR * Lean(std::atan2(local.z, local.y) * engine::kRadToDeg) *
                           Roll(-std::atan2(local.x, local.y) * engine::kRadToDeg);
        Vec3 centre;
        const Vec3 size = poser.Natural(k.cloak, &centre);
        const float below = std::max(0.1f, size.y / 2 - centre.y);  // the robe's length under its collar
        const float widen = 1 + s.flare;
        poser.Part(k.cloak, neck, robeR, Tone::Cloth, {widen, axis.Length() / below, widen * (1 - 0.6f * s.flat)});
    }
    if (k.plan == Plan::Dress && k.cloak) {
        const float widen = 1 + s.flare;
        poser.Part(k.cloak, pelvis + pelvisR * Vec3{0, k.cloakTop, 0}, yawR * Lean(s.cloakLag), Tone::Cloth,
                   {widen, 1, widen});
    }

    if (s.fall > 0) {
        // Falling back about the rearmost point on the ground: what lay behind comes to rest on it.
        float back = 0;
        for (std::size_t i = first; i < poser.count(); ++i)
            back = std::min(back, Reach(poser.parts()[i], kAhead).first);
        const Vec3 pivot{0, 0, back};
        const Quat fall = Lean(-s.fall);
        poser.Apply(first, Mat4::Compose(pivot - fall * pivot, fall, {1, 1, 1}));
    }
}

// A floating shroud: no legs, the hem over the ground, a slow bob and sway.
void PoseFloater(const FigureKind& k, const FigureReading& r, Poser& poser) {
    const float t = r.time + r.seed * 41;
    Stance s;
    const float moving = engine::Clamp01(r.speed / 2);
    s.lean = k.hunch + 2 * std::sin(t * 0.7f) + 10 * moving;
    s.roll = 3 * std::sin(t * 0.55f);
    s.headYaw = 15 * std::sin(kTwoPi * t / 9);
    for (int side = 0; side < 2; ++side) {
        s.arm[side] = k.armHang + 10 * std::sin(t * 0.6f + static_cast<float>(side)) - 25 * moving;
        s.armOut[side] = k.armOut;
        s.elbow[side] = 12;
    }
    // Struck, it shies back; destroyed, it sinks into a heap of cloth and fades.
    const float age = r.actionSeconds;
    if (r.action == FigureAction::Hit) s.lean -= 20 * std::exp(-age / 0.15f);
    const float gone = r.action == FigureAction::Dead ? Smooth(0, 1.2f, age) : 0;
    const float bob = 0.06f * std::sin(kTwoPi * t / 2.8f) * (1 - gone);
    const std::size_t first = poser.count();
    const Vec3 pelvis{0, k.hem + k.thigh + k.shin + bob, 0};
    const Quat torsoR = Lean(s.lean) * Roll(s.roll);
    const Vec3 neck = pelvis + torsoR * Vec3{0, k.spine, 0};
    Vec3 centre;
    const Vec3 size = poser.Natural(k.cloak, &centre);
    const float below = std::max(0.1f, size.y / 2 - centre.y);
    const float ripple = 1 + 0.04f * std::sin(t * 2.1f);
    poser.Part(k.cloak, neck, Lean(0.4f * s.lean) * Roll(0.5f * s.roll), Tone::Cloth,
               {ripple, (neck.y - k.hem) / below, 2 - ripple});
    PoseHead(k, s, poser, neck, torsoR);
    PoseArms(k, s, poser, pelvis, torsoR, Quat{});
    if (gone > 0) {
        poser.Apply(first, Mat4::Compose({0, 0, 0}, Lean(25 * gone), {1, 1 - 0.88f * gone, 1}));
        poser.Fade(first, 1 - 0.7f * gone);
    }
}

// A flying shroud: the body laid along the way it flies, arms reaching ahead, wings beating.
void PoseFlyer(const FigureKind& k, const FigureReading& r, Poser& poser) {
    const float t = r.time + r.seed * 41;
    // It only ever flies: slower, it rears up a little.
    const float flying = std::max(0.6f, engine::Clamp01(r.speed / 3));
    Stance s;
    s.headYaw = 8 * std::sin(t * 1.3f);
    for (int side = 0; side < 2; ++side) {
        s.arm[side] = Mix(60, 165, flying) + 8 * std::sin(t * 5 + static_cast<float>(side) * 2);
        s.armOut[side] = k.armOut;
        s.elbow[side] = Mix(30, 8, flying);
    }
    const std::size_t first = poser.count();
    const Vec3 pelvis{};
    const Quat torsoR{};
    const Vec3 neck{0, k.spine, 0};
    // The head looks ahead whatever the body does.
    s.lean = Mix(35, 80, flying);
    const float wave = 8 * std::sin(t * 4.5f);
    poser.Part(k.cloak, neck, Lean(wave * 0.3f), Tone::Cloth, {1, 1, 1});
    PoseHead(k, s, poser, neck, torsoR);
    PoseArms(k, s, poser, pelvis, torsoR, Quat{});
    const float beat = flying > 0.3f ? 2.4f : 1.3f;
    const float flap = 20 + 45 * std::sin(kTwoPi * beat * t);
    for (const float way : {-1.0f, 1.0f}) {
        const Vec3 root = neck + Vec3{way * 0.05f, -0.06f, -0.07f};
        poser.Part(k.wing, root, Yaw(way * flap), Tone::Cloth, {way, 1, 1});
    }
    // Laid along its flight, its middle where the object is.
    const Quat pitch = Lean(s.lean) * Roll(6 * std::sin(t * 1.7f));
    const Vec3 middle{0, k.spine * 0.3f, 0};
    const Vec3 at{0, k.height * 0.5f + 0.05f * std::sin(kTwoPi * beat * t + 1), 0};
    poser.Apply(first, Mat4::Compose(at - pitch * middle, pitch, {1, 1, 1}));
}

// The car: body, glass and lamps as built, and the wheels turned by how far it has rolled.
void PoseCar(const FigureReading& r, Poser& poser) {
    poser.Part("car_body", {}, {}, Tone::Skin);
    poser.Part("car_windows", {}, {}, Tone::Glass);
    poser.Part("car_headlamps", {}, {}, Tone::Headlamp);
    poser.Part("car_taillamps", {}, {}, Tone::Taillamp);
    const Quat spin = Lean(360 * (r.cycle - std::floor(r.cycle)));
    for (const float x : {-kWheel.x, kWheel.x})
        for (const float z : {-kWheel.z, kWheel.z}) {
            poser.Part("car_wheel", {x, kWheel.y, z}, spin, Tone::Tyre);
            poser.Part("car_rim", {x, kWheel.y, z}, spin, Tone::Metal);
        }
}

}  // namespace

const FigureKind* FigureKindOf(std::string_view mesh) {
    for (const FigureKind& k : kKinds)
        if (k.name == mesh) return &k;
    return nullptr;
}

std::vector<std::string_view> FigureNames() {
    std::vector<std::string_view> names;
    for (const FigureKind& k : kKinds) names.push_back(k.name);
    return names;
}

float FigureHeight(const FigureKind& kind) { return kind.height; }

float FigureRunSpeed(const FigureKind& kind) { return kind.runSpeed; }

float FigureCadence(const FigureKind& kind, FigureAction action, float speed) {
    // A wheel turns once for each length of its rim it rolls.
    if (kind.plan == Plan::Car) return speed / (kTwoPi * kWheel.y);
    if (action != FigureAction::Walk && action != FigureAction::Run) return 0;
    const bool run = action == FigureAction::Run;
    // Told to move but standing (against a wall, say): it steps where it is at an easy pace.
    const float pace = std::max(speed, run ? kind.runSpeed : 0.6f * kind.runSpeed);
    // A foot stays where it was put: while it is down the leg swings from one side to the other,
    // carrying the body twice the leg's length times the sine of the swing, and a cycle has two
    // such steps.
    const float leg = kind.thigh + kind.shin;
    const float swing = (run ? kind.runSwing : kind.walkSwing) * engine::kDegToRad;
    const float stride = std::max(0.2f, 4 * leg * std::sin(swing));
    return pace / stride;
}

void PoseFigure(const FigureKind& kind, const FigureReading& reading, Color skin, std::vector<FigurePart>& out) {
    out.clear();
    Poser poser(kind, skin, out);
    switch (kind.plan) {
        case Plan::Legs:
        case Plan::Robe:
        case Plan::Dress: PoseWalker(kind, reading, poser); break;
        case Plan::Float: PoseFloater(kind, reading, poser); break;
        case Plan::Fly: PoseFlyer(kind, reading, poser); break;
        case Plan::Car: PoseCar(reading, poser); break;
    }
}

}  // namespace frontend
