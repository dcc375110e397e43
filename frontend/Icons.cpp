#include "frontend/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace frontend {

namespace {

using engine::Vec2;

// An icon is a signed distance over the unit square (-1..1 each way, y up): negative inside. The
// painter turns it into coverage one pixel soft, so the edges stay smooth at any size they are
// drawn at.
using Shape = std::function<float(Vec2)>;

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Shape Circle(Vec2 c, float r) {
    return [=](Vec2 p) { return Length(p - c) - r; };
}

Shape Ring(Vec2 c, float r, float width) {
    return [=](Vec2 p) { return std::abs(Length(p - c) - r) - width / 2; };
}

Shape Segment(Vec2 a, Vec2 b, float width) {
    return [=](Vec2 p) {
        const Vec2 pa = p - a, ba = b - a;
        const float h = engine::Clamp01(Dot(pa, ba) / std::max(1e-6f, Dot(ba, ba)));
        return Length(pa - ba * h) - width / 2;
    };
}

// A box centred on `c` with half sizes `half`, corners rounded by `round`, turned by `degrees`.
Shape Box(Vec2 c, Vec2 half, float round = 0, float degrees = 0) {
    const float a = -degrees * engine::kDegToRad, cs = std::cos(a), sn = std::sin(a);
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        const Vec2 q{std::abs(d.x * cs - d.y * sn) - half.x + round, std::abs(d.x * sn + d.y * cs) - half.y + round};
        const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
    };
}

// A closed polygon, either winding.
Shape Polygon(std::vector<Vec2> points) {
    return [points = std::move(points)](Vec2 p) {
        float d = Dot(p - points[0], p - points[0]);
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2 e = points[j] - points[i], w = p - points[i];
            const Vec2 b = w - e * engine::Clamp01(Dot(w, e) / std::max(1e-6f, Dot(e, e)));
            d = std::min(d, Dot(b, b));
            if ((points[i].y > p.y) != (points[j].y > p.y) &&
                p.x < (points[j].x - points[i].x) * (p.y - points[i].y) / (points[j].y - points[i].y) + points[i].x)
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

// A stroke along a circle from `from` to `to` degrees (anticlockwise, 0 pointing right).
Shape Arc(Vec2 c, float r, float width, float from, float to) {
    const Vec2 a = c + Vec2{std::cos(from * engine::kDegToRad), std::sin(from * engine::kDegToRad)} * r;
    const Vec2 b = c + Vec2{std::cos(to * engine::kDegToRad), std::sin(to * engine::kDegToRad)} * r;
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        float angle = std::atan2(d.y, d.x) / engine::kDegToRad;
        while (angle < from) angle += 360;
        if (angle <= to) return std::abs(Length(d) - r) - width / 2;
        return std::min(Length(p - a), Length(p - b)) - width / 2;
    };
}

Shape Union(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        float d = 1e9f;
        for (const Shape& s : shapes) d = std::min(d, s(p));
        return d;
    };
}

