/*
 * Plays the registered game scenes in order and checks that the chain holds together. One test
 * loads each scene directly by build index; the other starts at the splash and lets the game move
 * itself on to the main menu. Both work by registering the scenes, loading one and stepping
 * frames, since queued clicks and scene changes only show after a step, and both end by requiring
 * that no error was counted.
 */
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "progression/GlobalGameObject.h"
#include "progression/MusicManager.h"
#include "progression/SoundManager.h"
#include "scenes/GameScenes.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;
using gametest::kFramesPerSecond;

TEST(GameScenesTest, BuildOrderAndEverySceneBuildsCleanly) {
    const std::vector<std::string> order = {"Splash",  "PreLoading", "MainMenu",      "SelectLevel", "MainGame 1",
                                            "Loading", "MainGame",   "LevelComplete", "LevelFailed"};
    Game game;
    scenes::RegisterGameScenes(game.engine);
    // An ASSERT, because the loop runs to SceneCount() and indexes `order`: one scene too many
    // would read past its end.
    ASSERT_EQ(game.engine.SceneCount(), static_cast<int>(order.size()));
    for (int i = 0; i < game.engine.SceneCount(); ++i) {
        EXPECT_EQ(game.engine.SceneNameAt(i), order[static_cast<std::size_t>(i)]);
        game.engine.LoadSceneNow(i);
        game.Step();
        EXPECT_EQ(game.Scene(), order[static_cast<std::size_t>(i)]);
        EXPECT_NE(game.engine.FindWithTag("MainCamera"), nullptr) << order[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(game.Errors(), 0u);
}

// The opening as a player meets it: tap, the pre-loading wait, the fade into the menu, with the
// run's persistent objects carried along and the music never restarted.
TEST(GameScenesTest, OpeningRunsFromTheTapToTheMainMenu) {
    Game game;
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    game.Step();
    auto* music = MusicManager::instance->GetComponent<engine::AudioSource>();

    game.engine.input().QueueClick("TapButton");
    // One frame takes the click, then three seconds pass before the next scene, hence the extra 1.
    EXPECT_EQ(game.StepUntilScene("PreLoading", 400), 3 * kFramesPerSecond + 1);
    const int preLoadingToMenu = game.StepUntilScene("MainMenu", 1200);
    EXPECT_GT(preLoadingToMenu, 10 * kFramesPerSecond);
    EXPECT_LT(preLoadingToMenu, 12 * kFramesPerSecond);
    // Gives the fade into the menu time to finish, so that the Fader can be expected gone.
    game.Step(3 * kFramesPerSecond);

    EXPECT_EQ(game.engine.Find("Fader"), nullptr);
    EXPECT_TRUE(GlobalGameObject::instance);
    EXPECT_TRUE(MusicManager::instance);
    EXPECT_NE(SoundManager::Find(game.engine), nullptr);
    EXPECT_EQ(MusicManager::instance->GetComponent<engine::AudioSource>(), music);
    EXPECT_EQ(music->playCount(), 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(game.Errors(), 0u);
}

}  // namespace
