/*
 * Checks lookup by name and by tag: among matches the earliest created active object wins, and a
 * change of name, tag, active state or scene shows in the lookups after it. The tests write to the
 * name and tag fields directly and announce nothing, so plain string edits have to be noticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;

namespace {

struct FindTest : ::testing::Test {
    Engine e;
};

TEST_F(FindTest, FirstActiveInCreationOrderAmongNamesakes) {
    GameObject& first = e.CreateObject("Door");
    GameObject& second = e.CreateObject("Door");
    GameObject& third = e.CreateObject("Door");
    EXPECT_EQ(e.Find("Door"), &first);
    first.SetActive(false);
    EXPECT_EQ(e.Find("Door"), &second);
    EXPECT_EQ(e.FindIncludingInactive("Door"), &first);
    e.DestroyImmediate(&second);
    EXPECT_EQ(e.Find("Door"), &third);
    e.DestroyImmediate(&third);
    EXPECT_EQ(e.Find("Door"), nullptr);
    // The first door is only switched off, not destroyed, so this lookup still returns it.
    EXPECT_EQ(e.FindIncludingInactive("Door"), &first);
    EXPECT_EQ(e.Find("Window"), nullptr);
}

TEST_F(FindTest, RenamesAndRetagsAreSeenAtOnce) {
    GameObject& early = e.CreateObject("Lamp");
    GameObject& late = e.CreateObject("Candle");
    late.name = "Lamp";  // made later: still second among the lamps
    EXPECT_EQ(e.Find("Lamp"), &early);
    EXPECT_EQ(e.Find("Candle"), nullptr);
    early.name += " (broken)";
    EXPECT_EQ(e.Find("Lamp"), &late);
    EXPECT_EQ(e.Find("Lamp (broken)"), &early);
    // Cuts "Lamp (broken)" back to its first four characters. An edit in place has to count just
    // as an assignment does.
    early.name.erase(4);
    EXPECT_EQ(e.Find("Lamp"), &early) << "back first, in creation order";

    std::string copy = late.name;
    copy = "Torch";  // a copy is a plain string
    EXPECT_EQ(e.Find("Torch"), nullptr);

    EXPECT_EQ(e.FindWithTag("Player"), nullptr);
    late.tag = "Player";
    EXPECT_EQ(e.FindWithTag("Player"), &late);
    // The test never tagged this object, so it still has the default tag.
    EXPECT_EQ(e.FindWithTag(GameObject::kDefaultTag), &early);
    late.tag = std::string(GameObject::kDefaultTag);
    EXPECT_EQ(e.FindWithTag("Player"), nullptr);
    early.SetActive(false);
    EXPECT_EQ(e.FindWithTag(GameObject::kDefaultTag), &late);
}

TEST_F(FindTest, ObjectsLeavingWithTheirSceneAreNotFound) {
    e.RegisterScene("Cellar", [](Engine& engine) { engine.CreateObject("Crate"); });
    e.RegisterScene("Attic", [](Engine& engine) { engine.CreateObject("Trunk").tag = "Loot"; });
    // Index 0 is Cellar, the first scene registered. Its build has run by the time the call
    // returns, so the crate is there without a frame.
    e.LoadSceneNow(0);
    ASSERT_NE(e.Find("Crate"), nullptr);
    e.LoadScene("Attic");
    enginetest::Step(e);
    EXPECT_EQ(e.Find("Crate"), nullptr);
    EXPECT_NE(e.FindWithTag("Loot"), nullptr);
}

}  // namespace