Shape Minus(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

// A pistol, muzzle to the right.
Shape Gun() {
    return Union({Box({0.02f, 0.3f}, {0.66f, 0.17f}, 0.05f), Box({0.7f, 0.36f}, {0.05f, 0.07f}),
                  Box({-0.42f, -0.25f}, {0.17f, 0.42f}, 0.07f, -14),
                  Minus(Box({-0.04f, -0.02f}, {0.2f, 0.17f}, 0.12f), Box({-0.04f, 0.02f}, {0.11f, 0.08f}, 0.06f))});
}

// A torch pointing up and right, with its beam when it is on.
Shape Torch(bool beam) {
    std::vector<Shape> parts{Box({-0.28f, -0.28f}, {0.17f, 0.45f}, 0.07f, -45),
                             Polygon({{-0.08f, 0.28f}, {0.28f, -0.08f}, {0.43f, 0.07f}, {0.07f, 0.43f}}),
                             Box({-0.42f, -0.12f}, {0.05f, 0.09f}, 0.02f, -45)};
    if (beam) {
        parts.push_back(Segment({0.38f, 0.38f}, {0.78f, 0.78f}, 0.1f));
        parts.push_back(Segment({0.5f, 0.18f}, {0.85f, 0.3f}, 0.1f));
        parts.push_back(Segment({0.18f, 0.5f}, {0.3f, 0.85f}, 0.1f));
    }
    return Union(std::move(parts));
}

// An axe: the handle from low left to high right, the blade out to the right of its head.
Shape Axe() {
    return Union({Segment({-0.55f, -0.8f}, {0.15f, 0.75f}, 0.14f),
                  Polygon({{0.13f, 0.7f}, {0.74f, 0.58f}, {0.5f, -0.06f}, {-0.05f, 0.3f}}),
                  Box({-0.07f, 0.62f}, {0.1f, 0.12f}, 0.03f, -24)});
}

// An open hand, fingers up.
Shape Hands() {
    return Union({Box({0.02f, -0.3f}, {0.38f, 0.36f}, 0.16f), Segment({-0.26f, -0.05f}, {-0.3f, 0.5f}, 0.16f),
                  Segment({-0.08f, -0.05f}, {-0.08f, 0.72f}, 0.16f), Segment({0.11f, -0.05f}, {0.13f, 0.66f}, 0.16f),
                  Segment({0.29f, -0.1f}, {0.34f, 0.45f}, 0.15f), Segment({-0.3f, -0.4f}, {-0.7f, 0.0f}, 0.18f)});
}

// A figure in full stride.
Shape Run() {
    constexpr float w = 0.15f;
    const Vec2 neck{0.12f, 0.32f}, hip{-0.1f, -0.12f};
    return Union({Circle({0.25f, 0.62f}, 0.15f), Segment(neck, hip, 0.17f), Segment(neck, {0.38f, 0.08f}, w),
                  Segment({0.38f, 0.08f}, {0.62f, 0.22f}, w), Segment(neck, {-0.2f, 0.25f}, w),
                  Segment({-0.2f, 0.25f}, {-0.42f, 0.02f}, w), Segment(hip, {0.24f, -0.4f}, w),
                  Segment({0.24f, -0.4f}, {0.2f, -0.82f}, w), Segment(hip, {-0.33f, -0.5f}, w),
                  Segment({-0.33f, -0.5f}, {-0.72f, -0.45f}, w)});
}

// A sight: a ring, four ticks and the point in the middle.
Shape Sight() {
    constexpr float w = 0.11f;
    return Union({Ring({0, 0}, 0.52f, w), Circle({0, 0}, 0.1f), Segment({0, 0.3f}, {0, 0.85f}, w),
                  Segment({0, -0.3f}, {0, -0.85f}, w), Segment({0.3f, 0}, {0.85f, 0}, w),
                  Segment({-0.3f, 0}, {-0.85f, 0}, w)});
}

// An arrow turning round: most of a circle and its head.
Shape Reload() {
    return Union({Arc({0, 0}, 0.55f, 0.15f, 40, 320), Polygon({{0.18f, 0.27f}, {0.62f, 0.62f}, {0.66f, 0.06f}})});
}

// A magnifying glass with a plus in it.
Shape Zoom() {
    return Union({Ring({-0.14f, 0.14f}, 0.46f, 0.13f), Segment({0.22f, -0.22f}, {0.68f, -0.68f}, 0.22f),
                  Segment({-0.36f, 0.14f}, {0.08f, 0.14f}, 0.11f), Segment({-0.14f, -0.08f}, {-0.14f, 0.36f}, 0.11f)});
}

Shape Pause() { return Union({Box({-0.27f, 0}, {0.13f, 0.55f}, 0.04f), Box({0.27f, 0}, {0.13f, 0.55f}, 0.04f)}); }

std::shared_ptr<const engine::Texture> Paint(const Shape& shape, int size) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = size;
    texture->rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1, 1 - (static_cast<float>(y) + 0.5f) * pixel};
            const float cover = engine::Clamp01(0.5f - shape(p) / pixel);
            texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                              4 +
                          3] = static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    return texture;
}

bool Has(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

}  // namespace

std::string_view IconSet::NameFor(std::string_view sprite) {
    // The torch toggle's two looks first: "torch_off" has no beam.
    if (Has(sprite, "torch_off")) return "torch_off";
    if (Has(sprite, "torch")) return "torch";
    for (std::string_view name : {"gun", "axe", "hands", "run", "shoot", "reload", "zoom", "pause"})
        if (Has(sprite, std::string("button_") + std::string(name))) return name;
    return {};
}

std::shared_ptr<const engine::Texture> IconSet::Get(std::string_view name) {
    if (auto it = made_.find(name); it != made_.end()) return it->second;
    Shape shape;
    if (name == "gun") shape = Gun();
    if (name == "torch") shape = Torch(true);
    if (name == "torch_off") shape = Torch(false);
    if (name == "axe") shape = Axe();
    if (name == "hands") shape = Hands();
    if (name == "run") shape = Run();
    if (name == "shoot") shape = Sight();
    if (name == "reload") shape = Reload();
    if (name == "zoom") shape = Zoom();
    if (name == "pause") shape = Pause();
    if (!shape) return nullptr;
    auto texture = Paint(shape, kSize);
    made_.emplace(std::string(name), texture);
    return texture;
}

}  // namespace frontend
