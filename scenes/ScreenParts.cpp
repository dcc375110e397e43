/*
 * Builds shared screen objects in two tiers: small builders turn a look and a position into one
 * Image, Text or Button object, and the larger ones combine those into frames and panels. Pop-up
 * and star panel are wired in both directions: the manager component receives references to the
 * parts it works on, and the buttons reach the manager through an engine::Ref that is checked at
 * each press. On the persistent objects the manager is added before the other components, because
 * a duplicate must remove itself before they wake. Both panels are built fully and then switched
 * off, while the root that carries the manager stays active.
 */
#include "scenes/ScreenParts.h"

#include <algorithm>
#include <string>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "progression/MusicManager.h"
#include "progression/PopUpManager.h"
#include "progression/Rating1.h"
#include "progression/RatingManager.h"
#include "progression/SoundManager.h"

namespace scenes {

namespace {
// ---- Screen frame ----
constexpr engine::Vec3 kCameraPosition{0, 1.6f, -10};
constexpr engine::Vec2 kTitlePosition{kReferenceWidth / 2, FromTop(140)};
// The colour is left blank because BuildScreenFrame fills it in for each screen; a long title may
// shrink from 72 down to 48 to stay inside the box.
constexpr TextLook kTitleLook{{}, 72, {1760, 120}, 48};
// Between a button's edge and its label.
constexpr engine::Vec2 kLabelMargin{20, 10};

// ---- Music ----
constexpr const char* kMusicClipName = "menu_music_loop";
constexpr float kMusicClipLength = 96;
// Under the interface sounds, which play at full volume.
constexpr float kMusicVolume = 0.6f;

// ---- Interface sounds ----
constexpr const char* kButtonClipName = "ui_button_click";
constexpr float kButtonClipLength = 0.25f;
constexpr const char* kLevelClipName = "ui_level_start";
constexpr float kLevelClipLength = 1.4f;
constexpr const char* kClownLaughClipName = "clown_laugh";
constexpr float kClownLaughClipLength = 3.2f;

// ---- Pop-up ----
constexpr engine::Vec2 kScreenCentre{kReferenceWidth / 2, kReferenceHeight / 2};
// The whole screen dimmed under the pop-up, so the scene behind reads as paused.
constexpr ImageLook kPopupDimLook{"popup_dim", {0, 0, 0, 0.7f}, {kReferenceWidth, kReferenceHeight}};
// Centred on the screen, the box covers 260 to 820 from the top and x 460 to 1460. The heading,
// message and button row below are given in screen positions, not relative to the box, so moving
// or resizing it means moving them too.
constexpr ImageLook kPopupBoxLook{"popup_box", {0.12f, 0.06f, 0.06f, 1}, {1000, 560}};
// The heading and the message inside the box, above its row of buttons.
constexpr TextLook kPopupHeadingLook{{0.95f, 0.2f, 0.15f, 1}, 60, {900, 80}, kReadableTitleSize};
constexpr TextLook kPopupMessageLook{{0.92f, 0.9f, 0.86f, 1}, 34, {900, 170}, kReadableFontSize};
constexpr engine::Vec2 kPopupHeadingPosition{kReferenceWidth / 2, FromTop(380)};
constexpr engine::Vec2 kPopupMessagePosition{kReferenceWidth / 2, FromTop(520)};
constexpr ButtonLook kPopupButtonLook{{"button_popup", {0.5f, 0.05f, 0.05f, 1}, {260, 100}},
                                      {{0.95f, 0.92f, 0.88f, 1}, 36}};
constexpr float kPopupButtonRow = FromTop(680);
// Three buttons 260 wide at steps of 320 leave gaps of 60 and span x 510 to 1410, inside the box.
constexpr engine::Vec2 kPopupLeft{kReferenceWidth / 2 - 320, kPopupButtonRow};
constexpr engine::Vec2 kPopupMiddle{kReferenceWidth / 2, kPopupButtonRow};
constexpr engine::Vec2 kPopupRight{kReferenceWidth / 2 + 320, kPopupButtonRow};
// The pair stands 360 apart, leaving a gap of 100. Its places overlap those of the row of three
// (650 to 910 against 510 to 770 on the left), so the two sets can't be shown together.
constexpr engine::Vec2 kPopupPairLeft{kReferenceWidth / 2 - 180, kPopupButtonRow};
constexpr engine::Vec2 kPopupPairRight{kReferenceWidth / 2 + 180, kPopupButtonRow};

// ---- Star panel ----
constexpr const char* kStarFilledSprite = "star_filled";
constexpr const char* kStarEmptySprite = "star_empty";
constexpr const char* kStarWhiteSprite = "star_white";
constexpr ImageLook kStarPanelLook{"rate_panel", {0.1f, 0.08f, 0.12f, 0.97f}, {1100, 640}};
constexpr TextLook kStarTitleLook{{0.95f, 0.85f, 0.3f, 1}, 56, {900, 100}, kReadableTitleSize};
constexpr engine::Vec2 kStarTitlePosition{kReferenceWidth / 2, FromTop(330)};
constexpr engine::Vec2 kStarSize{130, 130};
constexpr float kStarRow = FromTop(500);
// Centre to centre: stars 130 wide leave 40 between them.
constexpr float kStarSpacing = 170;
constexpr engine::Color kStarColor{1, 0.85f, 0.2f, 1};
constexpr ButtonLook kStarRateLook{{"button_rate", {0.15f, 0.55f, 0.2f, 1}, {320, 110}}, {{1, 1, 1, 1}, 40}};
constexpr engine::Vec2 kStarRatePosition{kReferenceWidth / 2, FromTop(710)};
constexpr ButtonLook kStarCloseLook{{"button_close", {0.45f, 0.05f, 0.05f, 1}, {80, 80}}, {{1, 1, 1, 1}, 40}};
// Near the panel's top right corner, at x 1460 where the panel ends at 1510. The button reaches
// from 190 to 270 from the top and so sticks out 30 above the panel's edge at 220.
constexpr engine::Vec2 kStarClosePosition{kReferenceWidth / 2 + 500, FromTop(230)};
// The panel sways gently until the player starts picking stars; the rate button pulses after a
// pick to draw the thumb to it.
constexpr const char* kPanelClip = "RatePanelSway";
constexpr float kPanelClipLength = 2.5f;
constexpr float kRateButtonClipLength = 0.6f;
}  // namespace

// An existing Canvas is reused, so calling this again on the same object changes its layer instead
// of adding a second Canvas.
engine::GameObject& OnLayer(engine::GameObject& o, int order) {
    auto* canvas = o.GetComponent<engine::Canvas>();
    if (canvas == nullptr) canvas = &o.AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    return o;
}

engine::GameObject& BuildScreenFrame(engine::Engine& engine, const ScreenLook& look) {
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.transform.localPosition = kCameraPosition;

    engine::GameObject& background = engine.CreateObject("Background", &camera);
    auto& panel = background.AddComponent<engine::Renderer>();
    panel.shape = engine::Renderer::Shape::Panel;
    panel.screenSpace = true;
    panel.size = {kReferenceWidth, kReferenceHeight, 0};
    panel.color = look.background;

    // A copy, since the shared look is constant and the colour differs by screen.
    TextLook title = kTitleLook;
    title.color = look.titleColor;
    BuildText(engine, "Title", look.title, title, kTitlePosition, &camera);
    return camera;
}

engine::GameObject& BuildMusicObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("MusicManager");
    // The MusicManager goes first: a copy then removes its object before the AudioSource wakes,
    // so a second music never starts, not even for a moment.
    object.AddComponent<MusicManager>();
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::MakeClip(kMusicClipName, kMusicClipLength);
    source.loop = true;
    source.playOnAwake = true;
    source.volume = kMusicVolume;
    source.group = engine::AudioSource::Group::Music;
    return object;
}

