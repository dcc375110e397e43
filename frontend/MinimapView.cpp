#include "frontend/MinimapView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/Collider.h"
#include "engine/Renderer.h"
#include "frontend/ObjectReading.h"
#include "frontend/SceneView.h"
#include "platform/Minimap.h"

namespace frontend {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kNone = -std::numeric_limits<float>::infinity();
// The shortest half-size a look is taken with: a flat plane is still a floor.
constexpr float kThinnest = 0.005f;
// A tint lying on a floor may sit a little below its top and still show.
constexpr float kTintBelow = 0.05f;

// The map's colours: paper for the ground, tinted by what it is made of; ink for what stands.
constexpr Color kPaper{0.52f, 0.53f, 0.49f, 1};
constexpr float kTintShare = 0.35f, kTintGain = 3;
constexpr Color kWall{0.17f, 0.17f, 0.19f, 1};
constexpr Color kWallEdge{0.03f, 0.03f, 0.04f, 1};
constexpr Color kPictureTint{1, 1, 1, 0.88f};
constexpr Color kPlayerTint{1, 1, 1, 1};

std::uint64_t Key(const engine::GameObject& o) { return ObjectKey(o); }

bool Solid(const engine::GameObject& o) {
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<const engine::Collider*>(c.get());
            collider && collider->enabled() && !collider->isDestroyedForEngine() && !collider->isTrigger)
            return true;
    return false;
}

// One look of the place: its shape in the unit frame (half-sizes 1), how the world maps to it.
struct Piece {
    engine::Renderer::Shape shape = engine::Renderer::Shape::Box;
    Vec3 position, half;
    engine::Quat toLocal;
    // The vertical line through (x, z) in the unit frame: origin + x * perX + z * perZ, going up.
    Vec3 origin, perX, perZ, up;
    bool solid = false;
    Color color;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
};

void Collect(const engine::GameObject& o, std::vector<Piece>& out) {
    const auto* look = Enabled<engine::Renderer>(o);
    if (look && !look->screenSpace && look->shape != engine::Renderer::Shape::Panel &&
        Enabled<engine::Rigidbody>(o) == nullptr) {
        Piece p;
        p.shape = look->shape;
        const Vec3 scale = WorldScale(o);
        p.half = {std::max(kThinnest, std::abs(look->size.x * scale.x) / 2),
                  std::max(kThinnest, std::abs(look->size.y * scale.y) / 2),
                  std::max(kThinnest, std::abs(look->size.z * scale.z) / 2)};
        p.position = o.transform.position();
        const engine::Quat rotation = o.transform.rotation();
        p.toLocal = rotation.Inverse();
        const auto unit = [&p](Vec3 v) {
            const Vec3 local = p.toLocal * v;
            return Vec3{local.x / p.half.x, local.y / p.half.y, local.z / p.half.z};
        };
        p.origin = unit(-p.position);
        p.perX = unit({1, 0, 0});
        p.perZ = unit({0, 0, 1});
        p.up = unit({0, 1, 0});
        p.solid = Solid(o);
        p.color = look->color;
        // The box around the shape's own box, corner by corner.
        p.minX = p.minY = p.minZ = std::numeric_limits<float>::infinity();
        p.maxX = p.maxY = p.maxZ = -std::numeric_limits<float>::infinity();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 c =
                p.position + rotation * Vec3{corner & 1 ? p.half.x : -p.half.x, corner & 2 ? p.half.y : -p.half.y,
                                             corner & 4 ? p.half.z : -p.half.z};
            p.minX = std::min(p.minX, c.x), p.maxX = std::max(p.maxX, c.x);
            p.minY = std::min(p.minY, c.y), p.maxY = std::max(p.maxY, c.y);
            p.minZ = std::min(p.minZ, c.z), p.maxZ = std::max(p.maxZ, c.z);
        }
        out.push_back(p);
    }
    for (const engine::GameObject* child : o.children())
        if (child->activeSelf()) Collect(*child, out);
}

std::uint64_t Hash(const engine::GameObject& root, const std::vector<Piece>& pieces) {
    std::uint64_t h = 1469598103934665603ULL;
    const auto mix = [&h](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ULL;
    };
    const std::uint64_t key = Key(root);
    mix(&key, sizeof key);
    for (const Piece& p : pieces) {
        const std::array<float, 15> v{p.position.x,
                                      p.position.y,
                                      p.position.z,
                                      p.half.x,
                                      p.half.y,
                                      p.half.z,
                                      p.toLocal.x,
                                      p.toLocal.y,
                                      p.toLocal.z,
                                      p.toLocal.w,
                                      p.color.r,
                                      p.color.g,
                                      p.color.b,
                                      p.solid ? 1.0f : 0.0f,
                                      static_cast<float>(p.shape)};
        mix(v.data(), sizeof(float) * v.size());
    }
    return h;
}

