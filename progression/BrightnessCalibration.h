#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// The brightness screen a player meets the first time a level starts: a dark symbol that should
// be barely visible, and the brightness bar with its steps, the same setting as the panel's.
// The game waits under it (time scale 0, as under the first-play tutorial) until DONE, which
// keeps the answer in the store for good. It comes up only where the settings offer it (a person
// at the window), so the scripted and the bot's runs play as they always have.
class BrightnessCalibration : public engine::Component {
public:
    engine::ObjectRef panel;  // hidden at rest
    engine::Ref<engine::Text> value;
    engine::Ref<engine::Image> bar;

    void BrightnessDown();
    void BrightnessUp();
    void DoneClicked();

protected:
    void Start() override;

private:
    void Step(int direction);
    void Refresh();
};
