/*
 * Runs the death camera inside the fixed level 2 scene, where no cutscene keeps the player hidden.
 * Eye hangs a pivot, a camera and the cube on the player, and the tests then step frames and
 * measure how much of the way to the cube is left. The player's controller serves as the switch:
 * the camera rests while it is on and glides while it is off. Entering the cube's volume is tested
 * apart from the glide, with queued contacts.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "level/DeathAnim.h"
#include "tests/level/FixedLevelKit.h"

namespace {

using fixedtest::FixedScene;
using fixedtest::Layout;
constexpr int kSecond = gametest::kFramesPerSecond;

// The player of level 2 with his eye: the pivot, the camera (tagged "MainCamera") and the "Cube"
// point beside it, 2 units down and 1 back, carrying the DeathAnim and its volume.
struct Eye : FixedScene {
    Eye() : FixedScene(Layout{.level = 2}) {
        Step();
        engine::GameObject& pivot = engine.CreateObject("Pivot", &Player());
        pivot.transform.localPosition = {0, 0.7f, 0};
        engine::GameObject& cam = engine.CreateObject("PlayerCamera", &pivot);
        cam.tag = "MainCamera";
        cam.AddComponent<engine::Camera>();
        camera = &cam;
        engine::GameObject& cube = engine.CreateObject(DeathAnim::kEndMarkerName, &pivot);
        // The camera sits at the pivot's origin, so the way to go starts as the root of 2 x 2 + 1
        // x 1, about 2.24 units.
        cube.transform.localPosition = {0, -2, -1};
        death = &cube.AddComponent<DeathAnim>();
        // Gives DeathAnim a frame with camera and cube both in place; the first test reads its two
        // markers straight after this.
        Step();
    }
    float Left() const { return engine::Vec3::Distance(camera->transform.position(), Cube()); }
    engine::Vec3 Cube() const { return death->gameObject().transform.position(); }

    engine::GameObject* camera = nullptr;
    DeathAnim* death = nullptr;
};

TEST(DeathAnimTest, TheCameraStaysWithTheLivingPlayer) {
    Eye game;
    EXPECT_EQ(game.death->startMarker.Get(), game.camera);
    EXPECT_EQ(game.death->endMarker.Get(), &game.death->gameObject());
    EXPECT_EQ(game.camera->transform.localPosition, (engine::Vec3{})) << "not even a first step at the start";
    game.Step(kSecond);
    EXPECT_EQ(game.camera->transform.localPosition, (engine::Vec3{}));
}

// Each frame covers speed x frame time of what is left: the camera eases in and never passes it.
TEST(DeathAnimTest, WithTheControllerOffTheCameraEasesIntoTheCube) {
    Eye game;
    game.fpc->SetEnabled(false);
    float left = game.Left();
    game.Step();
    // One frame of 1/60 s takes a sixtieth of the way: 2.236 units become about 2.199.
    EXPECT_NEAR(game.Left(), left * (1 - 1.0f / 60), 1e-4);
    for (int i = 0; i < 5 * kSecond; ++i) {
        left = game.Left();
        game.Step();
        ASSERT_LE(game.Left(), left + 1e-6f);
    }
    // After 301 frames 2.236 x (59/60)^301 is left, about 0.014 units, so the glide comes close
    // but does not arrive.
    EXPECT_LT(game.Left(), 0.02f);

    game.fpc->SetEnabled(true);
    const engine::Vec3 where = game.camera->transform.position();
    game.Step(kSecond);
    EXPECT_EQ(game.camera->transform.position(), where) << "switched on again, it stays where the glide left it";
}

TEST(DeathAnimTest, TheCameraEnteringItsVolumeMarksThePlayerDead) {
    Eye game;
    engine::GameObject& other = game.engine.CreateObject("Stranger");
    // The stranger has to go first: once the camera has set onceDied, a wrong reaction to him
    // could no longer be seen.
    game.Enter(game.death->gameObject(), other);
    EXPECT_FALSE(game.record->onceDied);
    game.Enter(game.death->gameObject(), *game.camera);
    EXPECT_TRUE(game.record->onceDied);
    EXPECT_EQ(game.Lines("PlayerCamera"), 1u);
}

}  // namespace
