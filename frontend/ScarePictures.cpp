#include "frontend/ScarePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace frontend {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kNothing = -1e9f;

// ---- Noise, for skin and hair ----

float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0x1000000);
}

float Noise(Vec2 p, int seed) {
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float tx = p.x - fx, ty = p.y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Hash(x, y, seed), b = Hash(x + 1, y, seed), c = Hash(x, y + 1, seed), d = Hash(x + 1, y + 1, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

float Fbm(Vec2 p, int octaves, int seed) {
    float sum = 0, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(p, seed + i * 31);
        p = p * 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

// Thin dark lines where noise crosses its middle: veins under the skin.
float Veins(Vec2 p, int seed) {
    const float n = Fbm(p, 3, seed) - 0.5f;
    return std::exp(-n * n * 900);
}

// ---- Shapes of the relief: heights over the picture, toward the eye ----

Vec2 Scaled(Vec2 p, Vec2 c, Vec2 r) { return {(p.x - c.x) / r.x, (p.y - c.y) / r.y}; }
float Length2(Vec2 d) { return d.x * d.x + d.y * d.y; }

Vec2 Turned(Vec2 p, Vec2 about, float degrees) {
    const float a = degrees * engine::kDegToRad, c = std::cos(a), s = std::sin(a);
    const Vec2 d = p - about;
    return about + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
}

// An ellipsoid's cap `height` high over its outline, or nothing outside it.
float Dome(Vec2 p, Vec2 c, Vec2 r, float height) {
    const float q = 1 - Length2(Scaled(p, c, r));
    return q > 0 ? height * std::sqrt(q) : kNothing;
}

float Bump(Vec2 p, Vec2 c, Vec2 r, float height) { return height * std::exp(-Length2(Scaled(p, c, r))); }

// A hollow `depth` deep with soft edges.
float Pit(Vec2 p, Vec2 c, Vec2 r, float depth) {
    const float d = Length2(Scaled(p, c, r));
    return d < 1 ? -depth * (1 - d) * (1 - d) : 0;
}

// The distance from p to the segment a-b, and how far along it p lies (0..1).
float Segment(Vec2 p, Vec2 a, Vec2 b, float& along) {
    const Vec2 pa = p - a, ba = b - a;
    along = engine::Clamp01((pa.x * ba.x + pa.y * ba.y) / std::max(1e-6f, Length2(ba)));
    return std::sqrt(Length2(pa - ba * along));
}

float SmoothMax(float a, float b, float k) {
    if (a <= kNothing / 2) return b;
    if (b <= kNothing / 2) return a;
    const float h = engine::Clamp01(0.5f + 0.5f * (a - b) / k);
    return b + (a - b) * h + k * h * (1 - h);
}

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * engine::Clamp01(t); }
Vec3 Times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// What the relief is at one point of the picture.
struct Surface {
    float height = kNothing;  // nothing: the dark behind
    Vec3 albedo;
    Vec3 glow;
    float gloss = 0;
    float lit = 1;  // how much of the torch reaches it (what stands further back gets less)
};

// ---- The ghoul, as the game's monsters are: gaunt, slit-eyed, the jaw open on its teeth ----

Surface GhoulFace(Vec2 p) {
    Surface s;
    const float ax = std::abs(p.x);
    // The skull and the long jaw under it, with the pointed ears out at the temples.
    float h = SmoothMax(Dome(p, {0, 0.12f}, {0.66f, 0.95f}, 1.0f), Dome(p, {0, -0.5f}, {0.44f, 0.5f}, 0.85f), 0.15f);
    float along = 0;
    const float ear = Segment({ax, p.y}, {0.56f, 0.2f}, {0.98f, 0.78f}, along);
    const float earWidth = 0.13f * (1 - along) + 0.01f;
    if (ear < earWidth) h = SmoothMax(h, 0.35f * (1 - along) * std::sqrt(1 - ear / earWidth), 0.08f);
    if (h <= kNothing / 2) return s;
    // The brow bears down on the eyes, low over the nose: an angry ridge.
    const float browLine = 0.27f + 0.2f * std::min(ax, 0.5f);
    h += 0.2f * std::exp(-std::pow((p.y - browLine) / 0.075f, 2.0f)) * engine::Clamp01((0.62f - ax) / 0.12f);
    h -= 0.05f * std::exp(-std::pow(p.x / 0.025f, 2.0f)) * std::exp(-std::pow((p.y - 0.25f) / 0.12f, 2.0f));
    h -= 0.12f * std::exp(-Length2(Scaled({ax, p.y}, {0.56f, 0.42f}, {0.12f, 0.2f})));
    // Cheekbones, the hollows under them.
    h += Bump({ax, p.y}, {0.37f, -0.02f}, {0.15f, 0.08f}, 0.13f);
    h += Pit({ax, p.y}, {0.34f, -0.33f}, {0.14f, 0.2f}, 0.22f);
    // No nose: a ridge and two slits.
    h += Bump(p, {0, 0.02f}, {0.05f, 0.14f}, 0.07f);
    const bool nostril = Length2(Scaled(Turned({ax, p.y}, {0.05f, -0.12f}, 20), {0.05f, -0.12f}, {0.02f, 0.06f})) < 1;
    // The eye sockets, slanted up at their outer corners, deep; the eyes glow in them.
    const Vec2 socket = Turned({ax, p.y}, {0.24f, 0.12f}, 16);
    h += Pit(socket, {0.24f, 0.12f}, {0.16f, 0.1f}, 0.34f);
    const float eye = Length2(Scaled(socket, {0.245f, 0.11f}, {0.058f, 0.036f}));
    const float slit = std::abs(ax - 0.245f) / 0.009f;
    // The mouth, agape, with the lips drawn back.
    const Vec2 mouthCentre{0, -0.5f}, mouthSize{0.31f, 0.23f};
    const float m = Length2(Scaled(p, mouthCentre, mouthSize));
    h += 0.05f * std::exp(-std::pow((std::sqrt(m) - 1) / 0.12f, 2.0f));

    const float skinNoise = Fbm(p * 6, 4, 3);
    s.albedo = Mix(Vec3{0.24f, 0.26f, 0.2f}, Vec3{0.38f, 0.37f, 0.29f}, skinNoise);
    s.albedo = s.albedo * (1 - 0.25f * Veins(p * 2.5f, 7));
    h += 0.025f * (Fbm({p.x * 4, p.y * 14}, 3, 17) - 0.5f);  // wrinkles across the brow and cheeks
    s.albedo = s.albedo * (1 - 0.5f * engine::Clamp01(1 - Length2(Scaled(socket, {0.24f, 0.12f}, {0.2f, 0.14f}))));
    h += 0.02f * (Fbm(p * 18, 3, 11) - 0.5f);
    s.gloss = 0.35f;
    if (nostril) {
        h -= 0.15f;
        s.albedo = {0.03f, 0.01f, 0.01f};
    }
    if (eye < 1) {
        const float core = engine::Clamp01(1 - eye);
        s.albedo = {0.9f, 0.85f, 0.55f};
        s.glow = Vec3{1.0f, 0.88f, 0.45f} * (1.4f + 2.0f * core);
        if (slit < 1) s.glow = s.glow * 0.08f;
        s.gloss = 1;
        h -= 0.1f;
    }
    if (m < 1) {
        // Inside the mouth, dark and deep, and the teeth along both gums.
        s.height = h - 0.55f * std::sqrt(1 - m);
        s.albedo = Vec3{0.05f, 0.012f, 0.01f} * (0.6f + 0.8f * Fbm(p * 9, 2, 5));
        s.gloss = 0.8f;
        const float top =
            mouthCentre.y + mouthSize.y * std::sqrt(std::max(0.0f, 1 - std::pow(p.x / mouthSize.x, 2.0f)));
        const float bottom = 2 * mouthCentre.y - top;
        // Teeth, long and few and crooked, a fang at either side and gaps where some are gone.
        for (int i = -6; i <= 6; ++i) {
            const float x = static_cast<float>(i) * 0.048f + 0.014f * (Hash(i, 3, 9) - 0.5f);
            const bool fang = i == -4 || i == 4;
            const float crowd = 1 - std::pow(x / 0.34f, 2.0f);
            for (const bool upper : {true, false}) {
                if (!fang && Hash(i, upper ? 6 : 7, 9) < 0.2f) continue;
                const float length = (fang ? 0.21f : 0.09f + 0.08f * Hash(i, upper ? 1 : 2, 9)) * crowd;
                const float width = fang ? 0.026f : 0.014f + 0.008f * Hash(i, upper ? 4 : 5, 9);
                const float lean = 0.25f * (Hash(i, upper ? 8 : 10, 9) - 0.5f) - 0.12f * x;
                const float root = upper ? top : bottom;
                const float into = upper ? root - p.y : p.y - root;
                const float reach = upper ? length : length * 0.8f;
                if (into < -0.02f || into > reach) continue;
                if (std::abs(p.x - x - lean * into) < width * (1 - into / reach)) {
                    s.height = h - 0.04f - 0.1f * into;
                    s.albedo =
                        Mix(Vec3{0.66f, 0.6f, 0.42f}, Vec3{0.32f, 0.24f, 0.12f}, into / reach + 0.3f * Hash(i, 11, 9));
                    s.gloss = 1;
                }
            }
        }
        return s;
    }
    s.height = h;
    return s;
}

// A round limb along a-b, `width` thick, standing `base` high: the height of its top at p.
float Rod(Vec2 p, Vec2 a, Vec2 b, float widthA, float widthB, float base, float& along) {
    const float d = Segment(p, a, b, along);
    const float width = widthA + (widthB - widthA) * along;
    return d < width ? base + width * std::sqrt(1 - (d / width) * (d / width)) : kNothing;
}

// Its right hand (the left mirrors it), reaching in from the corner: the wrist, the back of the
// hand with its tendons, long knuckled fingers curling in, and a hooked claw on each.
Surface GhoulHand(Vec2 p, float side) {
    Surface s;
    const Vec2 q{p.x * side, p.y};
    float along = 0;
    float h = Rod(q, {1.7f, -1.25f}, {1.0f, -0.72f}, 0.26f, 0.2f, 0.2f, along);
    const Vec2 back{0.9f, -0.55f};
    h = SmoothMax(h, Dome(Turned(q, back, 35), back, {0.27f, 0.21f}, 0.28f) + 0.22f, 0.06f);
    Vec3 albedo{0.3f, 0.31f, 0.24f};
    float gloss = 0.3f;
    bool claw = false;
    const float knuckles[] = {-0.19f, -0.065f, 0.06f, 0.18f};
    const float lengths[] = {0.85f, 1.0f, 0.95f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        // From its knuckle on the hand's edge, up and in, each finger a little more splayed.
        const Vec2 knuckle = back + Vec2{knuckles[i] * 0.82f - 0.17f * 0.57f, knuckles[i] * -0.57f + 0.17f * 0.82f};
        h = SmoothMax(h, Dome(q, knuckle, {0.06f, 0.06f}, 0.07f) + 0.45f, 0.03f);
        float angle = 112 + 20 * (static_cast<float>(i) - 1.5f);
        Vec2 at = knuckle;
        float width = 0.058f;
        const float bones[] = {0.26f, 0.19f, 0.14f};
        for (int bone = 0; bone < 3; ++bone) {
            const float length = bones[bone] * lengths[i];
            const Vec2 to =
                at + Vec2{std::cos(angle * engine::kDegToRad), std::sin(angle * engine::kDegToRad)} * length;
            const float next = width * 0.82f;
            h = SmoothMax(h, Rod(q, at, to, width, next, 0.42f - 0.03f * static_cast<float>(bone), along), 0.02f);
            // The joint's knob.
            h = SmoothMax(h, Dome(q, to, {next * 1.25f, next * 1.25f}, next * 0.9f) + 0.42f, 0.02f);
            at = to;
            width = next;
            angle += 10;  // curling in
        }
        // The claw: hooked, pointed, yellowed, wet.
        const Vec2 tip =
            at + Vec2{std::cos((angle + 12) * engine::kDegToRad), std::sin((angle + 12) * engine::kDegToRad)} * 0.16f;
        const float c = Rod(q, at, tip, width * 0.95f, 0.003f, 0.4f, along);
        if (c > kNothing / 2 && c >= h - 0.02f) {
            h = c;
            claw = true;
            albedo = Mix(Vec3{0.5f, 0.45f, 0.3f}, Vec3{0.16f, 0.13f, 0.08f}, along);
            gloss = 1;
        }
    }
    // The thumb, from the inner side of the hand.
    const float thumb = Rod(q, back + Vec2{-0.18f, -0.12f}, back + Vec2{-0.4f, 0.02f}, 0.07f, 0.05f, 0.4f, along);
    h = SmoothMax(h, thumb, 0.03f);
    if (h <= kNothing / 2) return s;
    if (!claw) {
        // Tendons over the back of the hand, wrinkles over the knuckles, veins.
        const Vec2 r = Turned(q, back, 35) - back;
        h += 0.012f * std::cos(r.x * 60) * std::exp(-std::pow(r.y / 0.15f, 2.0f)) *
             engine::Clamp01(1 - std::abs(r.x) * 3);
        h += 0.015f * (Fbm({q.x * 30, q.y * 8}, 2, 23) - 0.5f);
        albedo = albedo * (0.8f + 0.4f * Fbm(q * 8, 3, 25)) * (1 - 0.35f * Veins(q * 3, 13));
    }
    s.height = h;
    s.albedo = albedo;
    s.gloss = gloss;
    return s;
}

Surface Hands(Vec2 p) {
    for (const float side : {1.0f, -1.0f}) {
        Surface hand = GhoulHand(p * 0.72f + Vec2{0.06f * side, -0.22f}, side);
        if (hand.height > kNothing / 2) {
            hand.height += 0.6f;
            return hand;
        }
    }
    // Behind the hands, further off, the face.
    Surface face = GhoulFace((p - Vec2{0, 0.12f}) * 1.6f);
    if (face.height > kNothing / 2) {
        face.height = face.height * 0.45f;
        face.lit = 0.4f;
    }
    return face;
}

// ---- The girl: a pale face between long black hair, eyes that are hollows ----

Surface Girl(Vec2 p) {
    Surface s;
    // Her head leans a little, as a doll's does.
    const Vec2 q = Turned(p, {0, -0.2f}, 9);
    const float ax = std::abs(q.x);
    const Vec2 faceCentre{0, 0.02f}, faceSize{0.33f, 0.5f};
    const float face = Length2(Scaled(q, faceCentre, faceSize));
    // Long black hair: the crown, a heavy fringe, curtains either side that widen down to the
    // bottom of the picture, wet strands across her face.
    const float edge =
        0.46f + 0.16f * std::max(0.0f, 0.1f - q.y) + 0.03f * std::sin(q.y * 9 + 3 * Fbm({q.y * 2, 0.3f}, 2, 43));
    const bool crown = Length2(Scaled(q, {0, 0.16f}, {0.47f, 0.6f})) < 1;
    const bool curtain = ax < edge && q.y < 0.3f;
    const bool fringe = q.y > 0.3f - 0.35f * q.x * q.x + 0.02f * std::sin(q.x * 40);
    const bool side = ax > 0.27f - 0.12f * std::max(0.0f, q.y - 0.1f) + 0.015f * std::sin(q.y * 30);
    bool strand = false;
    for (const float x0 : {-0.17f, -0.12f, 0.09f}) {
        const float x = x0 + 0.035f * std::sin(q.y * 6 + x0 * 20) + 0.05f * (0.3f - q.y);
        strand = strand || (std::abs(q.x - x) < 0.008f + 0.006f * Noise({q.y * 20, x0 * 10}, 47) && q.y < 0.35f &&
                            q.y > -0.45f + x0);
    }
    const bool hair = (crown || curtain) && (face >= 1 || fringe || side || strand);
    if (hair) {
        const float wave = std::sin(q.x * 260 + 40 * Fbm({q.x * 3, q.y * 1.2f}, 3, 41));
        s.height = (strand ? 0.62f : 0.3f) + 0.006f * wave - 0.1f * std::max(0.0f, ax - 0.3f);
        s.albedo = Vec3{0.012f, 0.011f, 0.013f} * (0.5f + Fbm({q.x * 14, q.y * 3}, 3, 45));
        s.gloss = 0.25f + 0.3f * std::pow(0.5f + 0.5f * wave, 4.0f) * Fbm({q.x * 6, q.y * 2}, 2, 49);
        return s;
    }
    if (face >= 1) return s;
    float h = 0.55f * std::sqrt(1 - face);
    h += Bump(q, {0, 0.06f}, {0.035f, 0.12f}, 0.05f);               // the nose
    h += Bump({ax, q.y}, {0.17f, -0.06f}, {0.09f, 0.06f}, 0.025f);  // the cheeks
    const Vec2 eyeCentre{0.125f, 0.1f};
    const float eye = Length2(Scaled(Turned({ax, q.y}, eyeCentre, -8), eyeCentre, {0.068f, 0.048f}));
    h += Pit({ax, q.y}, eyeCentre, {0.11f, 0.09f}, 0.2f);
    const float mouth = Length2(Scaled(q, {0.01f, -0.3f}, {0.055f, 0.075f}));
    s.albedo = Mix(Vec3{0.42f, 0.46f, 0.49f}, Vec3{0.55f, 0.58f, 0.6f}, Fbm(q * 7, 3, 51));
    // Dark rings round the eyes, grey lips, veins under thin skin.
    const float ring = std::sqrt(Length2(Scaled({ax, q.y}, eyeCentre, {0.1f, 0.085f})));
    s.albedo = s.albedo * (1 - 0.7f * engine::Clamp01(1.7f - ring));
    s.albedo = s.albedo * (1 - 0.2f * Veins(q * 3.2f, 53));
    s.gloss = 0.2f;
    if (eye < 1) {
        // Not eyes: hollows, with a wet glint at the bottom of each.
        s.albedo = {0.002f, 0.002f, 0.003f};
        h -= 0.25f;
        s.gloss = 1;
    }
    if (mouth < 1) {
        s.albedo = {0.01f, 0.003f, 0.005f};
        h -= 0.2f * (1 - mouth);
    }
    s.height = h + 0.006f * (Fbm(q * 20, 2, 57) - 0.5f);
    return s;
}

// ---- Painting a relief as a lit surface ----

struct Grade {
    Vec3 torch{1.0f, 0.72f, 0.46f};  // the light from below
    float strength = 1.6f;
    Vec3 ambient{0.015f, 0.018f, 0.028f};
    Vec3 dark{0.006f, 0.0012f, 0.001f};  // the dark behind, a little red
};

// Where pixel (x, y) of a picture `w` wide is in its buffer.
std::size_t At(int x, int y, int w) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
}

// A box blur of `radius` pixels, along rows then columns.
std::vector<float> Blur(const std::vector<float>& in, int w, int h, int radius) {
    std::vector<float> rows(in.size()), out(in.size());
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        for (int x = -radius; x <= radius; ++x) sum += in[At(std::clamp(x, 0, w - 1), y, w)];
        for (int x = 0; x < w; ++x) {
            rows[At(x, y, w)] = sum / static_cast<float>(2 * radius + 1);
            sum += in[At(std::min(x + radius + 1, w - 1), y, w)] - in[At(std::max(x - radius, 0), y, w)];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y) sum += rows[At(x, std::clamp(y, 0, h - 1), w)];
        for (int y = 0; y < h; ++y) {
            out[At(x, y, w)] = sum / static_cast<float>(2 * radius + 1);
            sum += rows[At(x, std::min(y + radius + 1, h - 1), w)] - rows[At(x, std::max(y - radius, 0), w)];
        }
    }
    return out;
}

