/*
 * Builds three pieces of interface from the ScreenParts helpers: the settings panel, the
 * brightness calibration and the subtitle strip. Each builder puts its controlling component on an
 * object beside the visible root, not under it, so hiding the root leaves the component's own
 * object active. Presses travel from the buttons to the component through callbacks, and the
 * component reaches the widgets through the references filled in at the end. Positions are in
 * whole-screen reference units even for nested widgets, and the calibration borrows the settings'
 * looks and columns, so a change to those shows in both.
 */
#include "scenes/SettingsScreen.h"

#include <string>

#include "progression/BrightnessCalibration.h"
#include "progression/SoundSubtitles.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {

using Id = engine::PlayerSettings::Id;

constexpr engine::Vec2 kCentre{kReferenceWidth / 2, kReferenceHeight / 2};
constexpr ImageLook kDimLook{"settings_dim", {0, 0, 0, 0.7f}, {kReferenceWidth, kReferenceHeight}};
constexpr ImageLook kBoxLook{"settings_box", {0.1f, 0.07f, 0.08f, 1}, {1660, 960}};
constexpr TextLook kTitleLook{{0.9f, 0.1f, 0.1f, 1}, 60};
constexpr engine::Vec2 kTitlePosition{kReferenceWidth / 2, FromTop(125)};

constexpr engine::Color kWords{0.92f, 0.9f, 0.86f, 1};
constexpr TextLook kLabelLook{kWords, 40, {330, 90}, kReadableFontSize, engine::Text::Alignment::Left};
constexpr TextLook kValueLook{kWords, 40, {140, 90}, kReadableFontSize, engine::Text::Alignment::Right};
constexpr ButtonLook kStepLook{{"button_step", {0.45f, 0.04f, 0.04f, 1}, {90, 90}}, {kWords, 60}};
constexpr ImageLook kTrackLook{"settings_track_bar", {0.25f, 0.22f, 0.22f, 1}, {280, 26}};
constexpr ImageLook kLevelLook{"settings_level_bar", {0.85f, 0.2f, 0.15f, 1}, {280, 26}};
constexpr ButtonLook kToggleLook{{"button_toggle_wide", {0.45f, 0.04f, 0.04f, 1}, {170, 86}}, {kWords, 40}};
constexpr ButtonLook kCloseLook{{"button_dialog", {0.45f, 0.04f, 0.04f, 1}, {320, 110}}, {kWords, 44}};
constexpr engine::Vec2 kClosePosition{kReferenceWidth / 2, FromTop(935)};

// The levels on the left, the switches on the right, a row each from the top.
constexpr float kFirstRow = 245;
// Step buttons are 90 high, so neighbouring rows keep 22 units between them. The sixth level sits
// at 245 + 5 * 112 = 805 from the top and ends at 850, 30 above the close button's upper edge (935
// - 55 = 880). A seventh row, at 917, would run into that button.
constexpr float kRowStep = 112;
constexpr float kLabelX = 335;
constexpr float kDownX = 560;
// The bar is 280 wide and so spans 630 to 910, which leaves 25 units to the edge of each step
// button (605 and 935). Widening the bar means moving both button columns.
constexpr float kBarX = 770;
constexpr float kUpX = 980;
constexpr float kValueX = 1115;
constexpr float kSwitchLabelX = 1400;
constexpr float kSwitchX = 1665;
constexpr TextLook kSwitchLabelLook{kWords, 40, {320, 90}, kReadableFontSize, engine::Text::Alignment::Left};

// The label is display text alone. Object names come from the setting itself, so rewording a label
// renames nothing.
struct Line {
    Id id;
    const char* label;
};
// The order here is the order of the rows from the top, and also that of the entries in the
// panel's rows, where the levels come before the switches.
constexpr Line kLevels[] = {{Id::Brightness, "BRIGHTNESS"},       {Id::MusicVolume, "MUSIC"},
                            {Id::EffectsVolume, "EFFECTS"},       {Id::InterfaceVolume, "INTERFACE"},
                            {Id::TouchSensitivity, "TOUCH LOOK"}, {Id::MouseSensitivity, "MOUSE LOOK"}};
constexpr Line kSwitches[] = {{Id::InvertLook, "INVERT LOOK"},
                              {Id::SoftScares, "SOFT SCARES"},
                              {Id::ReducedFlashes, "FEWER FLASHES"},
                              {Id::Subtitles, "SUBTITLES"}};

