/*
 * Turns the engine's scene into flat lists for a renderer: world items split into opaque and
 * transparent, lights, interface items and screen rectangles, with the camera and fog beside them.
 * Build empties the lists and walks the objects, then sends world looks through AddWorld, which
 * passes creatures to AddFigure and known meshes to AddDressing. The interface follows as a walk
 * down from the roots, sorted by layer, with the minimap and the ads put on top. What must last
 * between frames (when a pose began, a smoothed speed, text already set) sits in two maps keyed by
 * object, and entries a Build does not touch are dropped at its end. HitTest reads the interface
 * list as the last Build left it.
 */
#include "frontend/SceneView.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/PlayerSettings.h"
#include "engine/UI.h"
#include "frontend/Figures.h"
#include "frontend/Meshes.h"
#include "frontend/ObjectReading.h"
#include "frontend/ScarePictures.h"
#include "platform/AdNetwork.h"
#include "platform/EnemyAgent.h"
#include "platform/FigureClips.h"
#include "platform/VirtualJoystick.h"

namespace frontend {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Column-major: the first three columns are the scaled, rotated axes and m[12] to m[14] the
// position, so a point is scaled, then turned, then moved. With no rotation, scale 2 and position
// (1, 2, 3), the point (1, 0, 0) lands on (3, 2, 3).
Mat4 Mat4::Compose(Vec3 p, Quat q, Vec3 s) {
    const Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
    Mat4 r;
    const float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::copy(std::begin(v), std::end(v), r.m);
    return r;
}

// The engine's world is left-handed (x right, y up, z forward); OpenGL's clip space looks down
// -z, so the projection flips z.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    // The clamp keeps the tangent clear of zero and of its pole at a half angle of 90 degrees; a
    // 90 degree view gives t = 1.
    const float t = 1.0f / std::tan(engine::Clamp(fovYDegrees, 1, 179) * engine::kDegToRad * 0.5f);
    Mat4 r;
    // The 1 at m[11] copies z into w, so what lies ahead has a positive w. After the divide z = n
    // comes out at -1 and z = f at 1. f must differ from n, which Build ensures by keeping the far
    // plane at least 1 beyond the near one.
    const float v[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2 * f * n / (f - n), 0};
    std::copy(std::begin(v), std::end(v), r.m);
    return r;
}

// The inverse of Compose at scale 1: the world is turned by the inverse rotation and moved so that
// the camera lands on the origin. For an unturned camera at (0, 0, -5) the world's origin comes
// out at z = 5.
Mat4 Mat4::View(Vec3 position, Quat rotation) {
    const Quat inv = rotation.Inverse();
    const Vec3 x = inv * Vec3{1, 0, 0}, y = inv * Vec3{0, 1, 0}, z = inv * Vec3{0, 0, 1};
    const Vec3 t = inv * (-position);
    Mat4 r;
    const float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    std::copy(std::begin(v), std::end(v), r.m);
    return r;
}

// With column vectors the right-hand matrix acts first: base * part.model in AddFigure places a
// part within the figure, then the figure in the world. Swapping the operands changes the result.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

// Takes w as 1 and leaves the bottom row out, which suits what Compose and View make; a
// perspective matrix would still need its divide by w.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

