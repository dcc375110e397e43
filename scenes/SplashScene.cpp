#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/UI.h"
#include "progression/GlobalGameObject.h"
#include "progression/SplashManager.h"
#include "scenes/SceneBuilders.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
const ScreenLook kLook{"NIGHTFALL", {0.75f, 0.05f, 0.05f, 1}, {0.02f, 0.02f, 0.03f, 1}};

// The consent panel, centred; its exit animation hangs on the trigger "Animate".
constexpr const char* kConsentSprite = "consent_panel";
constexpr engine::Vec2 kConsentPosition{kReferenceWidth / 2, 520};
constexpr engine::Vec2 kConsentSize{1100, 460};
constexpr engine::Color kConsentColor{0.10f, 0.10f, 0.12f, 0.92f};
constexpr const char* kConsentText = "We use your data to show you ads. Tap to agree and continue.";
constexpr engine::Vec2 kConsentTextPosition{kReferenceWidth / 2, 470};
constexpr int kConsentFontSize = 34;

constexpr const char* kTapButtonSprite = "button_tap";
constexpr engine::Vec2 kTapButtonPosition{kReferenceWidth / 2, 900};
constexpr engine::Vec2 kTapButtonSize{520, 120};
constexpr engine::Color kTapButtonColor{0.55f, 0.04f, 0.04f, 1};
constexpr const char* kTapButtonText = "TAP TO CONTINUE";
constexpr engine::Color kTapTextColor{0.95f, 0.92f, 0.88f, 1};
constexpr int kTapFontSize = 44;

constexpr const char* kTapClipName = "splash_tap";
constexpr float kTapClipLength = 0.6f;
}  // namespace

// The first scene: brings up the run's persistent objects (the progress defaults and the music)
// and waits for the player's tap.
void BuildSplash(engine::Engine& engine) {
    BuildScreenFrame(engine, kLook);

    engine.CreateObject("GlobalGameObject").AddComponent<GlobalGameObject>();
    BuildMusicObject(engine);

    engine::GameObject& consent = engine.CreateObject("ConsentContainer");
    consent.AddComponent<engine::Animator>();
    auto& consentPanel = consent.AddComponent<engine::Image>();
    consentPanel.sprite = kConsentSprite;
    consentPanel.color = kConsentColor;
    consentPanel.screenPosition = kConsentPosition;
    consentPanel.size = kConsentSize;
    auto& consentText = engine.CreateObject("ConsentText", &consent).AddComponent<engine::Text>();
    consentText.text = kConsentText;
    consentText.fontSize = kConsentFontSize;
    consentText.screenPosition = kConsentTextPosition;

    engine::GameObject& managerObject = engine.CreateObject("SplashManager");
    auto& manager = managerObject.AddComponent<SplashManager>();
    auto& tapSource = managerObject.AddComponent<engine::AudioSource>();

    engine::GameObject& tapButton = engine.CreateObject("TapButton");
    auto& tapImage = tapButton.AddComponent<engine::Image>();
    tapImage.sprite = kTapButtonSprite;
    tapImage.color = kTapButtonColor;
    tapImage.screenPosition = kTapButtonPosition;
    tapImage.size = kTapButtonSize;
    auto& tapLabel = engine.CreateObject("Label", &tapButton).AddComponent<engine::Text>();
    tapLabel.text = kTapButtonText;
    tapLabel.color = kTapTextColor;
    tapLabel.fontSize = kTapFontSize;
    tapLabel.screenPosition = kTapButtonPosition;
    engine::Ref<SplashManager> splash(&manager);
    tapButton.AddComponent<engine::Button>().AddListener([splash] {
        if (SplashManager* s = splash.Get()) s->LoadScene();
    });

    manager.consentContainer = consent.ref();
    manager.tapButton = tapButton.ref();
    manager.audioSource = engine::Ref<engine::AudioSource>(&tapSource);
    manager.audioClip = engine::MakeClip(kTapClipName, kTapClipLength);
}

}  // namespace scenes
