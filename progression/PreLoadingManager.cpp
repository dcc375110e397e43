#include "progression/PreLoadingManager.h"

#include "engine/Engine.h"
#include "progression/Initiate.h"
#include "services/AdsInappManager.h"

namespace {
constexpr float kStartAngle = 10;
constexpr float kDegreesPerFrame = 10;
// The app-open ad needs the ad SDK to have had time to load one; the rest of the wait lets an ad
// that did show be seen before the menu fades in.
constexpr double kSecondsBeforeAppOpenAd = 6;
constexpr double kSecondsAfterAppOpenAd = 4;
constexpr const char* kNextScene = "MainMenu";
constexpr float kFadeDamp = 1;
}  // namespace

void PreLoadingManager::Start() {
    angle = kStartAngle;
    if (!loadingImage) engine().log().Warning("PreLoadingManager: no spinner image set; nothing turns");
    StartCoroutine(WaitForPreLoading());
}

void PreLoadingManager::Update() {
    angle += kDegreesPerFrame;
    if (engine::GameObject* image = loadingImage.Get()) image->transform.SetLocalEulerAngles({0, 0, angle});
}

engine::Routine PreLoadingManager::WaitForPreLoading() {
    co_await engine::WaitForSeconds{kSecondsBeforeAppOpenAd};
    if (AdsInappManager* ads = AdsInappManager::instance.Get())
        ads->ShowAppOpenAd();
    else
        engine().log().Info("PreLoadingManager: no ad manager; app-open ad skipped");
    co_await engine::WaitForSeconds{kSecondsAfterAppOpenAd};
    Initiate::Fade(kNextScene, engine::Color::Black(), kFadeDamp);
}
