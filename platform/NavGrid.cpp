#include "platform/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Geometry.h"
#include "engine/Physics.h"

namespace platform {

namespace {

using engine::Vec3;

// Directions: the four sides first, then the diagonals.
enum Direction { kEast, kNorth, kWest, kSouth, kNorthEast, kNorthWest, kSouthWest, kSouthEast };
constexpr int kDx[8] = {1, 0, -1, 0, 1, -1, -1, 1};
constexpr int kDz[8] = {0, 1, 0, -1, 1, 1, -1, -1};

// Heights within this are the same height: floor pieces laid side by side meet exactly.
constexpr float kHeightTolerance = 1e-3f;
// A point this close to a line of centres (in cells) lies on it.
constexpr float kOnLine = 1e-3f;
// Open cells each bucket of the search has room for from its first use.
constexpr std::size_t kBucketRoom = 512;

// Where a vertical line meets one solid.
struct Span {
    float bottom = 0;
    float top = 0;
    float topNormalY = 1;
};

// A vertical line through a box, in the box's own frame, where the line runs along the box's
// view of "up": the slab test gives both ends and the top face in one pass. What depends only on
// the box is worked out once.
struct BoxColumns {
    explicit BoxColumns(const engine::geometry::Box& box) {
        const engine::Quat inverse = box.rotation.Inverse();
        alongX = inverse * Vec3{1, 0, 0};
        alongZ = inverse * Vec3{0, 0, 1};
        up = inverse * Vec3{0, 1, 0};
        centre = inverse * box.center;
        half = box.half;
    }
    std::optional<Span> At(float x, float z) const {
        const Vec3 origin = alongX * x + alongZ * z - centre;
        const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {up.x, up.y, up.z};
        const float h[3] = {half.x, half.y, half.z};
        float low = -std::numeric_limits<float>::infinity(), high = std::numeric_limits<float>::infinity();
        int topAxis = 1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-6f) {
                if (std::abs(o[i]) > h[i]) return std::nullopt;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            low = std::max(low, t1);
            if (t2 < high) high = t2, topAxis = i;
        }
        if (low > high) return std::nullopt;
        // The top face's normal is its axis, pointing up, turned back into the world: the
        // vertical part of that is the up component of the box's axis.
        return Span{low, high, std::abs(d[topAxis])};
    }
    Vec3 alongX, alongZ, up, centre, half;
};

// A static collider, its world shape and bounds.
struct Solid {
    engine::Collider::WorldShape shape;
    Vec3 lo, hi;
    std::optional<BoxColumns> columns;  // for boxes
};

struct Candidate {
    Span span;
    std::int32_t solid = 0;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Bounds(const engine::Collider::WorldShape& shape, Vec3& lo, Vec3& hi) {
    if (const auto* box = std::get_if<engine::geometry::Box>(&shape)) {
        Vec3 axes[3] = {box->rotation * Vec3{1, 0, 0}, box->rotation * Vec3{0, 1, 0}, box->rotation * Vec3{0, 0, 1}};
        float half[3] = {box->half.x, box->half.y, box->half.z};
        Vec3 extent;
        for (int i = 0; i < 3; ++i) {
            extent.x += std::abs(axes[i].x) * half[i];
            extent.y += std::abs(axes[i].y) * half[i];
            extent.z += std::abs(axes[i].z) * half[i];
        }
        lo = box->center - extent;
        hi = box->center + extent;
        return;
    }
    const auto& r = std::get<engine::geometry::Rounded>(shape);
    Vec3 pad{r.radius, r.radius, r.radius};
    lo = Vec3{std::min(r.a.x, r.b.x), std::min(r.a.y, r.b.y), std::min(r.a.z, r.b.z)} - pad;
    hi = Vec3{std::max(r.a.x, r.b.x), std::max(r.a.y, r.b.y), std::max(r.a.z, r.b.z)} + pad;
}

void Collect(const engine::GameObject& object, std::vector<Solid>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        if (collider == nullptr || collider->isDestroyedForEngine() || !collider->enabled() || collider->isTrigger ||
            engine::IsMovingBody(*collider))
            continue;
        Solid solid{collider->Shape(), {}, {}, std::nullopt};
        Bounds(solid.shape, solid.lo, solid.hi);
        if (const auto* box = std::get_if<engine::geometry::Box>(&solid.shape)) solid.columns.emplace(*box);
        // A collider placed at a broken position would stretch the grid over everything.
        if (Finite(solid.lo) && Finite(solid.hi)) out.push_back(solid);
    }
    for (const engine::GameObject* child : object.children()) Collect(*child, out);
}

std::optional<Span> ColumnSpan(const Solid& solid, float x, float z) {
    if (solid.columns) return solid.columns->At(x, z);
    const auto& rounded = std::get<engine::geometry::Rounded>(solid.shape);
    auto down = engine::geometry::Raycast({x, solid.hi.y + 1, z}, {0, -1, 0}, rounded);
    if (!down) return std::nullopt;
    auto up = engine::geometry::Raycast({x, solid.lo.y - 1, z}, {0, 1, 0}, rounded);
    return Span{up ? up->point.y : down->point.y, down->point.y, down->normal.y};
}

// The first and last cell whose centre lies within [lo, hi] along one axis.
// Clamped before the conversion, so a range of any size stays within the grid.
void CentreRange(float lo, float hi, float origin, float cell, int count, int& first, int& last) {
    const float end = static_cast<float>(count);
    first = static_cast<int>(engine::Clamp(std::ceil((lo - origin) / cell - 0.5f), 0, end));
    last = static_cast<int>(engine::Clamp(std::floor((hi - origin) / cell - 0.5f), -1, end - 1));
}

// Settings a walker cannot have fall back to their defaults, each with a line in the log.
NavGridSettings Checked(NavGridSettings s, engine::Log& log) {
    const NavGridSettings defaults;
    auto check = [&log](float& value, float fallback, bool ok, const char* name, const char* rule) {
        if (std::isfinite(value) && ok) return;
        log.Warning(std::string("NavGrid: ") + name + " must be " + rule + "; using " + std::to_string(fallback));
        value = fallback;
    };
    check(s.cellSize, defaults.cellSize, s.cellSize > 0, "cellSize", "more than 0");
    check(s.agentRadius, defaults.agentRadius, s.agentRadius >= 0, "agentRadius", "0 or more");
    check(s.agentHeight, defaults.agentHeight, s.agentHeight > 0, "agentHeight", "more than 0");
    check(s.maxStep, defaults.maxStep, s.maxStep >= 0, "maxStep", "0 or more");
    check(s.maxSlope, defaults.maxSlope, s.maxSlope >= 0 && s.maxSlope <= 90, "maxSlope", "0 to 90 degrees");
    check(s.snapDistance, defaults.snapDistance, s.snapDistance >= 0, "snapDistance", "0 or more");
    if (s.maxCells < 1) {
        log.Warning("NavGrid: maxCells must be 1 or more; using " + std::to_string(defaults.maxCells));
        s.maxCells = defaults.maxCells;
    }
    return s;
}

}  // namespace

