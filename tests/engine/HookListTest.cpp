/*
 * Checks how the engine tells which per-frame hooks a class overrides, and how its passes behave
 * when components change while one is running. The first half is settled at compile time: HooksOf
 * gives a bit mask for a class, and a wrong mask stops the build. The second half runs frames on
 * Journaled components, whose onUpdate lets one of them switch, destroy or create others in the
 * middle of the Update pass.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

// ---- Which hooks a class overrides, told from the class ----

class OnlyUpdate : public Component {
protected:
    void Update() override {}
};
// Access must not matter: a private override is still reached through the virtual call, so it has
// to be counted.
class PrivateLateUpdate : public Component {
private:
    void LateUpdate() override {}
};
class PublicGui : public Component {
public:
    void OnGUI() override {}
};
// Overridden one class up, and the class itself final.
class InheritsUpdate final : public OnlyUpdate {};
// Made public without being overridden: still Component's own.
class ReExposed : public Component {
public:
    using Component::Update;
};
// Start has no bit in the mask, so a class that overrides it alone gives 0.
class NoHooks : public Component {
protected:
    void Start() override {}
};

static_assert(Component::HooksOf<OnlyUpdate>() == Component::kUpdate);
static_assert(Component::HooksOf<PrivateLateUpdate>() == Component::kLateUpdate);
static_assert(Component::HooksOf<PublicGui>() == Component::kOnGUI);
static_assert(Component::HooksOf<InheritsUpdate>() == Component::kUpdate);
static_assert(Component::HooksOf<ReExposed>() == 0);
static_assert(Component::HooksOf<NoHooks>() == 0);
static_assert(Component::HooksOf<enginetest::Recorder>() == (Component::kUpdate | Component::kLateUpdate));

// ---- The passes over the hook lists ----

class Journaled : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> onUpdate;

protected:
    // Uses journal without a null check; Make sets it right after AddComponent, before a frame can
    // run.
    void Update() override {
        journal->push_back(label);
        if (onUpdate) onUpdate();
    }
};

struct HookListTest : ::testing::Test {
    Engine e;
    std::vector<std::string> journal;

    Journaled& Make(const std::string& label) {
        auto& j = e.CreateObject(label).AddComponent<Journaled>();
        j.journal = &journal;
        j.label = label;
        return j;
    }
    std::vector<std::string> Frame() {
        journal.clear();
        Step(e);
        return journal;
    }
};

TEST_F(HookListTest, SwitchesDuringAPassCountForTheRestOfThatPass) {
    Journaled& first = Make("first");
    Journaled& second = Make("second");
    Journaled& third = Make("third");
    Step(e);
    second.SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "third"}));
    // Runs in first's Update, with the other two still ahead in the pass: second comes on in time
    // for its turn, and third goes off before its own.
    first.onUpdate = [&] {
        second.SetEnabled(true);
        third.gameObject().SetActive(false);
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "second"})) << "on at once, off at once";
    first.onUpdate = nullptr;
    third.gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(HookListTest, AComponentMadeInTheSlotOfOneDestroyedThatFrameRunsOnceInCreationOrder) {
    Journaled& first = Make("first");
    Journaled& doomed = Make("doomed");
    Make("last");
    Step(e);
    first.onUpdate = [&, done = false]() mutable {
        // exchange returns the old value: false on the first call, which goes on, and true on
        // later ones, which stop here.
        if (std::exchange(done, true)) return;
        e.DestroyImmediate(&doomed.gameObject());
        Make("newcomer");  // takes the freed component slot
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last"}));
    // The newcomer sat out the frame it was made in, though its slot belonged to an entry still
    // ahead in that pass. From here on it runs after last, because order follows creation and not
    // slots.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last", "newcomer"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "last", "newcomer"}));
}

// Over-aligned components come from the aligned heap, not the slabs.
struct alignas(64) Wide : Component {
    float lanes[16] = {};
};

TEST(ComponentStorage, OverAlignedComponentsKeepTheirAlignment) {
    Engine e;
    // Several objects, since a single one could land on a 64-byte boundary by chance.
    for (int i = 0; i < 4; ++i) {
        Wide& w = e.CreateObject("wide").AddComponent<Wide>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&w) % 64, 0u);
    }
}

}  // namespace
