/*
 * Narrows a scene's lights in two stages. The constructor splits them into directional and local
 * ones, drops those that cannot matter to the camera, and sorts and cuts both lists. ForShape then
 * picks from the local list for one bounding sphere, and its indices hold only for this object's
 * local().
 */
#include "frontend/FrameLights.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

using engine::Vec3;

bool Directional(const LightItem& l) { return l.kind == engine::Light::Kind::Directional; }

float Brightness(const LightItem& l) { return l.intensity * std::max({l.color.r, l.color.g, l.color.b}); }

// The shader's falloff: a smooth window that reaches 0 at the range, over a soft inverse square.
float Falloff(float distance, float range) {
    // At half of a range of 10, r is 0.5, the window 0.9375, and the result 0.879 / 1.5, about
    // 0.59. The range must be above 0.
    const float r = distance / range;
    const float window = std::clamp(1 - r * r * r * r, 0.0f, 1.0f);
    return window * window / (1 + 0.02f * distance * distance);
}

}  // namespace

LightItem FrameLights::DefaultMoon() {
    LightItem moon;
    moon.kind = engine::Light::Kind::Directional;
    moon.direction = Vec3{0.35f, -0.8f, 0.5f}.Normalized();
    moon.color = {0.06f, 0.08f, 0.12f, 1};
    return moon;
}

FrameLights::FrameLights(const std::vector<LightItem>& lights, Vec3 camera, float reach,
                         const std::function<bool(Vec3, float)>& inView) {
    for (const LightItem& l : lights) {
        if (Directional(l)) {
            directional_.push_back(l);
            continue;
        }
        if (l.intensity <= 0) continue;
        if (Vec3::Distance(l.position, camera) - l.range > reach) continue;
        if (inView && !inView(l.position, l.range)) continue;
        local_.push_back(l);
    }
    // Any directional light in the scene keeps the moon out, even one of zero intensity, since
    // that test applies only to local lights.
    if (directional_.empty()) directional_.push_back(DefaultMoon());
    std::stable_sort(directional_.begin(), directional_.end(),
                     [](const LightItem& a, const LightItem& b) { return Brightness(a) > Brightness(b); });
    if (directional_.size() > static_cast<std::size_t>(kMaxDirectional)) directional_.resize(kMaxDirectional);
    // Measured to the edge of the light's reach, negative when the camera is inside it: a light 10
    // away with range 8 (gap 2) beats one 6 away with range 1 (gap 5).
    auto gap = [&](const LightItem& l) { return Vec3::Distance(l.position, camera) - l.range; };
    std::stable_sort(local_.begin(), local_.end(),
                     [&](const LightItem& a, const LightItem& b) { return gap(a) < gap(b); });
    if (local_.size() > static_cast<std::size_t>(kMaxLocal)) local_.resize(kMaxLocal);
}

int FrameLights::ForShape(Vec3 centre, float radius, int out[kMaxPerShape]) const {
    struct Pick {
        int index;
        float strength;
    };
    // Fits without a bounds check because the constructor cuts local_ to kMaxLocal.
    Pick picks[kMaxLocal];
    int count = 0;
    for (std::size_t i = 0; i < local_.size(); ++i) {
        const LightItem& l = local_[i];
        const Vec3 toShape = centre - l.position;
        const float distance = toShape.Length();
        // Strength is taken at the sphere's point closest to the light, 0 when the light is
        // inside. The test below also keeps a zero range out of Falloff.
        const float nearest = std::max(0.0f, distance - radius);
        if (nearest >= l.range) continue;
        // A light inside the sphere skips the cone test, which also avoids dividing by a zero
        // distance.
        if (l.kind == engine::Light::Kind::Spot && distance > radius) {
            // Off the cone when the sphere's whole angular size lies outside the outer edge.
            const float off = std::acos(std::clamp(Vec3::Dot(toShape / distance, l.direction), -1.0f, 1.0f));
            // A sphere of radius 1 at distance 2 spans 30 degrees to each side, so with its centre
            // 45 degrees off the axis it still meets a cone of 20.
            const float size = std::asin(std::min(1.0f, radius / distance));
            if (off - size > std::acos(std::clamp(l.outerCos, -1.0f, 1.0f))) continue;
        }
        picks[count++] = {static_cast<int>(i), Brightness(l) * Falloff(nearest, l.range)};
    }
    std::stable_sort(picks, picks + count, [](const Pick& a, const Pick& b) { return a.strength > b.strength; });
    int written = 0;
    bool spot = false;
    for (int i = 0; i < count && !spot; ++i)
        if (local_[static_cast<std::size_t>(picks[i].index)].kind == engine::Light::Kind::Spot) {
            out[written++] = picks[i].index;
            spot = true;
        }
    // Further spots are passed over, leaving three places for point lights after a spot and four
    // without one.
    for (int i = 0; i < count && written < kMaxPerShape; ++i)
        if (local_[static_cast<std::size_t>(picks[i].index)].kind != engine::Light::Kind::Spot)
            out[written++] = picks[i].index;
    return written;
}

}  // namespace frontend
