#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// What an animation clip moves in the scenes' content: the engine's clips are only a name, a
// length and a time, so these give a clip its motion. Both follow the clip's time after the
// frame's updates, so a stopped or paused clip stops its motion where it is.
namespace scenes {

// Drives its object along straight legs while `clip` plays on `animation`: the clip's time is the
// time along the path. Each leg eases in and out; the object turns to face the way it goes over
// the first part of each leg. Stopped clip, stopped object.
class ClipPath : public engine::Component {
public:
    struct Leg {
        engine::Vec3 to;
        float seconds = 1;
    };

    engine::Ref<engine::Animation> animation;
    std::string clip;
    engine::Vec3 start;
    float startYaw = 0;
    std::vector<Leg> legs;

    // The path's length in seconds: what the clip should last.
    float Seconds() const;
    // Where the path is `t` seconds in, and which way it faces there (degrees).
    engine::Vec3 PositionAt(float t) const;
    float YawAt(float t) const;

protected:
    void LateUpdate() override;
};

// Fades the Image on its object to black and back while `clip` plays on `animation`: opaque at
// the clip's middle, clear at both ends.
class ClipFade : public engine::Component {
public:
    engine::Ref<engine::Animation> animation;
    std::string clip;

protected:
    void LateUpdate() override;
};

}  // namespace scenes
