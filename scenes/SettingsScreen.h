#pragma once

#include "engine/Engine.h"
#include "progression/SettingsPanel.h"

namespace scenes {

// The name of the hidden panel, of its close button and of the buttons that open it.
inline constexpr const char* kSettingsPanelName = "SettingsPanel";
inline constexpr const char* kSettingsButtonName = "SettingsButton";
inline constexpr const char* kSettingsCloseButtonName = "SettingsCloseButton";

// The hidden "SettingsPanel" on its own layer (over the pause screen), under `parent` (none: the scene's top), with
// its SettingsPanel on an object of its own ("Settings") that lives while the scene does. Each
// row's buttons are named after the setting: "brightness.Down", "brightness.Up",
// "subtitles.Toggle".
SettingsPanel& BuildSettingsPanel(engine::Engine& engine, engine::GameObject* parent = nullptr);

// The hidden "BrightnessScreen" of a level on the settings' layer, with its BrightnessCalibration
// (on "BrightnessCalibration"): a symbol a shade off black, the brightness bar between
// "BrightnessDown" and "BrightnessUp", and "BrightnessDoneButton".
void BuildBrightnessCalibration(engine::Engine& engine, engine::GameObject* parent = nullptr);

// "Subtitles", with its SoundSubtitles, and the hidden "SubtitlePanel" low on the screen with
// its "SubtitleText".
void BuildSubtitles(engine::Engine& engine);

}  // namespace scenes
