/*
 * Runs one shared panel for several questions by switching its buttons on and off. The three show
 * methods differ only in the button lists and texts they hand to Fill, which shows the panel last.
 * The button handlers do their own work first and then call Hide, except for quitting, which
 * leaves the panel alone.
 */
#include "progression/PopUpManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "progression/ProgressKeys.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

engine::Ref<PopUpManager> PopUpManager::instance;

namespace {
constexpr const char* kScreen = "PopUpManager";
constexpr const char* kRatingHeading = "RATE THIS GAME";
constexpr const char* kRatingMessage = "How do you like this game? Help others by rating it on the AppStore";
constexpr const char* kQuitHeading = "Alert";
constexpr const char* kQuitMessage = "Are you sure you want to quit this game?";
}  // namespace

void PopUpManager::Awake() { engine::ClaimSingleton(*this, instance, "PopUpManager"); }

void PopUpManager::Start() { engine().DontDestroyOnLoad(&gameObject()); }

void PopUpManager::OnDestroy() { engine::ReleaseSingleton(*this, instance); }

// The lists hold pointers to the Ref members, so each Ref is resolved at the time of the call. An
// empty Ref is skipped, and a button named in neither list keeps its previous state.
void PopUpManager::Fill(Buttons shown, Buttons hidden, const char* heading, const char* message) {
    for (const auto* button : shown)
        if (engine::Image* image = button->Get()) image->gameObject().SetActive(true);
    for (const auto* button : hidden)
        if (engine::Image* image = button->Get()) image->gameObject().SetActive(false);
    if (heading != nullptr)
        if (engine::Text* text = popUpHeadingText.Get()) text->text = heading;
    if (message != nullptr)
        if (engine::Text* text = popUpMessageText.Get()) text->text = message;
    if (engine::GameObject* panel = popUpCanvas.Get()) panel->SetActive(true);
    // The heading is read back from the label because the argument may be null; after DisplayPopUp
    // the log therefore names the text left by the previous pop-up.
    const engine::Text* shownHeading = popUpHeadingText.Get();
    engine().log().Info(std::string("PopUpManager: pop-up shown: \"") + (shownHeading ? shownHeading->text : "") +
                        "\"");
}

void PopUpManager::Hide() {
    if (engine::GameObject* panel = popUpCanvas.Get()) panel->SetActive(false);
    engine().log().Info("PopUpManager: pop-up hidden");
}

void PopUpManager::showRatingPopup() {
    // Between them the two lists name all six buttons, so nothing is left over from an earlier
    // question. A new button has to join one list in each of the three show methods.
    Fill({&rateYesButton, &rateLaterButton, &rateNeverButton}, {&appQuitNoButton, &appQuitYesButton, &okButton},
         kRatingHeading, kRatingMessage);
}

void PopUpManager::displayApplicationQuitPopup() {
    Fill({&appQuitNoButton, &appQuitYesButton}, {&okButton, &rateYesButton, &rateLaterButton, &rateNeverButton},
         kQuitHeading, kQuitMessage);
}

void PopUpManager::DisplayPopUp() {
    Fill({&okButton}, {&appQuitNoButton, &appQuitYesButton, &rateYesButton, &rateLaterButton, &rateNeverButton},
         nullptr, nullptr);
}

void PopUpManager::OKPressed() { Hide(); }

void PopUpManager::quitGame() { engine().app().Quit(); }

void PopUpManager::RatingYesPressed() {
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::RateUs, "RateUs");
    Hide();
}

void PopUpManager::RatingNeverPressed() {
    engine::ProgressStore& store = engine().store();
    // Any non-zero value makes RatingManager::Start return before it looks at the clock or the
    // scene.
    store.SetInt(progress::kNeverRate, 1);
    store.SaveInBackground();
    Hide();
}
