/*
 * Plays a level scene far enough for its opening to have run, then sends the player into
 * checkpoint volumes and checks what changes. The Walk fixture wires the message, icon, chime and
 * Interacter together and steps once, so each test starts after the opening. A test then creates
 * checkpoints, fills in their extras, steps, and calls WalkInto, which stands for one entry by the
 * player. Results are read from active flags, the message text, the time scale and the chime's
 * play count. That count already includes the opening, so the later tests compare it with a value
 * taken just before the entry.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "level/AdditionalFunctionality.h"
#include "level/Interacter.h"
#include "platform/Tween.h"
#include "tests/level/LevelTestKit.h"

namespace {

using leveltest::LevelScene;

// The player of a level that is already being played (level 2, no cutscene), with the Interacter,
// its chime source, the objective message and the pulsing icon.
struct Walk : LevelScene {
    explicit Walk(int selected = 1) : LevelScene(selected, 1) {
        engine::GameObject& messageObject = engine.CreateObject("Message");
        message = &messageObject.AddComponent<engine::Text>();
        // A text of its own lets a test tell a message that was left alone from one that was
        // replaced.
        message->text = "the scene's own text";
        // Hidden at first, so finding it active later proves that the opening showed it.
        messageObject.SetActive(false);
        icon = &engine.CreateObject("Icon");
        for (auto [id, kind] : {std::pair{"Color", platform::TweenAnimation::Kind::Color},
                                std::pair{"Scale", platform::TweenAnimation::Kind::Scale}}) {
            auto& tween = icon->AddComponent<platform::TweenAnimation>();
            tween.id = id;
            tween.kind = kind;
            tween.to = {1.3f, 1.3f, 1.3f};
        }
        icon->AddComponent<engine::Image>();
        engine::GameObject& body = *Object("Player");
        body.SetActive(true);
        chime = &body.AddComponent<engine::AudioSource>();
        interacter = &body.AddComponent<Interacter>();
        interacter->message = engine::Ref<engine::Text>(message);
        interacter->clips = {engine::MakeClip("chime", 1)};
        interacter->icon = icon->ref();
        // The Interacter's references are all set before this step. OpeningMessageTest takes no
        // step of its own, so the opening's text, chime and pulses must be done when the
        // constructor returns.
        Step();
    }
    // A checkpoint of the level with its extras; `shown` as it stands in the scene.
    engine::GameObject& Checkpoint(const std::string& name, bool shown = true, const char* tag = "Checkpoint") {
        engine::GameObject& cp = engine.CreateObject(name);
        cp.tag = tag;
        // Compared as a std::string, because comparing two const char* would compare addresses
        // rather than the letters.
        if (std::string(tag) == "Checkpoint") cp.AddComponent<AdditionalFunctionality>();
        cp.SetActive(shown);
        return cp;
    }
    // Only for objects made with the default "Checkpoint" tag: one made with another tag has no
    // such component, and this would dereference null.
    AdditionalFunctionality& Extras(engine::GameObject& cp) { return *cp.GetComponent<AdditionalFunctionality>(); }
    void WalkInto(engine::GameObject& cp) { Enter(*Object("Player"), cp); }
    int IconPulses() const {
        int n = 0;
        // The cast gives null for the icon's other components, such as its Image, so only tweens
        // that are playing count: 0 to 2.
        for (const auto& c : icon->components())
            if (auto* t = dynamic_cast<platform::TweenAnimation*>(c.get()); t && t->isPlaying()) ++n;
        return n;
    }

    // Plain pointers to things the engine created; the fixture doesn't delete them.
    engine::Text* message = nullptr;
    engine::GameObject* icon = nullptr;
    engine::AudioSource* chime = nullptr;
    Interacter* interacter = nullptr;
};

struct MessageCase {
    int selected;
    const char* expected;
};

class OpeningMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(OpeningMessageTest, FollowsTheChosenLevel) {
    Walk walk(GetParam().selected);
    EXPECT_EQ(walk.message->text, GetParam().expected);
    EXPECT_TRUE(walk.message->gameObject().activeSelf());
    EXPECT_EQ(walk.chime->playCount(), 1) << "the opening chimes";
    EXPECT_EQ(walk.IconPulses(), 2) << "\"Color\", then \"Scale\"";
}

// The choice counts from 0. 0 and 1 have their own messages, 2 and 5 share one, and 6 and -2 fall
// outside the range: the scene's text stays, yet it is still shown with the chime and both pulses.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningMessageTest,
    ::testing::Values(MessageCase{0, Interacter::kFirstLevelMessage}, MessageCase{1, Interacter::kSecondLevelMessage},
                      MessageCase{2, Interacter::kLaterLevelsMessage}, MessageCase{5, Interacter::kLaterLevelsMessage},
                      MessageCase{6, "the scene's own text"}, MessageCase{-2, "the scene's own text"}));

TEST(CheckpointTest, ACheckpointBringsUpTheNextOneEnemiesAHintAndANewMessage) {
    Walk walk;
    engine::GameObject& first = walk.Checkpoint("CP1");
    engine::GameObject& second = walk.Checkpoint("CP2", false);
    engine::GameObject& enemies = *walk.Object("Level2");
    engine::GameObject& card = walk.engine.CreateObject("Card");
    card.SetActive(false);
    AdditionalFunctionality& extras = walk.Extras(first);
    extras.nextCheckPoint = second.ref();
    extras.enemy = enemies.ref();
    extras.hint = card.ref();
    extras.newMessage = "GO ON";
    extras.message = engine::Ref<engine::Text>(walk.message);
    walk.Step();
    const int chimes = walk.chime->playCount();

    walk.WalkInto(first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
    EXPECT_TRUE(enemies.activeSelf());
    EXPECT_EQ(walk.message->text, "GO ON");
    EXPECT_EQ(walk.chime->playCount(), chimes + 2) << "the next checkpoint's chime, restarted by the message";
    // The hint card freezes the game and puts the controls away until it is closed.
    EXPECT_EQ(walk.engine.time().timeScale, 0);
    EXPECT_TRUE(card.activeSelf());
    EXPECT_TRUE(walk.Shown("HintPanel"));
    EXPECT_FALSE(walk.Shown("PlayerControls"));
    const double frozenAt = walk.engine.time().time;
    // Thirty steps at time scale 0 must add nothing to the game time, so the two values are
    // compared exactly.
    walk.Step(30);
    EXPECT_EQ(walk.engine.time().time, frozenAt);
    walk.manager->HideHintPanel();
    EXPECT_EQ(walk.engine.time().timeScale, 1);
    EXPECT_FALSE(walk.Shown("HintPanel"));
    EXPECT_TRUE(walk.Shown("PlayerControls"));
}

struct OnlyCase {
    const char* name;
    bool next, enemy, hint;
    // No value means the checkpoint leaves the message alone; an empty string is still a message,
    // which clears the text and chimes.
    std::optional<std::string> newMessage;
    int chimes;  // chimes on entry
};

class OnlyOneExtraTest : public ::testing::TestWithParam<OnlyCase> {};

// Every reference may be left empty; the steps that have one still run.
TEST_P(OnlyOneExtraTest, EmptyReferencesAreSkippedOneByOne) {
    const OnlyCase& c = GetParam();
    Walk walk;
    engine::GameObject& cp = walk.Checkpoint("CP");
    engine::GameObject& next = walk.Checkpoint("Next", false);
    engine::GameObject& group = walk.engine.CreateObject("Group");
    group.SetActive(false);
    engine::GameObject& card = walk.engine.CreateObject("Card");
    card.SetActive(false);
    AdditionalFunctionality& extras = walk.Extras(cp);
    if (c.next) extras.nextCheckPoint = next.ref();
    if (c.enemy) extras.enemy = group.ref();
    if (c.hint) extras.hint = card.ref();
    extras.newMessage = c.newMessage;
    // Set in every case, so when the text stays as it was, the cause is the absent new message and
    // not an absent target.
    extras.message = engine::Ref<engine::Text>(walk.message);
    walk.Step();
    const int chimes = walk.chime->playCount();
    const std::string before = walk.message->text;

    walk.WalkInto(cp);
    EXPECT_FALSE(cp.activeSelf());
    EXPECT_EQ(next.activeSelf(), c.next);
    EXPECT_EQ(group.activeSelf(), c.enemy);
    EXPECT_EQ(card.activeSelf(), c.hint);
    EXPECT_EQ(walk.engine.time().timeScale, c.hint ? 0 : 1);
    // With "READ IT" the text becomes that, with "" it becomes empty, and with no value it must
    // equal the text saved before the entry.
    EXPECT_EQ(walk.message->text, c.newMessage.value_or(before));
    EXPECT_EQ(walk.chime->playCount(), chimes + c.chimes);
}

// The last argument names each case in the test's output; GoogleTest needs these names unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OnlyOneExtraTest,
                         ::testing::Values(OnlyCase{"Nothing", false, false, false, std::nullopt, 0},
                                           OnlyCase{"NextOnly", true, false, false, std::nullopt, 1},
                                           OnlyCase{"EnemyOnly", false, true, false, std::nullopt, 0},
                                           OnlyCase{"HintOnly", false, false, true, std::nullopt, 0},
                                           OnlyCase{"MessageOnly", false, false, false, "READ IT", 1},
                                           OnlyCase{"EmptyMessageCounts", false, false, false, "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckpointTest, EveryEntryIntoTheFinalCheckpointCompletes) {
    Walk walk;
    engine::GameObject& final = walk.Checkpoint("End", true, "FinalCheckpoint");
    walk.WalkInto(final);
    // The volume is still active after the first entry, so the second one counts too: two entries,
    // two "LEVEL COMPLETE" lines.
    walk.WalkInto(final);
    EXPECT_TRUE(final.activeSelf()) << "the final checkpoint stays";
    EXPECT_EQ(walk.Lines("LEVEL COMPLETE"), 2u);
}

TEST(CheckpointTest, OtherObjectsAndUntaggedVolumesBringNothingUp) {
    Walk walk;
    engine::GameObject& cp = walk.Checkpoint("CP");
    engine::GameObject& next = walk.Checkpoint("Next", false);
    walk.Extras(cp).nextCheckPoint = next.ref();
    // The tag is changed after creation, so the volume keeps its extras and its link to the next
    // checkpoint. If nothing comes up, it is the tag that decided it.
    cp.tag = "Untagged";
    walk.Step();
    walk.WalkInto(cp);
    EXPECT_TRUE(cp.activeSelf());
    EXPECT_FALSE(next.activeSelf());
}

}  // namespace