namespace {

constexpr float kTwoPi = 2 * engine::kPi;

std::uint64_t Key(const engine::GameObject& o) { return ObjectKey(o); }

// The pieces every object may carry that draw, sound or animate; anything else on a screen
// element is the game listening to it (a button, a held control, the look area).
bool Passive(const engine::Component& c) {
    // The casts accept derived types too. Build treats an image whose object carries a component
    // not listed here as interactive, so a new component that merely draws or sounds has to be
    // added, or its image starts to catch touches.
    return dynamic_cast<const engine::Image*>(&c) || dynamic_cast<const engine::Text*>(&c) ||
           dynamic_cast<const engine::Renderer*>(&c) || dynamic_cast<const engine::AudioSource*>(&c) ||
           dynamic_cast<const engine::Animation*>(&c) || dynamic_cast<const engine::Animator*>(&c) ||
           dynamic_cast<const engine::Light*>(&c) || dynamic_cast<const engine::Atmosphere*>(&c) ||
           dynamic_cast<const engine::ParticleSystem*>(&c) || dynamic_cast<const engine::Cloth*>(&c) ||
           dynamic_cast<const engine::Camera*>(&c) || dynamic_cast<const engine::Canvas*>(&c);
}

// Whether a world point lies within an object's look, taken as its box.
bool Inside(const engine::GameObject& object, const engine::Renderer& look, Vec3 point) {
    // The point is turned into the object's axes but not scaled; the scale goes into the half
    // extents instead, as an absolute value so that a mirrored object works. Size 2 at scale -1.5
    // reaches 1.5 either way, and a point on the face counts as inside.
    const Vec3 scale = WorldScale(object);
    const Vec3 local = object.transform.rotation().Inverse() * (point - object.transform.position());
    return std::abs(local.x) <= look.size.x * std::abs(scale.x) / 2 &&
           std::abs(local.y) <= look.size.y * std::abs(scale.y) / 2 &&
           std::abs(local.z) <= look.size.z * std::abs(scale.z) / 2;
}

// Folds the high bits into the low ones, multiplies to spread them and keeps the low 16, giving 0
// to 1 with both ends possible. The same key gives the same value every frame, so an object's tint
// and phase hold still.
float Hash01(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<float>(key & 0xffff) / 65535.0f;
}

// A slow, smooth waver in -1..1 for a flickering light.
float Waver(double t, float seed) {
    // The weights 0.5, 0.3 and 0.2 add up to 1, which bounds the sum to -1..1. The seed shifts the
    // time by up to 17 seconds for a seed in 0..1, so that lights do not flicker in step.
    const float x = static_cast<float>(t) + seed * 17;
    return 0.5f * std::sin(x * 7.3f) + 0.3f * std::sin(x * 13.1f + 1.3f) + 0.2f * std::sin(x * 23.7f + 0.4f);
}

FigureAction ActionOf(platform::AgentState state) {
    switch (state) {
        case platform::AgentState::Idle: return FigureAction::Idle;
        case platform::AgentState::Walk: return FigureAction::Walk;
        case platform::AgentState::Run: return FigureAction::Run;
        case platform::AgentState::Attack: return FigureAction::Attack;
        case platform::AgentState::Hit: return FigureAction::Hit;
        case platform::AgentState::Dead: return FigureAction::Dead;
    }
    // Reached when the value matches no case; with no default above, a compiler that checks enum
    // switches can point out a state added later.
    return FigureAction::Idle;
}

// A scare picture's memory, once it has been seen up.
constexpr int kShownState = 1;

// Faster than this between two frames is a jump (a respawn, a skip), not a speed.
constexpr float kTeleportSpeed = 40;
// How quickly a measured speed follows the motion, in seconds.
constexpr float kSpeedSmoothing = 0.15f;

}  // namespace

// Makes the entry on first use and marks it seen, which is what carries it past the sweep at the
// end of Build. Code that keeps state for an object must come through here each frame, or the
// state is lost.
SceneView::Memory& SceneView::Remember(const engine::GameObject& object) {
    Memory& m = memory_[Key(object)];
    m.seen = true;
    return m;
}

// What a creature does comes from an enemy agent on it, or from the clips its FigureClips name;
// how fast it goes from how it moves between frames (so a ghost carried along by a tween, or the
// car, walks, runs or rolls by itself). It stands upright whichever way it is turned.
void SceneView::AddFigure(const engine::GameObject& object, const engine::Renderer& look, const FigureKind& kind) {
    Memory& m = Remember(object);
    // Figures run on the clock Build took from time().time, not on the unscaled one handed to
    // AddWorld.
    const double now = gameTime_;
    const Vec3 position = object.transform.position();
    FigureReading reading;
    reading.time = static_cast<float>(now);
    reading.seed = Hash01(Key(object));
    int state = 0;
    bool clipTimed = false;
    // An enabled agent takes precedence, and the clips are asked only without one. The lengths of
    // the swing and the stun are passed on so that the pose can be fitted to them.
    if (const auto* agent = Enabled<platform::EnemyAgent>(object)) {
        reading.action = ActionOf(agent->state());
        if (reading.action == FigureAction::Attack) reading.actionLength = agent->attackSwingSeconds;
        if (reading.action == FigureAction::Hit) reading.actionLength = agent->hitStunSeconds;
    } else if (const auto* clips = Enabled<platform::FigureClips>(object)) {
        reading.action = ActionOf(clips->state());
        reading.actionSeconds = clips->clipTime();
        reading.actionLength = clips->clipLength();
        // Idle clips are left to the timer below; for other actions the clip's own time stands.
        clipTimed = reading.action != FigureAction::Idle;
    }
    // Noted before the walk or run guessed further down, so that a figure which starts to move by
    // itself does not restart its action timer.
    state = static_cast<int>(reading.action);
    if (state != m.state) {
        m.state = state;
        m.since = now;
    }
    if (!clipTimed) reading.actionSeconds = static_cast<float>(now - m.since);
    // A negative lastTime stands for no earlier frame: dt becomes 0 and no speed is taken from a
    // position that was never recorded.
    const float dt = m.lastTime < 0 ? 0 : static_cast<float>(now - m.lastTime);
    // With next to no time passed, as in a pause, the division below would blow up, so the last
    // speed is kept.
    if (dt > 1e-4f) {
        const Vec3 moved = position - m.lastPosition;
        // Level motion alone counts; rising or falling does not make the legs go.
        const float speed = std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt;
        // Closes a share dt / 0.15 of the gap: at dt = 0.03 that is a fifth, so from rest towards
        // 3 the speed becomes 0.6. The cap at 1 keeps a long frame from overshooting. A jump
        // leaves the speed as it was.
        if (speed < kTeleportSpeed) m.speed += (speed - m.speed) * std::min(1.0f, dt / kSpeedSmoothing);
    }
    // Recorded after a jump as well, so that the next frame measures from the new place and not
    // across the gap again.
    m.lastPosition = position;
    m.lastTime = now;
    reading.speed = m.speed;
    // Something that moves by itself without being told walks, or runs when it is quick.
    if (reading.action == FigureAction::Idle && m.speed > 0.3f)
        reading.action = m.speed > FigureRunSpeed(kind) ? FigureAction::Run : FigureAction::Walk;
    // The step cycle is added up frame by frame rather than worked out from the time, so a change
    // of speed alters its pace without making the legs skip. Taking off the whole part keeps it in
    // 0..1: 0.95 + 0.1 wraps to 0.05.
    m.cycle += FigureCadence(kind, reading.action, m.speed) * dt;
    m.cycle -= std::floor(m.cycle);
    reading.cycle = m.cycle;

    std::vector<FigurePart> parts;
    PoseFigure(kind, reading, look.color, parts);
    const Vec3 scale = WorldScale(object);
    const float height = look.size.y * std::abs(scale.y);
    // One factor for all axes, fitted to the height, so the figure keeps its proportions whatever
    // the box's width. A box 1.8 high and a kind 1.2 high give 1.5.
    const float s = height / FigureHeight(kind);
    const Vec3 forward = object.transform.forward();
    // Only the heading is kept, which is what holds the figure upright. A forward of (1, 0, 0)
    // gives 90 degrees; one pointing straight up or down has no heading and gives 0.
    const float yaw = forward.x == 0 && forward.z == 0 ? 0 : std::atan2(forward.x, forward.z) * engine::kRadToDeg;
    // The object's position is the middle of its box, while the figure is built up from its feet,
    // hence half the height down.
    const Mat4 base = Mat4::Compose(position - Vec3{0, height / 2, 0}, Quat::AngleAxis(yaw, {0, 1, 0}), {s, s, s});
    const float tint = 0.92f + 0.16f * reading.seed;
    for (const FigurePart& part : parts) {
        WorldItem item;
        item.shape = engine::Renderer::Shape::Mesh;
        item.mesh = std::string(part.mesh);
        item.model = base * part.model;
        // The scale in base reaches the model matrix but not this separate size, so it is applied
        // here again.
        item.size = part.size * s;
        item.color = part.color;
        item.emission = part.emission + look.emission;
        item.rim = part.rim;
        item.tint = tint;
        (item.color.a < 0.999f ? transparent : opaque).push_back(std::move(item));
    }
}

