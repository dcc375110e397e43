#include "engine/Camera.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Application& app = engine().app();
    const float w = static_cast<float>(app.screenWidth), h = static_cast<float>(app.screenHeight);
    Vec3 local = transform().rotation().Inverse() * (world - transform().position());
    float depth = local.z;
    float fov = Clamp(fieldOfView, 1, 179) * kDegToRad;
    float f = 1.0f / std::tan(fov * 0.5f);
    float aspect = h > 0 ? w / h : 1;
    // Divide by the depth's size so a point behind the camera mirrors the way it does through a
    // real projection, and keep the sign in z for callers to test.
    float d = std::abs(depth) > 1e-6f ? depth : 1e-6f;
    float ndcX = local.x * f / aspect / d;
    float ndcY = local.y * f / d;
    return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, depth};
}

}  // namespace engine