engine::GameObject& BuildSoundManagerObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject(SoundManager::kObjectName);
    // First, for the same reason as the music.
    auto& sounds = object.AddComponent<SoundManager>();
    sounds.ButtonSound = engine::MakeClip(kButtonClipName, kButtonClipLength);
    sounds.levelSound = engine::MakeClip(kLevelClipName, kLevelClipLength);
    sounds.clownLaugh = engine::MakeClip(kClownLaughClipName, kClownLaughClipLength);
    // The source gets no clip here; the three clips sit on the SoundManager. Its group differs
    // from the music's, which keeps the two kinds of sound apart.
    object.AddComponent<engine::AudioSource>().group = engine::AudioSource::Group::Interface;
    return object;
}

engine::Image& BuildImage(engine::Engine& engine, std::string name, const ImageLook& look, engine::Vec2 position,
                          engine::GameObject* parent) {
    auto& image = engine.CreateObject(std::move(name), parent).AddComponent<engine::Image>();
    // The look holds a view of the name; the string made here is the Image's own, so the look
    // needn't outlive the call.
    image.sprite = std::string(look.sprite);
    image.color = look.color;
    image.size = look.size;
    image.screenPosition = position;
    return image;
}

engine::Text& BuildText(engine::Engine& engine, std::string name, std::string_view text, const TextLook& look,
                        engine::Vec2 position, engine::GameObject* parent) {
    auto& label = engine.CreateObject(std::move(name), parent).AddComponent<engine::Text>();
    label.text = std::string(text);
    label.color = look.color;
    label.fontSize = look.fontSize;
    label.screenPosition = position;
    label.boxSize = look.box;
    label.minFontSize = look.minFontSize;
    label.alignment = look.alignment;
    label.verticalAlignment = look.verticalAlignment;
    return label;
}

