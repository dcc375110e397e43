#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// The Escape key of the level screens, which pause with an on-screen button. BackKey presses the
// pause button while the game is being played and the pause panel's resume button while it is
// paused, as a thumb would, so the key does exactly what the buttons do (their sounds and ads
// included). While another panel that stops the game is up (a hint card, the tutorial), or the
// pause button is not on screen (the opening of the fixed levels), the key does nothing.
//
// It also says where the cursor belongs: locked for play, free while any of those panels is up, so
// that a desktop player's mouse look lets go for a panel (there are buttons to press on it) and
// comes back when the panel goes. Leaving the scene frees the cursor.
class PauseKey : public engine::Component {
public:
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::ObjectRef pausePanel;
    // The other panels that stop the game.
    std::vector<engine::ObjectRef> panels;
    engine::KeyCode BackKey = engine::KeyCode::Escape;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool Shown(const engine::ObjectRef& o);
    bool AnyPanelUp() const;
    void FollowPanels();

    bool panelUp_ = false;
};
