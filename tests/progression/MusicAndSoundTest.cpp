/*
 * Checks the music and the sound effects through the audio source each manager's object carries.
 * Sounding() gives the names of the clips heard at that moment, so silence is an empty list and a
 * replaced sound shows up as a single name. The managers come from the registered scenes, apart
 * from the last test, which builds its objects by hand to try the lookup by name.
 */
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "progression/MusicManager.h"
#include "progression/SoundManager.h"
#include "scenes/GameScenes.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;

using Sounds = std::vector<std::string>;

TEST(MusicManagerTest, PauseSilencesTheMusicAndResumeBringsItBack) {
    Game game;
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    game.Step();
    ASSERT_TRUE(MusicManager::instance);
    auto* source = MusicManager::instance->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source->isPlaying());
    // Remembered before the pause, so the end of the test can tell that the same clip returns and
    // not just some clip.
    const std::string music = source->clip->name;

    MusicManager::instance->pauseMusic();
    game.Step(30);
    // Pausing works by disabling the source, and resuming has to enable it again.
    EXPECT_FALSE(source->enabled());
    EXPECT_EQ(source->Sounding(), Sounds{});

    MusicManager::instance->resumeMusic();
    game.Step();
    EXPECT_TRUE(source->enabled());
    EXPECT_EQ(source->Sounding(), Sounds{music});
}

struct SoundGame : Game {
    SoundGame() {
        scenes::RegisterGameScenes(engine);
        // The sound manager comes with the PreLoading scene; the step after it lets the objects
        // start before they are looked up.
        engine.LoadSceneNow(engine.SceneIndex("PreLoading"));
        Step();
        sounds = SoundManager::Find(engine);
        source = sounds ? sounds->GetComponent<engine::AudioSource>() : nullptr;
    }
    SoundManager* sounds = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST(SoundManagerTest, TwoQuickClicksRestartTheOneClick) {
    SoundGame game;
    ASSERT_NE(game.source, nullptr);
    game.sounds->playSound();
    game.Step(3);
    ASSERT_GT(game.source->playTime(), 0.0f);

    // The sound has been running for three frames, so a play time of zero proves a restart. The
    // play count of two with one name sounding shows that the clicks do not overlap.
    game.sounds->playSound();
    EXPECT_EQ(game.source->playTime(), 0.0f);
    EXPECT_EQ(game.source->playCount(), 2);
    EXPECT_EQ(game.source->Sounding(), Sounds{game.sounds->ButtonSound->name});
}

TEST(SoundManagerTest, EachSoundTakesOverTheOneSource) {
    SoundGame game;
    ASSERT_NE(game.source, nullptr);
    // Pairs a play method with the clip field it must use, both as member pointers, so one loop
    // can check all three.
    struct Case {
        void (SoundManager::*play)();
        engine::ClipPtr SoundManager::*clip;
    };
    const std::vector<Case> cases = {{&SoundManager::LevelplaySound, &SoundManager::levelSound},
                                     {&SoundManager::ClownLaughing, &SoundManager::clownLaugh},
                                     {&SoundManager::playSound, &SoundManager::ButtonSound}};
    // No wait for the previous sound to end: the single name expected each time shows that the new
    // clip replaces the old one.
    for (const Case& c : cases) {
        (game.sounds->*c.play)();
        game.Step();
        EXPECT_EQ(game.source->Sounding(), Sounds{(game.sounds->*c.clip)->name});
    }
}

TEST(SoundManagerTest, AnUnsetClipPlaysNothing) {
    SoundGame game;
    ASSERT_NE(game.source, nullptr);
    // Something is started first, so the silence below shows that an unset clip also cuts off the
    // sound under way.
    game.sounds->LevelplaySound();
    game.sounds->ButtonSound = nullptr;
    game.sounds->playSound();
    game.Step();
    EXPECT_FALSE(game.source->isPlaying());
    EXPECT_EQ(game.source->Sounding(), Sounds{});
}

TEST(SoundManagerTest, FindAnswersNullUnlessAnActiveSoundManagerObjectIsThere) {
    Game game;
    EXPECT_EQ(SoundManager::Find(game.engine), nullptr);

    // An object with the right name but without the component must not count as a sound manager.
    engine::GameObject& impostor = game.engine.CreateObject(SoundManager::kObjectName);
    EXPECT_EQ(SoundManager::Find(game.engine), nullptr);
    // Removed so that the name belongs to one object when the real manager is looked up.
    game.engine.DestroyImmediate(&impostor);

    engine::GameObject& real = game.engine.CreateObject(SoundManager::kObjectName);
    auto& sounds = real.AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Find(game.engine), &sounds);
    EXPECT_EQ(SoundManager::Find(), &sounds);
    // Deactivating the object is enough to hide it from the lookup, though the component still
    // exists.
    real.SetActive(false);
    EXPECT_EQ(SoundManager::Find(), nullptr);
}

}  // namespace
