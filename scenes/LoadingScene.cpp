#include "engine/UI.h"
#include "progression/LoadingManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
const ScreenLook kLook{"LOADING", {0.85f, 0.85f, 0.85f, 1}, {0, 0, 0, 1}};

constexpr engine::Vec2 kBarPosition{kReferenceWidth / 2, FromTop(900)};
constexpr ImageLook kBarFrameLook{"loading_bar_frame", {0.2f, 0.2f, 0.2f, 1}, {1200, 40}};
constexpr ImageLook kBarFillLook{"loading_bar_fill", {0.7f, 0.05f, 0.05f, 1}, {1200, 40}};
}  // namespace

// The replay route of the fixed levels: a progress bar while "MainGame" loads in the background.
// The plain `Loading` screen (a timed hop to "MainGame 1") is ready too, but this scene carries
// the bar version: the fixed levels' replay lands in "MainGame".
void BuildLoading(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);

    engine::GameObject& frame = BuildImage(engine, "LoadingBarFrame", kBarFrameLook, kBarPosition).gameObject();
    engine::Image& bar = BuildImage(engine, "LoadingBar", kBarFillLook, kBarPosition, &frame);
    bar.fillAmount = 0;

    auto& manager = engine.CreateObject("LoadingManager").AddComponent<LoadingManager>();
    manager.loadingBar = engine::Ref<engine::Image>(&bar);
}

}  // namespace scenes
