/*
 * Flips the pause on each BackKey press, setting panel, player input, cursor, clock and animator
 * from one value so they agree.
 */
#include "player/MENU.h"

#include "engine/Engine.h"
#include "player/PlayerController.h"

namespace Quillbrook {

void MENU::Update() {
    engine::Input& input = engine().input();
    if (!input.GetKeyDown(BackKey)) return;
    engine::GameObject* panel = MenuPanel.Get();
    // The panel's own flag decides, so if something else closed it, the next press pauses again.
    const bool paused = panel ? panel->activeSelf() : pausedWithoutPanel_;
    const bool pause = !paused;
    if (panel) panel->SetActive(pause);
    pausedWithoutPanel_ = pause;
    if (PlayerController* p = Player.Get()) p->canMove = !pause;
    input.cursorVisible = pause;
    input.cursorLocked = !pause;
    engine().time().timeScale = pause ? 0.0f : 1.0f;
    if (engine::Animator* a = ani.Get()) a->SetBool("START", pause);
}

}  // namespace Quillbrook