// The label is a child centred on the same position as the picture. An empty label creates no
// child at all, which suits a button that is a picture alone.
engine::Button& BuildButton(engine::Engine& engine, std::string name, std::string_view label, const ButtonLook& look,
                            engine::Vec2 position, std::function<void()> onPress, engine::GameObject* parent) {
    engine::GameObject& object = BuildImage(engine, std::move(name), look.image, position, parent).gameObject();
    if (!label.empty()) {
        TextLook labelLook = look.label;
        // Works on a copy of the look. For a 260 by 100 button with size 36 text the box becomes
        // 220 by 80; two thirds of 36 is 24, which the readable size lifts to 28. The outer min
        // matters for labels already below 28: one of size 24 keeps 24, so the minimum never
        // exceeds the starting size. A label that brings its own box keeps its own minimum as
        // well.
        if (labelLook.box.x <= 0) {
            labelLook.box = {look.image.size.x - 2 * kLabelMargin.x, look.image.size.y - 2 * kLabelMargin.y};
            labelLook.minFontSize =
                std::min(labelLook.fontSize, std::max(kReadableFontSize, labelLook.fontSize * 2 / 3));
        }
        BuildText(engine, "Label", label, labelLook, position, &object);
    }
    auto& button = object.AddComponent<engine::Button>();
    button.AddListener(std::move(onPress));
    return button;
}

engine::GameObject& BuildPopupCanvas(engine::Engine& engine) {
    engine::GameObject& canvas = engine.CreateObject(PopUpManager::kObjectName);
    // First, so that a copy removes its object before anything else on it wakes.
    auto& popUp = canvas.AddComponent<PopUpManager>();
    OnLayer(canvas, layer::kShell);

    // The dimming picture is the parent of the box and the buttons, so switching this one object
    // shows or hides the whole pop-up.
    engine::GameObject& panel = BuildImage(engine, "PopupPanel", kPopupDimLook, kScreenCentre, &canvas).gameObject();
    engine::GameObject& box = BuildImage(engine, "PopupBox", kPopupBoxLook, kScreenCentre, &panel).gameObject();
    // Both texts start empty and are handed to the manager.
    popUp.popUpHeadingText = BuildText(engine, "PopupHeading", "", kPopupHeadingLook, kPopupHeadingPosition, &box);
    popUp.popUpMessageText = BuildText(engine, "PopupMessage", "", kPopupMessageLook, kPopupMessagePosition, &box);

    // Makes one button, hidden, and returns its Image, the type the manager's button fields are
    // given. The buttons hang under the panel, beside the box rather than in it.
    auto button = [&](const char* name, const char* label, engine::Vec2 position, void (PopUpManager::*handler)()) {
        engine::Button& made =
            BuildButton(engine, name, label, kPopupButtonLook, position, Bind(popUp, handler), &panel);
        // Each filling shows its own buttons.
        made.gameObject().SetActive(false);
        return engine::Ref<engine::Image>(made.gameObject().GetComponent<engine::Image>());
    };
    // OK, NO and LATER share one handler, as each just dismisses the pop-up. OK and LATER also
    // share the middle place.
    popUp.okButton = button("PopupOKButton", "OK", kPopupMiddle, &PopUpManager::OKPressed);
    popUp.appQuitYesButton = button("QuitYesButton", "YES", kPopupPairLeft, &PopUpManager::quitGame);
    popUp.appQuitNoButton = button("QuitNoButton", "NO", kPopupPairRight, &PopUpManager::OKPressed);
    popUp.rateYesButton = button("RateYesButton", "RATE NOW", kPopupLeft, &PopUpManager::RatingYesPressed);
    popUp.rateLaterButton = button("RateLaterButton", "LATER", kPopupMiddle, &PopUpManager::OKPressed);
    popUp.rateNeverButton = button("RateNeverButton", "NEVER", kPopupRight, &PopUpManager::RatingNeverPressed);

    panel.SetActive(false);
    // Despite the field's name this is the panel, not the root: hiding the root would switch off
    // the object the manager itself sits on.
    popUp.popUpCanvas = panel.ref();
    return canvas;
}

