/*
 * Checks the objects that live on across scene changes: the music, the sound and the global object
 * that writes the first progress values. Each keeps a static instance; a later copy finds it taken
 * and removes itself with a log line. The tests load scenes that bring further copies, then
 * compare instances, playback and stored values with those from before. The store tests look at
 * both the values in memory and the number of saves, since a needless write may leave the values
 * unchanged.
 */
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/Audio.h"
#include "progression/GlobalGameObject.h"
#include "progression/MusicManager.h"
#include "progression/SoundManager.h"
#include "scenes/GameScenes.h"
#include "scenes/ScreenParts.h"
#include "tests/progression/GameTestKit.h"

namespace {

using gametest::Game;
using gametest::TempDataFolder;

using Values = std::map<std::string, engine::ProgressStore::Value, std::less<>>;

// Level 1 alone is stored with 0 and levels 2 to 6 with 1. The types matter as well as the
// numbers, because the comparison is between variants: a float of the same value would not be
// equal.
const Values kFirstRunDefaults = {
    {"settingsDone0005", std::int32_t{24179}}, {"Level1Locked", std::int32_t{0}}, {"Level2Locked", std::int32_t{1}},
    {"Level3Locked", std::int32_t{1}},         {"Level4Locked", std::int32_t{1}}, {"Level5Locked", std::int32_t{1}},
    {"Level6Locked", std::int32_t{1}},         {"FirstPlay", std::int32_t{0}},
};

TEST(PersistentObjectsTest, LaterCopiesOfMusicAndSoundDieAtCreationAndTheFirstMusicPlaysOn) {
    Game game;
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    game.Step();
    game.engine.LoadScene("PreLoading");
    game.Step(2);

    // These are references to the first objects, kept to compare with the static instances after
    // the next scene has brought its copies.
    const engine::Ref<MusicManager> music = MusicManager::instance;
    const engine::Ref<SoundManager> sounds = SoundManager::instance;
    ASSERT_TRUE(music);
    ASSERT_TRUE(sounds);
    auto* musicSource = music->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(musicSource->isPlaying());
    // The start count and the play time are taken together: an unchanged count with a larger time
    // means that the music ran on without a restart.
    const int musicStarts = musicSource->playCount();
    const float playedBefore = musicSource->playTime();

    game.engine.LoadScene("MainMenu");
    game.Step();
    ASSERT_EQ(game.Scene(), "MainMenu");
    EXPECT_EQ(game.engine.log().Count("MusicManager: a later copy removed itself"), 1u);
    EXPECT_EQ(game.engine.log().Count("SoundManager: a later copy removed itself"), 1u);
    EXPECT_TRUE(MusicManager::instance == music);
    EXPECT_TRUE(SoundManager::instance == sounds);
    // The lookup by name must lead to the first object too, so no copy may remain under the same
    // name.
    EXPECT_EQ(game.engine.Find("MusicManager"), &music->gameObject());
    EXPECT_EQ(SoundManager::Find(game.engine), sounds.Get());

    EXPECT_EQ(musicSource->playCount(), musicStarts);
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_GT(musicSource->playTime(), playedBefore);
}

// Records, as it wakes, what the scene's earlier copy left behind.
struct CopyProbe : engine::Component {
    // An ObjectRef tests false once its object is destroyed, so the probe can ask about the copy
    // without touching a dead object.
    engine::ObjectRef copy;
    bool copyGoneAtWake = false;
    bool firstStillThere = false;
    void Awake() override {
        copyGoneAtWake = !copy;
        // The removal must have taken the copy and not the first object, which has the same name.
        firstStillThere = engine().Find("MusicManager") == &MusicManager::instance->gameObject();
    }
};

TEST(PersistentObjectsTest, ACopyIsGoneBeforeTheRestOfItsSceneWakes) {
    Game game;
    game.engine.RegisterScene("First", [](engine::Engine& e) { scenes::BuildMusicObject(e); });
    game.engine.RegisterScene("Second", [](engine::Engine& e) {
        // The copy is built before the probe, so that it has woken and removed itself by the time
        // the probe wakes.
        engine::GameObject& copy = scenes::BuildMusicObject(e);
        e.CreateObject("Probe").AddComponent<CopyProbe>().copy = copy.ref();
    });
    game.engine.LoadSceneNow(0);
    game.Step();
    game.engine.LoadScene("Second");
    game.Step();

    auto* probe = game.engine.FindObjectOfType<CopyProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->copyGoneAtWake);
    EXPECT_TRUE(probe->firstStillThere);
}