// Where the vertical line through (x, z) is inside the piece: from `lo` up to `hi`.
bool Span(const Piece& p, float x, float z, float& lo, float& hi) {
    const Vec3 q = p.origin + p.perX * x + p.perZ * z;
    const Vec3 u = p.up;
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    // Within -1..1 along one axis of the unit frame.
    const auto slab = [&t0, &t1](float start, float step) {
        if (std::abs(step) < 1e-7f) {
            if (std::abs(start) > 1) t1 = t0 - 1;
            return;
        }
        float a = (-1 - start) / step, b = (1 - start) / step;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    // Within the unit circle (or sphere) of the given axes: a t*t + b t + c <= 0.
    const auto within = [&t0, &t1](float a, float b, float c) {
        if (a < 1e-12f) {
            if (c > 0) t1 = t0 - 1;
            return;
        }
        const float disc = b * b - 4 * a * c;
        if (disc < 0) {
            t1 = t0 - 1;
            return;
        }
        const float root = std::sqrt(disc);
        t0 = std::max(t0, (-b - root) / (2 * a));
        t1 = std::min(t1, (-b + root) / (2 * a));
    };
    switch (p.shape) {
        case engine::Renderer::Shape::Sphere: within(Vec3::Dot(u, u), 2 * Vec3::Dot(q, u), Vec3::Dot(q, q) - 1); break;
        case engine::Renderer::Shape::Capsule:
            // An upright capsule seen from above is its round; its caps only change its height.
            within(u.x * u.x + u.z * u.z, 2 * (q.x * u.x + q.z * u.z), q.x * q.x + q.z * q.z - 1);
            slab(q.y, u.y);
            break;
        default:
            slab(q.x, u.x);
            slab(q.y, u.y);
            slab(q.z, u.z);
            break;
    }
    if (t1 < t0) return false;
    lo = t0;
    hi = t1;
    return true;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255)); }

Color Paper(Color surface) {
    const auto channel = [](float paper, float c) {
        return paper + (std::min(1.0f, c * kTintGain) - paper) * kTintShare;
    };
    return {channel(kPaper.r, surface.r), channel(kPaper.g, surface.g), channel(kPaper.b, surface.b), 1};
}

// What a pixel has seen: the tops of its floor and of the tint on it, and whose they are.
struct Cell {
    float floor = kNone, tint = kNone;
    std::uint32_t floorPiece = 0, tintPiece = 0;
    bool wall = false;
};

// A 64 x 64 arrowhead pointing up, pale with a dark rim: the player.
std::shared_ptr<const engine::Sprite> ArrowSprite() {
    constexpr int kSide = 64, kSamples = 4;
    constexpr std::size_t kBytes = std::size_t{kSide} * kSide * 4;
    // Tip, right wing, notch, left wing, in -1..1 with y up.
    constexpr std::array<Vec2, 4> kShape{Vec2{0, 0.92f}, Vec2{0.66f, -0.78f}, Vec2{0, -0.4f}, Vec2{-0.66f, -0.78f}};
    const auto inside = [&](Vec2 p, float scale) {
        std::array<Vec2, 4> s = kShape;
        for (Vec2& v : s) v = {v.x * scale, (v.y + 0.1f) * scale - 0.1f};
        const auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
        // Two triangles meeting along the tip and the notch, both wound clockwise.
        const bool right = side(s[0], s[1], p) <= 0 && side(s[1], s[2], p) <= 0 && side(s[2], s[0], p) <= 0;
        const bool left = side(s[0], s[2], p) <= 0 && side(s[2], s[3], p) <= 0 && side(s[3], s[0], p) <= 0;
        return right || left;
    };
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = kSide;
    texture->rgba.resize(kBytes);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int outer = 0, inner = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSide * 2 - 1,
                                 1 - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSide * 2};
                    outer += inside(p, 1) ? 1 : 0;
                    inner += inside(p, 0.7f) ? 1 : 0;
                }
            const float cover = static_cast<float>(outer) / (kSamples * kSamples);
            const float pale = static_cast<float>(inner) / (kSamples * kSamples);
            std::uint8_t* px = &texture->rgba[(static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4];
            const float shade = 0.06f + 0.9f * pale;
            px[0] = px[1] = Byte(shade);
            px[2] = Byte(shade * 0.92f);
            px[3] = Byte(cover);
        }
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = std::move(texture);
    return sprite;
}

