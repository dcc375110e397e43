#pragma once

#include <string_view>

#include "engine/Math.h"

namespace frontend {

class MeshLibrary;

// The meshes of the creatures, the car of the opening and the things in the player's hands, added
// to `library` by name:
//
//   figure_KIND          a creature standing at rest, whole (see Figures.h for the kinds); the
//                        front end draws a creature from its parts, posed, not from this
//   figure_..._PART      the parts a creature is put together from (head, torso, limbs...)
//   car_body, car_windows, car_wheel, car_rim, car_headlamps, car_taillamps
//   item_torch, item_torch_lens, item_gun, item_axe_handle, item_axe_head
//
// Every part is built in metres about the joint it hangs from (a head from the top of the neck, a
// hand from the wrist), and fitted to the unit box in the library; FigurePartBox tells where in
// its own frame it was built, so the poser can put it back at its joint.
void AddFigureMeshes(MeshLibrary& library);

// Where the part `name` lies in the frame it was built in: the centre and size of its box. False
// for a name that is not a part.
bool FigurePartBox(std::string_view name, engine::Vec3& centre, engine::Vec3& size);

}  // namespace frontend
