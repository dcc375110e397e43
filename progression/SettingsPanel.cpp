/*
 * Shows the player's settings in a panel and passes changes on to the engine's PlayerSettings.
 * Nothing is cached here: Refresh reads the values back from the settings and rewrites the rows
 * through Shown for the text and BarShare for the bar, so it has to follow a change. Saving to the
 * store is left to the two ways the panel closes.
 */
#include "progression/SettingsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "progression/SoundManager.h"

void SettingsPanel::Start() { Refresh(); }

void SettingsPanel::OnDisable() {
    engine::GameObject* p = panel.Get();
    // After HideSettings the panel's own flag is already off, so this leaves without a second
    // save. Switching off a parent leaves that flag on, which is the case handled below.
    if (p == nullptr || !p->activeSelf()) return;
    p->SetActive(false);
    engine().store().SaveInBackground();
}

void SettingsPanel::Click() {
    if (SoundManager* sounds = SoundManager::Find(engine())) sounds->playSound();
}

void SettingsPanel::ShowSettings() {
    Click();
    Refresh();
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
}

void SettingsPanel::HideSettings() {
    Click();
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    engine().store().SaveInBackground();
}

void SettingsPanel::Change(Id id, int direction) {
    Click();
    engine::PlayerSettings::Of(engine()).Step(id, direction);
    Refresh();
}

std::string SettingsPanel::Shown(Id id, float value) {
    const engine::PlayerSettings::Info& info = engine::PlayerSettings::About(id);
    char text[32];
    if (info.toggle) return value >= 0.5f ? "ON" : "OFF";
    // Tested before the maximum because these values are percents already: 49.6 shows "50 %",
    // without the factor of 100 used for 0 to 1 levels.
    if (info.whole) {
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(value)));
    } else if (info.maximum <= 1) {
        // A level from 0 to 1 reads as a percent of the bar.
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(value * 100)));
    } else {
        std::snprintf(text, sizeof text, "x%.2f", static_cast<double>(value));
    }
    return text;
}

// On a rate from 0.25 to 4, x2 fills log 8 / log 16 = 0.75.
float SettingsPanel::BarShare(const engine::PlayerSettings::Info& info, float value) {
    // An empty range would divide by zero below.
    if (!(info.maximum > info.minimum)) return 0;
    // A rate (x0.25 to x4) is a factor either way from x1: its bar is even in the ratio, so x1
    // sits in the middle and a step looks the same size everywhere.
    if (!info.toggle && !info.whole && info.minimum > 0 && info.maximum > 1)
        return std::clamp(std::log(value / info.minimum) / std::log(info.maximum / info.minimum), 0.0f, 1.0f);
    return std::clamp((value - info.minimum) / (info.maximum - info.minimum), 0.0f, 1.0f);
}

void SettingsPanel::Refresh() {
    const engine::PlayerSettings& settings = engine::PlayerSettings::Of(engine());
    for (const Row& row : rows) {
        const float value = settings.Value(row.id);
        if (engine::Text* text = row.value.Get()) text->text = Shown(row.id, value);
        if (engine::Image* bar = row.bar.Get()) {
            const engine::PlayerSettings::Info& info = engine::PlayerSettings::About(row.id);
            bar->SetFillAmount(BarShare(info, value));
        }
    }
}
