#include "progression/SplashManager.h"

#include "engine/Animator.h"
#include "engine/Engine.h"

namespace {
constexpr const char* kConsentTrigger = "Animate";
// Long enough for the consent panel to slide away and the tap sound to finish.
constexpr double kExitDelaySeconds = 3.0;
}  // namespace

void SplashManager::LoadScene() {
    if (!leave_.Begin(engine(), "tap")) return;
    // The splash's own position, taken now: the scene after it is where the game goes on.
    StartCoroutine(WaitForSplashExit(engine().ActiveScene().buildIndex + 1));
}

engine::Routine SplashManager::WaitForSplashExit(int nextBuildIndex) {
    engine::Log& log = engine().log();
    engine::Animator* animator = consentContainer ? consentContainer->GetComponent<engine::Animator>() : nullptr;
    if (animator != nullptr)
        animator->SetTrigger(kConsentTrigger);
    else
        log.Warning("SplashManager: no consent container with an Animator; its animation is skipped");

    if (engine::GameObject* button = tapButton.Get()) button->SetActive(false);

    if (engine::AudioSource* source = audioSource.Get())
        source->PlayOneShot(audioClip);
    else
        log.Warning("SplashManager: no audio source; the tap sound is skipped");

    co_await engine::WaitForSeconds{kExitDelaySeconds};
    engine().LoadScene(nextBuildIndex);
}
