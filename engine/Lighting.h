#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A light for the front end to draw with. Headless it is plain state: nothing in the game reads
// it back. A spot or directional light shines along its object's forward axis.
class Light : public Component {
public:
    enum class Kind { Point, Spot, Directional };
    Kind kind = Kind::Point;
    Color color = Color::White();
    float intensity = 1;
    // Point and spot: where the light has faded out, in world units.
    float range = 10;
    // Spot: the full-bright inner cone and the outer edge, whole angles in degrees.
    float innerSpotAngle = 20;
    float spotAngle = 32;
    // A slow random waver of the intensity, 0 for none (a torch, a candle).
    float flicker = 0;
    // Spot: what it lights casts shadows (a depth map of its own; the front end gives one light a
    // frame that, the nearest).
    bool shadows = false;
};

// The air of a scene: what fills the shadows, the night sky and the fog. One per scene; the
// front end uses the first active one (its own defaults when there is none).
class Atmosphere : public Component {
public:
    Color ambient{0.03f, 0.03f, 0.035f, 1};
    // The sky and the fog share one colour, so far things melt into the night.
    Color fogColor{0.015f, 0.02f, 0.04f, 1};
    // Exponential-squared fog density per world unit.
    float fogDensity = 0.06f;
    // Mist on the ground: this much more fog a metre of sight at ground level (y 0), thinning to
    // none at `groundFogHeight` above it, so low things fade sooner than high ones.
    float groundFog = 0.03f;
    float groundFogHeight = 2.5f;
};

}  // namespace engine
