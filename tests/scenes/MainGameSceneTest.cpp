#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/Enemy2Movement.h"
#include "engine/CharacterController.h"
#include "level/GameManager.h"
#include "level/Jumpscare.h"
#include "platform/FirstPersonController.h"
#include "platform/Minimap.h"
#include "player/FPSController.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "scenes/MainGame.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/GameTestKit.h"

namespace {

namespace fl = scenes::fixedlevels;
constexpr int kSecond = gametest::kFramesPerSecond;

std::shared_ptr<const scenes::level::FixedLevelSet> Shipped() {
    static const auto set = std::make_shared<const scenes::level::FixedLevelSet>(
        scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir()));
    return set;
}

// "MainGame" set to one level of the shipped files, among the game's other scenes.
struct FixedGame : gametest::Game {
    explicit FixedGame(int level, bool played = true,
                       std::shared_ptr<const scenes::level::FixedLevelSet> set = Shipped()) {
        scenes::RegisterGameScenes(engine, std::make_shared<const scenes::level::LevelSet>(), {std::move(set), level});
        if (played) engine.store().SetInt("FirstPlay", 1);
        engine.LoadSceneNow(engine.SceneIndex(fl::kSceneName));
        Step();
    }
    engine::GameObject* Object(const std::string& name) { return engine.FindIncludingInactive(name); }
    bool Shown(const std::string& name) {
        engine::GameObject* o = Object(name);
        return o != nullptr && o->activeInHierarchy();
    }
    void Click(const std::string& name) {
        engine.input().QueueClick(name);
        Step();
    }
    engine::GameObject& Player() { return *Object(scenes::rig::kBodyName); }
    std::size_t Count(const std::string& part) { return engine.log().Count(part); }
    std::size_t Level(engine::LogLevel level) {
        std::size_t n = 0;
        for (const auto& entry : engine.log().Entries())
            if (entry.level == level && !ExpectedServiceLine(entry.text)) ++n;
        return n;
    }
    // Skips the opening of level 1 and waits for the hand-over.
    void SkipTheOpening() {
        Step(kSecond);
        Click(fl::kSkipButtonName);
        Step(3 * kSecond);
    }
};

class EveryFixedLevelTest : public ::testing::TestWithParam<int> {};

