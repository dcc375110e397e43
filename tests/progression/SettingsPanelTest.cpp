/*
 * Tests the player settings where a player meets them: the panel in the menu and over a pause, the
 * one-time brightness screen, the subtitles, and the shares that fill the panel's bars. The screen
 * tests click named buttons and then compare the label texts, the PlayerSettings values and the
 * store, since a change is seen at once but its save is checked at closing. Time scale is watched
 * throughout, because the panel must leave it as it found it while the brightness screen stops it
 * and starts it again. The subtitle test builds a small scene of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/PlayerSettings.h"
#include "progression/SettingsPanel.h"
#include "progression/SoundSubtitles.h"
#include "scenes/MainGame.h"
#include "scenes/MainGameLevels.h"
#include "scenes/SettingsScreen.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using engine::PlayerSettings;
using Id = PlayerSettings::Id;
using shelltest::ShellGame;

// Looks the object up even when it is inactive, and gives "(none)" when the object or its text is
// missing, so that a wrong name fails the comparison instead of dereferencing null.
std::string ValueText(ShellGame& game, const std::string& name) {
    engine::GameObject* o = game.Object(name);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "(none)";
}

TEST(SettingsPanelTest, TheMenusPanelChangesShowsAndSavesEachSettingWithAClick) {
    ShellGame game;
    game.Open("MainMenu");
    EXPECT_FALSE(game.Shown("SettingsPanel"));
    int sounds = game.SoundPlays();
    game.Click("SettingsButton");
    EXPECT_TRUE(game.Shown("SettingsPanel"));
    // The pre-increment moves the baseline along with the check, so the later sums start from the
    // count after this click.
    EXPECT_EQ(game.SoundPlays(), ++sounds);
    EXPECT_EQ(ValueText(game, "brightness.Value"), "50 %");
    EXPECT_EQ(ValueText(game, "music_volume.Value"), "100 %");
    EXPECT_EQ(ValueText(game, "mouse_sensitivity.Value"), "x1.00");

    game.Click("brightness.Up");
    game.Click("brightness.Up");
    game.Click("music_volume.Down");
    game.Click("touch_sensitivity.Up");
    game.Click("subtitles.Toggle");
    // Five clicks on five controls, one sound each.
    sounds += 5;
    EXPECT_EQ(game.SoundPlays(), sounds);
    const PlayerSettings& settings = PlayerSettings::Of(game.engine);
    // Two steps up from 50 % at 5 points each give 60 %. The comparison allows for rounding
    // because 0.6 has no exact float form, while 1.25 below has one and can be compared exactly.
    EXPECT_FLOAT_EQ(settings.brightness(), 0.6f);
    EXPECT_EQ(settings.Value(Id::MusicVolume), 90);
    EXPECT_EQ(settings.Value(Id::TouchSensitivity), 1.25f);
    EXPECT_TRUE(settings.On(Id::Subtitles));
    EXPECT_EQ(ValueText(game, "brightness.Value"), "60 %");
    EXPECT_EQ(ValueText(game, "touch_sensitivity.Value"), "x1.25");
    engine::GameObject* level = game.Object("music_volume.Level");
    ASSERT_NE(level, nullptr);
    // The bar follows the value: one step down from 100 leaves 90, a fill of 0.9.
    EXPECT_FLOAT_EQ(level->GetComponent<engine::Image>()->fillAmount, 0.9f);
    engine::GameObject* toggle = game.Object("subtitles.Toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->FindChild("Label")->GetComponent<engine::Text>()->text, "ON");
    EXPECT_EQ(game.engine.time().timeScale, 1) << "the menu's panel stops nothing";

    // Read just before closing, so that the one extra save can only come from the close button.
    const int saves = game.engine.store().SaveCount();
    game.Click("SettingsCloseButton");
    EXPECT_FALSE(game.Shown("SettingsPanel"));
    EXPECT_EQ(game.SoundPlays(), sounds + 1);
    EXPECT_EQ(game.engine.store().SaveCount(), saves + 1) << "closing saves";
    EXPECT_FLOAT_EQ(game.engine.store().GetFloat("settings.brightness"), 0.6f);
    EXPECT_EQ(game.engine.store().GetInt("settings.music_volume"), 90);
    EXPECT_EQ(game.engine.store().GetInt("settings.subtitles"), 1);

    // The next visit shows what was chosen.
    game.Reopen("MainMenu");
    // The panel is built anew with the scene, so its texts must come from the settings and not
    // from the old labels.
    game.Click("SettingsButton");
    EXPECT_EQ(ValueText(game, "brightness.Value"), "60 %");
}

// One scene to run a test in. `label` names the test case, and `fixedLevel` goes to ShellGame,
// where 1 registers the scenes with their defaults and any other number also loads the level sets
// from the content directory.
struct PauseScene {
    const char* label;
    const char* name;
    int fixedLevel;
    const char* pauseContainer;
};

class SettingsOverThePause : public ::testing::TestWithParam<PauseScene> {};

// Opened from a pause screen the panel lies over it; the game stays stopped throughout and the
// pause is still there when the panel closes.
TEST_P(SettingsOverThePause, KeepsTheTimeStoppedAndReturnsToThePause) {
    const PauseScene scene = GetParam();
    ShellGame game(shelltest::kMidnight, scene.fixedLevel);
    // These keys go into the store before the scene is loaded, so that its start can already read
    // them.
    game.engine.store().SetInt("FirstTime", 1);
    game.engine.store().SetInt("FirstPlay", 1);
    game.engine.store().SetInt("LevelSelected", 1);
    // Reopen skips the pre-loading scene; this test counts no sounds and so does not need the
    // objects that scene leaves behind.
    game.Reopen(scene.name);
    game.Step(gametest::kFramesPerSecond);
    game.Click("PauseButton");
    ASSERT_TRUE(game.Shown(scene.pauseContainer));
    ASSERT_EQ(game.engine.time().timeScale, 0);

    game.Click("SettingsButton");
    EXPECT_TRUE(game.Shown("SettingsPanel"));
    game.Click("effects_volume.Down");
    game.Click("invert_look.Toggle");
    // Changing a setting must not start the clock again under the pause.
    EXPECT_EQ(game.engine.time().timeScale, 0);
    EXPECT_EQ(PlayerSettings::Of(game.engine).Value(Id::EffectsVolume), 90);
    EXPECT_TRUE(PlayerSettings::Of(game.engine).On(Id::InvertLook));
    game.Click("SettingsCloseButton");
    EXPECT_FALSE(game.Shown("SettingsPanel"));
    EXPECT_TRUE(game.Shown(scene.pauseContainer));
    // A panel that set the time scale to 1 on closing, instead of leaving it alone, would let the
    // game run behind the pause screen; only the resume button may do that.
    EXPECT_EQ(game.engine.time().timeScale, 0);
    game.Click("ResumeButton");
    EXPECT_EQ(game.engine.time().timeScale, 1);

    // Resumed with the panel still open (Escape presses resume): the next pause opens plain.
    game.Click("PauseButton");
    game.Click("SettingsButton");
    ASSERT_TRUE(game.Shown("SettingsPanel"));
    // Resuming has to close the panel as well. If it stayed marked as open, it would come up again
    // together with the next pause, which the last check rules out.
    game.Click("ResumeButton");
    EXPECT_FALSE(game.Shown("SettingsPanel"));
    game.Click("PauseButton");
    EXPECT_TRUE(game.Shown(scene.pauseContainer));
    EXPECT_FALSE(game.Shown("SettingsPanel"));
}

namespace ml = scenes::mainlevels;
namespace fl = scenes::fixedlevels;
// Both kinds of level scene build their own pause screen, so the same steps run against each, with
// that scene's container name.
INSTANTIATE_TEST_SUITE_P(Scenes, SettingsOverThePause,
                         ::testing::Values(PauseScene{"CutsceneLevels", ml::kSceneName, 1, ml::kPauseContainerName},
                                           PauseScene{"FixedLevels", fl::kSceneName, 2, fl::kPauseContainerName}),
                         [](const auto& info) { return std::string(info.param.label); });

class BrightnessScreenOnce : public ::testing::TestWithParam<PauseScene> {};

// The first level started in the window holds the game under the brightness screen until the
// player is done with it; it never comes back, and a run that does not offer it never shows it.
TEST_P(BrightnessScreenOnce, HoldsTheFirstLevelUntilDoneAndKeepsTheAnswer) {
    const PauseScene scene = GetParam();
    ShellGame game(shelltest::kMidnight, scene.fixedLevel);
    game.engine.store().SetInt("FirstTime", 1);
    game.engine.store().SetInt("FirstPlay", 1);
    game.engine.store().SetInt("LevelSelected", 1);
    // Open runs the pre-loading scene first, which leaves the SoundManager behind; without it
    // SoundPlays() would return -1 and the sound count below would mean nothing.
    game.Open(scene.name);
    EXPECT_FALSE(game.Shown("BrightnessScreen")) << "not offered: the scripted runs play on";
    EXPECT_EQ(game.engine.time().timeScale, 1);

    // The offer is made on the settings of the running engine, so it takes effect when the scene
    // is built again.
    PlayerSettings::Of(game.engine).offerCalibration = true;
    game.Reopen(scene.name);
    ASSERT_TRUE(game.Shown("BrightnessScreen"));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    EXPECT_EQ(ValueText(game, "BrightnessValue"), "50 %");
    const int sounds = game.SoundPlays();
    game.Click("BrightnessUp");
    game.Click("BrightnessUp");
    game.Click("BrightnessDown");
    // Two steps up and one down: 50 + 5 + 5 - 5 = 55.
    EXPECT_EQ(ValueText(game, "BrightnessValue"), "55 %");
    EXPECT_FLOAT_EQ(PlayerSettings::Of(game.engine).brightness(), 0.55f) << "seen at once, while choosing";
    EXPECT_EQ(game.engine.time().timeScale, 0);
    const int saves = game.engine.store().SaveCount();
    game.Click("BrightnessDoneButton");
    // Three brightness clicks and the done button, one sound each.
    EXPECT_EQ(game.SoundPlays(), sounds + 4);
    EXPECT_FALSE(game.Shown("BrightnessScreen"));
    EXPECT_EQ(game.engine.time().timeScale, 1);
    EXPECT_EQ(game.engine.store().SaveCount(), saves + 1);
    // This stored mark is what keeps the screen away: `offerCalibration` is still true at the next
    // Reopen, yet nothing is shown and time runs.
    EXPECT_EQ(game.engine.store().GetInt(PlayerSettings::kCalibratedKey), 1);
    EXPECT_FLOAT_EQ(game.engine.store().GetFloat("settings.brightness"), 0.55f);

    game.Reopen(scene.name);
    EXPECT_FALSE(game.Shown("BrightnessScreen")) << "once answered, never again";
    EXPECT_EQ(game.engine.time().timeScale, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BrightnessScreenOnce,
                         ::testing::Values(PauseScene{"CutsceneLevels", ml::kSceneName, 1, ml::kPauseContainerName},
                                           PauseScene{"FixedLevels", fl::kSceneName, 2, fl::kPauseContainerName}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SoundSubtitles, NameTheSoundsThatCarryMeaningAndNoOthers) {
    // Different clips may share the same words, as both screams and both laughs do.
    const std::pair<const char*, const char*> cases[] = {
        {"scream", "[a scream]"},
        {"girl_scream", "[a scream]"},
        {"clown_laugh", "[laughter]"},
        {"ghost_laugh", "[laughter]"},
        {"checkpoint_chime", "[a chime]"},
        {"creepy_footsteps", "[footsteps behind you]"},
        {"player_footsteps", ""},
        {"button_click", ""},
        {"menu_music", ""},
    };
    for (const auto& [clip, words] : cases) EXPECT_EQ(SoundSubtitles::WordsFor(clip), words) << clip;
}

// Only while switched on, only for sounds started since, and gone a few seconds later, paused or
// not.
TEST(SoundSubtitles, ShowTheNewestMeaningfulSoundWhileOnForAFewSeconds) {
    // A bare scene with two sources, so that no other sound of the game can reach the subtitles.
    gametest::Game game;
    engine::AudioSource* scream = nullptr;
    engine::AudioSource* steps = nullptr;
    // The builder runs inside LoadSceneNow and fills the two pointers through its reference
    // captures; until then they are null.
    game.engine.RegisterScene("Room", [&](engine::Engine& e) {
        scenes::BuildSubtitles(e);
        scream = &e.CreateObject("Girl").AddComponent<engine::AudioSource>();
        scream->clip = engine::MakeClip("girl_scream", 2);
        steps = &e.CreateObject("Body").AddComponent<engine::AudioSource>();
        steps->clip = engine::MakeClip("player_footsteps", 3);
    });
    game.engine.LoadSceneNow(0);
    game.Step();
    const auto shown = [&game] {
        const engine::GameObject* o = game.engine.Find("SubtitlePanel");
        return o ? o->FindChild("SubtitleText")->GetComponent<engine::Text>()->text : std::string("(hidden)");
    };
    // Played while subtitles are off, so that switching them on next can show whether an earlier
    // sound is wrongly picked up.
    scream->Play();
    game.Step();
    EXPECT_EQ(shown(), "(hidden)") << "off by default";

    PlayerSettings::Of(game.engine).Set(Id::Subtitles, 1);
    game.Step();
    EXPECT_EQ(shown(), "(hidden)") << "what sounded before is not news";
    steps->Play();
    game.Step();
    EXPECT_EQ(shown(), "(hidden)") << "the player's own steps";
    // Stopped before the scream starts, so the subtitle's time has to be counted independently of
    // the time scale; counted in scaled time, it would never run out.
    game.engine.time().timeScale = 0;
    scream->Play();
    game.Step();
    EXPECT_EQ(shown(), "[a scream]");
    // Still shown two seconds after its first frame and gone a second later, so the test accepts
    // any display time between those two points.
    game.Step(2 * gametest::kFramesPerSecond);
    EXPECT_EQ(shown(), "[a scream]");
    game.Step(gametest::kFramesPerSecond);
    EXPECT_EQ(shown(), "(hidden)") << "gone after its seconds, even with the game stopped";
}

TEST(SettingsPanelBars, FillByShareAndARateEvenlyEitherSideOfOne) {
    const PlayerSettings::Info& mouse = PlayerSettings::About(Id::MouseSensitivity);
    const PlayerSettings::Info& music = PlayerSettings::About(Id::MusicVolume);
    EXPECT_NEAR(SettingsPanel::BarShare(mouse, 1), 0.5f, 1e-4f) << "x1 sits in the middle";
    EXPECT_NEAR(SettingsPanel::BarShare(mouse, mouse.minimum), 0, 1e-4f);
    EXPECT_NEAR(SettingsPanel::BarShare(mouse, mouse.maximum), 1, 1e-4f);
    // Twice and half the rate must lie equally far from the middle. On a linear scale they would
    // not: 2 is 1 away from x1, but 0.5 only 0.5 away.
    EXPECT_NEAR(SettingsPanel::BarShare(mouse, 2) - 0.5f, 0.5f - SettingsPanel::BarShare(mouse, 0.5f), 1e-4f);
    // A volume, unlike a rate, fills in plain proportion: 50 is half the bar.
    EXPECT_NEAR(SettingsPanel::BarShare(music, 50), 0.5f, 1e-4f);
    EXPECT_EQ(SettingsPanel::BarShare(music, 1000), 1) << "a value past the end fills the bar, no more";
}

}  // namespace
