#pragma once

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "scenes/LevelData.h"

class GameManager;

// Makes the scene objects of the fixed levels of "MainGame" from their checked data.
namespace scenes::level {

// What a fixed level's objects are bound to, made by the scene before its levels.
struct FixedLinks {
    engine::Ref<GameManager> manager;
};

// What the scene hands to GameManager: the level's root, its enemies' group and what comes up at
// its end; and to the minimap, the level's blocks.
struct FixedLevelObjects {
    engine::GameObject* root = nullptr;
    engine::GameObject* geometry = nullptr;
    engine::GameObject* monsters = nullptr;
    engine::GameObject* ending = nullptr;
};

// "Level" + `level` under `levels`, hidden: its grid (NavSurface), air, "Geometry" (the blocks),
// "SpawnPoint", "Checkpoints" (hidden, in the chain's order, the last tagged "FinalCheckpoint";
// each with its minimap item; the one that starts the attack timer bound to
// GameManager.TimerForAttacking), "Monsters" (each gun hit bound to its HealthChecker; each with a
// minimap item shown while the monster is awake and alive), the girl ghost and her "CubeOBJ", the
// flying scares, "Ending", and for level 1 "LevelObjs"/"Marry"/"lastgirl".
FixedLevelObjects BuildFixedLevel(engine::Engine& engine, const FixedLevelData& data, int level,
                                  const FixedLinks& links, engine::GameObject& levels);

// "CutScene" under `levels`, hidden: its scenery, the Animation with "CutSceneAnim" (as long as
// the drive), the car ("Car": its engine sound, switched off; "Ghost", hidden; "girl"; the cutscene
// camera "Camera") that drives its path while that clip plays, and the "ForGhost" / "ForGirl"
// markers.
engine::GameObject& BuildFixedCutscene(engine::Engine& engine, const Cutscene& data, engine::GameObject& levels);

}  // namespace scenes::level