float Encode(float c) {
    c = engine::Clamp01(c);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Null when told to stop before it is done.
std::shared_ptr<const engine::Texture> Paint(const std::function<Surface(Vec2)>& scene, const Grade& grade, int seed,
                                             const std::atomic<bool>& stop) {
    constexpr int w = ScarePictures::kWidth, h = ScarePictures::kHeight;
    constexpr std::size_t n = static_cast<std::size_t>(w) * h;
    const float unit = 2.0f / static_cast<float>(h);  // picture units a pixel: the height spans -1..1
    std::vector<Surface> surfaces(n);
    std::vector<float> height(n), glow[3];
    for (auto& g : glow) g.assign(n, 0);
    for (int y = 0; y < h; ++y) {
        if (stop) return nullptr;
        for (int x = 0; x < w; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f - w / 2.0f) * unit,
                         (h / 2.0f - static_cast<float>(y) - 0.5f) * unit};
            const std::size_t i = At(x, y, w);
            surfaces[i] = scene(p);
            height[i] = surfaces[i].height > kNothing / 2 ? surfaces[i].height : -0.6f;
            glow[0][i] = surfaces[i].glow.x;
            glow[1][i] = surfaces[i].glow.y;
            glow[2][i] = surfaces[i].glow.z;
        }
    }
    const std::vector<float> around = Blur(height, w, h, 10);
    std::vector<float> halo[3];
    for (int k = 0; k < 3; ++k) halo[k] = Blur(Blur(glow[k], w, h, 6), w, h, 6);

    // The torch, low and a little to the right, shining up into the face.
    const Vec3 toLight = Vec3{0.18f, -0.72f, 0.67f}.Normalized();
    const Vec2 march{toLight.x, -toLight.y};  // in pixels, y down
    const float marchLength = std::sqrt(march.x * march.x + march.y * march.y);
    const float rise = toLight.z / std::sqrt(toLight.x * toLight.x + toLight.y * toLight.y);
    const auto at = [&](int x, int y) { return height[At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1), w)]; };
    auto texture = std::make_shared<engine::Texture>();
    texture->width = w;
    texture->height = h;
    texture->rgba.resize(n * 4);
    for (int y = 0; y < h; ++y) {
        if (stop) return nullptr;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = At(x, y, w);
            const Surface& s = surfaces[i];
            const float px = (static_cast<float>(x) - w / 2.0f) * unit, py = (h / 2.0f - static_cast<float>(y)) * unit;
            Vec3 c;
            if (s.height <= kNothing / 2) {
                // The dark it came out of: a faint red haze, thicker low down where the torch is.
                c = grade.dark * (0.6f + 0.8f * Fbm({px * 2, py * 2}, 3, seed) + 0.6f * engine::Clamp01(-py));
            } else {
                const float dx = (at(x + 1, y) - at(x - 1, y)) / (2 * unit),
                            dy = (at(x, y - 1) - at(x, y + 1)) / (2 * unit);
                const Vec3 normal = Vec3{-dx, -dy, 1}.Normalized();
                // What lies between the point and the light casts its shadow up over it.
                float shade = 1;
                for (int step = 1; step <= 32; ++step) {
                    const float t = static_cast<float>(step) * 3;
                    const float sx = static_cast<float>(x) + march.x / marchLength * t,
                                sy = static_cast<float>(y) + march.y / marchLength * t;
                    const float over = at(static_cast<int>(sx), static_cast<int>(sy)) - (s.height + t * unit * rise);
                    if (over > 0) shade = std::min(shade, engine::Clamp01(1 - over * 12));
                    if (shade <= 0) break;
                }
                const float diffuse = std::max(0.0f, Vec3::Dot(normal, toLight));
                // Strongest low down, near the torch; the top of the head falls away into the dark.
                const float falloff = 1 / (1 + 4 * (py + 1.1f) * (py + 1.1f));
                const float hollow = engine::Clamp01(1 - std::max(0.0f, around[i] - s.height) * 4);
                // Near its outline a shape turns away from the light and from the eye.
                const float rim = engine::Clamp01(0.35f + (s.height - around[i]) * -1.2f + 0.65f);
                const Vec3 half = (toLight + Vec3{0, 0, 1}).Normalized();
                const float shine = std::pow(std::max(0.0f, Vec3::Dot(normal, half)), 40.0f) * s.gloss;
                const Vec3 torch = grade.torch * (grade.strength * falloff * shade * s.lit);
                c = Times(s.albedo, grade.ambient * hollow + torch * (diffuse * rim)) + torch * (shine * 0.5f) + s.glow;
            }
            c += Vec3{halo[0][i], halo[1][i], halo[2][i]} * 0.5f;
            // Film's response, a vignette, grain.
            const float r2 = px * px * 0.3f + py * py * 0.45f;
            const float vignette = std::max(0.0f, 1 - r2);
            const float grain = (Hash(x, y, seed + 99) - 0.5f) * 0.035f;
            const float rgb[3] = {c.x, c.y, c.z};
            for (int k = 0; k < 3; ++k) {
                const float v = (1 - std::exp(-rgb[k] * 1.6f)) * vignette;
                texture->rgba[i * 4 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(engine::Clamp01(Encode(v) + grain) * 255));
            }
            texture->rgba[i * 4 + 3] = 255;
        }
    }
    return texture;
}