NavGrid NavGrid::Build(const engine::GameObject& root, const NavGridSettings& requested) {
    engine::Log& log = root.engine().log();
    NavGrid grid;
    grid.settings_ = Checked(requested, log);
    NavGridSettings& s = grid.settings_;

    std::vector<Solid> solids;
    Collect(root, solids);
    if (solids.empty()) return grid;

    Vec3 lo = solids.front().lo, hi = solids.front().hi;
    for (const Solid& solid : solids) {
        lo = {std::min(lo.x, solid.lo.x), std::min(lo.y, solid.lo.y), std::min(lo.z, solid.lo.z)};
        hi = {std::max(hi.x, solid.hi.x), std::max(hi.y, solid.hi.y), std::max(hi.z, solid.hi.z)};
    }
    const double spanX = std::max(hi.x - lo.x, 1e-3f), spanZ = std::max(hi.z - lo.z, 1e-3f);
    auto cellsAlong = [](double span, double cell) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(span / cell)));
    };
    const std::int64_t maxCells = s.maxCells;
    if (cellsAlong(spanX, s.cellSize) * cellsAlong(spanZ, s.cellSize) > maxCells) {
        // Coarser cells rather than a grid that does not fit in memory.
        const float wanted = s.cellSize;
        s.cellSize = static_cast<float>(std::sqrt(spanX * spanZ / static_cast<double>(maxCells)));
        while (cellsAlong(spanX, s.cellSize) * cellsAlong(spanZ, s.cellSize) > maxCells) s.cellSize *= 1.01f;
        log.Warning("NavGrid: " + std::to_string(spanX) + " x " + std::to_string(spanZ) + " m need more than " +
                    std::to_string(maxCells) + " cells of " + std::to_string(wanted) + " m; cells made " +
                    std::to_string(s.cellSize) + " m");
    }
    const float cell = s.cellSize;
    grid.width_ = static_cast<int>(cellsAlong(spanX, cell));
    grid.depth_ = static_cast<int>(cellsAlong(spanZ, cell));
    grid.originX_ = lo.x;
    grid.originZ_ = lo.z;
    const int width = grid.width_, depth = grid.depth_;
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);

    // Bin every solid into the cells whose capsule it could touch: those with a centre within
    // agentRadius of its bounds. Counted first, so the bins are one flat array.
    const float r = s.agentRadius;
    std::vector<std::int32_t> binStart(cells + 1, 0);
    auto forEachCell = [&](const Solid& solid, auto&& visit) {
        int x0, x1, z0, z1;
        CentreRange(solid.lo.x - r, solid.hi.x + r, grid.originX_, cell, width, x0, x1);
        CentreRange(solid.lo.z - r, solid.hi.z + r, grid.originZ_, cell, depth, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) visit(grid.Index(x, z));
    };
    for (const Solid& solid : solids) forEachCell(solid, [&](int c) { ++binStart[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) binStart[c + 1] += binStart[c];
    std::vector<std::int32_t> bins(binStart[cells]);
    {
        std::vector<std::int32_t> fill(binStart.begin(), binStart.end() - 1);
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(solids.size()); ++k)
            forEachCell(solids[k], [&](int c) { bins[fill[c]++] = k; });
    }

    // The capsule lifted by a step: what it touches there is a wall, a ceiling or an overhang.
    const float minNormalY = std::cos(s.maxSlope * engine::kDegToRad) - 1e-4f;
    const float lift = s.maxStep + kHeightTolerance;
    const float coreLow = lift + r;
    const float coreHigh = std::max(coreLow, s.agentHeight - r);
    auto clear = [&](int c, float x, float h, float z) {
        const engine::geometry::Rounded capsule{{x, h + coreLow, z}, {x, h + coreHigh, z}, r};
        const Vec3 capLo{x - r, h + lift, z - r}, capHi{x + r, h + coreHigh + r, z + r};
        for (std::int32_t i = binStart[c]; i < binStart[c + 1]; ++i) {
            const Solid& solid = solids[bins[i]];
            if (solid.hi.x <= capLo.x || solid.lo.x >= capHi.x || solid.hi.y <= capLo.y || solid.lo.y >= capHi.y ||
                solid.hi.z <= capLo.z || solid.lo.z >= capHi.z)
                continue;
            bool touches = std::visit(
                [&capsule](const auto& shape) { return engine::geometry::Overlaps(capsule, shape); }, solid.shape);
            if (touches) return false;
        }
        return true;
    };

    grid.heights_.assign(cells, 0);
    grid.links_.assign(cells, 0);
    grid.regions_.assign(cells, -1);
    std::vector<std::uint8_t> standing(cells, 0);
    std::vector<Candidate> candidates;
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            const int c = grid.Index(x, z);
            const Vec3 centre = grid.Centre(c);
            candidates.clear();
            for (std::int32_t i = binStart[c]; i < binStart[c + 1]; ++i) {
                const Solid& solid = solids[bins[i]];
                if (centre.x < solid.lo.x || centre.x > solid.hi.x || centre.z < solid.lo.z || centre.z > solid.hi.z)
                    continue;
                if (auto span = ColumnSpan(solid, centre.x, centre.z)) candidates.push_back({*span, bins[i]});
            }
            std::sort(candidates.begin(), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.span.top < b.span.top; });
            for (const Candidate& ground : candidates) {
                if (ground.span.topNormalY < minNormalY) continue;
                const float top = ground.span.top;
                // A top that another solid sits on or passes through is not a floor.
                bool buried = std::any_of(candidates.begin(), candidates.end(), [top](const Candidate& other) {
                    return other.span.bottom < top + kHeightTolerance && other.span.top > top + kHeightTolerance;
                });
                if (buried || !clear(c, centre.x, top, centre.z)) continue;
                grid.heights_[c] = top;
                standing[c] = 1;
                ++grid.walkableCells_;
                break;
            }
        }
    }

    grid.Link(standing);
    grid.GroupRegions(standing);
    return grid;
}

