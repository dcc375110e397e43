#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/UI.h"
#include "scenes/LevelData.h"

// Makes the scene objects of one level of "MainGame 1" from its checked data.
namespace scenes::level {

// Names of the objects that scripts, the bot and tests address.
inline constexpr const char* kLevelRootPrefix = "Level";  // "Level1" ... "Level6"
inline constexpr const char* kSpawnPrefix = "SpawnPoint";
inline constexpr const char* kHintPrefix = "Hint_";  // + the hint's name
inline constexpr const char* kTraceName = "Trace";   // the figure's second object
inline constexpr const char* kGirlRunnerName = "RunningGirl";
inline constexpr const char* kCarName = "Car";
inline constexpr const char* kCutsceneName = "Cutscene";
inline constexpr const char* kCutsceneCameraName = "CutsceneCamera";

// What the level's checkpoints are wired to, made by the scene before its levels.
struct SceneLinks {
    engine::Ref<engine::Text> message;  // the objective message
    engine::ObjectRef hintPanel;        // hint cards go under it
    std::string chimeClip;
};

// The level's root (hidden until the manager shows it) with everything in it: the air and its
// lights, the ambient sound, the static geometry (one "Geometry" group), the checkpoints and their
// extras (the first one up, the rest hidden), the enemy groups (hidden until released), the
// figures, the running girl and "GirlStart", the creepy-sound volumes and the batteries. Hint
// cards go under `links.hintPanel`, hidden.
engine::GameObject& BuildLevel(engine::Engine& engine, const LevelData& data, int index, const SceneLinks& links,
                               engine::GameObject* parent);

// The opening cutscene's objects under a hidden "Cutscene": its scenery, the car that drives its
// path (tweens "Drive", playing as soon as the cutscene is shown) with its "Ghost", "girl" and
// camera, and the "ForGhost" / "ForGirl" markers.
engine::GameObject& BuildCutscene(engine::Engine& engine, const Cutscene& data);

// Static boxes, spheres and capsules from the data, under `parent`.
void BuildBlocks(engine::Engine& engine, const std::vector<Block>& blocks, engine::GameObject& parent);

}  // namespace scenes::level