std::string_view KindOf(std::string_view sprite) {
    return sprite.find("hands") != std::string_view::npos  ? "hands"
           : sprite.find("girl") != std::string_view::npos ? "girl"
                                                           : "face";
}

std::shared_ptr<const engine::Texture> PaintKind(std::string_view kind, const std::atomic<bool>& stop) {
    if (kind == "hands") return Paint(Hands, Grade{}, 2, stop);
    if (kind == "girl") {
        Grade cold;
        cold.torch = {0.8f, 0.82f, 0.85f};
        cold.strength = 1.3f;
        cold.dark = {0.006f, 0.008f, 0.012f};
        return Paint([](Vec2 p) { return Girl(p * 0.74f + Vec2{0, 0.03f}); }, cold, 3, stop);
    }
    // Close: from under the jaw to the brow, a little askew.
    return Paint([](Vec2 p) { return GhoulFace(Turned(p * 0.72f + Vec2{0, -0.1f}, {0, 0}, -6)); }, Grade{}, 1, stop);
}

}  // namespace

bool ScarePictures::IsScare(std::string_view sprite) { return sprite.rfind("jumpscare", 0) == 0; }

ScarePictures::~ScarePictures() {
    *stop_ = true;
    for (auto& [kind, painting] : painting_)
        if (painting.valid()) painting.wait();
}

