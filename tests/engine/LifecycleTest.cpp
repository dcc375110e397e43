/*
 * Pins down when components hear their hooks as objects are created, switched, parented and
 * destroyed, and that references read empty once their target is gone. Most tests let Recorder
 * components write to the fixture's journal, run frames with Step and compare what Take returns. A
 * component added to an active object wakes inside AddComponent, before it can be given a journal.
 * Tests that expect Awake therefore add it to an inactive object, fill in its fields and only then
 * activate the object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Recorder;
using enginetest::Step;

namespace {

struct LifecycleTest : ::testing::Test {
    // Declared before the engine: the engine's teardown still writes to it.
    std::vector<std::string> journal;
    Engine e;

    // Awake and the first OnEnable have already passed when journal is set here, so tests that use
    // Make expect neither of them.
    Recorder& Make(const std::string& label, GameObject* parent = nullptr) {
        GameObject& o = e.CreateObject(label, parent);
        Recorder& r = o.AddComponent<Recorder>();
        r.journal = &journal;
        r.label = label;
        return r;
    }
    // Hands over the entries and leaves the journal empty, so each check sees only what came since
    // the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

// Makes a new object from inside its own Update, once.
class Spawner : public Recorder {
public:
    bool spawned = false;

protected:
    void Update() override {
        Recorder::Update();
        if (spawned) return;
        spawned = true;
        auto& child = engine().CreateObject("spawned").AddComponent<Recorder>();
        child.journal = journal;
        child.label = "spawned";
    }
};

TEST_F(LifecycleTest, FrameOrderForANewObject) {
    // Made outside a scene build: it wakes at once (journal isn't set before Awake, so set it
    // first by making the object inactive).
    GameObject& o = e.CreateObject("a");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.journal = &journal;
    r.label = "a";
    EXPECT_TRUE(journal.empty()) << "an object that was never active has not been awakened";
    o.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Step(e);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    Step(e);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateWakesAtOnceAndStartsNextFrame) {
    GameObject& o = e.CreateObject("spawner");
    o.SetActive(false);
    auto& s = o.AddComponent<Spawner>();
    s.journal = &journal;
    s.label = "spawner";
    o.SetActive(true);
    Step(e);  // spawner.Update makes "spawned"
    // The new object woke inside AddComponent (before it had a journal) and gets no Update or
    // LateUpdate before its Start.
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update",
                                                "spawner.LateUpdate"}));
    Step(e);
    // The new object's Start comes before the whole Update pass, ahead even of the older
    // spawner.Update. Update and LateUpdate then each go through the objects in creation order.
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawned.Start", "spawner.Update", "spawned.Update",
                                                "spawner.LateUpdate", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationStopsUpdatesAndReactivationDoesNotRestart) {
    Recorder& r = Make("a");
    Step(e);
    Take();
    r.gameObject().SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable"}));
    Step(e, 3);
    EXPECT_TRUE(Take().empty());
    r.gameObject().SetActive(true);
    Step(e);
    // OnEnable repeats with the activation, but there is no second Awake or Start.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, HidingAParentHidesItsChildren) {
    Recorder& parent = Make("p");
    Recorder& child = Make("c", &parent.gameObject());
    Step(e);
    Take();
    parent.gameObject().SetActive(false);
    // activeSelf is the object's own switch, which nobody touched; activeInHierarchy also depends
    // on the parent.
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_EQ(e.Find("c"), nullptr);
    EXPECT_EQ(e.FindIncludingInactive("c"), &child.gameObject());
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameDisablesThenDestroysChildrenFirst) {
    Recorder& parent = Make("p");
    Make("c", &parent.gameObject());
    Step(e);
    Take();
    ObjectRef ref = parent.gameObject().ref();
    e.Destroy(&parent.gameObject());
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Step(e);
    // The doomed objects still get their full frame. At its end every OnDisable comes before the
    // first OnDestroy, with the child ahead of the parent in both rounds.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "c.OnDisable",
                                                "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
    // Only the parent was passed to Destroy; the child went with it.
    EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
    Recorder& r = Make("a");
    ObjectRef ref = r.gameObject().ref();
    e.Destroy(&r.gameObject(), 0.5);
    // 29 steps of 1/60 s make about 0.483 s, just short of the delay.
    Step(e, 29);
    EXPECT_TRUE(ref);
    Step(e);  // 30 frames = 0.5 s
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateIsGoneForEveryReferenceAtOnce) {
    Recorder& r = Make("a");
    Ref<Recorder> cref(&r);
    ObjectRef oref = r.gameObject().ref();
    e.DestroyImmediate(&r.gameObject());
    EXPECT_FALSE(cref);
    EXPECT_FALSE(oref);
    EXPECT_EQ(e.Find("a"), nullptr);
    Step(e);
    auto j = Take();
    // The journal also holds what the destruction itself wrote, so only the updates are counted
    // instead of expecting it to be empty.
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.Update"), 0);
}

TEST_F(LifecycleTest, StaleHandleReadsEmptyAfterItsSlotIsReused) {
    GameObject& first = e.CreateObject("first");
    ObjectRef stale = first.ref();
    // Copied while the object is alive, to compare its slot index with that of the later object.
    Handle h = stale.handle();
    e.DestroyImmediate(&first);
    Step(e);
    GameObject& second = e.CreateObject("second");
    ASSERT_EQ(second.handle().index, h.index) << "the freed slot is reused";
    // Both objects have had the same slot index, so the reference must go by more than the index,
    // or it would now read as second.
    EXPECT_FALSE(stale);
    EXPECT_EQ(ObjectRef(second).Get(), &second);
}

TEST_F(LifecycleTest, ReferencesFromAnEngineThatIsGoneReadEmpty) {
    Ref<Recorder> kept;
    ObjectRef keptObject;
    {
        // This engine ends with the inner scope while the two references live on, so reading them
        // later must not depend on it still being there.
        Engine other;
        kept = Ref<Recorder>(&other.CreateObject("x").AddComponent<Recorder>());
        keptObject = kept->gameObject().ref();
        EXPECT_TRUE(kept);
        EXPECT_TRUE(keptObject);
    }
    // It may well sit at the same address, take over the gone engine's record and hand out the
    // same slots.
    Engine next;
    // Fills a slot again, so that a reference checked by slot alone could find a live component
    // and read as set.
    next.CreateObject("y").AddComponent<Recorder>();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(keptObject);
}

TEST_F(LifecycleTest, DestroyingItselfFromUpdateIsSafe) {
    struct SelfDestroyer : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            // Destroys the object both ways in one Update: the first call leaves a request for the
            // end of the frame, and by then the second has already taken the object away.
            engine().Destroy(&gameObject());
            engine().DestroyImmediate(&gameObject());
        }
    };
    auto& s = e.CreateObject("s").AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(&s);
    Step(e, 3);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DuplicateDestroyedInsideAwakeHearsNoEnableOrDisable) {
    struct Duplicate : Recorder {
        void Awake() override {
            Recorder::Awake();
            // Comes in the middle of the activation, when this component is awake but not yet
            // enabled. It never hears OnEnable, so there is no OnDisable to match it either.
            engine().DestroyImmediate(&gameObject());
        }
    };
    GameObject& o = e.CreateObject("dup");
    o.SetActive(false);
    auto& d = o.AddComponent<Duplicate>();
    d.journal = &journal;
    d.label = "dup";
    // Added second, so its turn to wake would come after the duplicate's, and by then the object
    // is destroyed.
    auto& sibling = o.AddComponent<Recorder>();
    sibling.journal = &journal;
    sibling.label = "sibling";
    o.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"dup.Awake", "dup.OnDestroy"}))
        << "the sibling never woke, so it hears nothing";
    Step(e);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DisabledComponentDefersStartUntilEnabled) {
    GameObject& o = e.CreateObject("a");
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.journal = &journal;
    r.label = "a";
    r.SetEnabled(false);
    o.SetActive(true);
    // Awake needs only the object to be active; OnEnable and Start also wait for the component to
    // be enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
    Step(e, 2);
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    Step(e);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ContactsReachOnlyLiveActiveReceivers) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    Step(e);
    Take();
    Contact c;
    c.otherName = "player";
    e.QueueContact(a.gameObject().ref(), c, true);
    e.QueueContact(b.gameObject().ref(), c, true);
    // Switched off after its contact was queued, so the receiver's state has to be looked at on
    // delivery and not just on queueing.
    b.gameObject().SetActive(false);
    Take();
    Step(e);
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.Trigger:player"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.Trigger:player"), 0);
}

TEST_F(LifecycleTest, SetParentKeepsWorldPose) {
    GameObject& p = e.CreateObject("p");
    p.transform.localPosition = {10, 0, 0};
    // With the parent turned 90 degrees about y, the child's world offset of (0, 0, 5) lies along
    // the parent's x axis. Keeping the old local position would move the child, so SetParent has
    // to work out a new one.
    p.transform.localRotation = Quat::Euler(0, 90, 0);
    GameObject& c = e.CreateObject("c");
    c.transform.localPosition = {10, 0, 5};
    c.SetParent(&p);
    Vec3 w = c.transform.position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.z, 5, 1e-4);
    p.SetParent(&c);  // would make a cycle: refused
    EXPECT_EQ(p.parent(), nullptr);
}

}  // namespace
