#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
const ScreenLook kLook{"MAIN MENU", {0.9f, 0.1f, 0.1f, 1}, {0.04f, 0.03f, 0.05f, 1}};
}  // namespace

// The menu brings its own music and sound objects, so it still has both when it is opened on its
// own (a designer playing it straight away). In the normal run the splash and the pre-loading
// screen came first and these copies remove themselves as they are created.
void BuildMainMenu(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);
    BuildMusicObject(engine);
    BuildSoundManagerObject(engine);
}

}  // namespace scenes
