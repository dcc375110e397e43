#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// What walking into one checkpoint of a "MainGame 1" level does, on the checkpoint: bring up the
// next checkpoint, release an enemy group, open a hint card, replace the objective message. Every
// reference may be left empty; the player's Interacter skips those one by one.
class AdditionalFunctionality : public engine::Component {
public:
    // The objective text shown on entry. Unset shows nothing; an empty text is set (it clears the
    // message).
    std::optional<std::string> newMessage;
    engine::Ref<engine::Text> message;
    engine::ObjectRef nextCheckPoint;
    engine::ObjectRef enemy;
    engine::ObjectRef hint;
    // Copied from MainGameManager::instance when the checkpoint starts.
    engine::ObjectRef playerControlObject;
    engine::ObjectRef hintpanel;

    void ActiveNextCheckPoint() const;
    void EnableEnemies();
    // Freezes the game (time scale 0), hides the controls and shows the card on its panel, until
    // MainGameManager::HideHintPanel.
    void ShowHint();
    // Hides the message, sets its text and shows it again, so whatever the element does when it
    // comes up (a fade, typing) plays for the new text.
    void ShowMessage();

protected:
    void Start() override;
};
