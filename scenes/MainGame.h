/*
 * Holds the object names of the "MainGame" scene as compile-time strings, so that the code that
 * creates an object and the code that looks it up can agree on the spelling. The scene of the
 * chosen levels has a similar set in scenes::mainlevels. Several constants exist in both, so code
 * that opens both namespaces must qualify them.
 */
#pragma once

// Names of the objects of "MainGame", the fixed levels, that scripts, the bot and tests address
// (the player's own controls are in PlayerRig.h).
namespace scenes::fixedlevels {
// Also the start of the other scene's name, "MainGame 1", so compare whole names.
inline constexpr const char* kSceneName = "MainGame";
inline constexpr const char* kLevelsName = "Levels";
inline constexpr const char* kCutsceneName = "CutScene";
inline constexpr const char* kLevelPrefix = "Level";  // "Level1" ... "Level3"
inline constexpr const char* kSpawnName = "SpawnPoint";
inline constexpr const char* kGeometryName = "Geometry";
inline constexpr const char* kCheckpointsName = "Checkpoints";
inline constexpr const char* kMonstersName = "Monsters";
inline constexpr const char* kEndingName = "Ending";
inline constexpr const char* kGirlGhostName = "GirlGhost";
inline constexpr const char* kCarName = "Car";
inline constexpr const char* kCarCameraName = "Camera";
inline constexpr const char* kSkipButtonName = "SkipButton";
inline constexpr const char* kMainCanvasName = "MainCanvas";
inline constexpr const char* kObjectiveName = "Objective";
inline constexpr const char* kMinimapName = "Minimap";
inline constexpr const char* kMinimapBgName = "MinimapBg";
inline constexpr const char* kMinimapMaskName = "MinimapMask";
inline constexpr const char* kFadeOverlayName = "FadeOverlay";
inline constexpr const char* kPauseButtonName = "PauseButton";
// BuildPauseMenu writes this name and those of the resume, replay and main menu buttons as
// literals of its own, so a change here must be made there as well.
inline constexpr const char* kPauseContainerName = "PauseContainer";
inline constexpr const char* kResumeButtonName = "ResumeButton";
inline constexpr const char* kReplayButtonName = "ReplayButton";
inline constexpr const char* kMainMenuButtonName = "MainMenuButton";
inline constexpr const char* kTutorialPanelName = "TutorialPanel";
inline constexpr const char* kTutorialNextButtonName = "TutorialNextButton";
inline constexpr const char* kDeathPointName = "Cube";
inline constexpr const char* kSenseName = "PlayerSense";
inline constexpr const char* kUnavailableBackButton = "UnavailableBackButton";
}  // namespace scenes::fixedlevels
