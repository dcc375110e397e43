#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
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
// A checkpoint's marks, its children: the column of light and the lamp at its foot.
inline constexpr const char* kMarkerName = "MarkerColumn";
inline constexpr const char* kMarkerLampName = "MarkerLamp";

// What the level's checkpoints and moments are wired to, made by the scene before its levels.
struct SceneLinks {
    engine::Ref<engine::Text> message;  // the objective message
    engine::ObjectRef hintCard;         // the hint panel's card: the level's hints go on it
    // The chime of a message that a moment of the level writes (the player's own chime is the
    // checkpoints').
    engine::Ref<engine::AudioSource> chime;
};

// The level's root (hidden until the manager shows it) with everything in it: the air and its
// lights, the ambient sound, the static geometry (one "Geometry" group), the checkpoints and their
// extras (the first one up, the rest hidden), the enemy groups (hidden until released; one with a
// `cleared` moment watches for its last death), the figures, the running girl and "GirlStart",
// the creepy-sound volumes and the batteries. A final checkpoint with a message shows it when the
// player walks in. Its hints go on `links.hintCard`, hidden.
engine::GameObject& BuildLevel(engine::Engine& engine, const LevelData& data, int index, const SceneLinks& links,
                               engine::GameObject* parent);

// The opening cutscene's objects under a hidden "Cutscene": its scenery, the car that drives its
// path (tweens "Drive", playing as soon as the cutscene is shown) with its "Ghost", "girl" and
// camera, and the "ForGhost" / "ForGirl" markers.
engine::GameObject& BuildCutscene(engine::Engine& engine, const Cutscene& data);

// ---- Pieces the fixed levels' builder uses too ----

// A Renderer of `shape` and `size` in the look.
engine::Renderer& Dress(engine::GameObject& o, engine::Renderer::Shape shape, engine::Vec3 size, const Look& look);
// The same in a plain colour, glowing by `glow` (0 to 1).
engine::Renderer& Plain(engine::GameObject& o, engine::Renderer::Shape shape, engine::Vec3 size, engine::Color color,
                        float glow = 0);
// The look of a creature or of the car: a Renderer of the front end's mesh `mesh`, which it draws
// as a figure of jointed parts, posed by what the object does (its enemy agent's state, or the
// clips its platform::FigureClips name) and how it moves; `size` is the box it stands in.
engine::Renderer& Creature(engine::GameObject& o, const std::string& mesh, engine::Vec3 size, engine::Color color,
                           float glow = 0);
// The figures the scenes use: an enemy's is kFigurePrefix + its kind.
inline constexpr const char* kFigurePrefix = "figure_";
inline constexpr const char* kGhostFigure = "figure_ghost";
inline constexpr const char* kGirlFigure = "figure_girl";
inline constexpr const char* kWomanFigure = "figure_woman";
inline constexpr const char* kFlyerFigure = "figure_flyer";
inline constexpr const char* kCarFigure = "car";

// A trigger box standing on the ground at `feet`, on the ignore-raycast layer (out of the way of
// shots and sight).
engine::GameObject& Volume(engine::Engine& engine, std::string name, engine::Vec3 feet, engine::Vec3 size,
                           engine::GameObject& parent);
// The marks of the checkpoint `checkpoint` (a volume of `size` standing on the ground, as Volume
// makes it): a glowing green column standing in it ("MarkerColumn", a glow that hides nothing) and a
// green lamp at its foot ("MarkerLamp"); the final checkpoint's a paler green, a little brighter.
void MarkCheckpoint(engine::Engine& engine, engine::GameObject& checkpoint, engine::Vec3 size, bool final);
// A looping sound that starts when its object wakes.
engine::AudioSource& Loop(engine::GameObject& o, const std::string& clip, float seconds, float volume);
// Makes `source` heard from where its object stands: at full volume within `minDistance`,
// fainter beyond, no fainter past `maxDistance` (metres).
engine::AudioSource& HeardFrom(engine::AudioSource& source, float minDistance, float maxDistance);
// "Air" under `root`: the atmosphere, the moon, the lamps and the ambient sound of the level.
void BuildAir(engine::Engine& engine, const LevelData& d, engine::GameObject& root);

// The opening's car: its "Ghost" (hidden) and "girl" riders and the cutscene camera, named
// `cameraName` (tagged "MainCamera").
void BuildCarRiders(engine::Engine& engine, engine::GameObject& car, const std::string& cameraName);
// The "ForGhost" and "ForGirl" markers the car drives through, under `parent`.
void BuildCarMarkers(engine::Engine& engine, const Cutscene& data, engine::GameObject& parent);

// Static boxes, spheres and capsules from the data, under `parent`; a dressed one is drawn as its
// mesh and collides as its shape.
void BuildBlocks(engine::Engine& engine, const std::vector<Block>& blocks, engine::GameObject& parent);

}  // namespace scenes::level