// Counts from 0 and serves both columns, so a switch lines up with the level of the same index:
// Row(2) is 245 + 2 * 112 = 469 from the top for both TOUCH LOOK and FEWER FLASHES.
float Row(int i) { return FromTop(kFirstRow + kRowStep * static_cast<float>(i)); }

std::string Named(Id id, const char* what) { return std::string(engine::PlayerSettings::About(id).name) + "." + what; }

// The callback keeps a Ref and looks the panel up at each press instead of holding a bare pointer;
// when the lookup gives null, the press does nothing.
std::function<void()> Changing(SettingsPanel& panel, Id id, int direction) {
    engine::Ref<SettingsPanel> target(&panel);
    return [target, id, direction] {
        if (SettingsPanel* p = target.Get()) p->Change(id, direction);
    };
}

}  // namespace

// Creates the component first because the row buttons need it for their callbacks, then goes
// through the two tables and records each row's widgets in panel.rows. The panel is left hidden,
// with its reference stored in the component.
SettingsPanel& BuildSettingsPanel(engine::Engine& engine, engine::GameObject* parent) {
    auto& panel = engine.CreateObject("Settings", parent).AddComponent<SettingsPanel>();
    // The dim is the root of everything visible and carries the public panel name, so switching
    // this one object shows or hides the backdrop, the box and the rows together.
    engine::GameObject& dim =
        OnLayer(BuildImage(engine, kSettingsPanelName, kDimLook, kCentre, parent).gameObject(), layer::kSettings);
    engine::GameObject& box = BuildImage(engine, "SettingsBox", kBoxLook, kCentre, &dim).gameObject();
    BuildText(engine, "SettingsTitle", "SETTINGS", kTitleLook, kTitlePosition, &box);

    int i = 0;
    for (const Line& line : kLevels) {
        const float y = Row(i++);
        BuildText(engine, Named(line.id, "Label"), line.label, kLabelLook, {kLabelX, y}, &box);
        BuildButton(engine, Named(line.id, "Down"), "-", kStepLook, {kDownX, y}, Changing(panel, line.id, -1), &box);
        BuildImage(engine, Named(line.id, "Track"), kTrackLook, {kBarX, y}, &box);
        // Filled from the left: the bar's picture is cut at its fill, not squeezed.
        engine::Image& level = BuildImage(engine, Named(line.id, "Level"), kLevelLook, {kBarX, y}, &box);
        BuildButton(engine, Named(line.id, "Up"), "+", kStepLook, {kUpX, y}, Changing(panel, line.id, +1), &box);
        engine::Text& value = BuildText(engine, Named(line.id, "Value"), "", kValueLook, {kValueX, y}, &box);
        // The value text is built empty, and the two references are the component's way to the
        // widgets that show the level. Track, label and buttons need no entry, as they are not
        // handed over for updating.
        panel.rows.push_back({line.id, engine::Ref<engine::Text>(&value), engine::Ref<engine::Image>(&level)});
    }
    // Starts the second column at the top again, so INVERT LOOK stands beside BRIGHTNESS.
    i = 0;
    for (const Line& line : kSwitches) {
        const float y = Row(i++);
        BuildText(engine, Named(line.id, "Label"), line.label, kSwitchLabelLook, {kSwitchLabelX, y}, &box);
        engine::Button& toggle = BuildButton(engine, Named(line.id, "Toggle"), "OFF", kToggleLook, {kSwitchX, y},
                                             Changing(panel, line.id, 1), &box);
        // The switch's own label says whether it is on.
        engine::GameObject* label = toggle.gameObject().FindChild("Label");
        // A toggle without a "Label" child still gets its row, with a null text reference. Switch
        // rows also leave the image reference empty, so code that walks the rows must allow for a
        // missing bar.
        panel.rows.push_back(
            {line.id, engine::Ref<engine::Text>(label ? label->GetComponent<engine::Text>() : nullptr), {}});
    }
    BuildButton(engine, kSettingsCloseButtonName, "CLOSE", kCloseLook, kClosePosition,
                Bind(panel, &SettingsPanel::HideSettings), &box);
    dim.SetActive(false);
    panel.panel = dim.ref();
    return panel;
}

