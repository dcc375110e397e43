/*
 * Sums up frame times and carries the player's body along a path so that there are frames to time.
 * Before waits until the player can move, puts his own position at the head of the points, plans
 * the path and notes the start time. After turns the time since then into metres and asks At and
 * YawAt for the pose. Plan has to come before both, since it fills the path_, along_ and length_
 * they read.
 */
#include "app/FrameReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/FirstPersonController.h"
#include "platform/NavGrid.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"

namespace app {

namespace {

namespace ml = scenes::mainlevels;
namespace fl = scenes::fixedlevels;
namespace rig = scenes::rig;

using engine::Vec3;

// What stops a player on the way and is clicked away at once: the opening's skip, the tutorials,
// a hint card.
constexpr const char* kInTheWay[] = {ml::kSkipButtonName, ml::kTutorialCloseButtonName, ml::kHintCloseButtonName,
                                     fl::kTutorialNextButtonName};

// The sandbox's loop: round the middle of the room, clear of the targets (beyond z 4) and of the
// low ceiling (x 4 to 8, z -10 to -6).
constexpr Vec3 kSandboxCentre{-1.5f, 0, -2};
// Round the centre at x -1.5, z -2 this spans x -6 to 3 and z -6.5 to 2.5, a metre short of the
// low ceiling's x 4 and 1.5 m short of the targets' z 4.
constexpr float kSandboxRadius = 4.5f;
constexpr int kSandboxCorners = 24;

// Needs an ascending list with at least one entry: the clamp's bounds would cross on an empty one.
// For 10 frames and a share of 0.95 the rank is ceil(9.5) = 10, which is index 9.
double Percentile(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string Thousands(std::size_t n) {
    std::string digits = std::to_string(n);
    // Goes from the right, so a comma does not shift the places still to come: 1234567 becomes
    // 1234,567, then 1,234,567. The index is signed because two digits start it at -1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

FrameTimes::Summary FrameTimes::Summarize() const {
    Summary s;
    s.frames = seconds_.size();
    // The zeros of a new Summary stand for no frames; going on would divide by zero.
    if (seconds_.empty()) return s;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    s.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    s.p50 = Percentile(sorted, 0.50);
    s.p95 = Percentile(sorted, 0.95);
    s.p99 = Percentile(sorted, 0.99);
    s.worst = sorted.back();
    // A frame of exactly 1/60 s is within it, whatever the rounding of the clock's ticks.
    const auto within = std::upper_bound(sorted.begin(), sorted.end(), kBudget + 1e-9) - sorted.begin();
    s.withinBudget = static_cast<double>(within) / static_cast<double>(sorted.size());
    return s;
}

std::string FrameTimes::Describe(const Summary& s) {
    if (s.frames == 0) return "no frames";
    char text[256];
    std::snprintf(text, sizeof text,
                  " frames: mean %.1f ms (%.0f fps), p50 %.1f ms, p95 %.1f ms, p99 %.1f ms, worst %.1f ms; %.1f %% "
                  "within %.1f ms",
                  s.mean * 1e3, 1 / s.mean, s.p50 * 1e3, s.p95 * 1e3, s.p99 * 1e3, s.worst * 1e3, s.withinBudget * 100,
                  kBudget * 1e3);
    return Thousands(s.frames) + text;
}

FrameFlight::FrameFlight(std::vector<Vec3> points, Settings settings)
    : points_(std::move(points)), settings_(settings) {}

std::vector<Vec3> FrameFlight::SandboxLoop() {
    std::vector<Vec3> loop;
    // From the spawn's side of the circle, anticlockwise seen from above, back to the start.
    for (int i = 0; i <= kSandboxCorners; ++i) {
        // Steps of 15 degrees from -90, where the point is (-1.5, 0, -6.5). The step for i = 24
        // repeats the first point and closes the circle.
        const float a = -engine::kPi / 2 + 2 * engine::kPi * static_cast<float>(i) / kSandboxCorners;
        loop.push_back(kSandboxCentre + Vec3{kSandboxRadius * std::cos(a), 0, kSandboxRadius * std::sin(a)});
    }
    return loop;
}

void FrameFlight::Plan(engine::Engine& engine) {
    path_.clear();
    if (points_.empty()) return;
    platform::NavSurface* surface = platform::NavSurface::Find(engine);
    const platform::NavGrid* grid = surface != nullptr && !surface->grid().empty() ? &surface->grid() : nullptr;
    path_.push_back(points_.front());
    for (std::size_t i = 1; i < points_.size(); ++i) {
        std::vector<Vec3> leg;
        // Starts from where the path now ends, so that the legs join up. An empty leg counts as no
        // way found.
        if (grid != nullptr && grid->FindPath(path_.back(), points_[i], leg) && !leg.empty()) {
            for (const Vec3& p : leg)
                if (Flat(p - path_.back()) > 0.05f) path_.push_back(p);
            // The grid's cells round the goal; the path goes to the goal itself.
            if (Flat(points_[i] - path_.back()) > 0.05f) path_.push_back({points_[i].x, path_.back().y, points_[i].z});
        } else {
            path_.push_back(points_[i]);
        }
    }
    // Short of the end: the final checkpoint completes the level when it is walked into.
    if (!settings_.loop) {
        float cut = settings_.shortOfTheEnd;
        // Takes the cut off the end, leg by leg. With last legs of 10 and 2 m and a cut of 3.5,
        // the 2 m leg goes, 1.5 is left, and the end moves back 1.5 m along the 10 m leg. One
        // point stays whatever the cut, so along_ below has a last entry.
        while (path_.size() > 1 && cut > 0) {
            const Vec3 last = path_.back(), before = path_[path_.size() - 2];
            const float leg = Flat(last - before);
            if (leg > cut) {
                path_.back() = last + (before - last) * (cut / leg);
                break;
            }
            cut -= leg;
            path_.pop_back();
        }
    }
    along_.assign(path_.size(), 0);
    for (std::size_t i = 1; i < path_.size(); ++i) along_[i] = along_[i - 1] + Flat(path_[i] - path_[i - 1]);
    length_ = along_.back();
}

Vec3 FrameFlight::At(float metres) const {
    if (path_.empty()) return {};
    if (metres <= 0 || path_.size() == 1) return path_.front();
    if (metres >= length_) return path_.back();
    // Here metres is above 0 and below length_, so i runs from 1 to the last index. With along_ 0,
    // 4, 10 and metres 7, i is 2 and k is 3 / 6: halfway along the second leg.
    const auto it = std::upper_bound(along_.begin(), along_.end(), metres);
    const std::size_t i = static_cast<std::size_t>(it - along_.begin());
    const float leg = along_[i] - along_[i - 1];
    const float k = leg > 0 ? (metres - along_[i - 1]) / leg : 0;
    return path_[i - 1] + (path_[i] - path_[i - 1]) * k;
}

float FrameFlight::YawAt(float metres, double seconds) const {
    // Toward a few points ahead at once, so a corner of the grid's path turns the eye smoothly.
    Vec3 ahead;
    const Vec3 here = At(metres);
    for (int k = 1; k <= 3; ++k) {
        float at = metres + settings_.lookAhead * static_cast<float>(k) / 2;
        if (settings_.loop && length_ > 0) at = std::fmod(at, length_);
        ahead += At(at) - here;
    }
    float yaw = Flat(ahead) > 1e-3f ? std::atan2(ahead.x, ahead.z) * engine::kRadToDeg : 0;
    // The test also keeps the sine from dividing by zero. In a 9 s sweep the eye is furthest to
    // one side at 2.25 s and to the other at 6.75 s.
    if (settings_.sweepSeconds > 0)
        yaw += settings_.sweepDegrees *
               static_cast<float>(std::sin(2 * static_cast<double>(engine::kPi) * seconds / settings_.sweepSeconds));
    return yaw;
}

bool FrameFlight::timing(const engine::Engine& engine) const {
    return flying() && engine.time().unscaledTime - startedAt_ >= settings_.leadIn;
}

void FrameFlight::Before(engine::Engine& engine) {
    // Done ahead of the flying() check, so panels that come up during the walk are clicked away
    // too.
    for (const char* button : kInTheWay)
        if (engine.Find(button) != nullptr) engine.input().QueueClick(button);
    if (flying()) return;
    engine::GameObject* body = engine.Find(rig::kBodyName);
    if (body == nullptr || engine.Find(rig::kCameraName) == nullptr || engine.time().timeScale <= 0) return;
    if (const auto* controller = body->GetComponent<platform::FirstPersonController>();
        controller != nullptr && !controller->enabled())
        return;
    // The body's position is its middle, so half its height comes off to give the feet. A loop
    // gets this place put in front of its points; a single walk has its first point replaced by
    // it.
    if (settings_.loop) {
        points_.insert(points_.begin(), body->transform.position() - Vec3{0, rig::kBodyHeight / 2, 0});
    } else if (!points_.empty()) {
        points_.front() = body->transform.position() - Vec3{0, rig::kBodyHeight / 2, 0};
    }
    Plan(engine);
    startedAt_ = engine.time().unscaledTime;
    if (engine.Find(rig::kTorchButtonName) != nullptr) engine.input().QueueClick(rig::kTorchButtonName);
}

void FrameFlight::After(engine::Engine& engine) {
    if (!flying() || path_.empty()) return;
    engine::GameObject* body = engine.Find(rig::kBodyName);
    if (body == nullptr) return;
    const double seconds = engine.time().unscaledTime - startedAt_;
    float metres = static_cast<float>(std::max(0.0, seconds - settings_.leadIn)) * settings_.speed;
    if (settings_.loop && length_ > 0) {
        // Wrapped for the pose, while flown_ below goes on growing: on a 28 m loop, 30 m flown
        // puts the player at 2 m.
        metres = std::fmod(metres, length_);
        done_ = seconds - settings_.leadIn >= settings_.loopSeconds;
    } else if (metres >= length_) {
        metres = length_;
        done_ = true;
    }
    flown_ = static_cast<float>(std::max(0.0, seconds - settings_.leadIn)) * settings_.speed;
    if (!settings_.loop) flown_ = std::min(flown_, length_);
    body->transform.SetPosition(At(metres) + Vec3{0, rig::kBodyHeight / 2, 0});
    // The body takes the yaw alone and stays upright; the pitch goes to the camera's pivot.
    body->transform.SetEulerAngles({0, YawAt(metres, seconds), 0});
    if (engine::GameObject* pivot = engine.Find(rig::kCameraPivotName))
        pivot->transform.SetLocalEulerAngles({settings_.pitch, 0, 0});
}

}  // namespace app