void NavGrid::Link(const std::vector<std::uint8_t>& standing) {
    // Sides between walkable cells a step apart; a diagonal where the whole square of four cells
    // is linked, so a diagonal step never clips the corner of a wall.
    auto walkable = [&](int x, int z) {
        return x >= 0 && z >= 0 && x < width_ && z < depth_ && standing[Index(x, z)] != 0;
    };
    auto near = [&](int a, int b) { return std::abs(heights_[a] - heights_[b]) <= settings_.maxStep + 1e-4f; };
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x) {
            if (!walkable(x, z)) continue;
            const int c = Index(x, z);
            for (int d = kEast; d <= kSouth; ++d)
                if (walkable(x + kDx[d], z + kDz[d]) && near(c, Index(x + kDx[d], z + kDz[d])))
                    links_[c] |= static_cast<std::uint8_t>(1u << d);
        }
    for (int z = 0; z + 1 < depth_; ++z)
        for (int x = 0; x + 1 < width_; ++x) {
            const int c = Index(x, z), e = c + 1, n = c + width_, ne = n + 1;
            if (Linked(c, kEast) && Linked(c, kNorth) && Linked(e, kNorth) && Linked(n, kEast) && near(c, ne) &&
                near(e, n)) {
                links_[c] |= 1u << kNorthEast;
                links_[ne] |= 1u << kSouthWest;
                links_[e] |= 1u << kNorthWest;
                links_[n] |= 1u << kSouthEast;
            }
        }
}

