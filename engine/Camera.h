#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A perspective camera looking along its object's forward axis.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;

    // Screen pixels (origin bottom left) and, as z, the depth in front of the camera: a point
    // behind the camera has a negative z.
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace engine
