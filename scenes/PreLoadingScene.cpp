#include "engine/UI.h"
#include "progression/PreLoadingManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
const ScreenLook kLook{"LOADING...", {0.85f, 0.85f, 0.85f, 1}, {0, 0, 0, 1}};

constexpr ImageLook kSpinnerLook{"loading_spinner", {0.8f, 0.1f, 0.1f, 1}, {160, 160}};
constexpr engine::Vec2 kSpinnerPosition{kReferenceWidth / 2, kReferenceHeight / 2};
}  // namespace

// Where the interface sounds first come up (every later screen clicks through them), and the
// spinner that covers the wait for the first ads. The pop-up and the star panel come up here too:
// the menu is the first screen to use them and this is the last scene before it, and like the
// sounds they then live for the whole run.
void BuildPreLoading(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);
    BuildSoundManagerObject(engine);
    BuildPopupCanvas(engine);
    BuildRatingPanel(engine);

    engine::GameObject& spinner = BuildImage(engine, "LoadingImage", kSpinnerLook, kSpinnerPosition).gameObject();

    auto& manager = engine.CreateObject("PreLoadingManager").AddComponent<PreLoadingManager>();
    manager.loadingImage = spinner.ref();
}

}  // namespace scenes