// Position, rotation and size are worked on as copies: poses and puffs change what is drawn, not
// the object. `now` is the unscaled time, used for the ages of states and puffs.
void SceneView::AddWorld(const engine::GameObject& object, const engine::Renderer& look, double now) {
    if (look.shape == engine::Renderer::Shape::Mesh)
        if (const FigureKind* kind = FigureKindOf(look.mesh)) {
            AddFigure(object, look, *kind);
            return;
        }
    WorldItem item;
    item.shape = look.shape;
    item.surface = look.surface;
    item.mesh = look.mesh;
    item.color = look.color;
    item.emission = look.emission;
    item.glow = look.glow;
    // A fixed shade per object, between 0.92 and 1.08, so that like things side by side differ a
    // little.
    item.tint = 0.92f + 0.16f * Hash01(Key(object));
    const Vec3 scale = WorldScale(object);
    Vec3 size{look.size.x * scale.x, look.size.y * scale.y, look.size.z * scale.z};
    Vec3 position = object.transform.position();
    Quat rotation = object.transform.rotation();

    // Agents move by their state: the body bends about its feet.
    if (const auto* agent = Enabled<platform::EnemyAgent>(object)) {
        Memory& m = Remember(object);
        const int state = static_cast<int>(agent->state());
        if (state != m.state) {
            m.state = state;
            m.since = now;
        }
        const float age = static_cast<float>(now - m.since);
        // An offset of up to 10 seconds per object keeps agents from breathing and stepping in
        // unison.
        const float t = static_cast<float>(now) + Hash01(Key(object)) * 10;
        float lean = 0, lift = 0, forward = 0, breathe = 0;
        switch (agent->state()) {
            case platform::AgentState::Idle: breathe = 0.025f * std::sin(kTwoPi * t / 3.2f); break;
            case platform::AgentState::Walk:
                lean = 5;
                lift = 0.04f * std::abs(std::sin(kTwoPi * 1.8f * t));
                break;
            case platform::AgentState::Run:
                lean = 14;
                lift = 0.09f * std::abs(std::sin(kTwoPi * 2.6f * t));
                break;
            case platform::AgentState::Attack: {
                // Half a sine wave over 0.5 s: the lean rises to 22 degrees at 0.25 s and is back
                // to 0 at 0.5 s. The cap on the age then holds it there, however long the state
                // lasts.
                const float k = std::sin(engine::kPi * std::min(1.0f, age / 0.5f));
                lean = 22 * k;
                forward = 0.45f * k;
                break;
            }
            case platform::AgentState::Hit: {
                // Thrown back by the full 12 degrees at once, then easing off: after 0.12 s about
                // 37% is left, some 4.4 degrees.
                const float k = std::exp(-age / 0.12f);
                lean = -12 * k;
                forward = -0.15f * k;
                break;
            }
            // Falls evenly and stays down: 44 degrees at 0.3 s, 88 from 0.6 s on.
            case platform::AgentState::Dead: lean = 88 * std::min(1.0f, age / 0.6f); break;
        }
        // The pivot is the middle of the box's underside. The centre is then rebuilt from it along
        // the bent upright, so the body tips over its feet and not about its waist. The breathing
        // below comes after this, so it swells the body about its middle.
        const Vec3 feet = position - rotation * Vec3{0, size.y / 2, 0};
        const Quat bend = rotation * Quat::AngleAxis(lean, {1, 0, 0});
        position = feet + rotation * Vec3{0, lift, forward} + bend * Vec3{0, size.y / 2, 0};
        rotation = bend;
        size.y *= 1 + breathe;
        size.x *= 1 - breathe * 0.5f;
        size.z *= 1 - breathe * 0.5f;
        item.rim = look.color.a < 1 ? 0.2f : 1;
    }

    // A puff that has just been struck grows and fades as its particles would.
    if (const auto* puff = Enabled<engine::ParticleSystem>(object)) {
        Memory& m = Remember(object);
        // A changed count means a new burst, so one that starts while the last is still playing
        // begins again from full strength.
        if (puff->playCount() != m.playCount) {
            m.playCount = puff->playCount();
            m.startedAt = now;
        }
        if (!puff->isPlaying()) return;
        // The floor of 0.05 s avoids dividing by a zero duration. Halfway through, k = 0.5: the
        // puff is 2.25 times its size, at half its alpha, with an emission of at least 0.15.
        const float k = engine::Clamp01(static_cast<float>(now - m.startedAt) / std::max(puff->duration, 0.05f));
        size = size * (1 + 2.5f * k);
        item.color.a *= 1 - k;
        item.emission = std::max(item.emission, 0.3f * (1 - k));
    }

    // Chosen after the puff's fade, which may have just lowered the alpha below the limit. The
    // reference also tells AddDressing where to put its bays.
    std::vector<WorldItem>& into = item.color.a < 0.999f || item.glow ? transparent : opaque;
    if (look.shape == engine::Renderer::Shape::Mesh)
        if (const MeshData* mesh = MeshLibrary::Shared().Find(look.mesh)) {
            AddDressing(item, *mesh, position, rotation, size, into);
            return;
        }
    // A mesh the library does not know also ends up here, as a single item that keeps its shape
    // and name.
    item.size = size;
    item.model = Mat4::Compose(position, rotation, size);
    into.push_back(item);
}

