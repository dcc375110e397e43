#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The ad manager. For now only the entry points the shell screens already call; the ad SDK set-up
// and the ad kinds come later.
class AdsInappManager : public engine::Component {
public:
    // The one live instance, or empty: screens skip their ad step when it is.
    static engine::Ref<AdsInappManager> instance;

    // The pre-loading screen's app-open moment. For now it only logs the request.
    void ShowAppOpenAd();
};