void NavGrid::GroupRegions(const std::vector<std::uint8_t>& standing) {
    // Each walkable cell gets the number of the connected region it is in, so an unreachable goal
    // is known without searching the whole level.
    std::vector<std::int32_t> stack;
    std::int32_t region = 0;
    for (int c = 0; c < static_cast<int>(regions_.size()); ++c) {
        if (regions_[c] >= 0 || standing[c] == 0) continue;
        stack.assign(1, c);
        regions_[c] = region;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int d = kEast; d <= kSouth; ++d) {
                if (!Linked(at, d)) continue;
                const int next = at + kDz[d] * width_ + kDx[d];
                if (regions_[next] >= 0) continue;
                regions_[next] = region;
                stack.push_back(next);
            }
        }
        ++region;
    }
}

int NavGrid::RegionOf(int x, int z) const {
    if (x < 0 || z < 0 || x >= width_ || z >= depth_) return -1;
    return regions_[static_cast<std::size_t>(Index(x, z))];
}

int NavGrid::RegionAt(engine::Vec3 p) const {
    const int cell = CellAt(p.x, p.z);
    return cell < 0 ? -1 : regions_[static_cast<std::size_t>(cell)];
}

engine::Vec3 NavGrid::Centre(int c) const {
    const int x = c % width_, z = c / width_;
    return {originX_ + (static_cast<float>(x) + 0.5f) * settings_.cellSize, heights_[c],
            originZ_ + (static_cast<float>(z) + 0.5f) * settings_.cellSize};
}

