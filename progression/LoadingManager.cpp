#include "progression/LoadingManager.h"

#include "engine/Engine.h"

namespace {
constexpr double kSecondsBeforeLoad = 2;
constexpr const char* kNextScene = "MainGame";
// The loader reaches 0.9 when the scene is read; the rest is the swap, so 0.9 shows as full.
constexpr float kProgressWhenRead = 0.9f;
}  // namespace

void LoadingManager::Update() {
    if (isLoading) return;
    isLoading = true;
    StartCoroutine(WaitForLoading());
}

engine::Routine LoadingManager::WaitForLoading() {
    co_await engine::WaitForSeconds{kSecondsBeforeLoad};
    if (!loadingBar) engine().log().Warning("LoadingManager: no loading bar set; progress is not shown");
    operation_ = engine().LoadSceneAsync(kNextScene);
    // The new scene replaces this one when it is done, and this routine ends with it.
    while (!operation_->isDone) {
        tempFillamount = engine::Clamp01(operation_->progress / kProgressWhenRead);
        if (engine::Image* bar = loadingBar.Get()) bar->SetFillAmount(tempFillamount);
        co_await engine::NextFrame{};
    }
}
