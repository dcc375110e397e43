/*
 * Turns the key into button presses and keeps the cursor in step with the panels. Update handles
 * the key first, then FollowPanels compares what is shown with panelUp_ and touches the cursor
 * only on a change.
 */
#include "player/PauseKey.h"

#include <algorithm>

#include "engine/Engine.h"

bool PauseKey::Shown(const engine::ObjectRef& o) {
    const engine::GameObject* object = o.Get();
    // An empty reference, or a panel under an inactive parent, counts as not shown.
    return object != nullptr && object->activeInHierarchy();
}

bool PauseKey::AnyPanelUp() const { return Shown(pausePanel) || std::any_of(panels.begin(), panels.end(), Shown); }

void PauseKey::FollowPanels() {
    const bool up = AnyPanelUp();
    if (up == panelUp_) return;
    panelUp_ = up;
    engine::Input& input = engine().input();
    input.cursorLocked = !up;
    input.cursorVisible = up;
}

void PauseKey::Start() {
    // Play begins with the cursor the game's; the first panel that comes up gives it back.
    panelUp_ = !AnyPanelUp();
    // The flag was seeded with the opposite of the real state, so this call can't return early and
    // sets the cursor.
    FollowPanels();
}

void PauseKey::Update() {
    if (engine().input().GetKeyDown(BackKey)) {
        const bool paused = Shown(pausePanel);
        const bool otherPanel = std::any_of(panels.begin(), panels.end(), Shown);
        if (paused) {
            if (engine::Button* resume = resumeButton.Get()) resume->Press();
        } else if (!otherPanel) {
            if (engine::Button* pause = pauseButton.Get()) pause->Press();
        }
    }
    FollowPanels();
}

void PauseKey::OnDestroy() {
    engine::Input& input = engine().input();
    input.cursorLocked = false;
    input.cursorVisible = true;
}
