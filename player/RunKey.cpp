/*
 * Turns the press and the release of one key into single calls on the player; holding it calls
 * nothing more.
 */
#include "player/RunKey.h"

#include "engine/Engine.h"
#include "player/PlayerController.h"

void RunKey::Update() {
    Quillbrook::PlayerController* p = player.Get();
    if (p == nullptr) return;
    const engine::Input& input = engine().input();
    if (input.GetKeyDown(Key)) p->OnShiftPressedDown();
    if (input.GetKeyUp(Key)) p->OnShiftPressedUp();
}