std::shared_ptr<const engine::Sprite> WhiteSprite() {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 1;
    texture->rgba = {255, 255, 255, 255};
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = std::move(texture);
    return sprite;
}

bool Under(const engine::GameObject* o, const engine::GameObject* root) {
    for (; o != nullptr; o = o->parent())
        if (o == root) return true;
    return false;
}

}  // namespace

Vec2 MapPicture::PixelOf(Vec3 world) const {
    return {(world.x - left) * pixelsPerMetre, (top - world.z) * pixelsPerMetre};
}

MapPicture MapPicture::Of(const engine::GameObject& root, float pixelsPerMetre) {
    std::vector<Piece> pieces;
    Collect(root, pieces);
    MapPicture out;
    out.pixelsPerMetre = std::max(0.01f, pixelsPerMetre);

    // The ground: the top of the widest solid block.
    float widest = -1;
    for (const Piece& p : pieces)
        if (const float area = (p.maxX - p.minX) * (p.maxZ - p.minZ); p.solid && area > widest) {
            widest = area;
            out.ground = p.maxY;
        }
    const float knee = out.ground + kKnee, head = out.ground + kHead;

    // What hangs over the player's head, and a look that is not lying on the ground, can show
    // nowhere.
    std::erase_if(pieces, [&](const Piece& p) { return p.solid ? p.minY >= head : p.minY > knee; });
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minZ = minX, maxZ = -minX;
    double covered = 0;
    for (const Piece& p : pieces) {
        minX = std::min(minX, p.minX), maxX = std::max(maxX, p.maxX);
        minZ = std::min(minZ, p.minZ), maxZ = std::max(maxZ, p.maxZ);
        covered += static_cast<double>(p.maxX - p.minX) * static_cast<double>(p.maxZ - p.minZ);
    }
    if (!(maxX > minX) || !(maxZ > minZ)) return out;
    // Within what a texture takes, what the picture may hold, and the work of drawing it: a place
    // too large, or too many large blocks, is drawn at fewer pixels a metre.
    const double area = static_cast<double>(maxX - minX) * static_cast<double>(maxZ - minZ);
    const float longest = std::max(maxX - minX, maxZ - minZ);
    out.pixelsPerMetre = std::min({out.pixelsPerMetre, static_cast<float>(kMaxSide - 2 * kBorder) / longest,
                                   static_cast<float>(std::sqrt(kMaxPixels / area)),
                                   static_cast<float>(std::sqrt(kMaxVisits / std::max(covered, 1.0)))});
    const float ppm = out.pixelsPerMetre;
    const int width = static_cast<int>(std::ceil((maxX - minX) * ppm)) + 2 * kBorder;
    const int height = static_cast<int>(std::ceil((maxZ - minZ) * ppm)) + 2 * kBorder;
    out.left = minX - kBorder / ppm;
    out.top = maxZ + kBorder / ppm;

    std::vector<Cell> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto cellAt = [&](int x, int y) -> Cell& {
        return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    const float halfPixel = 0.5f / ppm;
    for (std::uint32_t index = 0; index < pieces.size(); ++index) {
        const Piece& p = pieces[index];
        const int x0 = std::max(0, static_cast<int>(std::floor((p.minX - out.left) * ppm)) - 1);
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil((p.maxX - out.left) * ppm)) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor((out.top - p.maxZ) * ppm)) - 1);
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil((out.top - p.minZ) * ppm)) + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Cell& cell = cellAt(x, y);
                const float wx = out.left + (static_cast<float>(x) + 0.5f) / ppm;
                const float wz = out.top - (static_cast<float>(y) + 0.5f) / ppm;
                float lo = 0, hi = 0;
                const bool centre = Span(p, wx, wz, lo, hi);
                if (!p.solid) {
                    if (centre && hi <= knee && hi > cell.tint) {
                        cell.tint = hi;
                        cell.tintPiece = index;
                    }
                    continue;
                }
                if (centre && hi <= knee) {
                    if (hi > cell.floor) {
                        cell.floor = hi;
                        cell.floorPiece = index;
                    }
                    continue;
                }
                if (cell.wall) continue;
                // What stands in the way is never lost between pixel centres: a corner of the
                // pixel inside it is enough, so a thin wall stays a line.
                const auto blocks = [&](float sx, float sz) {
                    return Span(p, sx, sz, lo, hi) && hi > knee && lo < head;
                };
                cell.wall = (centre && hi > knee && lo < head) || blocks(wx - halfPixel, wz - halfPixel) ||
                            blocks(wx + halfPixel, wz - halfPixel) || blocks(wx - halfPixel, wz + halfPixel) ||
                            blocks(wx + halfPixel, wz + halfPixel);
            }
    }

    auto texture = std::make_shared<engine::Texture>();
    texture->width = width;
    texture->height = height;
    texture->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const auto wallAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && cellAt(x, y).wall; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Cell& cell = cellAt(x, y);
            Color c;
            if (cell.wall) {
                const bool inner = wallAt(x - 1, y) && wallAt(x + 1, y) && wallAt(x, y - 1) && wallAt(x, y + 1);
                c = inner ? kWall : kWallEdge;
            } else if (cell.tint != kNone && (cell.floor == kNone || cell.tint >= cell.floor - kTintBelow)) {
                c = Paper(pieces[cell.tintPiece].color);
            } else if (cell.floor != kNone) {
                c = Paper(pieces[cell.floorPiece].color);
            } else {
                continue;
            }
            std::uint8_t* px = &texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(x)) *
                                              4];
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
            px[3] = 255;
        }
    out.texture = std::move(texture);
    return out;
}

