/*
 * Checks how player settings are read from an engine's progress store, stepped by the player and
 * overridden for a single run. Each test builds its own Engine and gets that engine's settings
 * through PlayerSettings::Of, so nothing carries over between tests. Stored values are written
 * before the settings are asked for; the assertions then compare the value in play, the store's
 * content and the number of warnings logged. Steps must reach the store, while overrides must
 * leave it empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/PlayerSettings.h"

namespace {

using engine::PlayerSettings;
using Id = PlayerSettings::Id;

// Counts only entries at Warning level, so info or error lines in the log do not affect the
// expected totals.
std::size_t Warnings(engine::Engine& engine) {
    std::size_t n = 0;
    for (const auto& e : engine.log().Entries())
        if (e.level == engine::LogLevel::Warning) ++n;
    return n;
}

TEST(PlayerSettingsTest, AnEmptyStoreGivesEveryDefaultSilentlyAndWritesNothing) {
    engine::Engine engine;
    const PlayerSettings& settings = PlayerSettings::Of(engine);
    EXPECT_EQ(settings.brightness(), 0.5f);
    EXPECT_EQ(settings.Value(Id::TouchSensitivity), 1);
    EXPECT_EQ(settings.Value(Id::MouseSensitivity), 1);
    EXPECT_EQ(settings.MusicGain(), 1);
    EXPECT_EQ(settings.EffectsGain(), 1);
    EXPECT_EQ(settings.InterfaceGain(), 1);
    // Toggles share the numeric Id space: off reads as 0 through Value and as false through On.
    for (Id id : {Id::InvertLook, Id::SoftScares, Id::ReducedFlashes, Id::Subtitles}) EXPECT_FALSE(settings.On(id));
    EXPECT_TRUE(engine.store().Values().empty()) << "a player who never opens the panel leaves no keys";
    EXPECT_EQ(Warnings(engine), 0u);
}

// One stored value and its expected outcome: when warned is true, expected is the setting's
// default rather than what write put in the store.
struct Stored {
    const char* label;
    std::function<void(engine::ProgressStore&)> write;
    Id id;
    float expected;
    bool warned;
    // Found by GoogleTest through argument-dependent lookup, so a failing case prints its label
    // instead of the struct's raw bytes.
    friend void PrintTo(const Stored& s, std::ostream* os) { *os << s.label; }
};

class StoredSetting : public ::testing::TestWithParam<Stored> {};

// What a store holds, good or damaged, and what the run plays with.
TEST_P(StoredSetting, IsReadOrFallsBackToItsDefaultWithALine) {
    const Stored& c = GetParam();
    engine::Engine engine;
    c.write(engine.store());
    const PlayerSettings& settings = PlayerSettings::Of(engine);
    EXPECT_EQ(settings.Value(c.id), c.expected);
    EXPECT_EQ(Warnings(engine), c.warned ? 1u : 0u);
    if (c.warned) {
        // The warning must be the last line logged, since only the final entry is searched for the
        // store key.
        const auto entries = engine.log().Entries();
        ASSERT_FALSE(entries.empty());
        const std::string line = entries.back().text;
        EXPECT_NE(line.find(PlayerSettings::StoreKey(c.id)), std::string::npos) << line;
    }
}

// The stored type matters as much as the range: 50 would be a valid volume, but written as a float
// it is refused and effects volume stays at 100. A toggle accepts 1 but not 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSetting,
    ::testing::Values(
        Stored{"BrightnessKept", [](auto& s) { s.SetFloat("settings.brightness", 0.8f); }, Id::Brightness, 0.8f, false},
        Stored{"BrightnessTooHigh", [](auto& s) { s.SetFloat("settings.brightness", 1.5f); }, Id::Brightness, 0.5f,
               true},
        Stored{"BrightnessNotANumber", [](auto& s) { s.SetFloat("settings.brightness", NAN); }, Id::Brightness, 0.5f,
               true},
        Stored{"BrightnessAsText", [](auto& s) { s.SetString("settings.brightness", "bright"); }, Id::Brightness, 0.5f,
               true},
        Stored{"VolumeKept", [](auto& s) { s.SetInt("settings.music_volume", 30); }, Id::MusicVolume, 30, false},
        Stored{"VolumeNegative", [](auto& s) { s.SetInt("settings.music_volume", -5); }, Id::MusicVolume, 100, true},
        Stored{"VolumeAsFloat", [](auto& s) { s.SetFloat("settings.effects_volume", 50); }, Id::EffectsVolume, 100,
               true},
        Stored{"SensitivityTooLow", [](auto& s) { s.SetFloat("settings.mouse_sensitivity", 0); }, Id::MouseSensitivity,
               1, true},
        Stored{"ToggleOn", [](auto& s) { s.SetInt("settings.soft_scares", 1); }, Id::SoftScares, 1, false},
        Stored{"ToggleTwo", [](auto& s) { s.SetInt("settings.subtitles", 2); }, Id::Subtitles, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PlayerSettingsTest, StepsStayInRangeAndGoIntoTheStoreWithTheirType) {
    engine::Engine engine;
    PlayerSettings& settings = PlayerSettings::Of(engine);
    // More steps than the range holds, so the value must stop at exactly 1 instead of running past
    // it.
    for (int i = 0; i < 30; ++i) settings.Step(Id::Brightness, +1);
    EXPECT_EQ(settings.brightness(), 1);
    EXPECT_EQ(engine.store().GetFloat("settings.brightness"), 1.0f);
    settings.Step(Id::MusicVolume, -1);
    settings.Step(Id::MusicVolume, -1);
    EXPECT_EQ(engine.store().GetInt("settings.music_volume"), 80);
    // Gain is the square of the volume fraction: two steps down from 100 leave 80, and 0.8 * 0.8 =
    // 0.64.
    EXPECT_NEAR(settings.MusicGain(), 0.64f, 1e-6f);
    for (int i = 0; i < 30; ++i) settings.Step(Id::MusicVolume, -1);
    EXPECT_EQ(settings.MusicGain(), 0);
    // A toggle flips whichever way it is stepped: -1 turns it on from off, and +1 then turns it
    // off.
    settings.Step(Id::InvertLook, -1);
    EXPECT_TRUE(settings.On(Id::InvertLook));
    EXPECT_EQ(engine.store().GetInt("settings.invert_look"), 1);
    settings.Step(Id::InvertLook, +1);
    EXPECT_FALSE(settings.On(Id::InvertLook));

    // A later run reads them back.
    engine::Engine later;
    // Copied by type, because a value stored under the wrong type would fall back to its default
    // with a warning.
    for (const auto& [key, value] : engine.store().Values()) {
        if (const auto* f = std::get_if<float>(&value)) later.store().SetFloat(key, *f);
        if (const auto* n = std::get_if<std::int32_t>(&value)) later.store().SetInt(key, *n);
    }
    EXPECT_EQ(PlayerSettings::Of(later).brightness(), 1);
    EXPECT_EQ(PlayerSettings::Of(later).Value(Id::MusicVolume), 0);
    EXPECT_EQ(Warnings(later), 0u);
}

// One name and text pair as given to Override; for a refused text, expected is the untouched
// default.
struct Given {
    const char* name;
    const char* text;
    bool taken;
    Id id;
    float expected;  // the value afterwards
};

TEST(PlayerSettingsTest, ARunsOwnValueIsTakenInRangeAndRefusedOutsideWithoutTouchingTheStore) {
    // Refusals cover text that parses but does not fit: "nan" is no usable brightness, "40.5" is
    // not a whole volume, and a toggle takes "true" or "1" but not "yes".
    const Given cases[] = {
        {"brightness", "0.2", true, Id::Brightness, 0.2f},
        {"brightness", "1.01", false, Id::Brightness, 0.5f},
        {"brightness", "dim", false, Id::Brightness, 0.5f},
        {"brightness", "", false, Id::Brightness, 0.5f},
        {"brightness", "nan", false, Id::Brightness, 0.5f},
        {"mouse_sensitivity", "2.5", true, Id::MouseSensitivity, 2.5f},
        {"mouse_sensitivity", "9", false, Id::MouseSensitivity, 1},
        {"music_volume", "40", true, Id::MusicVolume, 40},
        {"music_volume", "40.5", false, Id::MusicVolume, 100},
        {"music_volume", "101", false, Id::MusicVolume, 100},
        {"soft_scares", "true", true, Id::SoftScares, 1},
        {"soft_scares", "yes", false, Id::SoftScares, 0},
        {"invert_look", "1", true, Id::InvertLook, 1},
    };
    for (const Given& c : cases) {
        // A fresh engine per case keeps the accepted 0.2 from showing up in the refused brightness
        // cases, which expect 0.5.
        engine::Engine engine;
        PlayerSettings& settings = PlayerSettings::Of(engine);
        std::string refusal;
        EXPECT_EQ(settings.Override(c.name, c.text, refusal), c.taken) << c.name << "=" << c.text;
        EXPECT_EQ(settings.Value(c.id), c.expected) << c.name << "=" << c.text;
        // The refusal text doubles as a signal: empty exactly when the value was taken.
        EXPECT_EQ(refusal.empty(), c.taken) << refusal;
        if (!c.taken) {
            EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line: " << refusal;
        }
        EXPECT_TRUE(engine.store().Values().empty()) << "for this run only";
    }
    engine::Engine engine;
    std::string refusal;
    // An unknown name is refused too, and the message must quote it.
    EXPECT_FALSE(PlayerSettings::Of(engine).Override("gamma", "2", refusal));
    EXPECT_NE(refusal.find("\"gamma\""), std::string::npos) << refusal;
}

}  // namespace
