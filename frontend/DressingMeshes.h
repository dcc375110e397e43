#pragma once

namespace frontend {

class MeshLibrary;

// The meshes a level's boxes can be dressed as (a geometry entry's "dress", docs/levels.md), each
// fitted to the block it dresses, and the checkpoints' column of light ("light_column"):
//
//   gravestone  an arched headstone on its plinth, wide along x, thin along z
//   cross       a stone cross on two steps, its arms along x
//   tomb        a table tomb: plinth, panelled chest, overhanging lid; long along z
//   tree        a dead tree: a tapering trunk on its roots, bare branches reaching the box's sides
//   trunk       a trunk alone, flared at the roots (under a crown of its own)
//   crown       a yew's or an oak's crown: lumps of leaves filling the box
//   log         a fallen trunk lying along x, with broken branch stubs
//   hedge       a clipped hedge, lumpy on its faces; one bay every 3 m along x
//   fence       a picket fence: posts, two rails, pointed pickets; one bay every 2.4 m along x
//   railing     iron bars between two rails, one bay every 2 m along x
//   bed         an iron bedstead with its mattress and pillow, the head at -z; long along z
//   pew         a church pew: seat, back at +z, carved ends; long along x
//   bench       a plank bench on two trestles, long along x
//   table       a top on four legs
//   barrel      a barrel with its hoops, upright
//   barrels     a stack of barrels: three upright, one lying on them
//   pillar      a column with its base and capital
//   well        a ring of stones round a well
//   light_column a closed cylinder, for glows
void AddDressingMeshes(MeshLibrary& library);

}  // namespace frontend
