#pragma once

#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"
#include "frontend/SceneView.h"

namespace frontend {

// The creatures of the game drawn as jointed figures: a body of parts (torso, head, jaw, arms,
// hands, legs, feet, and what a kind wears: a robe, a dress, hair, wings), each a mesh of the
// library, posed every frame from what the front end reads of the creature. A scene asks for one
// by its Renderer's mesh name; the kinds are
//
//   figure_ghoul    the common monster: tall, thin, hunched, arms to the knees, eyes that shine
//   figure_brute    a heavy one: broad, thick-armed, a small head low between the shoulders
//   figure_keeper   the crypt keeper: taller, robed and hooded, a stooped slow stride, a lantern
//   figure_ghost    a pale hooded shroud that floats, no legs
//   figure_girl     the girl: small, in a dress, long dark hair
//   figure_woman    a grown woman in a long dress
//   figure_flyer    a flying shroud with ragged wings and arms reaching ahead
//   car             the car of the opening: body, glass, lamps, and wheels that turn as it rolls
//
// The Renderer's size.y is the creature's height (for the flyer its length head to tail) and
// its colour the creature's own: the body takes it, the clothes and hair their own shades; the
// eyes have their own light.

// What a creature is doing, as the front end reads it (an enemy agent's state, or what its
// animation clip shows).
enum class FigureAction { Idle, Walk, Run, Attack, Hit, Dead };

struct FigureReading {
    FigureAction action = FigureAction::Idle;
    float actionSeconds = 0;  // how long it has been doing it
    float actionLength = 0;   // how long an attack or a stagger lasts; 0 for the kind's own
    float speed = 0;          // metres a second over the ground
    float cycle = 0;          // how far its stride has come, in whole cycles (two steps)
    float time = 0;           // the game's clock, for breathing and flapping
    float seed = 0;           // 0..1, its own, so that a crowd does not move as one
};

// What a part of a posed figure is, for those who look at a pose.
enum class FigureRole { Body, Head, Hand, Foot, Eye };

// One part of a posed figure.
struct FigurePart {
    FigureRole role = FigureRole::Body;
    std::string_view mesh;  // a name of the library
    Mat4 model;             // the unit shape into the figure's frame
    engine::Vec3 size;      // its size there
    engine::Color color;
    float emission = 0;
    float rim = 0;
};

struct FigureKind;

// The kind of the renderer mesh `mesh` ("figure_ghoul"), or null for a mesh that is no creature.
const FigureKind* FigureKindOf(std::string_view mesh);
// The mesh names of every kind.
std::vector<std::string_view> FigureNames();
// What the renderer's size.y stands for at natural size, in metres.
float FigureHeight(const FigureKind& kind);
// The speed above which a creature that moves by itself (not told to walk or run) runs.
float FigureRunSpeed(const FigureKind& kind);
// How fast its stride turns, in cycles a second, doing `action` at `speed`: what moves its feet
// over the ground without sliding (a creature told to walk or run where it stands still steps).
float FigureCadence(const FigureKind& kind, FigureAction action, float speed);

// The figure posed, in its own frame at natural size: metres, the origin on the ground under it,
// y up, z the way it faces. `skin` is the creature's colour (its alpha the whole figure's).
void PoseFigure(const FigureKind& kind, const FigureReading& reading, engine::Color skin, std::vector<FigurePart>& out);

}  // namespace frontend