void ScarePictures::PaintAll() {
    for (const char* kind : {"face", "hands", "girl"}) {
        if (made_.count(kind) > 0 || painting_.count(kind) > 0) continue;
        painting_.emplace(kind,
                          std::async(std::launch::async, [kind, stop = stop_] { return PaintKind(kind, *stop); }));
    }
}

std::shared_ptr<const engine::Texture> ScarePictures::Get(std::string_view sprite) {
    const std::string_view kind = KindOf(sprite);
    if (auto it = made_.find(kind); it != made_.end()) return it->second;
    std::shared_ptr<const engine::Texture> picture;
    if (auto it = painting_.find(kind); it != painting_.end()) {
        picture = it->second.get();
        painting_.erase(it);
    } else {
        picture = PaintKind(kind, *stop_);
    }
    made_.emplace(std::string(kind), picture);
    return picture;
}

ScarePictures::Motion ScarePictures::MotionAt(float age) {
    Motion m;
    age = std::max(0.0f, age);
    // It jolts in from further off over the first tenth of a second, then creeps closer.
    const float jolt = 1 - std::exp(-age / 0.04f);
    m.zoom = 1.04f + 0.07f * jolt + 0.03f * age;
    // A hard shake that dies down to a tremble; smooth noise, not a random jump each frame.
    const float shake = 34 * std::exp(-age / 0.35f) + 6;
    m.offset = {shake * (Noise({age * 23, 0.5f}, 71) - 0.5f) * 2, shake * (Noise({age * 23, 7.5f}, 73) - 0.5f) * 2};
    m.flash = std::exp(-age / 0.05f);
    m.brightness = 0.88f + 0.12f * Noise({age * 40, 3.5f}, 79);
    return m;
}

}  // namespace frontend
