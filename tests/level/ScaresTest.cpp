/*
 * Checks the things a player can walk into or wait for: figures, the window girl, the ghost on the
 * car, the creepy sound, the battery and the tutorial's close button. Scene starts a level in
 * play, and each test adds its object, sends contacts with Enter and counts frames to the effect.
 * Enter itself runs one frame, the one in which the contact arrives, so delays are counted from
 * there. A stray object is often sent in first to show who the trigger answers to.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Collider.h"
#include "level/Battery.h"
#include "level/Level1Girl.h"
#include "level/TutorialManager.h"
#include "level/creepysound.h"
#include "level/ghostCollider.h"
#include "level/levelobjs.h"
#include "tests/level/LevelTestKit.h"

namespace {

using leveltest::LevelScene;
constexpr int kSecond = gametest::kFramesPerSecond;

// A level already in play, with someone to walk into things: the player, and a stray that is not.
struct Scene : LevelScene {
    Scene() : LevelScene(1, 1) {
        Step();
        player = Object("Player");
        // Untagged, unlike the player, so it stands for anything else that enters a trigger.
        stray = &engine.CreateObject("Stray");
    }
    // A figure named `name` under a parent whose second child is what it leaves behind.
    engine::GameObject& Figure(const std::string& name, bool leftShown) {
        // Creation order matters: the figure becomes child 0 and "Left" child 1, the index at
        // which the tests look for it.
        engine::GameObject& group = engine.CreateObject(name + "Group");
        engine::GameObject& figure = engine.CreateObject(name, &group);
        figure.AddComponent<engine::BoxCollider>().isTrigger = true;
        figure.AddComponent<levelobjs>();
        engine.CreateObject("Left", &group).SetActive(leftShown);
        return figure;
    }
    engine::GameObject* player = nullptr;
    engine::GameObject* stray = nullptr;
};

TEST(FigureTest, AnythingThatWalksInLaughsAndOnlyThePlayerChangesAFigure) {
    Scene s;
    engine::GameObject& girl = s.Figure("girl", false);
    engine::GameObject& left = *girl.parent()->children()[1];
    s.Enter(girl, *s.stray);
    EXPECT_EQ(s.Lines("TRIGGER"), 1u);
    EXPECT_EQ(s.laugh->playCount(), 1);
    EXPECT_TRUE(girl.activeSelf());
    // The laugh answers to the stray as well, but hiding the figure and showing what it leaves is
    // kept for the player.
    EXPECT_FALSE(left.activeSelf());

    s.Enter(girl, *s.player);
    EXPECT_EQ(s.laugh->playCount(), 2);
    EXPECT_FALSE(girl.activeSelf());
    EXPECT_FALSE(girl.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(left.activeSelf());
}

TEST(FigureTest, TheGhostGoesAtOnceAndWhatItLeftFades2SecondsLater) {
    Scene s;
    engine::GameObject& ghost = s.Figure("ghost", true);
    engine::GameObject& left = *ghost.parent()->children()[1];
    s.Enter(ghost, *s.player);
    EXPECT_FALSE(ghost.activeSelf());
    EXPECT_TRUE(left.activeSelf());
    // The contact frame has passed inside Enter, so 119 steps are one short of 2 s and the next
    // completes them.
    s.Step(2 * kSecond - 1);
    EXPECT_TRUE(left.activeSelf());
    s.Step();
    EXPECT_FALSE(left.activeSelf()) << "the routine outlives the hidden figure";
}

TEST(GirlTest, ShowsTheGirl5SecondsAfterItsFirstFrame) {
    Scene s;
    engine::GameObject& girl = s.engine.CreateObject("WindowGirl");
    girl.SetActive(false);
    s.engine.CreateObject("Runner").AddComponent<Level1Girl>().girl = girl.ref();
    // The wait begins with the component's first frame, so 300 steps cover only 299 frames of it;
    // step 301 shows the girl.
    s.Step(5 * kSecond);
    EXPECT_FALSE(girl.activeSelf());
    s.Step();
    EXPECT_TRUE(girl.activeSelf());
}

TEST(GirlTest, TouchingGirlStartFirstTakesBothAwayAndTheGirlNeverComes) {
    Scene s;
    engine::GameObject& girl = s.engine.CreateObject("WindowGirl");
    girl.SetActive(false);
    engine::GameObject& runner = s.engine.CreateObject("Runner");
    runner.AddComponent<Level1Girl>().girl = girl.ref();
    engine::GameObject& start = s.engine.CreateObject("GirlStart");
    s.Step(3 * kSecond);
    s.Enter(runner, *s.stray);
    EXPECT_NE(s.engine.FindIncludingInactive("Runner"), nullptr) << "only GirlStart counts";
    s.Enter(runner, start);
    // Looked up among inactive objects too, so the runner must be gone from the scene, not just
    // hidden.
    EXPECT_EQ(s.engine.FindIncludingInactive("Runner"), nullptr);
    EXPECT_EQ(s.engine.FindIncludingInactive("GirlStart"), nullptr);
    // More than 3 s + 5 s since the runner's first frame, well past the 5 s after which the girl
    // would have come.
    s.Step(5 * kSecond);
    EXPECT_FALSE(girl.activeSelf());
}

struct CarScene : Scene {
    CarScene() {
        car = &engine.CreateObject("Car");
        car->AddComponent<engine::BoxCollider>();
        ghost = &engine.CreateObject("Ghost", car);
        ghost->SetActive(false);
        girl = &engine.CreateObject("girl", car);
        // This and ForGirl carry the same component with nothing set on it. They differ only in
        // name, so the name decides which of the two scares runs.
        forGhost = &engine.CreateObject("ForGhost");
        forGhost->AddComponent<ghostCollider>();
        forGirl = &engine.CreateObject("ForGirl");
        forGirl->AddComponent<ghostCollider>();
    }
    engine::GameObject *car, *ghost, *girl, *forGhost, *forGirl;
};

TEST(CarScareTest, TheGhostRidesOnTheCarFor2Point6Seconds) {
    CarScene s;
    s.Enter(*s.forGhost, *s.car);
    EXPECT_TRUE(s.ghost->activeSelf());
    // 2.6 x 60 = 156 frames: still riding after 155, gone with the next.
    s.Step(static_cast<int>(2.6 * kSecond) - 1);
    EXPECT_TRUE(s.ghost->activeSelf());
    s.Step();
    EXPECT_FALSE(s.ghost->activeSelf());
    EXPECT_EQ(s.Lines("Car"), 1u) << "the entering object's name is logged";
}

TEST(CarScareTest, ForGirlTakesTheGirlOutAndOnlyTheCarCounts) {
    CarScene s;
    // The player walks into both triggers first, and neither may react, tag or no tag.
    s.Enter(*s.forGirl, *s.player);
    s.Enter(*s.forGhost, *s.player);
    EXPECT_TRUE(s.girl->activeSelf());
    EXPECT_FALSE(s.ghost->activeSelf());
    s.Enter(*s.forGirl, *s.car);
    EXPECT_FALSE(s.girl->activeSelf());
    // Far longer than the ghost's 2.6 s, so a girl who came back on a similar timer would be
    // noticed.
    s.Step(10 * kSecond);
    EXPECT_FALSE(s.girl->activeSelf()) << "for good";
}

TEST(CreepySoundTest, EachEntryOfThePlayerFlipsTheSound) {
    Scene s;
    engine::GameObject& volume = s.engine.CreateObject("Creepy");
    auto& sound = volume.AddComponent<engine::AudioSource>();
    sound.clip = engine::MakeClip("creepy", 8);
    sound.playOnAwake = true;
    sound.loop = true;
    // Switched off before its first frame, so playOnAwake does not start it yet; it starts when
    // the first entry enables the source.
    sound.SetEnabled(false);
    auto& creepy = volume.AddComponent<creepysound>();
    s.Step();
    s.Enter(volume, *s.stray);
    EXPECT_FALSE(sound.enabled());
    s.Enter(volume, *s.player);
    EXPECT_TRUE(creepy.isSoundPlaying);
    EXPECT_TRUE(sound.isPlaying()) << "enabling starts it";
    s.Enter(volume, *s.player);
    EXPECT_FALSE(creepy.isSoundPlaying);
    EXPECT_FALSE(sound.isPlaying()) << "two walks in leave it off";
}

TEST(BatteryTest, GoesASecondAfterThePlayerTouchesIt) {
    Scene s;
    engine::GameObject& battery = s.engine.CreateObject("Battery");
    battery.AddComponent<Battery>();
    s.Enter(battery, *s.stray);
    // Twice the battery's delay, so a countdown wrongly begun by the stray would have ended by
    // now.
    s.Step(2 * kSecond);
    ASSERT_NE(s.engine.Find("Battery"), nullptr);
    s.Enter(battery, *s.player);
    // 58 frames after the contact it must still be there, and after 60 it must be gone. The frame
    // in between is left open.
    s.Step(kSecond - 2);
    EXPECT_NE(s.engine.Find("Battery"), nullptr);
    s.Step(2);
    EXPECT_EQ(s.engine.Find("Battery"), nullptr);
}

TEST(TutorialTest, ClosingRemembersThatTheTutorialWasSeenWithoutASave) {
    Scene s;
    auto& tutorial = s.engine.CreateObject("TutorialManager").AddComponent<TutorialManager>();
    tutorial.tutorialCanvas = s.Object("TutorialCanvas")->ref();
    s.Object("TutorialCanvas")->SetActive(true);
    // Counted just before the call, so the comparison below shows whether closing asked for a save
    // of its own.
    const int saves = s.engine.store().SaveCount();
    tutorial.HideTutorial();
    EXPECT_FALSE(s.Shown("TutorialCanvas"));
    EXPECT_EQ(s.engine.store().GetInt("FirstTime"), 1);
    EXPECT_EQ(s.engine.store().SaveCount(), saves);
}

}  // namespace