// Follows the same pattern as the settings panel, but with a single bar whose text and image go
// straight into the component's fields instead of a list of rows.
void BuildBrightnessCalibration(engine::Engine& engine, engine::GameObject* parent) {
    // Black behind, so the symbol is judged against the darkest the game gets.
    constexpr ImageLook kBlack{"brightness_black", {0, 0, 0, 1}, {kReferenceWidth, kReferenceHeight}};
    // A shade above black: a screen set right shows it faintly, one set too dark not at all.
    constexpr ImageLook kSymbol{"brightness_mark", {0.045f, 0.045f, 0.05f, 1}, {260, 260}};
    constexpr TextLook kAskLook{kWords, 40, {1300, 150}, kReadableFontSize};
    auto& calibration = engine.CreateObject("BrightnessCalibration", parent).AddComponent<BrightnessCalibration>();
    engine::GameObject& screen =
        OnLayer(BuildImage(engine, "BrightnessScreen", kBlack, kCentre, parent).gameObject(), layer::kSettings);
    BuildText(engine, "BrightnessTitle", "BRIGHTNESS", kTitleLook, kTitlePosition, &screen);
    BuildImage(engine, "BrightnessSymbol", kSymbol, {kReferenceWidth / 2, FromTop(390)}, &screen);
    BuildText(engine, "BrightnessAsk", "Set the brightness so that the square above is only just visible.", kAskLook,
              {kReferenceWidth / 2, FromTop(620)}, &screen);
    // The shift carries the settings' columns over so that the bar lands on the middle of the
    // screen: kBarX + shift is kReferenceWidth / 2. The step buttons then stand 210 units to
    // either side of it, and the value 345 to the right.
    const float y = FromTop(760), shift = kReferenceWidth / 2 - kBarX;
    BuildButton(engine, "BrightnessDown", "-", kStepLook, {kDownX + shift, y},
                Bind(calibration, &BrightnessCalibration::BrightnessDown), &screen);
    BuildImage(engine, "BrightnessTrack", kTrackLook, {kBarX + shift, y}, &screen);
    engine::Image& level = BuildImage(engine, "BrightnessLevel", kLevelLook, {kBarX + shift, y}, &screen);
    BuildButton(engine, "BrightnessUp", "+", kStepLook, {kUpX + shift, y},
                Bind(calibration, &BrightnessCalibration::BrightnessUp), &screen);
    engine::Text& value = BuildText(engine, "BrightnessValue", "", kValueLook, {kValueX + shift, y}, &screen);
    BuildButton(engine, "BrightnessDoneButton", "DONE", kCloseLook, kClosePosition,
                Bind(calibration, &BrightnessCalibration::DoneClicked), &screen);
    screen.SetActive(false);
    calibration.panel = screen.ref();
    calibration.value = engine::Ref<engine::Text>(&value);
    calibration.bar = engine::Ref<engine::Image>(&level);
}

// The strip takes no parent. Its text box is 20 units narrower than the backing on each side, and
// both share one centre, so moving kAt moves them together.
void BuildSubtitles(engine::Engine& engine) {
    // Low in the middle, clear of the controls at the bottom corners, on a backing that reads over
    // a scare's picture as over the night.
    constexpr ImageLook kBacking{"subtitle_backing", {0, 0, 0, 0.65f}, {980, 86}};
    constexpr TextLook kWordsLook{{0.95f, 0.93f, 0.88f, 1}, 44, {940, 80}, kReadableFontSize};
    // The 300 is a plain y, not a distance from the top through FromTop as in the other screens.
    constexpr engine::Vec2 kAt{kReferenceWidth / 2, 300};
    auto& subtitles = engine.CreateObject("Subtitles").AddComponent<SoundSubtitles>();
    engine::GameObject& backing =
        OnLayer(BuildImage(engine, "SubtitlePanel", kBacking, kAt).gameObject(), layer::kSubtitles);
    engine::Text& words = BuildText(engine, "SubtitleText", "", kWordsLook, kAt, &backing);
    // Hides the backing along with the words beneath it; the SoundSubtitles component sits on
    // "Subtitles" and is not switched off with them.
    backing.SetActive(false);
    subtitles.panel = backing.ref();
    subtitles.text = engine::Ref<engine::Text>(&words);
}

}  // namespace scenes
