#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/RemoteConfigService.h"

// The main menu: play, rate us, more games, privacy policy and exit. It asks for the banner as it
// opens and checks the remote configuration service in the background. Every handler is bound to
// a button of the scene and starts with the click sound (except ExitGame); a missing sound object,
// ad manager, cross promotion or star panel only skips that step.
class MainMenuUIManager : public engine::Component {
public:
    engine::ObjectRef LoadingPanel;     // shown while the menu leaves for level select
    engine::ObjectRef MenuPanel;        // the menu's buttons
    engine::ObjectRef exitPanel;        // the quit confirmation with its yes and no buttons
    engine::ObjectRef continuePanel;    // asked before the game sends the player to a link
    engine::ObjectRef moreGamesButton;  // the continue panel's go-on button for more games
    engine::ObjectRef privacyButton;    // the continue panel's go-on button for the privacy policy

    // The remote configuration service's default application, filled by the start-up check when
    // everything it needs is available. The check completes on a worker thread and writes here
    // through its own copy of this pointer, so the slot outlives the menu if need be.
    const std::shared_ptr<platform::RemoteConfigAppHandle> app = std::make_shared<platform::RemoteConfigAppHandle>();

    void PlayButtonPressed();
    void ShowExitPanel();
    void HideExitPanel();
    void ExitGame();
    void ShowContinuePanelForMoreGames();
    void ShowContinuePanelForPrivacy();
    void HideContinuePanel();
    void MoreGamesClicked();
    void PrivacyPolicyClicked();
    void RateUsClicked();

protected:
    void Start() override;

private:
    // Leaving for level select: menu hidden, loading panel up, 1 s, the interstitial chance, 1 s,
    // the fade.
    engine::Routine WaitForLevelSelect();
    void CheckRemoteConfig();
    void CloseContinuePanel();
};
