/*
 * Lays out the first scene and wires up its manager. The service objects come first and stand on
 * their own; then come the consent panel, the manager with its sound source, and the tap button,
 * whose press calls the manager's LoadScene. The manager's references are filled in last, once
 * their targets exist, so they are still unset while AddComponent creates it.
 */
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/UI.h"
#include "progression/GlobalGameObject.h"
#include "progression/SplashManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"
#include "scenes/ServiceObjects.h"

namespace scenes {

namespace {
const ScreenLook kLook{"NIGHTFALL", {0.75f, 0.05f, 0.05f, 1}, {0.02f, 0.02f, 0.03f, 1}};

// The consent panel, centred; its exit animation hangs on the trigger "Animate".
constexpr ImageLook kConsentLook{"consent_panel", {0.10f, 0.10f, 0.12f, 0.92f}, {1100, 460}};
constexpr engine::Vec2 kConsentPosition{kReferenceWidth / 2, FromTop(520)};
constexpr const char* kConsentText = "We use your data to show you ads. Tap to agree and continue.";
constexpr TextLook kConsentTextLook{engine::Color::White(), 34, {980, 220}, kReadableFontSize};
// Measured on the whole screen, not within the panel. The panel covers 290 to 750 from the top and
// the text 360 to 580, so the words sit in its upper part.
constexpr engine::Vec2 kConsentTextPosition{kReferenceWidth / 2, FromTop(470)};

constexpr ButtonLook kTapButtonLook{{"button_tap", {0.55f, 0.04f, 0.04f, 1}, {520, 120}},
                                    {{0.95f, 0.92f, 0.88f, 1}, 44}};
// The button's upper edge is at 900 - 60 = 840, 90 units below the consent panel's lower edge.
constexpr engine::Vec2 kTapButtonPosition{kReferenceWidth / 2, FromTop(900)};
constexpr const char* kTapButtonText = "TAP TO CONTINUE";

constexpr const char* kTapClipName = "splash_tap";
constexpr float kTapClipLength = 0.6f;
}  // namespace

// The first scene: brings up the run's persistent objects (the ad manager, the progress
// defaults, the music and the cross promotion), asks for consent and the remote configuration,
// and waits for the player's tap.
void BuildSplash(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);

    // The references these builders return are dropped, because nothing below connects the service
    // objects to the splash manager.
    BuildAdsObject(engine);
    engine.CreateObject("GlobalGameObject").AddComponent<GlobalGameObject>();
    BuildMusicObject(engine);
    BuildCrossPromoObject(engine);
    BuildConsentObject(engine);
    BuildRemoteConfigObject(engine);

    engine::GameObject& consent = BuildImage(engine, "ConsentContainer", kConsentLook, kConsentPosition).gameObject();
    consent.AddComponent<engine::Animator>();
    // As a child of the container, the text goes along when the panel is animated or hidden.
    BuildText(engine, "ConsentText", kConsentText, kConsentTextLook, kConsentTextPosition, &consent);

    engine::GameObject& managerObject = engine.CreateObject("SplashManager");
    auto& manager = managerObject.AddComponent<SplashManager>();
    auto& tapSource = managerObject.AddComponent<engine::AudioSource>();
    tapSource.group = engine::AudioSource::Group::Interface;

    // Must come after the manager, which the callback is bound to. The manager is given the
    // button's object, not the Button component.
    engine::GameObject& tapButton = BuildButton(engine, "TapButton", kTapButtonText, kTapButtonLook, kTapButtonPosition,
                                                Bind(manager, &SplashManager::LoadScene))
                                        .gameObject();

    manager.consentContainer = consent.ref();
    manager.tapButton = tapButton.ref();
    manager.audioSource = engine::Ref<engine::AudioSource>(&tapSource);
    manager.audioClip = engine::MakeClip(kTapClipName, kTapClipLength);
}

}  // namespace scenes