int NavGrid::CellAt(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return -1;
    const float fx = std::floor((x - originX_) / settings_.cellSize);
    const float fz = std::floor((z - originZ_) / settings_.cellSize);
    if (fx < 0 || fz < 0 || fx >= static_cast<float>(width_) || fz >= static_cast<float>(depth_)) return -1;
    return Index(static_cast<int>(fx), static_cast<int>(fz));
}

bool NavGrid::CellWalkable(int x, int z) const {
    return x >= 0 && z >= 0 && x < width_ && z < depth_ && regions_[Index(x, z)] >= 0;
}

float NavGrid::CellHeight(int x, int z) const { return CellWalkable(x, z) ? heights_[Index(x, z)] : 0; }

bool NavGrid::IsWalkable(engine::Vec3 feet) const {
    const int c = CellAt(feet.x, feet.z);
    return c >= 0 && regions_[c] >= 0 && std::abs(feet.y - heights_[c]) <= settings_.agentHeight * 0.5f;
}

std::optional<float> NavGrid::GroundHeight(engine::Vec3 p) const {
    const int c = CellAt(p.x, p.z);
    if (c < 0 || regions_[c] < 0) return std::nullopt;
    return heights_[c];
}

std::optional<engine::Vec3> NavGrid::NearestWalkable(engine::Vec3 p, float maxDistance) const {
    if (empty() || !Finite(p) || !(maxDistance >= 0)) return std::nullopt;
    const float cell = settings_.cellSize;
    int x0, x1, z0, z1;
    CentreRange(p.x - maxDistance, p.x + maxDistance, originX_, cell, width_, x0, x1);
    CentreRange(p.z - maxDistance, p.z + maxDistance, originZ_, cell, depth_, z0, z1);
    int best = -1;
    float bestDistance = maxDistance * maxDistance;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int c = Index(x, z);
            if (regions_[c] < 0) continue;
            const Vec3 d = Centre(c) - p;
            const float distance = Vec3::Dot(d, d);
            if (distance <= bestDistance && (best < 0 || distance < bestDistance)) best = c, bestDistance = distance;
        }
    if (best < 0) return std::nullopt;
    return Centre(best);
}

int NavGrid::SnapCell(engine::Vec3 p) const {
    if (IsWalkable(p)) return CellAt(p.x, p.z);
    auto nearest = NearestWalkable(p, settings_.snapDistance);
    return nearest ? CellAt(nearest->x, nearest->z) : -1;
}

bool NavGrid::ClearAt(float u, float v) const {
    const float fi = std::floor(u + kOnLine), fj = std::floor(v + kOnLine);
    const bool twoU = u - fi > kOnLine, twoV = v - fj > kOnLine;
    if (fi < 0 || fj < 0 || fi + (twoU ? 1 : 0) >= static_cast<float>(width_) ||
        fj + (twoV ? 1 : 0) >= static_cast<float>(depth_))
        return false;
    const int c = Index(static_cast<int>(fi), static_cast<int>(fj));
    if (twoU && twoV) return Linked(c, kNorthEast);
    if (twoU) return Linked(c, kEast);
    if (twoV) return Linked(c, kNorth);
    return regions_[c] >= 0;
}

