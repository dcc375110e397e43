#pragma once

#include <initializer_list>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// The general pop-up, kept across scene changes on the object named "PopupCanvas": one panel
// with a heading, a message and three sets of buttons (OK; quit yes and no; rate yes, later and
// never), filled for the rating question or the quit confirmation.
//
// Creation: the first one claims `instance` and survives scene changes; a later copy destroys its
// own object at once. Destroyed: clears `instance` if it is this one.
class PopUpManager : public engine::Component {
public:
    // The name the rating check finds the pop-up by.
    static constexpr const char* kObjectName = "PopupCanvas";

    // The one live instance, or empty.
    static engine::Ref<PopUpManager> instance;

    engine::ObjectRef popUpCanvas;  // the panel that is shown and hidden
    engine::Ref<engine::Text> popUpHeadingText;
    engine::Ref<engine::Text> popUpMessageText;
    // Buttons, shown and hidden through their objects.
    engine::Ref<engine::Image> okButton;
    engine::Ref<engine::Image> appQuitYesButton;
    engine::Ref<engine::Image> appQuitNoButton;
    engine::Ref<engine::Image> rateYesButton;
    engine::Ref<engine::Image> rateLaterButton;
    engine::Ref<engine::Image> rateNeverButton;

    // The rating question ("RATE THIS GAME") with rate yes, later and never; called by the rating
    // check.
    void showRatingPopup();
    // The quit confirmation ("Alert") with quit yes and no.
    void displayApplicationQuitPopup();
    // Only the OK button, with the heading and message as they are.
    void DisplayPopUp();
    // Hides the panel. The rating question's later button is bound here too.
    void OKPressed();
    // The quit confirmation's yes: quits the application.
    void quitGame();
    // Opens the store page through the ad manager (skipped without one) and hides the panel.
    void RatingYesPressed();
    // Writes "NeverRate" = 1, flushes, hides the panel: the question never comes again.
    void RatingNeverPressed();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Buttons = std::initializer_list<const engine::Ref<engine::Image>*>;
    // Shows `shown`, hides `hidden`, sets the texts given (null keeps them) and shows the panel.
    void Fill(Buttons shown, Buttons hidden, const char* heading, const char* message);
    void Hide();
};