engine::GameObject& BuildRatingPanel(engine::Engine& engine) {
    engine::GameObject& canvas = engine.CreateObject("RatingCanvas");
    auto& rating = canvas.AddComponent<Rating1>();
    OnLayer(canvas, layer::kShell);
    rating.filled = kStarFilledSprite;
    rating.Empty = kStarEmptySprite;
    rating.white = kStarWhiteSprite;

    engine::GameObject& panel = BuildImage(engine, "RateUsPanel", kStarPanelLook, kScreenCentre, &canvas).gameObject();
    auto& sway = panel.AddComponent<engine::Animation>();
    sway.AddClip(kPanelClip, kPanelClipLength, true);
    sway.Play(kPanelClip);
    BuildText(engine, "RateUsTitle", "ENJOYING THE NIGHT? RATE US", kStarTitleLook, kStarTitlePosition, &panel);

    for (int i = 0; i < Rating1::kStarCount; ++i) {
        // Integer division gives the middle index: with five stars it is 2, so the offsets run
        // from -2 to 2 and x from 620 to 1300 around the centre at 960. An even count would sit
        // off centre.
        const int fromMiddle = i - Rating1::kStarCount / 2;
        const float x = kReferenceWidth / 2 + static_cast<float>(fromMiddle) * kStarSpacing;
        // The resting look: the first kRestingFilledStars are filled and the others white. The
        // empty sprite isn't used here, just handed to Rating1.
        const ImageLook look{i < Rating1::kRestingFilledStars ? kStarFilledSprite : kStarWhiteSprite, kStarColor,
                             kStarSize};
        engine::Image& star = BuildImage(engine, "Star" + std::to_string(i + 1), look, {x, kStarRow}, &panel);
        // Bind takes handlers without arguments, so the star's index needs its own lambda. It is
        // captured by value because the press comes long after the loop has ended. Names count
        // from 1 but the index from 0: "Star1" selects 0.
        engine::Ref<Rating1> target(&rating);
        star.gameObject().AddComponent<engine::Button>().AddListener([target, i] {
            if (Rating1* r = target.Get()) r->StarSelected(i);
        });
        // Stored under the same index that the press reports, so the two must stay in step.
        rating.Stars[static_cast<std::size_t>(i)] = star.gameObject().ref();
    }

    engine::Button& rate = BuildButton(engine, "StarRateButton", "RATE", kStarRateLook, kStarRatePosition,
                                       Bind(rating, &Rating1::RateUs), &panel);
    // The clip is added under Rating1's own name for it and isn't started here, unlike the panel's
    // sway.
    rate.gameObject().AddComponent<engine::Animation>().AddClip(Rating1::kButtonClip, kRateButtonClipLength);
    rating.rateUsButton = rate.gameObject().ref();
    BuildButton(engine, "StarCloseButton", "X", kStarCloseLook, kStarClosePosition, Bind(rating, &Rating1::CloseRateUs),
                &panel);

    panel.SetActive(false);
    rating.rateUs = panel.ref();
    return canvas;
}

// The indices are looked up by name when the object is built, so the three scenes must already be
// registered by then. Reordering scenes needs no change here, but renaming one of them does.
engine::GameObject& BuildRatingManager(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("RatingManager");
    auto& rating = object.AddComponent<RatingManager>();
    rating.MenuSceneIndex = engine.SceneIndex("MainMenu");
    rating.LevelCompleteSceneIndex = engine.SceneIndex("LevelComplete");
    rating.LevelFailedSceneIndex = engine.SceneIndex("LevelFailed");
    return object;
}

}  // namespace scenes
