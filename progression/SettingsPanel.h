#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/PlayerSettings.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// The player's settings panel, the same on the main menu and on both pause screens: a row per
// setting, each with its value and, for the levels (brightness, volumes, sensitivities), a bar
// with a step down and a step up. A change applies at once (the front end and the player read
// the settings every frame) and goes into the store; closing the panel saves it. Every handler
// starts with the click sound, as the other panels' do. The panel never touches the time scale:
// over a pause screen the pause holds it at 0, over the menu nothing needs it stopped.
class SettingsPanel : public engine::Component {
public:
    using Id = engine::PlayerSettings::Id;

    // One setting's row: the text that shows its value, and the bar that shows its level (none
    // for an on/off setting).
    struct Row {
        Id id = Id::Count;
        engine::Ref<engine::Text> value;
        engine::Ref<engine::Image> bar;
    };

    engine::ObjectRef panel;  // hidden at rest
    std::vector<Row> rows;

    void ShowSettings();
    void HideSettings();
    // A row's step down (-1) or up (+1); an on/off setting flips either way.
    void Change(Id id, int direction);

    // "50 %", "x1.25", "ON": how a row shows a value.
    static std::string Shown(Id id, float value);
    // How much of a level's bar is filled for `value`, 0 to 1.
    static float BarShare(const engine::PlayerSettings::Info& info, float value);

protected:
    void Start() override;
    // Its pause screen gone from under it (Escape resumes): the panel closes with it, as CLOSE
    // would, so the next pause does not open on it.
    void OnDisable() override;

private:
    void Click();
    void Refresh();
};