bool NavGrid::StraightWalk(engine::Vec3 a, engine::Vec3 b) const {
    if (empty()) return false;
    const int startCell = CellAt(a.x, a.z), endCell = CellAt(b.x, b.z);
    if (startCell < 0 || endCell < 0 || regions_[startCell] < 0 || regions_[endCell] < 0) return false;
    if (regions_[startCell] != regions_[endCell]) return false;
    // In cell units, with the centres at whole numbers: between four linked centres, or on the
    // line between two, the capsule is clear. The ends' own cells are clear wherever in them.
    const float cell = settings_.cellSize;
    const float u0 = (a.x - originX_) / cell - 0.5f, v0 = (a.z - originZ_) / cell - 0.5f;
    const float du = (b.x - originX_) / cell - 0.5f - u0, dv = (b.z - originZ_) / cell - 0.5f - v0;
    auto clearAt = [&](float t) {
        const float u = u0 + du * t, v = v0 + dv * t;
        const int c = CellAt(originX_ + (u + 0.5f) * cell, originZ_ + (v + 0.5f) * cell);
        return c == startCell || c == endCell || ClearAt(u, v);
    };
    // Walk the crossings of the lines through the centres; between two crossings the segment
    // stays within one square of four centres, so its midpoint speaks for that stretch.
    constexpr float kNever = std::numeric_limits<float>::infinity();
    auto firstCrossing = [](float start, float delta, float& next, float& step) {
        if (delta > 0) {
            next = (std::floor(start) + 1 - start) / delta;
            step = 1 / delta;
        } else if (delta < 0) {
            next = (std::ceil(start) - 1 - start) / delta;
            step = -1 / delta;
        } else {
            next = step = kNever;
        }
    };
    float nextU, stepU, nextV, stepV;
    firstCrossing(u0, du, nextU, stepU);
    firstCrossing(v0, dv, nextV, stepV);
    float previous = 0;
    const int most = static_cast<int>(std::abs(du) + std::abs(dv)) + 4;
    for (int i = 0; i < most; ++i) {
        const float t = std::min({nextU, nextV, 1.0f});
        if (!clearAt((previous + t) * 0.5f) || !clearAt(t)) return false;
        if (t >= 1) return true;
        previous = t;
        if (nextU <= t) nextU += stepU;
        if (nextV <= t) nextV += stepV;
    }
    return clearAt(1);
}

