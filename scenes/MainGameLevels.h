#pragma once

// Names of the objects of "MainGame 1" that scripts, the bot and tests address (the player's own
// controls are in PlayerRig.h, a level's objects in LevelBuilder.h).
namespace scenes::mainlevels {
inline constexpr const char* kSceneName = "MainGame 1";
inline constexpr const char* kMessageName = "Message";
// The chime of the messages that a level's moments write.
inline constexpr const char* kMessageChimeName = "MessageChime";
inline constexpr const char* kIconName = "CheckpointIcon";
inline constexpr const char* kHealthBarName = "HealthBar";
inline constexpr const char* kPauseButtonName = "PauseButton";
inline constexpr const char* kPauseContainerName = "PauseContainer";
inline constexpr const char* kResumeButtonName = "ResumeButton";
inline constexpr const char* kReplayButtonName = "ReplayButton";
inline constexpr const char* kMainMenuButtonName = "MainMenuButton";
inline constexpr const char* kHintPanelName = "HintPanel";
inline constexpr const char* kHintCloseButtonName = "HintCloseButton";
inline constexpr const char* kTutorialCanvasName = "TutorialCanvas";
inline constexpr const char* kTutorialCloseButtonName = "TutorialCloseButton";
inline constexpr const char* kSkipButtonName = "SkipButton";
inline constexpr const char* kInteracterName = "Interacter";
inline constexpr const char* kUnavailableBackButton = "UnavailableBackButton";
}  // namespace scenes::mainlevels