// `item` serves as a template: colour, mesh and the rest are already set, and only size and model
// change from one bay to the next.
void SceneView::AddDressing(WorldItem& item, const MeshData& mesh, Vec3 position, Quat rotation, Vec3 size,
                            std::vector<WorldItem>& into) {
    // A long thing drawn on a block that lies the other way is turned to lie along it: the same
    // box, a quarter turn about its own vertical.
    const bool longAlongX = std::abs(size.x) >= std::abs(size.z);
    // Equal sides count as lying along x. A repeating mesh is turned whenever the block is longer
    // along z, because the bays below are counted and laid along the local x axis.
    if ((mesh.lies == MeshData::Lies::AlongX && !longAlongX) || (mesh.lies == MeshData::Lies::AlongZ && longAlongX) ||
        (mesh.repeat > 0 && !longAlongX)) {
        rotation = rotation * Quat::AngleAxis(90, {0, 1, 0});
        // The quarter turn swaps which local axis meets which side of the block, so the extents
        // swap to keep the same box: (1, 2, 4) becomes (4, 2, 1).
        std::swap(size.x, size.z);
    }
    // Bays: as many as fit the length at about the mesh's own spacing, each stretched to its share.
    const int bays = mesh.repeat > 0 ? std::max(1, static_cast<int>(std::lround(std::abs(size.x) / mesh.repeat))) : 1;
    // A length of 10 with a spacing of 3 rounds to 3 bays of 3.33 each; a block much shorter than
    // the spacing still gets one bay.
    const Vec3 bay{size.x / static_cast<float>(bays), size.y, size.z};
    for (int k = 0; k < bays; ++k) {
        // The middle of bay k, measured from the block's centre: for three bays over a length of
        // 10 that is -3.33, 0 and 3.33.
        const Vec3 along = rotation * Vec3{(static_cast<float>(k) + 0.5f) * bay.x - size.x / 2, 0, 0};
        item.size = bay;
        item.model = Mat4::Compose(position + along, rotation, bay);
        into.push_back(item);
    }
}

