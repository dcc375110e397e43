#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// What a component learns when a collider enters its trigger volume or hits it: the other side,
// by reference and by its name and tag as they were at the moment of contact.
struct Contact {
    ObjectRef other;
    std::string otherName;
    std::string otherTag;
    Vec3 point;
    Vec3 normal;
};

}  // namespace engine