MinimapView::MinimapView() : white_(WhiteSprite()), arrow_(ArrowSprite()) {}

const MapPicture* MinimapView::PictureOf(const engine::GameObject& root) {
    std::vector<Piece> pieces;
    Collect(root, pieces);
    const std::uint64_t signature = Hash(root, pieces);
    if (Key(root) != root_ || signature != signature_) {
        picture_ = MapPicture::Of(root);
        root_ = Key(root);
        signature_ = signature;
    }
    return picture_.texture ? &picture_ : nullptr;
}

void MinimapView::Add(const engine::Engine& engine, std::vector<UiItem>& ui) {
    const platform::Minimap* map = engine.FindObjectOfType<platform::Minimap>();
    if (map == nullptr) return;
    const engine::GameObject& holder = map->gameObject();
    const engine::GameObject* window = map->markerParent ? map->markerParent.Get() : &holder;
    const auto at = std::find_if(ui.begin(), ui.end(), [window](const UiItem& item) {
        return item.kind == UiItem::Kind::Image && item.object.Get() == window;
    });
    if (at == ui.end()) return;
    const std::size_t first = static_cast<std::size_t>(at - ui.begin());

    // Round, as a map on a phone is: the map's own images and the markers' dots.
    for (UiItem& item : ui) {
        const engine::GameObject* o = item.object.Get();
        if (o == nullptr || item.kind != UiItem::Kind::Image || item.picture) continue;
        const bool own = o == &holder || o->parent() == &holder;
        // The checkpoint's ring is the renderer's own shape; every other marker is a dot.
        const bool dot = !own && Under(o, window) && item.sprite.find("marker") == std::string::npos;
        if (!own && !dot) continue;
        item.picture = white_;
        item.round = true;
    }
    // The markers are the window's children, drawn right after it.
    std::size_t end = first + 1;
    while (end < ui.size() && Under(ui[end].object.Get(), window)) ++end;

    UiItem player = ui[first];
    player.name = kPlayerName;
    player.centre = map->centre;
    player.size = kPlayerSize;
    player.color = kPlayerTint;
    player.sprite.clear();
    player.picture = arrow_;
    player.round = false;
    player.rotation = 0;
    player.fill = 1;
    ui.insert(ui.begin() + static_cast<std::ptrdiff_t>(end), player);

    const engine::GameObject* root = map->mapped.Get();
    const MapPicture* picture = root ? PictureOf(*root) : nullptr;
    if (picture == nullptr) return;
    // The part of the picture within the map's range of the followed object, turned so that his
    // heading is up: turning the quad by the heading (counter-clockwise) brings his facing there.
    const float reach = std::max(map->range, 1e-3f) * picture->pixelsPerMetre;
    const Vec2 here = picture->PixelOf(map->targetPosition());
    auto part = std::make_shared<engine::Sprite>();
    part->texture = picture->texture;
    part->rect = {here.x - reach, here.y - reach, 2 * reach, 2 * reach};
    UiItem view = ui[first];
    view.name = kPictureName;
    view.centre = map->centre;
    view.size = {2 * map->radius, 2 * map->radius};
    view.color = kPictureTint;
    view.sprite.clear();
    view.picture = std::move(part);
    view.round = true;
    view.fill = 1;
    view.rotation = map->heading();
    ui.insert(ui.begin() + static_cast<std::ptrdiff_t>(first) + 1, view);
}

}  // namespace frontend
