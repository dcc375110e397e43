#include "progression/MainMenuUIManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"
#include "scenes/ServiceObjects.h"
#include "scenes/SettingsScreen.h"

namespace scenes {

namespace {
const ScreenLook kLook{"MAIN MENU", {0.9f, 0.1f, 0.1f, 1}, {0.04f, 0.03f, 0.05f, 1}};

constexpr engine::Vec2 kCentre{kReferenceWidth / 2, kReferenceHeight / 2};
// Inside a dialog, above its buttons (and as wide on the loading cover).
constexpr TextLook kPanelTextLook{{0.92f, 0.9f, 0.86f, 1}, 40, {880, 180}, kReadableFontSize};

// The menu's column of buttons, on a dark strip so they read over the background.
constexpr ImageLook kMenuStripLook{"menu_strip", {0, 0, 0, 0.55f}, {560, 760}};
constexpr engine::Vec2 kMenuStripPosition{kReferenceWidth / 2, FromTop(600)};
constexpr ButtonLook kMenuButtonLook{{"button_menu", {0.45f, 0.04f, 0.04f, 1}, {460, 110}},
                                     {{0.95f, 0.92f, 0.88f, 1}, 44}};
constexpr float kFirstButtonRow = 320;
constexpr float kButtonRowStep = 140;

constexpr ImageLook kLoadingLook{"loading_cover", {0, 0, 0, 0.85f}, {kReferenceWidth, kReferenceHeight}};

// A dialog dims the menu behind it and is read on a box of its own.
constexpr ImageLook kDialogDimLook{"panel_dim", {0, 0, 0, 0.6f}, {kReferenceWidth, kReferenceHeight}};
constexpr ImageLook kDialogLook{"dialog_box", {0.1f, 0.07f, 0.08f, 1}, {1000, 520}};
constexpr engine::Vec2 kDialogTextPosition{kReferenceWidth / 2, FromTop(460)};
constexpr ButtonLook kDialogButtonLook{{"button_dialog", {0.45f, 0.04f, 0.04f, 1}, {300, 110}},
                                       {{0.95f, 0.92f, 0.88f, 1}, 40}};
constexpr engine::Vec2 kDialogLeft{kReferenceWidth / 2 - 200, FromTop(660)};
constexpr engine::Vec2 kDialogRight{kReferenceWidth / 2 + 200, FromTop(660)};

// Settings sit apart from the menu's column, in the top right corner.
constexpr engine::Vec2 kSettingsPosition{kReferenceWidth - 220, FromTop(110)};

engine::Vec2 MenuRow(int row) {
    return {kReferenceWidth / 2, FromTop(kFirstButtonRow + kButtonRowStep * static_cast<float>(row))};
}
}  // namespace

// The menu brings its own music and sound objects, so it still has both when it is opened on its
// own (a designer playing it straight away). In the normal run the splash and the pre-loading
// screen came first and these copies remove themselves as they are created. The pop-up and the
// star panel come only from the pre-loading screen; without them the menu skips the rating steps.
// The ad manager and the cross promotion come only from the splash. Each visit to the menu asks
// the remote configuration again and listens for its updates while the menu is up.
void BuildMainMenu(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);
    BuildMusicObject(engine);
    BuildSoundManagerObject(engine);
    BuildRemoteConfigObject(engine);

    auto& menu = engine.CreateObject("MainMenuUIManager").AddComponent<MainMenuUIManager>();

    engine::GameObject& menuPanel = BuildImage(engine, "MenuPanel", kMenuStripLook, kMenuStripPosition).gameObject();
    BuildButton(engine, "PlayButton", "PLAY", kMenuButtonLook, MenuRow(0),
                Bind(menu, &MainMenuUIManager::PlayButtonPressed), &menuPanel);
    BuildButton(engine, "RateUsButton", "RATE US", kMenuButtonLook, MenuRow(1),
                Bind(menu, &MainMenuUIManager::RateUsClicked), &menuPanel);
    BuildButton(engine, "MoreGamesButton", "MORE GAMES", kMenuButtonLook, MenuRow(2),
                Bind(menu, &MainMenuUIManager::ShowContinuePanelForMoreGames), &menuPanel);
    BuildButton(engine, "PrivacyPolicyButton", "PRIVACY POLICY", kMenuButtonLook, MenuRow(3),
                Bind(menu, &MainMenuUIManager::ShowContinuePanelForPrivacy), &menuPanel);
    BuildButton(engine, "ExitButton", "EXIT", kMenuButtonLook, MenuRow(4),
                Bind(menu, &MainMenuUIManager::ShowExitPanel), &menuPanel);

    engine::GameObject& loading = BuildImage(engine, "LoadingPanel", kLoadingLook, kCentre).gameObject();
    BuildText(engine, "LoadingText", "LOADING...", kPanelTextLook, kCentre, &loading);
    loading.SetActive(false);

    engine::GameObject& exit = BuildImage(engine, "ExitPanel", kDialogDimLook, kCentre).gameObject();
    engine::GameObject& exitBox = BuildImage(engine, "ExitBox", kDialogLook, kCentre, &exit).gameObject();
    BuildText(engine, "ExitQuestion", "Do you really want to leave the night?", kPanelTextLook, kDialogTextPosition,
              &exitBox);
    BuildButton(engine, "ExitYesButton", "YES", kDialogButtonLook, kDialogLeft,
                Bind(menu, &MainMenuUIManager::ExitGame), &exitBox);
    BuildButton(engine, "ExitNoButton", "NO", kDialogButtonLook, kDialogRight,
                Bind(menu, &MainMenuUIManager::HideExitPanel), &exitBox);
    exit.SetActive(false);

    // One go-on button shows at a time, in the same place: the handler that opens the panel picks it.
    engine::GameObject& next = BuildImage(engine, "ContinuePanel", kDialogDimLook, kCentre).gameObject();
    engine::GameObject& nextBox = BuildImage(engine, "ContinueBox", kDialogLook, kCentre, &next).gameObject();
    BuildText(engine, "ContinueQuestion", "This opens a page outside the game. Continue?", kPanelTextLook,
              kDialogTextPosition, &nextBox);
    engine::Button& moreGames = BuildButton(engine, "ContinueMoreGamesButton", "CONTINUE", kDialogButtonLook,
                                            kDialogLeft, Bind(menu, &MainMenuUIManager::MoreGamesClicked), &nextBox);
    engine::Button& privacy = BuildButton(engine, "ContinuePrivacyButton", "CONTINUE", kDialogButtonLook, kDialogLeft,
                                          Bind(menu, &MainMenuUIManager::PrivacyPolicyClicked), &nextBox);
    BuildButton(engine, "ContinueCancelButton", "CANCEL", kDialogButtonLook, kDialogRight,
                Bind(menu, &MainMenuUIManager::HideContinuePanel), &nextBox);
    next.SetActive(false);

    SettingsPanel& settings = BuildSettingsPanel(engine);
    BuildButton(engine, kSettingsButtonName, "SETTINGS", kDialogButtonLook, kSettingsPosition,
                Bind(settings, &SettingsPanel::ShowSettings));

    menu.MenuPanel = menuPanel.ref();
    menu.LoadingPanel = loading.ref();
    menu.exitPanel = exit.ref();
    menu.continuePanel = next.ref();
    menu.moreGamesButton = moreGames.gameObject().ref();
    menu.privacyButton = privacy.gameObject().ref();

    BuildRatingManager(engine);
}

}  // namespace scenes
