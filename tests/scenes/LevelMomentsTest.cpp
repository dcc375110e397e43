// The moments of a "MainGame 1" level as the game builds them from a file: a group's last death
// and the final checkpoint change the objective message, with the chime.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/UI.h"
#include "platform/EnemyAgent.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelData.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/GameTestKit.h"

namespace {

constexpr int kSecond = gametest::kFramesPerSecond;

// A walled yard walked north: A lets out a pack of two (they neither see nor hear, so they stand
// where they are), B moves the objective on, C is the final checkpoint.
constexpr const char* kYard = R"({
  "format": 1, "title": "Yard", "spawn": {"position": [0, 0, 0]},
  "geometry": [{"center": [0, -0.5, 10], "size": [40, 1, 40]}],
  "checkpoints": [
    {"name": "A", "position": [0, 0, 5], "next": "B", "enemies": "Pack", "message": "THEY ARE HERE. SHOOT THEM!"},
    {"name": "B", "position": [0, 0, 12], "next": "C", "message": "ON TO THE GATE"},
    {"name": "C", "position": [0, 0, 20], "final": true, "message": "HOME AT LAST"}],
  "enemyGroups": [{"name": "Pack", "cleared": {"message": "THEY ARE DEAD. ON TO THE GATE"}, "enemies": [
    {"name": "E1", "position": [-12, 0, 5], "sightRange": 0, "hearingRange": 0},
    {"name": "E2", "position": [12, 0, 5], "sightRange": 0, "hearingRange": 0}]}]
})";

// The yard as the second level of "MainGame 1" (the first must open with the car), being played.
struct Yard : gametest::Game {
    Yard() {
        scenes::level::LoadResult loaded = scenes::level::ParseLevel(kYard, "yard.json");
        EXPECT_TRUE(loaded.problems.empty()) << loaded.problems.front().Text();
        auto levels = std::make_shared<scenes::level::LevelSet>();
        levels->levels[1] = std::move(loaded.level);
        scenes::RegisterGameScenes(engine, levels);
        engine.store().SetInt("LevelSelected", 1);
        engine.LoadSceneNow(engine.SceneIndex(scenes::mainlevels::kSceneName));
        Step();
    }
    engine::GameObject& Named(const std::string& name) { return *engine.FindIncludingInactive(name); }
    // The player stands in the checkpoint; the physics reports it on the next frame.
    void WalkInto(const std::string& checkpoint) {
        const engine::Vec3 at = Named(checkpoint).transform.position();
        Named(scenes::rig::kBodyName).transform.SetPosition({at.x, scenes::rig::kBodyHeight / 2, at.z});
        Step(2);
    }
    void Kill(const std::string& enemy) {
        Named(enemy).GetComponent<platform::EnemyAgent>()->TakeDamage(1000, platform::DamageTarget::None, nullptr, 0,
                                                                      false);
    }
    const std::string& Message() { return Named(scenes::mainlevels::kMessageName).GetComponent<engine::Text>()->text; }
    bool MessageShown() { return Named(scenes::mainlevels::kMessageName).activeInHierarchy(); }
    int Chimes() {
        return Named(scenes::mainlevels::kMessageChimeName).GetComponent<engine::AudioSource>()->playCount();
    }
};

TEST(LevelMomentsTest, TheLastDeathOfAGroupReplacesTheFightMessageAndNotTheFirst) {
    Yard yard;
    yard.WalkInto("A");
    ASSERT_EQ(yard.Message(), "THEY ARE HERE. SHOOT THEM!");
    yard.Step(kSecond);
    yard.Kill("E1");
    yard.Step(kSecond);
    EXPECT_EQ(yard.Message(), "THEY ARE HERE. SHOOT THEM!") << "one of the two is still standing";
    EXPECT_EQ(yard.Chimes(), 0);
    yard.Kill("E2");
    yard.Step();
    EXPECT_EQ(yard.Message(), "THEY ARE DEAD. ON TO THE GATE") << "on the frame of the last death";
    EXPECT_TRUE(yard.MessageShown());
    EXPECT_EQ(yard.Chimes(), 1);
    EXPECT_EQ(yard.engine.log().Count("Enemies cleared: \"Pack\""), 1u);
    // The bodies go a few seconds later; that is no second clearing.
    yard.Step(6 * kSecond);
    EXPECT_EQ(yard.Chimes(), 1);
    EXPECT_EQ(yard.engine.log().Count("Enemies cleared: "), 1u);
}

// The fight's news comes too late once a later checkpoint has set the next objective.
TEST(LevelMomentsTest, AnObjectiveThatHasMovedOnIsNotReplacedByAnOldFight) {
    Yard yard;
    yard.WalkInto("A");
    yard.WalkInto("B");
    ASSERT_EQ(yard.Message(), "ON TO THE GATE");
    yard.Kill("E1");
    yard.Kill("E2");
    yard.Step();
    EXPECT_EQ(yard.engine.log().Count("Enemies cleared: \"Pack\""), 1u);
    EXPECT_EQ(yard.Message(), "ON TO THE GATE");
    EXPECT_EQ(yard.Chimes(), 0);
}

TEST(LevelMomentsTest, TheFinalCheckpointShowsItsMessageWithTheChimeUntilTheFade) {
    Yard yard;
    yard.WalkInto("A");
    yard.WalkInto("B");
    yard.WalkInto("C");
    EXPECT_EQ(yard.engine.log().Count("LEVEL COMPLETE"), 1u);
    EXPECT_EQ(yard.Message(), "HOME AT LAST");
    EXPECT_TRUE(yard.MessageShown());
    EXPECT_EQ(yard.Chimes(), 1);
    // Out and in again: the level completes again, as on every entry, but the closing message
    // came once.
    yard.WalkInto("B");
    yard.WalkInto("C");
    EXPECT_EQ(yard.engine.log().Count("LEVEL COMPLETE"), 2u);
    EXPECT_EQ(yard.Chimes(), 1);
    // The 2 s before the fade: the closing message is what the player reads.
    yard.Step(kSecond);
    EXPECT_EQ(yard.Scene(), scenes::mainlevels::kSceneName);
    EXPECT_EQ(yard.Message(), "HOME AT LAST");
    EXPECT_GT(yard.StepUntilScene("LevelComplete", 10 * kSecond), 0);
}

}  // namespace