bool NavGrid::AStar(int start, int goal) const {
    const std::size_t cells = heights_.size();
    if (visits_.size() != cells) {
        visits_.assign(cells, Visit{});
        cameFrom_.assign(cells, 0);
        // Room for a typical search up front, so the searches of a level's play do not keep
        // growing their lists a little at a time.
        buckets_.resize(kBuckets);
        for (auto& bucket : buckets_) bucket.reserve(kBucketRoom);
        cells_.reserve(kBucketRoom);
    }
    if (++query_ == 0) {
        std::fill(visits_.begin(), visits_.end(), Visit{});
        query_ = 1;
    }
    // Whole-number costs, 10 a side step and 14 a diagonal one. Every way across an open field
    // of diagonal and straight steps then costs exactly the same, so the tie-break below really
    // decides (float costs, equal but for rounding, would leave it to chance and search the
    // whole field), and the open cells can be kept in buckets by their estimate.
    constexpr std::uint32_t kSide = 10, kDiagonal = 14;
    const int goalX = goal % width_, goalZ = goal / width_;
    auto estimate = [&](int c) {
        const std::uint32_t dx = static_cast<std::uint32_t>(std::abs(c % width_ - goalX));
        const std::uint32_t dz = static_cast<std::uint32_t>(std::abs(c / width_ - goalZ));
        return kSide * (dx + dz) - (2 * kSide - kDiagonal) * std::min(dx, dz);
    };
    const std::uint32_t stepCost[8] = {kSide, kSide, kSide, kSide, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = kDz[d] * width_ + kDx[d];

    // The estimate never drops along the search and a step raises it by at most two diagonal
    // steps, so a ring of buckets covers every open cell; the lowest bucket is taken last in,
    // first out, which prefers the cell furthest along among equals.
    static_assert(kBuckets > 2 * kDiagonal && (kBuckets & (kBuckets - 1)) == 0);
    constexpr std::uint32_t kMask = kBuckets - 1;
    std::uint32_t f = estimate(start);
    visits_[start] = {query_, 0};
    buckets_[f & kMask].push_back({0, start});
    std::size_t queued = 1;
    bool found = false;
    while (queued > 0) {
        std::vector<Entry>& bucket = buckets_[f & kMask];
        if (bucket.empty()) {
            ++f;
            continue;
        }
        const Entry entry = bucket.back();
        bucket.pop_back();
        --queued;
        if (entry.cost > visits_[entry.cell].cost) continue;
        if (entry.cell == goal) {
            found = true;
            break;
        }
        const std::uint8_t links = links_[entry.cell];
        for (int d = 0; d < 8; ++d) {
            if (((links >> d) & 1u) == 0) continue;
            const int next = entry.cell + offset[d];
            const std::uint32_t cost = entry.cost + stepCost[d];
            Visit& visit = visits_[next];
            if (visit.query == query_ && cost >= visit.cost) continue;
            visit = {query_, cost};
            cameFrom_[next] = static_cast<std::uint8_t>(d);
            buckets_[(cost + estimate(next)) & kMask].push_back({cost, next});
            ++queued;
        }
    }
    for (auto& bucket : buckets_) bucket.clear();
    if (!found) return false;
    cells_.clear();
    for (int c = goal; c != start; c -= offset[cameFrom_[c]]) cells_.push_back(c);
    cells_.push_back(start);
    std::reverse(cells_.begin(), cells_.end());
    return true;
}

bool NavGrid::FindPath(engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& path) const {
    path.clear();
    if (empty()) return false;
    const int start = SnapCell(from), goal = SnapCell(to);
    if (start < 0 || goal < 0 || regions_[start] != regions_[goal]) return false;
    if (start == goal) {
        path.push_back(Centre(start));
        return true;
    }
    if (!AStar(start, goal)) return false;

    // The turns of the cell path, then the turns the capsule can walk past in a straight line
    // dropped (each kept corner is the last one seen from the corner before it).
    auto turn = [this](std::size_t i) {
        const int before = cells_[i] - cells_[i - 1], after = cells_[i + 1] - cells_[i];
        return before != after;
    };
    path.push_back(Centre(cells_.front()));
    engine::Vec3 anchor = path.back();
    engine::Vec3 pending = anchor;
    bool hasPending = false;
    for (std::size_t i = 1; i + 1 < cells_.size(); ++i) {
        if (!turn(i)) continue;
        const engine::Vec3 corner = Centre(cells_[i]);
        if (hasPending && !StraightWalk(anchor, corner)) {
            path.push_back(pending);
            anchor = pending;
        }
        pending = corner;
        hasPending = true;
    }
    const engine::Vec3 end = Centre(cells_.back());
    if (hasPending && !StraightWalk(anchor, end)) path.push_back(pending);
    path.push_back(end);
    return true;
}

// ---- NavSurface ----

const NavGrid& NavSurface::grid() {
    if (!built_) Rebuild();
    return grid_;
}

void NavSurface::Rebuild() {
    grid_ = NavGrid::Build(gameObject(), settings);
    built_ = true;
    engine().log().Info("NavSurface: \"" + gameObject().name + "\" grid " + std::to_string(grid_.width()) + " x " +
                        std::to_string(grid_.depth()) + " cells, " + std::to_string(grid_.walkableCells()) +
                        " walkable");
}

void NavSurface::Start() {
    if (!built_) Rebuild();
}

NavSurface* NavSurface::Find(engine::Engine& engine) { return engine.FindObjectOfType<NavSurface>(); }

}  // namespace platform