// Each level starts with its own content only, the player on its ground at its spawn point, one
// checkpoint up with its marker on the map, and the scare clock's jumpscare in place.
TEST_P(EveryFixedLevelTest, StartsOnItsGroundWithItsFirstCheckpointUp) {
    const int level = GetParam();
    FixedGame game(level);
    if (level == 1) game.SkipTheOpening();
    game.Step(kSecond);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(game.Shown("Level" + std::to_string(n)), n == level) << "level " << n;
    EXPECT_FALSE(game.Shown(fl::kCutsceneName));
    EXPECT_TRUE(game.Player().GetComponent<engine::CharacterController>()->isGrounded());
    const engine::Vec3 spawn =
        game.Object("Level" + std::to_string(level))->FindChild(fl::kSpawnName)->transform.position();
    EXPECT_LT(engine::Vec3::Distance(game.Player().transform.position(), spawn), 0.2f);
    GameManager* gm = GameManager::Find(game.engine);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->currentLevel, level);
    EXPECT_GE(gm->noOfEnemies, 3);
    int shown = 0;
    for (engine::GameObject* c : gm->checkpoints->children()) shown += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // The checkpoint's marker shows; the monsters' are there, hidden while they stand dormant.
    const platform::Minimap& map = *platform::Minimap::Find(game.engine);
    EXPECT_EQ(map.markers().size(), 1u + static_cast<std::size_t>(gm->noOfEnemies));
    std::size_t onMap = 0;
    for (const auto& marker : map.markers()) onMap += marker.shown ? 1 : 0;
    EXPECT_EQ(onMap, 1u);
    EXPECT_EQ(map.mapped.Get(), game.Object("Level" + std::to_string(level))->FindChild(fl::kGeometryName));
    EXPECT_TRUE(game.Shown(fl::kMainCanvasName));
    EXPECT_TRUE(Jumpscare::instance);
    EXPECT_EQ(game.Level(engine::LogLevel::Error), 0u);
    EXPECT_EQ(game.Level(engine::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryFixedLevelTest, ::testing::Range(1, 4));

// The first play: the car drives its path through both scare markers, hands over to the player at
// level 1's spawn point and opens the level's tutorial half a second later.
TEST(MainGameSceneTest, LevelOneOpensWithTheCarAndTheTutorialOnTheFirstPlay) {
    FixedGame game(1, false);
    EXPECT_TRUE(game.Shown(fl::kCutsceneName));
    EXPECT_FALSE(game.Shown(fl::kMainCanvasName));
    EXPECT_FALSE(game.Shown(scenes::rig::kBodyName));
    const engine::Vec3 start = game.Object(fl::kCarName)->transform.position();
    game.Step(5 * kSecond);
    EXPECT_GT(engine::Vec3::Distance(game.Object(fl::kCarName)->transform.position(), start), 10);
    int frames = 0;
    while (!game.Shown(fl::kTutorialPanelName) && frames < 30 * kSecond) {
        game.Step();
        ++frames;
    }
    EXPECT_EQ(game.Count("Car"), 2u) << "through ForGhost and ForGirl";
    ASSERT_TRUE(game.Shown(fl::kTutorialPanelName));
    EXPECT_EQ(game.Object(fl::kTutorialPanelName)->children().size(), 3u);
    EXPECT_TRUE(game.Shown(scenes::rig::kBodyName));
    EXPECT_EQ(game.engine.time().timeScale, 0);
    EXPECT_EQ(game.Level(engine::LogLevel::Warning), 0u);
}

// The gun's hit on a monster reaches its HealthChecker: 10 off with the torch flag.
TEST(MainGameSceneTest, TheGunsHitOnAMonsterIsItsHitReaction) {
    FixedGame game(2);
    game.Step();
    engine::GameObject& monster = *game.Object("YardGhoul");
    monster.transform.SetPosition(game.Player().transform.position() + game.Player().transform.forward() * 8 +
                                  engine::Vec3{0, 0.5f, 0});
    game.Click(scenes::rig::kGunButtonName);
    game.Step(kSecond);
    game.engine.input().QueueKeyDown(engine::KeyCode::X);
    game.Step();
    game.engine.input().QueueKeyUp(engine::KeyCode::X);
    game.Step();
    EXPECT_EQ(monster.GetComponent<Enemy2Movement>()->healthEnemy, 90);
    EXPECT_EQ(game.Level(engine::LogLevel::Error), 1u) << "the gun names what it hit, at error level";
    EXPECT_EQ(game.Count("YardGhoul"), 1u);
}

// What takes the player in the fixed levels: a monster's touch. The stock controller goes off, the
// death camera glides down beside him, and when it comes to rest the level is lost.
TEST(MainGameSceneTest, AMonstersTouchTakesThePlayerAndTheDeathCameraEndsTheLevel) {
    FixedGame game(2);
    game.Step();
    engine::GameObject& monster = *game.Object("ShedGhoul");
    monster.transform.SetPosition(game.Player().transform.position() + engine::Vec3{1, 0, 0});
    game.Step(2);
    EXPECT_EQ(game.Count("The player is caught by \"ShedGhoul\""), 1u);
    EXPECT_FALSE(game.Player().GetComponent<platform::FirstPersonController>()->enabled());
    EXPECT_FALSE(game.Player().GetComponent<Quillbrook::PlayerController>()->enabled())
        << "the body is out of his hands";
    const engine::GameObject& camera = *game.Object(scenes::rig::kCameraName);
    const engine::Vec3 eye = camera.transform.position();
    game.Step(kSecond);
    EXPECT_LT(camera.transform.position().y, eye.y - 0.5f) << "down toward the ground";
    int frames = 0;
    while (!FPSController::Find(game.engine)->onceDied && frames < 10 * kSecond) {
        game.Step();
        ++frames;
    }
    EXPECT_TRUE(FPSController::Find(game.engine)->onceDied);
    EXPECT_GT(game.StepUntilScene("LevelFailed", 10 * kSecond), 0);
}

// A monster is on the map from when it wakes to when it falls; a dormant one is not.
TEST(MainGameSceneTest, AMonsterIsOnTheMapWhileItHunts) {
    FixedGame game(2);
    game.Step();
    engine::GameObject& monster = *game.Object("YardGhoul");
    const auto shown = [&game](const engine::GameObject& m) {
        for (const auto& marker : platform::Minimap::Find(game.engine)->markers())
            if (marker.item.Get() == &m) return marker.shown;
        ADD_FAILURE() << m.name << " has no marker";
        return false;
    };
    EXPECT_FALSE(shown(monster));
    auto& ghoul = *monster.GetComponent<Enemy2Movement>();
    ghoul.healthEnemy = 10;
    ghoul.HealthChecker();
    game.Step();
    EXPECT_FALSE(shown(monster)) << "killed in its sleep: never on the map";
    engine::GameObject& other = *game.Object("ShedGhoul");
    EXPECT_FALSE(shown(other));
    GameManager::Find(game.engine)->timerEndAttack = true;
    game.Step();
    ASSERT_TRUE(other.GetComponent<Enemy2Movement>()->autoAttack);
    EXPECT_TRUE(shown(other));
    other.GetComponent<Enemy2Movement>()->healthEnemy = 10;
    other.GetComponent<Enemy2Movement>()->HealthChecker();
    game.Step();
    EXPECT_FALSE(shown(other)) << "fallen";
}

TEST(MainGameSceneTest, ALevelThatCouldNotBeLoadedIsNotStarted) {
    auto set = std::make_shared<scenes::level::FixedLevelSet>(*Shipped());
    set->levels[1].reset();
    FixedGame game(2, true, set);
    EXPECT_EQ(game.Object(scenes::rig::kBodyName), nullptr);
    EXPECT_EQ(game.Count("MainGame: level 2 could not be loaded"), 1u);
    game.Click(fl::kUnavailableBackButton);
    EXPECT_GT(game.StepUntilScene("MainMenu", 10 * kSecond), 0);

    FixedGame other(3, true, set);
    EXPECT_NE(other.Object(scenes::rig::kBodyName), nullptr) << "the other levels play";
}

}  // namespace
