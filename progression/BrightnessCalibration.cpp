/*
 * When a calibration is due, shows the panel and stops game time, then lets the buttons change the
 * brightness until DONE marks it answered. The settings hold the value: a step writes it there and
 * Refresh reads it back, so the text and the bar show what the settings really hold.
 */
#include "progression/BrightnessCalibration.h"

#include "engine/Engine.h"
#include "engine/PlayerSettings.h"
#include "progression/SettingsPanel.h"
#include "progression/SoundManager.h"

namespace {
using Id = engine::PlayerSettings::Id;

// Silent when no sound manager is found.
void Click(engine::Engine& engine) {
    if (SoundManager* sounds = SoundManager::Find(engine)) sounds->playSound();
}
}  // namespace

void BrightnessCalibration::Start() {
    if (!engine::PlayerSettings::Of(engine()).CalibrationDue()) return;
    // Filled in before the panel appears, so it opens on the current brightness.
    Refresh();
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
    engine().time().timeScale = 0;
}

void BrightnessCalibration::BrightnessDown() { Step(-1); }
void BrightnessCalibration::BrightnessUp() { Step(+1); }

void BrightnessCalibration::Step(int direction) {
    Click(engine());
    engine::PlayerSettings::Of(engine()).Step(Id::Brightness, direction);
    Refresh();
}

void BrightnessCalibration::DoneClicked() {
    Click(engine());
    engine::PlayerSettings& settings = engine::PlayerSettings::Of(engine());
    // The brightness as it stands is the answer, even untouched.
    settings.Set(Id::Brightness, settings.brightness());
    settings.MarkCalibrated();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    engine().time().timeScale = 1;
}

void BrightnessCalibration::Refresh() {
    const float brightness = engine::PlayerSettings::Of(engine()).brightness();
    if (engine::Text* text = value.Get()) text->text = SettingsPanel::Shown(Id::Brightness, brightness);
    if (engine::Image* b = bar.Get()) b->SetFillAmount(brightness);
}