namespace {
// A bright flat colour over the whole screen (a hit's red, a white fade) only tints it.
void Soften(UiItem& item) {
    // One unit of slack allows for rounding in the scaled size. The test looks at size alone, not
    // at where the item lies.
    const bool whole = item.size.x >= kReferenceWidth - 1 && item.size.y >= kReferenceHeight - 1;
    // The strongest channel decides, so pure red counts as bright, while a fade to black stays as
    // dark as the game made it.
    const bool bright = std::max({item.color.r, item.color.g, item.color.b}) > 0.5f;
    if (whole && bright) item.color.a = std::min(item.color.a, SceneView::kReducedOverlayAlpha);
}
}  // namespace

// Fills the lists afresh each time; nothing carries over but the two memories and, when no camera
// is found, the old camera values, which hasCamera then marks as not current. `pressed` holds the
// objects being pressed, and an image is matched to them by identity.
void SceneView::Build(const engine::Engine& engine, const std::vector<engine::ObjectRef>& pressed) {
    hasCamera = false;
    const auto* settings = engine.services().Find<engine::PlayerSettings>();
    reducedFlashes = settings && settings->On(engine::PlayerSettings::Id::ReducedFlashes);
    opaque.clear();
    transparent.clear();
    lights.clear();
    ui.clear();
    guiRects.clear();
    // These values stand when no active object carries an enabled Atmosphere.
    ambient = {0.03f, 0.03f, 0.035f, 1};
    fogColor = {0.015f, 0.02f, 0.04f, 1};
    fogDensity = 0.06f;
    groundFog = 0.03f;
    groundFogHeight = 2.5f;
    // The first half of the sweep: every entry is cleared here, marked again by Remember or
    // SetText as its object is met, and erased at the end if it was not.
    for (auto& [key, m] : memory_) m.seen = false;
    for (auto& [key, t] : texts_) t.seen = false;
    const double now = engine.time().unscaledTime;
    gameTime_ = engine.time().time;

    // The camera: the main camera when there is one, else the first that is on.
    const engine::Camera* camera = nullptr;
    bool atmosphere = false;
    std::vector<const engine::GameObject*> roots;
    // Held back until the walk is over, because whether an object is drawn depends on the camera,
    // and a later object may still turn out to be the main one.
    std::vector<std::pair<const engine::GameObject*, const engine::Renderer*>> drawn;
    engine.ForEachObject([&](const engine::GameObject& o) {
        if (o.parent() == nullptr) roots.push_back(&o);
        if (!o.activeInHierarchy()) return;
        if (const auto* c = Enabled<engine::Camera>(o);
            c && (!camera || (o.CompareTag("MainCamera") && !camera->gameObject().CompareTag("MainCamera"))))
            camera = c;
        // The first one met wins and later ones are ignored.
        if (const auto* a = Enabled<engine::Atmosphere>(o); a && !atmosphere) {
            atmosphere = true;
            ambient = a->ambient;
            fogColor = a->fogColor;
            fogDensity = std::max(0.0f, a->fogDensity);
            groundFog = std::max(0.0f, a->groundFog);
            groundFogHeight = std::max(0.1f, a->groundFogHeight);
        }
        // Goes through all components instead of asking for one Light, so an object with several
        // lights gives an item for each.
        for (const auto& c : o.components()) {
            const auto* light = dynamic_cast<const engine::Light*>(c.get());
            if (!light || !light->enabled() || light->isDestroyedForEngine()) continue;
            LightItem l;
            l.kind = light->kind;
            l.position = o.transform.position();
            l.direction = o.transform.forward();
            l.color = light->color;
            // Flicker only dims: at flicker 1 the factor swings between 0 and 1, at 0.4 between
            // 0.6 and 1. Light flicker runs on unscaled time.
            l.intensity = std::max(0.0f, light->intensity) *
                          (1 - engine::Clamp01(light->flicker) * 0.5f * (1 + Waver(now, Hash01(Key(o)))));
            l.range = std::max(0.01f, light->range);
            // The inner cone may not be wider than the outer, so innerCos is at least outerCos.
            // Angles are full cone widths, hence the halving: an outer 60 degrees gives cos 30,
            // about 0.87.
            const float outer = engine::Clamp(light->spotAngle, 1, 179), inner = std::min(light->innerSpotAngle, outer);
            l.outerCos = std::cos(outer * 0.5f * engine::kDegToRad);
            l.innerCos = std::cos(std::max(0.0f, inner) * 0.5f * engine::kDegToRad);
            l.shadows = light->shadows && light->kind == engine::Light::Kind::Spot;
            lights.push_back(l);
        }
        // A muzzle flash lights its surroundings for as long as it shows.
        if (const auto* flash = Enabled<engine::ParticleSystem>(o);
            flash && flash->isPlaying() && Enabled<engine::Renderer>(o) == nullptr) {
            // Reached for playing particles on an object without an enabled Renderer; with one,
            // AddWorld shows them as a puff instead. Reduced flashes cut the light from 6 to 1.5
            // and the glow from 4 to 1.
            lights.push_back({engine::Light::Kind::Point,
                              o.transform.position(),
                              {},
                              {1, 0.75f, 0.4f, 1},
                              reducedFlashes ? 1.5f : 6,
                              8,
                              1,
                              1});
            WorldItem glow;
            glow.shape = engine::Renderer::Shape::Sphere;
            glow.color = {1, 0.8f, 0.45f, 0.85f};
            glow.emission = reducedFlashes ? 1 : 4;
            glow.size = {0.14f, 0.14f, 0.14f};
            glow.model = Mat4::Compose(o.transform.position(), o.transform.rotation(), glow.size);
            transparent.push_back(glow);
        }
        if (const auto* look = Enabled<engine::Renderer>(o); look && !look->screenSpace) drawn.push_back({&o, look});
    });
    // The body a camera sits in is not drawn: a first-person eye would see only its inside. A
    // camera that rides along outside its carrier (behind the car of the opening) sees it.
    for (const auto& [object, look] : drawn) {
        // Climbs from the camera's own object through its parents, so an object is left out only
        // if it carries the camera and its box also contains the camera's position.
        bool holdsCamera = false;
        for (const engine::GameObject* c = camera ? &camera->gameObject() : nullptr; c && !holdsCamera; c = c->parent())
            holdsCamera = c == object && Inside(*object, *look, camera->transform().position());
        if (!holdsCamera) AddWorld(*object, *look, now);
    }
    if (camera) {
        hasCamera = true;
        cameraPosition = camera->transform().position();
        cameraRotation = camera->transform().rotation();
        fieldOfView = camera->fieldOfView;
        nearPlane = std::max(0.01f, camera->nearClipPlane);
        // Keeps the depth range at 1 or more, which Perspective divides by.
        farPlane = std::max(nearPlane + 1, camera->farClipPlane);
    }

    // The interface: the scene's roots in the order they were made, then those that outlive
    // scenes (the pop-ups, the fade, the ads), which lie over every screen; each drawn before
    // its children.
    std::stable_partition(roots.begin(), roots.end(),
                          [](const engine::GameObject* o) { return !o->survivesSceneChange(); });
    // Maps an object to the index of its image in ui. Indices rather than pointers, since ui grows
    // during the walk; they hold until the sort by layer, so the container marking has to come
    // before it.
    std::map<std::uint64_t, std::size_t> itemOf;
    std::vector<std::size_t> interactive;
    // The lambda is handed itself so that it can recurse. `layer` goes by value: a Canvas sets it
    // for its own object and everything below, while its siblings keep the parent's.
    const auto visit = [&](const auto& self, const engine::GameObject& o, int layer) -> void {
        if (!o.activeInHierarchy()) return;
        if (const auto* canvas = Enabled<engine::Canvas>(o)) layer = canvas->sortingOrder;
        const float rotation = o.transform.eulerAngles().z;
        const Vec3 scale = WorldScale(o);
        if (const auto* panel = Enabled<engine::Renderer>(o); panel && panel->screenSpace) {
            UiItem item;
            item.kind = UiItem::Kind::Panel;
            item.layer = layer;
            item.object = o.ref();
            item.name = o.name;
            item.centre = {kReferenceWidth / 2, kReferenceHeight / 2};
            item.size = {panel->size.x * scale.x, panel->size.y * scale.y};
            item.color = panel->color;
            if (reducedFlashes) Soften(item);
            ui.push_back(item);
        }
        if (const auto* image = Enabled<engine::Image>(o)) {
            UiItem item;
            item.kind = UiItem::Kind::Image;
            item.layer = layer;
            item.object = o.ref();
            item.name = o.name;
            item.centre = image->screenPosition;
            item.size = {image->size.x * scale.x, image->size.y * scale.y};
            item.color = image->color;
            item.sprite = image->sprite;
            item.picture = image->picture;
            item.fill = engine::Clamp01(image->fillAmount);
            item.rotation = rotation;
            // A full-screen picture with a white tint would pass for a bright wash and be made
            // see-through, so scare pictures and images with a picture of their own are left
            // alone.
            if (reducedFlashes && !ScarePictures::IsScare(image->sprite) && !image->picture) Soften(item);
            if (ScarePictures::IsScare(image->sprite)) {
                // Hidden, it is not visited and its memory goes: each showing starts afresh.
                Memory& m = Remember(o);
                if (m.state != kShownState) {
                    m.state = kShownState;
                    m.startedAt = now;
                }
                item.age = static_cast<float>(now - m.startedAt);
            }
            for (const auto& c : o.components()) {
                // Any component left over makes the image interactive. A Button that is switched
                // off still does so, marked disabled, and therefore still catches the touch.
                if (c->isDestroyedForEngine() || Passive(*c)) continue;
                item.interactive = true;
                if (const auto* b = dynamic_cast<const engine::Button*>(c.get())) {
                    item.button = true;
                    item.disabled = !b->interactable || !b->enabled();
                } else {
                    item.pointerTarget = true;
                }
            }
            item.pressed =
                std::any_of(pressed.begin(), pressed.end(), [&o](const engine::ObjectRef& p) { return p.Get() == &o; });
            // Taken before the push, so it is the index the image is about to get.
            itemOf[Key(o)] = ui.size();
            if (item.interactive) interactive.push_back(ui.size());
            ui.push_back(item);
            if (const auto* stick = Enabled<platform::VirtualJoystick>(o)) AddKnob(engine, *stick, ui.back());
        }
        if (const auto* text = Enabled<engine::Text>(o); text && !text->text.empty()) {
            UiItem item;
            item.kind = UiItem::Kind::Text;
            item.layer = layer;
            item.object = o.ref();
            item.name = o.name;
            item.text = text->text;
            // Set through the cache, so unchanged text is not laid out again each frame. Coming
            // after the image, an object's text lies over its own picture.
            item.textBlock = SetText(Key(o), text->text, TextStyle::Of(*text));
            item.fontSize = item.textBlock->fontSize;
            item.centre = text->screenPosition + item.textBlock->offset;
            item.size = item.textBlock->size;
            item.color = text->color;
            item.rotation = rotation;
            ui.push_back(item);
        }
        for (const engine::GameObject* child : o.children()) self(self, *child, layer);
    };
    for (const engine::GameObject* root : roots) visit(visit, *root, 0);
    // An image that is not interactive but has something interactive below it becomes a container.
    // HitTest stops at it, so a touch beside a window's button does not fall through to what lies
    // behind the window.
    for (std::size_t i : interactive) {
        const engine::GameObject* o = ui[i].object.Get();
        for (o = o ? o->parent() : nullptr; o != nullptr; o = o->parent())
            if (auto it = itemOf.find(Key(*o)); it != itemOf.end() && !ui[it->second].interactive)
                ui[it->second].container = true;
    }
    // Layers last: what a Canvas lifts lies over (and is hit before) everything under a lower one.
    std::stable_sort(ui.begin(), ui.end(), [](const UiItem& a, const UiItem& b) { return a.layer < b.layer; });

    minimap_.Add(engine, ui);
    // The minimap and the ads are appended after the sort and so lie over every layer; from this
    // index on, ui holds the ads.
    adsFrom = ui.size();
    AddAds(engine);

    // The immediate-mode rectangles are given in the game's screen pixels from the top left.
    const engine::Application& app = engine.app();
    // The floor of 1 avoids a division by zero while the screen has no size.
    const float sx = kReferenceWidth / static_cast<float>(std::max(1, app.screenWidth));
    const float sy = kReferenceHeight / static_cast<float>(std::max(1, app.screenHeight));
    for (const engine::Gui::Rect& r : engine.gui().rects()) {
        // Goes from a top left corner with y down to a centre with y up: a rectangle over the
        // whole screen gets its centre at half the reference width and height.
        guiRects.push_back({{(r.x + r.width / 2) * sx, kReferenceHeight - (r.y + r.height / 2) * sy},
                            {r.width * sx, r.height * sy},
                            r.color});
        // A fade through white or red, as any bright wash, only tints the screen.
        if (reducedFlashes) {
            // A throwaway item lends the rectangle's size and colour to Soften, so both kinds of
            // wash follow the same rule.
            UiItem wash;
            wash.size = guiRects.back().size;
            wash.color = r.color;
            Soften(wash);
            guiRects.back().color = wash.color;
        }
    }

    // Drops what was not met in this Build. An object that was hidden for a frame therefore begins
    // again with fresh state, as a scare picture's age relies on.
    for (auto it = memory_.begin(); it != memory_.end();) it = it->second.seen ? std::next(it) : memory_.erase(it);
    for (auto it = texts_.begin(); it != texts_.end();) it = it->second.seen ? std::next(it) : texts_.erase(it);
}

