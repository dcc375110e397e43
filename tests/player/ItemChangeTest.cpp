/*
 * Drives the item switcher of a pair of hands through a bare engine and checks which item is shown
 * and whether the hands are lowered. A test asks for an item by a switch method or by writing the
 * id; a later frame's check brings the id into range, lowers the hands and starts a wait of 0.3 s,
 * after which the item asked for by then is shown. Requests therefore need frames to take effect,
 * and the exact frame counts below lie on either side of that wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "player/ItemChange.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using Quillbrook::ItemChange;

// Hands with `count` items, the second one (the gun's place) to start with.
struct Hands {
    explicit Hands(int count, bool loop = true) {
        engine::GameObject& hands = engine.CreateObject("Hands");
        animator = &hands.AddComponent<engine::Animator>();
        items = &hands.AddComponent<ItemChange>();
        items->LoopItems = loop;
        items->ItemIdInt = 1;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& item = engine.CreateObject("Item" + std::to_string(i), &hands);
            objects.push_back(&item);
            items->Items.push_back(item.ref());
        }
        // The first frames run only now, with settings and list in place, and are enough for a
        // starting switch to finish before the test begins.
        Seconds(0.5);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(playertest::kFrame);
    }
    // Rounds rather than truncates, so a product just under a whole number does not lose a frame.
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * playertest::kFps))); }
    // The one active item, or -1 when it is not exactly one.
    int Shown() const {
        int shown = -1;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->activeSelf()) {
                if (shown >= 0) return -1;
                shown = static_cast<int>(i);
            }
        return shown;
    }

    // The raw pointers below refer to things made in this engine and are good only while it lives.
    engine::Engine engine;
    engine::Animator* animator = nullptr;
    ItemChange* items = nullptr;
    std::vector<engine::GameObject*> objects;
};

struct Request {
    int requested;
    bool loop;
    int shown;
};

class ItemRequests : public testing::TestWithParam<Request> {};

// Three items: out-of-range requests wrap round with LoopItems, are held at the ends without.
TEST_P(ItemRequests, WrapOrClamp) {
    // Item 1 is in hand first and no row expects 1, so each row has to make a real switch.
    Hands h(3, GetParam().loop);
    ASSERT_EQ(h.Shown(), 1);
    h.items->ItemIdInt = GetParam().requested;
    h.Seconds(0.5);
    // The id itself is corrected too, not just the item shown: a request of 3 reads back as 0 with
    // looping and as 2 without.
    EXPECT_EQ(h.items->ItemIdInt, GetParam().shown);
    EXPECT_EQ(h.Shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(ThreeItems, ItemRequests,
                         testing::Values(Request{3, true, 0}, Request{3, false, 2}, Request{-1, true, 2},
                                         Request{-1, false, 0}, Request{-40, true, 2}, Request{99, false, 2},
                                         Request{0, true, 0}));

TEST(ItemChange, ASwitchLowersTheHandsSwapsAfterThreeTenthsAndRaisesThem) {
    Hands h(4);
    EXPECT_FALSE(h.animator->GetBool("Hide"));
    h.items->SwitchAxe();
    h.Step();
    EXPECT_TRUE(h.animator->GetBool("Hide"));
    EXPECT_EQ(h.Shown(), 1);
    h.Step(16);  // 0.283 s
    EXPECT_EQ(h.Shown(), 1);
    // Brings the total to 19 frames, 0.317 s, just past the wait; the 17 before were just short of
    // it.
    h.Step(2);
    EXPECT_EQ(h.Shown(), 3);
    EXPECT_FALSE(h.animator->GetBool("Hide"));
}

TEST(ItemChange, SelectingTheItemInHandStartsNothing) {
    Hands h(4);
    h.items->SwitchToGun();
    h.Step();
    EXPECT_FALSE(h.animator->GetBool("Hide"));
    EXPECT_EQ(h.items->ChangeItemInt, 1);
}

TEST(ItemChange, TwoQuickSelectionsBothEndWithTheSecondItem) {
    Hands h(4);
    h.items->SwitchAxe();
    h.Step(6);
    h.items->SwitchToLight();
    // 19 frames after the first request but 13 after the second. The light is shown and the hands
    // rise, although the second switch is still waiting; its end then changes nothing.
    h.Step(13);  // the first switch ends: it shows what is asked for now
    EXPECT_EQ(h.Shown(), 0);
    EXPECT_FALSE(h.animator->GetBool("Hide"));
    h.Seconds(0.3);
    EXPECT_EQ(h.Shown(), 0);
}

TEST(ItemChange, HKeepsTheHandsDownThroughSwitchesUntilPressedAgain) {
    Hands h(4);
    h.engine.input().QueueKeyDown(engine::KeyCode::H);
    h.Step();
    // Without the key going up, the later key down would not be a new press.
    h.engine.input().QueueKeyUp(engine::KeyCode::H);
    EXPECT_TRUE(h.items->DefiniteHide);
    EXPECT_TRUE(h.animator->GetBool("Hide"));
    h.items->SwitchToLight();
    // Long enough for the switch to end, which would normally raise the hands; the lasting hide
    // overrides that.
    h.Seconds(0.5);
    EXPECT_EQ(h.Shown(), 0);
    EXPECT_TRUE(h.animator->GetBool("Hide"));
    h.engine.input().QueueKeyDown(engine::KeyCode::H);
    h.Step();
    EXPECT_FALSE(h.items->DefiniteHide);
    EXPECT_FALSE(h.animator->GetBool("Hide"));
}

TEST(ItemChange, AnEmptyListSwitchesNothingAndSaysSo) {
    Hands h(0);
    h.items->SwitchAxe();
    h.Seconds(1);
    // The message comes once, not once per frame, although many frames have run with the empty
    // list.
    EXPECT_EQ(h.engine.log().Count("no Items"), 1u);
    EXPECT_TRUE(ItemChange::instance.Is(h.items));
}

// Writes a request from its own Update, after ItemChange's check of the frame.
class LateRequest : public engine::Component {
public:
    ItemChange* items = nullptr;
    int value = 0;
    bool armed = false;

protected:
    void Update() override {
        if (armed) items->ItemIdInt = value;
        // Makes the write a single event, so later frames do not repeat the request.
        armed = false;
    }
};

TEST(ItemChange, ARequestWrittenAfterThisFramesCheckIsHeldToTheRule) {
    Hands h(3, false);
    auto& late = h.engine.CreateObject("Late").AddComponent<LateRequest>();
    late.items = h.items;
    late.value = 7;
    h.items->SwitchToLight();
    // The switch starts on the first of these frames, which leaves its wait to end on the next
    // Step.
    h.Step(18);
    late.armed = true;  // the switch's wait ends on this frame, after the bad request
    h.Step();
    // The request of 7 missed this frame's check, so the end of the switch has to apply the range
    // itself: without looping, 7 is held at 2, the last of three items.
    EXPECT_EQ(h.Shown(), 2);
}

}  // namespace
