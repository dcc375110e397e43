#pragma once

#include <functional>
#include <vector>

#include "frontend/SceneView.h"

namespace frontend {

// The lights of one frame sorted the way the world shader spends them. A software renderer pays
// for every light at every pixel it touches, so each light is only given to what it can reach:
// directional lights (the moon) shade every vertex; point and spot lights that can reach what
// the camera sees are kept for the frame, and each shape is lit per pixel only by the few of
// them whose reach touches it.
class FrameLights {
public:
    static constexpr int kMaxLocal = 16;       // point and spot lights kept for one frame
    static constexpr int kMaxPerShape = 4;     // of those, lighting one shape
    static constexpr int kMaxDirectional = 2;  // the moon, and one more

    // Sorts `lights` out for a camera at `camera`. A point or spot light is kept when its reach
    // (a sphere of its range) comes within `reach` of the camera (the fog hides what lies
    // beyond) and `inView` says its sphere meets the view; the nearest win when there are more
    // than kMaxLocal. Directional lights beyond kMaxDirectional are dropped, the dimmest first.
    // Without a directional light of the scene's own a dim, cold moon is added, so the night
    // never goes fully black.
    FrameLights(const std::vector<LightItem>& lights, engine::Vec3 camera, float reach,
                const std::function<bool(engine::Vec3 centre, float radius)>& inView);

    const std::vector<LightItem>& directional() const { return directional_; }
    const std::vector<LightItem>& local() const { return local_; }

    // The lights of local() that reach a shape bounded by the sphere at `centre` with `radius`:
    // within range, and inside a spot's outer cone. Writes up to kMaxPerShape indices into
    // local() and returns how many: the strongest spot that reaches it first (a shape takes one
    // spot; the shader works the others' cones out for nothing, the beams rarely cross), then the
    // point lights, the strongest at the shape first.
    int ForShape(engine::Vec3 centre, float radius, int out[kMaxPerShape]) const;

    // The moon lent to a scene without one: the cold, dim tint of a clear night.
    static LightItem DefaultMoon();

private:
    std::vector<LightItem> directional_;
    std::vector<LightItem> local_;
};

}  // namespace frontend