std::shared_ptr<const TextBlock> SceneView::SetText(std::uint64_t key, const std::string& text,
                                                    const TextStyle& style) {
    // The block is laid out anew when it is missing or when the text or style differs. Interface
    // items share ownership of it, so a block replaced here lives on for as long as an item holds
    // it.
    SetTextMemory& m = texts_[key];
    m.seen = true;
    if (!m.block || m.text != text || !(m.style == style)) {
        const TextLayout& layout = textLayout ? *textLayout : TextLayout::Shared();
        m.text = text;
        m.style = style;
        m.block = std::make_shared<const TextBlock>(layout.Set(text, style));
    }
    return m.block;
}

// The stick's knob sits where the axes it drives point (a finger's, the mouse's or the keys'),
// within its ring.
void SceneView::AddKnob(const engine::Engine& engine, const platform::VirtualJoystick& stick, const UiItem& ring) {
    Vec2 axes{engine.input().GetAxis(stick.horizontalAxis), engine.input().GetAxis(stick.verticalAxis)};
    // Both axes at full tilt have a length of 1.41; scaling back to 1 gives 0.71 each, so the knob
    // stays in a circle and not a square.
    const float length = std::sqrt(axes.x * axes.x + axes.y * axes.y);
    if (length > 1) axes = axes * (1 / length);
    // The smaller of the stick's radius and half the ring's shorter side, so that a large radius
    // does not push the knob out of a small ring.
    const float reach = std::min(stick.radius, std::min(ring.size.x, ring.size.y) * 0.5f) * kKnobReach;
    UiItem knob;
    knob.kind = UiItem::Kind::Image;
    knob.layer = ring.layer;
    knob.object = ring.object;
    knob.name = ring.name;
    knob.centre = ring.centre + axes * reach;
    knob.size = ring.size * kKnobShare;
    // Light on the dark ring; brighter while the stick is held or pushed.
    const bool held = ring.pressed || stick.pressed() || length > 0;
    knob.color = {0.82f, 0.8f, 0.76f, held ? 0.6f : 0.32f};
    knob.sprite = kKnobSprite;
    // `ring` refers to an element of ui itself, and this push may move the list's storage, so it
    // must stay after the last use of `ring`.
    ui.push_back(knob);
}

