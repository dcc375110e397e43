#include "engine/UI.h"
#include "progression/LoadingManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
const ScreenLook kLook{"LOADING", {0.85f, 0.85f, 0.85f, 1}, {0, 0, 0, 1}};

constexpr const char* kBarFrameSprite = "loading_bar_frame";
constexpr const char* kBarFillSprite = "loading_bar_fill";
constexpr engine::Vec2 kBarPosition{kReferenceWidth / 2, 900};
constexpr engine::Vec2 kBarSize{1200, 40};
constexpr engine::Color kBarFrameColor{0.2f, 0.2f, 0.2f, 1};
constexpr engine::Color kBarFillColor{0.7f, 0.05f, 0.05f, 1};
}  // namespace

// The replay route of the fixed levels: a progress bar while "MainGame" loads in the background.
// The plain `Loading` screen (a timed hop to "MainGame 1") is ready too, but this scene carries
// the bar version: the fixed levels' replay lands in "MainGame".
void BuildLoading(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);

    engine::GameObject& frame = engine.CreateObject("LoadingBarFrame");
    auto& frameImage = frame.AddComponent<engine::Image>();
    frameImage.sprite = kBarFrameSprite;
    frameImage.color = kBarFrameColor;
    frameImage.screenPosition = kBarPosition;
    frameImage.size = kBarSize;

    auto& bar = engine.CreateObject("LoadingBar", &frame).AddComponent<engine::Image>();
    bar.sprite = kBarFillSprite;
    bar.color = kBarFillColor;
    bar.screenPosition = kBarPosition;
    bar.size = kBarSize;
    bar.fillAmount = 0;

    auto& manager = engine.CreateObject("LoadingManager").AddComponent<LoadingManager>();
    manager.loadingBar = engine::Ref<engine::Image>(&bar);
}

}  // namespace scenes