TEST(PersistentObjectsTest, FirstRunWritesTheDefaultsAndSavesThem) {
    // Declared before the game, so the folder is destroyed after it and stays there as long as the
    // game's store may use it.
    TempDataFolder folder;
    Game game;
    game.engine.store().Open(folder.path());
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    EXPECT_TRUE(game.engine.store().Values().empty());  // written when the scene starts, not at creation

    game.Step();
    EXPECT_EQ(game.engine.store().Values(), kFirstRunDefaults);
    // All eight values go out in one save, not one save per key.
    EXPECT_EQ(game.engine.store().SaveCount(), 1);

    // Flush waits for the store's thread; without it the second store could open the folder before
    // the values are there.
    ASSERT_TRUE(game.engine.store().Flush());  // written on the store's own thread
    engine::Log log;
    // A separate store on the same folder reads what was really written, not what the first store
    // holds in memory.
    engine::ProgressStore reopened(log);
    reopened.Open(folder.path());
    EXPECT_EQ(reopened.Values(), kFirstRunDefaults);

    // Once written, a later start changes nothing.
    game.Step(10);
    EXPECT_EQ(game.engine.store().SaveCount(), 1);
}

class SettingsDoneTest : public ::testing::TestWithParam<engine::ProgressStore::Value> {};

// Only the marker's presence counts, whatever it holds, and even with the other keys missing.
TEST_P(SettingsDoneTest, APresentMarkerMeansNothingIsWritten) {
    Game game;
    // The visit picks the setter that matches the type held by the variant, so the marker is
    // stored as an integer, a float or a text just as the case gives it.
    std::visit(
        [&game](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>)
                game.engine.store().SetInt("settingsDone0005", v);
            else if constexpr (std::is_same_v<V, float>)
                game.engine.store().SetFloat("settingsDone0005", v);
            else
                game.engine.store().SetString("settingsDone0005", v);
        },
        GetParam());
    // Taken before the scene loads, with nothing but the marker inside, so any value added at
    // start-up makes the comparison fail.
    const Values before = game.engine.store().Values();
    scenes::RegisterGameScenes(game.engine);
    game.engine.LoadSceneNow(0);
    game.Step(5);

    EXPECT_EQ(game.engine.store().Values(), before);
    EXPECT_EQ(game.engine.store().SaveCount(), 0);
    // An absent key also reads as 0, the same as its default, so HasKey is needed to show that
    // nothing was written.
    EXPECT_FALSE(game.engine.store().HasKey("FirstPlay"));
    EXPECT_EQ(game.engine.store().GetInt("FirstPlay"), 0);
    // Skipping the defaults must not skip the rest: the object still becomes the instance and
    // still survives scene changes.
    ASSERT_TRUE(GlobalGameObject::instance);
    EXPECT_TRUE(GlobalGameObject::instance->gameObject().survivesSceneChange());
}

// Zero, a negative number, a float and a text stand beside the usual value to show that neither
// value nor type of the marker is looked at.
INSTANTIATE_TEST_SUITE_P(Markers, SettingsDoneTest,
                         ::testing::Values(engine::ProgressStore::Value{std::int32_t{24179}},
                                           engine::ProgressStore::Value{std::int32_t{0}},
                                           engine::ProgressStore::Value{std::int32_t{-7}},
                                           engine::ProgressStore::Value{2.5f},
                                           engine::ProgressStore::Value{std::string("done")}));

TEST(PersistentObjectsTest, ASecondGlobalGameObjectNeverWrites) {
    TempDataFolder firstDevice("first");
    TempDataFolder emptyDevice("empty");
    Game game;
    // Both scenes use the same builder, so the second load brings a full copy of the component and
    // not a reduced one.
    auto withGlobal = [](engine::Engine& e) { e.CreateObject("GlobalGameObject").AddComponent<GlobalGameObject>(); };
    game.engine.RegisterScene("First", withGlobal);
    game.engine.RegisterScene("Second", withGlobal);
    game.engine.store().Open(firstDevice.path());
    game.engine.LoadSceneNow(0);
    game.Step();
    const engine::Ref<GlobalGameObject> first = GlobalGameObject::instance;
    // The first object has saved already, so the later check compares with this count and not with
    // zero.
    const int saves = game.engine.store().SaveCount();

    // An empty store: a copy that got as far as its start-up step would fill it.
    game.engine.store().Open(emptyDevice.path());
    game.engine.LoadScene("Second");
    // Five frames give a surviving copy ample time to run its start-up step and write.
    game.Step(5);
    ASSERT_EQ(game.Scene(), "Second");
    EXPECT_TRUE(game.engine.store().Values().empty());
    EXPECT_EQ(game.engine.store().SaveCount(), saves);
    EXPECT_TRUE(GlobalGameObject::instance == first);
    EXPECT_EQ(game.engine.log().Count("GlobalGameObject: a later copy removed itself"), 1u);
}

}  // namespace
