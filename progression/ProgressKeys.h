#pragma once

// The progress-store keys and level facts the shell screens share. Each key is always read and
// written as one type: the comment gives it.
namespace progress {

// int: the highest unlocked level index; levels 0 to this value are playable.
inline constexpr const char* kLevelLocked = "LevelLocked";
// int: the index of the level to play, 0 to kLevelCount - 1.
inline constexpr const char* kLevelSelected = "LevelSelected";
// int: 1 once the player has closed the tutorial screen of the first level; until then the first
// level opens with its cutscene.
inline constexpr const char* kFirstTime = "FirstTime";
// int: 1 once the player has gone through the first-play tutorial of the fixed levels ("MainGame");
// until then it opens when level 1's cutscene hands over.
inline constexpr const char* kFirstPlay = "FirstPlay";
// int: non-zero once the player has said never to the rating question.
inline constexpr const char* kNeverRate = "NeverRate";
// string: whole seconds since 1970 of the last rating question (or of the first check).
inline constexpr const char* kOldDateTime = "oldDateTime";

// The six cutscene-levels of "MainGame 1", indices 0 to 5.
inline constexpr int kLevelCount = 6;

}  // namespace progress
