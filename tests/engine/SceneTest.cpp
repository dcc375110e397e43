/*
 * Checks how the engine replaces one scene with another: callback order, which objects outlive the
 * change, queued and background loads, and singletons that persist. Scenes are registered as
 * builder functions and numbered from 0 in order of registration. LoadSceneNow builds at once,
 * whereas LoadScene takes effect during the next Step. Most tests then read the result from a
 * journal written by recorder components, from lookups by name or from the object count.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Recorder;
using enginetest::Step;

namespace {

struct SceneTest : ::testing::Test {
    // Declared before the engine: the engine's teardown still writes to it.
    std::vector<std::string> journal;
    Engine e;

    // The builder runs at load time and again on every reload, after this call has returned, so it
    // copies label and survive. The journal is reached through the fixture and shared by all
    // recorders, which makes the order between objects visible.
    void AddRecorderScene(const std::string& name, const std::string& label, bool survive = false) {
        e.RegisterScene(name, [this, label, survive](Engine& eng) {
            GameObject& o = eng.CreateObject(label);
            auto& r = o.AddComponent<Recorder>();
            r.journal = &journal;  // filled before it wakes: waking waits for the whole build
            r.label = label;
            if (survive) eng.DontDestroyOnLoad(&o);
        });
    }
};

TEST_F(SceneTest, BuildWakesAfterSettingsAreFilledAndLoadReplacesTheScene) {
    AddRecorderScene("one", "a");
    AddRecorderScene("two", "b");
    e.LoadSceneNow(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    EXPECT_EQ(e.ActiveScene().name, "one");
    journal.clear();
    e.LoadScene("two");
    // One frame covers the whole change: the old scene gets its full Start, Update and LateUpdate,
    // is torn down, and only then does the new one wake. Its Start waits for the following frame.
    Step(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy",
                                                 "b.Awake", "b.OnEnable"}));
    journal.clear();
    Step(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Start", "b.Update", "b.LateUpdate"}));
    EXPECT_EQ(e.ActiveScene().buildIndex, 1);
}

TEST_F(SceneTest, SurvivorsCrossSceneChangesAndSeeTheNotification) {
    AddRecorderScene("one", "keeper", true);
    AddRecorderScene("two", "b");
    e.LoadSceneNow(0);
    std::vector<std::string> loaded;
    // Added after "one" has loaded, so only the later change to "two" is reported.
    e.AddSceneLoadedHandler([&](const SceneInfo& s, LoadSceneMode) { loaded.push_back(s.name); });
    Step(e);
    e.LoadScene(1);
    Step(e);
    ASSERT_NE(e.Find("keeper"), nullptr);
    EXPECT_NE(e.Find("b"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"two"}));
    e.LoadScene(0);  // a second keeper arrives with the first scene again
    Step(e);
    // Survivors are not matched by name: reloading "one" builds another keeper beside the first.
    EXPECT_EQ(e.ObjectCount(), 2u) << "the old keeper and the new one; b is gone";
}

TEST_F(SceneTest, QueuedLoadsHappenInOrderAndUnknownScenesAreLogged) {
    AddRecorderScene("one", "a");
    AddRecorderScene("two", "b");
    e.LoadSceneNow(0);
    std::vector<std::string> loaded;
    e.AddSceneLoadedHandler([&](const SceneInfo& s, LoadSceneMode) { loaded.push_back(s.name); });
    e.LoadScene("two");
    e.LoadScene("one");
    e.LoadScene("nowhere");
    // A single frame works through the whole queue, and the unknown name does not hold up the
    // valid loads.
    Step(e);
    EXPECT_EQ(loaded, (std::vector<std::string>{"two", "one"}));
    EXPECT_TRUE(e.log().Contains(LogLevel::Error, "\"nowhere\" is not in the build order"));
    e.LoadScene(7);
    // No Step comes between, so a bad position is reported by the call itself.
    EXPECT_TRUE(e.log().Contains(LogLevel::Error, "No scene at build position 7"));
}

TEST_F(SceneTest, BackgroundLoadReportsProgressThenSwaps) {
    EngineSettings s;
    s.backgroundLoadFrames = 10;
    // A separate engine is needed because the settings are passed at construction.
    Engine eng(s);
    eng.RegisterScene("one", [](Engine& x) { x.CreateObject("a"); });
    eng.RegisterScene("two", [](Engine& x) { x.CreateObject("b"); });
    eng.LoadSceneNow(0);
    auto op = eng.LoadSceneAsync("two");
    Step(eng, 5);
    // Progress climbs to 0.9 over the 10 configured frames, so after 5 it is 0.9 * 5 / 10 = 0.45.
    // The old scene stays in place meanwhile; the swap and the jump to 1 come on frame 11.
    EXPECT_NEAR(op->progress, 0.45f, 1e-6);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(eng.Find("a"), nullptr);
    Step(eng, 5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f) << "a frame at 0.9 before the swap";
    EXPECT_FALSE(op->isDone);
    Step(eng);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(eng.Find("a"), nullptr);
    EXPECT_NE(eng.Find("b"), nullptr);
}

TEST_F(SceneTest, ObjectsMadeDuringAFrameBelongToTheCurrentScene) {
    AddRecorderScene("one", "a");
    AddRecorderScene("two", "b");
    e.LoadSceneNow(0);
    // Created outside any builder, yet it still goes when "one" is replaced. The lookup includes
    // inactive objects, so merely switching it off would not pass.
    e.CreateObject("loose");
    e.LoadScene(1);
    Step(e);
    EXPECT_EQ(e.FindIncludingInactive("loose"), nullptr);
}

// The shared singleton rule, as the game's persistent objects use it.
class Single : public Component {
public:
    // Static, so it is shared by every engine in the process and can outlast the one that owns the
    // component. A Ref reads as empty once its target is gone.
    static Ref<Single> instance;
    int wakes = 0;

protected:
    void Awake() override {
        // A duplicate fails the claim and leaves before counting a wake. The claim also marks the
        // object as surviving scene changes, since the builder never asks for that.
        if (!ClaimSingleton(*this, instance, "Single")) return;
        ++wakes;
    }
    // Passes itself along with the slot, because a dying duplicate must not clear the first
    // holder's claim.
    void OnDestroy() override { ReleaseSingleton(*this, instance); }
};
Ref<Single> Single::instance;

TEST_F(SceneTest, DuplicateSingletonDiesAtCreationAndTheFirstStays) {
    e.RegisterScene("one", [](Engine& x) { x.CreateObject("single").AddComponent<Single>(); });
    e.LoadSceneNow(0);
    Single* first = Single::instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().survivesSceneChange());
    e.LoadScene(0);
    Step(e);
    EXPECT_EQ(Single::instance.Get(), first);
    // The reload built a second object, and it is already gone by the end of the same frame.
    EXPECT_EQ(e.ObjectCount(), 1u);
    e.DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(Single::instance);
}

// Uses no fixture, since the first engine has to be destroyed midway through the test, at the end
// of the inner block.
TEST(SingletonAcrossEngines, InstanceOfAnEngineThatIsGoneReadsEmpty) {
    {
        Engine a;
        a.CreateObject("single").AddComponent<Single>();
        EXPECT_TRUE(Single::instance);
    }
    EXPECT_FALSE(Single::instance);
    Engine b;
    auto& s = b.CreateObject("single").AddComponent<Single>();
    EXPECT_EQ(Single::instance.Get(), &s) << "a new engine starts clean";
}

}  // namespace
