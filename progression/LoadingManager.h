#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/UI.h"

// The loading screen with a progress bar: 2 s after its first frame it loads "MainGame" in the
// background and, every frame until the load is done, fills the bar with progress / 0.9 (clamped
// to 0..1), so the bar is full once the loader reports 0.9.
class LoadingManager : public engine::Component {
public:
    engine::Ref<engine::Image> loadingBar;
    float tempFillamount = 0;  // the last fill fraction shown
    bool isLoading = false;    // set once the loading routine has started

    // The background load this screen started, or null before it starts.
    const std::shared_ptr<engine::AsyncOperation>& operation() const { return operation_; }

protected:
    void Update() override;

private:
    engine::Routine WaitForLoading();
    std::shared_ptr<engine::AsyncOperation> operation_;
};
