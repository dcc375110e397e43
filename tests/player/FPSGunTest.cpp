/*
 * Fires, reloads and zooms a simulated gun and checks ammunition, timing, sound, hits and view.
 * Input reaches the gun as queued keys and clicks or as direct calls; stepping the sandbox then
 * lets its waits run, and the tests read the gun's fields, the label, animator triggers and log.
 * The order of steps matters: a shot locks the gun for about half a second and a reload for five
 * seconds, so a test must outwait a lock before its next shot counts. Switching items hides the
 * gun, which cuts such waits short.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "platform/EnemyAgent.h"
#include "tests/player/PlayerTestKit.h"

namespace {

using engine::KeyCode;
using playertest::Sandbox;
namespace rig = scenes::rig;

// The sandbox with the gun in hand, its start-up reload sound over.
struct Armed : Sandbox {
    Armed() { Seconds(3); }
    // Key runs the frames the press needs, so callers can check the outcome straight away without
    // a Step.
    void Shoot() { Key(KeyCode::X); }
    // Shots 0.6 s apart: each one after the last one's lock.
    void Fire(int shots) {
        // The wait also follows the last shot. If that shot emptied the load, the automatic reload
        // has already begun when Fire returns, and the gun is locked.
        for (int i = 0; i < shots; ++i) {
            Shoot();
            Seconds(0.6);
        }
    }
    platform::EnemyAgent& Target() { return On<platform::EnemyAgent>(scenes::sandbox::kTargetName); }
};

struct AmmoStage {
    const char* what;
    int shots;
    bool reloadKey;
    const char* label;
};

// 30 rounds carried, 10 to a load. The label is what is left in the load, then the reserve.
TEST(FPSGun, TheAmmunitionCountsThroughEveryLoad) {
    Armed s;
    EXPECT_EQ(s.AmmoLabel(), "10 / 20");
    // Shots leave the reserve alone; a reload takes them off the total and refills from it. Three
    // shots of 30 show 7 / 20, the reload leaves 27, shown as 10 / 17, and ten more leave 17,
    // shown as 10 / 7. The stages build on each other, so their order is fixed.
    const AmmoStage stages[] = {
        {"three shots", 3, false, "7 / 20"},
        {"a reload", 0, true, "10 / 17"},
        {"a load used up reloads by itself", 10, false, "10 / 7"},
        {"the next load", 10, false, "7 / 0"},
        {"the last, partial load", 7, false, "0 / 0"},
    };
    for (const AmmoStage& stage : stages) {
        s.Fire(stage.shots);
        if (stage.reloadKey) s.Key(KeyCode::R);
        s.Step();
        EXPECT_EQ(s.AmmoLabel(), stage.label) << stage.what;
        // Outlasts the five-second lock of a reload started in this stage; otherwise the next
        // stage's first shots would be ignored.
        s.Seconds(5.5);
    }
    EXPECT_EQ(s.Gun().magazine, 0);
    EXPECT_EQ(s.GunAnimator().TriggerCount("isShooting"), 30);
}

TEST(FPSGun, TheAutomaticReloadComesHalfASecondAfterTheLastShotAndLocksForFiveSeconds) {
    Armed s;
    auto& gun = s.Gun();
    s.Fire(9);
    s.Shoot();
    // At 60 frames a second the half second is 30 frames: 28 stay short of it and two more reach
    // it.
    s.Step(28);
    EXPECT_FALSE(gun.isReloading);
    EXPECT_TRUE(gun.isShooting);
    s.Step(2);
    EXPECT_TRUE(gun.isReloading);
    EXPECT_FALSE(gun.isShooting);
    EXPECT_EQ(s.GunAnimator().TriggerCount("isReloading"), 1);
    EXPECT_EQ(s.On<engine::AudioSource>(rig::kGunName).lastStarted(), "gun_reload");
    // Locked: shots and reloads are ignored until the 5 s are over.
    s.Shoot();
    s.Key(KeyCode::R);
    // The count of shots goes back to 0 when the reload starts, not when it ends, so 0 here also
    // shows that the locked shot was not counted.
    EXPECT_EQ(gun.bulletShooted, 0);
    s.Seconds(4.9);
    EXPECT_TRUE(gun.isReloading);
    s.Seconds(0.2);
    EXPECT_FALSE(gun.isReloading);
    s.Shoot();
    EXPECT_EQ(gun.bulletShooted, 1);
}

TEST(FPSGun, HoldingTheShootButtonFiresEachTimeTheLockEnds) {
    Armed s;
    s.Press(rig::kShootButtonName);
    // Two seconds with a lock of about half a second give shots near 0, 0.5, 1 and 1.5 s, so four.
    s.Step(120);
    EXPECT_EQ(s.Gun().bulletShooted, 4);
    s.Release(rig::kShootButtonName);
    s.Step(120);
    EXPECT_EQ(s.Gun().bulletShooted, 4);
}

TEST(FPSGun, SwitchingAwayAfterTheLastShotSkipsTheReloadAndTheLoadGoesNegative) {
    Armed s;
    s.Fire(9);
    s.Shoot();
    s.Items().SwitchToLight();
    // The items swap after 0.3 s, so the gun is hidden before the half-second wait for the reload
    // is over, and that wait does not resume when the gun returns.
    s.Seconds(0.35);
    EXPECT_FALSE(s.Object(rig::kGunName).activeSelf());
    s.Items().SwitchToGun();
    s.Seconds(0.5);
    ASSERT_TRUE(s.Object(rig::kGunName).activeSelf());
    EXPECT_FALSE(s.Gun().isReloading);
    EXPECT_FALSE(s.Gun().isShooting);
    EXPECT_EQ(s.AmmoLabel(), "0 / 20");
    // Shots eleven and twelve of a load of ten still fire, and passing the load's size starts no
    // reload. The key reload then takes all twelve off: 30 - 12 = 18, shown as 10 / 8.
    s.Fire(2);
    EXPECT_EQ(s.AmmoLabel(), "-2 / 20");
    s.Key(KeyCode::R);
    s.Step();
    EXPECT_EQ(s.AmmoLabel(), "10 / 8");
}

// Shots that no reload followed can add up to more than is carried: the total stops at 0.
TEST(FPSGun, AReloadNeverTakesTheTotalBelowZero) {
    Armed s;
    auto& gun = s.Gun();
    // Total and load are set together, so that all three rounds are loaded and the reserve is 0.
    gun.magazine = 3;
    gun.bulletsFirePerRound = 3;
    s.Fire(2);
    s.Shoot();
    s.Items().SwitchToLight();
    s.Seconds(0.35);
    s.Items().SwitchToGun();
    s.Seconds(0.5);
    s.Fire(2);  // five fired out of three
    gun.Reloading();
    EXPECT_EQ(gun.magazine, 0);
    // The load shrinks to what is left to fill it, here nothing.
    EXPECT_EQ(gun.bulletsFirePerRound, 0);
    s.Seconds(5.5);
    EXPECT_EQ(s.AmmoLabel(), "0 / 0");
    s.Shoot();
    EXPECT_EQ(gun.bulletShooted, 0);
}

TEST(FPSGun, AnEmptyGunClicksWithoutRestartingTheClickAndIgnoresReloads) {
    Armed s;
    auto& gun = s.Gun();
    auto& source = s.On<engine::AudioSource>(rig::kGunName);
    gun.magazine = 0;
    s.Shoot();
    EXPECT_EQ(source.lastStarted(), "gun_empty");
    const int plays = source.playCount();
    s.Step(5);
    s.Shoot();
    s.Press(rig::kShootButtonName);
    s.Step(5);
    EXPECT_EQ(source.playCount(), plays);
    // Released before the wait, so that only the single shot below can add a play.
    s.Release(rig::kShootButtonName);
    s.Key(KeyCode::R);
    EXPECT_FALSE(gun.isReloading);
    EXPECT_EQ(s.GunAnimator().TriggerCount("isReloading"), 0);
    s.Seconds(0.5);
    s.Shoot();
    EXPECT_EQ(source.playCount(), plays + 1);  // the click had ended
}

TEST(FPSGun, AReloadDuringAReloadRunsItsOwnWaitAndTheFirstEndClearsTheLock) {
    Armed s;
    auto& gun = s.Gun();
    gun.Reloading();
    // With no shots fired, a reload takes nothing from the total.
    EXPECT_EQ(s.AmmoLabel(), "10 / 20");
    s.Seconds(2);
    gun.Reloading();
    // 5.1 s after the first reload began and 3.1 s after the second: the first wait has ended and
    // cleared the lock, though the second has almost 2 s to run.
    s.Seconds(3.1);
    EXPECT_FALSE(gun.isReloading);
    EXPECT_EQ(s.GunAnimator().TriggerCount("isReloading"), 2);
}

TEST(FPSGun, TheRayDamagesTheGhostInFrontAndMarksWhatItHit) {
    Armed s;
    auto& target = s.Target();
    s.Shoot();
    EXPECT_EQ(target.hitCount(), 1);
    EXPECT_FLOAT_EQ(target.lastDamage(), 5);
    EXPECT_FLOAT_EQ(target.lastRagdollForce(), 100);
    EXPECT_FALSE(target.lastCritical());
    EXPECT_EQ(target.lastTarget(), platform::DamageTarget::None);
    EXPECT_FALSE(target.lastAttacker());
    EXPECT_TRUE(s.engine.log().Contains(engine::LogLevel::Error, "GhostBody"));
    engine::GameObject* blood = s.engine.Find("MonsterBloodImpact");
    ASSERT_NE(blood, nullptr);
    EXPECT_NEAR(blood->transform.position().z, scenes::sandbox::kTargetFeet.z - 0.4f, 0.05);
    // Turned to look along the surface normal, back towards the player.
    EXPECT_LT(blood->transform.forward().z, -0.9f);
    // The impact mark removes itself after about 2 s.
    s.Seconds(2.1);
    EXPECT_EQ(s.engine.Find("MonsterBloodImpact"), nullptr);

    // With the first shot this makes four hits, 20 damage at 5 each, which kills the ghost.
    s.Fire(3);
    EXPECT_TRUE(target.isDead());
    EXPECT_EQ(s.engine.log().Count("EnemyAgent: \"Ghost\" died"), 1u);
    // The corpse no longer stops shots: the next one reaches the far wall.
    s.Seconds(1);
    s.Shoot();
    EXPECT_EQ(target.hitCount(), 4);
    EXPECT_TRUE(s.engine.log().Contains(engine::LogLevel::Error, "WallNorth"));
    EXPECT_NE(s.engine.Find("EnvironmentImpact"), nullptr);
}

TEST(FPSGun, SomethingNeitherGhostNorEnvironmentIsOnlyNamed) {
    Armed s;
    engine::GameObject& crate = s.engine.CreateObject("Crate");
    // Puts the crate at eye height in the line of fire, nearer than the ghost, so the ray stops
    // there.
    crate.transform.SetPosition({0, 1.7f, -5});
    crate.AddComponent<engine::BoxCollider>().size = {1, 1, 0.2f};
    s.Shoot();
    EXPECT_TRUE(s.engine.log().Contains(engine::LogLevel::Error, "Crate"));
    EXPECT_EQ(s.Target().hitCount(), 0);
    EXPECT_EQ(s.engine.Find("EnvironmentImpact"), nullptr);
    EXPECT_EQ(s.engine.Find("MonsterBloodImpact"), nullptr);
}

TEST(FPSGun, ZoomNarrowsTheEyeAndAReloadShowsTheNormalViewUntilItEnds) {
    Armed s;
    auto& gun = s.Gun();
    auto& camera = s.On<engine::Camera>(rig::kCameraName);
    engine::GameObject& normal = s.Object("NormalShooting");
    engine::GameObject& zoomed = s.Object("ZoomedShooting");
    s.engine.input().QueueClick(rig::kZoomButtonName);
    s.Step();
    EXPECT_TRUE(gun.isZoomed);
    EXPECT_TRUE(zoomed.activeSelf());
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_EQ(gun.reticleMidPoint.Get(), zoomed.children().front());
    // The tolerance leaves room for the easing back to the normal view, which may already have
    // moved the value in this frame.
    EXPECT_NEAR(camera.fieldOfView, 40, 2);

    gun.Reloading();
    EXPECT_EQ(camera.fieldOfView, 80);
    EXPECT_TRUE(normal.activeSelf());
    // The zoom stays remembered while the normal view is shown; the end of the reload uses it to
    // bring the zoomed view back.
    EXPECT_TRUE(gun.isZoomed);
    s.Seconds(5.05);
    EXPECT_TRUE(zoomed.activeSelf());
    EXPECT_FALSE(normal.activeSelf());

    gun.Zooming();
    EXPECT_FALSE(gun.isZoomed);
    EXPECT_EQ(camera.fieldOfView, 80);
    EXPECT_EQ(gun.reticleMidPoint.Get(), normal.children().front());
    // This rig zooms the view camera itself, whose normal view the body eases back to.
    s.Seconds(3);
    EXPECT_NEAR(camera.fieldOfView, 60, 0.1);
}

}  // namespace