// The test ad network's ads lie over the game, as a real ad view would, as labelled placeholders.
void SceneView::AddAds(const engine::Engine& engine) {
    const auto* ads = engine.services().Find<platform::AdNetwork>();
    if (ads == nullptr) return;
    const float sx = kReferenceWidth / static_cast<float>(std::max(1, engine.app().screenWidth));
    const float sy = kReferenceHeight / static_cast<float>(std::max(1, engine.app().screenHeight));
    const TextLayout& layout = textLayout ? *textLayout : TextLayout::Shared();
    // Lays its text out on each call, because an ad has no object key under which SetText could
    // keep it.
    auto label = [&](const std::string& text, Vec2 centre, int size) {
        UiItem t;
        t.kind = UiItem::Kind::Text;
        t.text = text;
        TextStyle style;
        style.fontSize = size;
        t.textBlock = std::make_shared<const TextBlock>(layout.Set(text, style));
        t.fontSize = t.textBlock->fontSize;
        t.centre = centre + t.textBlock->offset;
        t.size = t.textBlock->size;
        t.color = {0.1f, 0.1f, 0.1f, 1};
        ui.push_back(t);
    };
    for (const auto& banner : ads->BannersOnScreen()) {
        UiItem item;
        item.name = "banner";
        item.ad = "banner";
        item.interactive = true;
        // Sizes come in screen pixels and are scaled to reference units; a width of 0 or less
        // takes 960, and the height is at least 40.
        const float w = banner.size.width > 0 ? static_cast<float>(banner.size.width) * sx : 960;
        const float h = std::max(40.0f, static_cast<float>(banner.size.height) * sy);
        item.size = {w, h};
        const bool top = banner.position == platform::AdPosition::Top ||
                         banner.position == platform::AdPosition::TopLeft ||
                         banner.position == platform::AdPosition::TopRight;
        const bool left =
            banner.position == platform::AdPosition::TopLeft || banner.position == platform::AdPosition::BottomLeft;
        const bool right =
            banner.position == platform::AdPosition::TopRight || banner.position == platform::AdPosition::BottomRight;
        // Without a left or right the banner is centred across; any position that is neither at
        // the top nor in the centre falls to the bottom edge.
        item.centre = {left    ? w / 2
                       : right ? kReferenceWidth - w / 2
                               : kReferenceWidth / 2,
                       banner.position == platform::AdPosition::Center ? kReferenceHeight / 2
                       : top                                           ? kReferenceHeight - h / 2
                                                                       : h / 2};
        item.color = {0.85f, 0.85f, 0.8f, 1};
        ui.push_back(item);
        label(banner.label, item.centre, static_cast<int>(h * 0.45f));
    }
    if (auto full = ads->FullScreenUp()) {
        UiItem item;
        item.name = "fullscreen";
        item.ad = "fullscreen";
        item.interactive = true;
        item.centre = {kReferenceWidth / 2, kReferenceHeight / 2};
        item.size = {kReferenceWidth, kReferenceHeight};
        item.color = {0.9f, 0.9f, 0.88f, 1};
        // Covers the whole screen and is interactive, so HitTest returns it instead of the game
        // below. The close button has to be pushed after it to be found first.
        ui.push_back(item);
        label(full->label, item.centre, 72);
        UiItem close = item;
        close.name = "close";
        close.ad = "close";
        close.size = {110, 110};
        close.centre = {kReferenceWidth - 90, kReferenceHeight - 90};
        close.color = {0.3f, 0.3f, 0.3f, 1};
        close.sprite = "button_close";
        ui.push_back(close);
        label("X", close.centre, 56);
    }
}

// Goes from the back of the list, where the topmost items are. Text and panels are passed over, so
// the X label does not block its button. Boxes are tested unrotated, edges included, with the
// point in reference units. The result points into ui and is good only until the list changes, as
// the next Build does.
const UiItem* SceneView::HitTest(Vec2 point) const {
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
        if (it->kind != UiItem::Kind::Image || !(it->interactive || it->container)) continue;
        if (std::abs(point.x - it->centre.x) <= it->size.x / 2 && std::abs(point.y - it->centre.y) <= it->size.y / 2)
            return &*it;
    }
    return nullptr;
}

}  // namespace frontend
