/*
 * Checks how DuskmoorPlayerHealth answers damage: the bar, the hurt sound, the overlays, the
 * events, the fall and the fade to the failed screen. The Hurt fixture puts the component on the
 * player of a level in play, and hits arrive either through the enemy-AI relay or by a direct
 * call. What a hit does at once is checked before the next step; the timed parts are checked by
 * counting frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/DuskmoorPlayerHealth.h"
#include "platform/DamageRelay.h"
#include "platform/Tween.h"
#include "tests/level/LevelTestKit.h"

namespace {

using leveltest::LevelScene;
constexpr int kSecond = gametest::kFramesPerSecond;

// The player of a level in play with his health, as the scene wires it: the bar, the hurt sound
// on the "HurtAudio" child, the hit and death overlays, the fall's tweens and the enemy-AI relay.
struct Hurt : LevelScene {
    explicit Hurt(float startHealth = 100) : LevelScene(1, 1) {
        engine::GameObject& body = *Object("Player");
        // The scene builds the player hidden and no frame has run yet, so he is shown by hand
        // before his parts are added.
        body.SetActive(true);
        bar = &engine.CreateObject("HealthBar").AddComponent<engine::Image>();
        engine::GameObject& hurtObject = engine.CreateObject("HurtAudio", &body);
        hurtSource = &hurtObject.AddComponent<engine::AudioSource>();
        overlay = &engine.CreateObject("AttackEffect");
        overlay->SetActive(false);
        // Not to be confused with "Fader", the object of a scene fade that the tests look up by
        // name. This one is the player's own death overlay.
        fader = &engine.CreateObject("DeathFader");
        fader->SetActive(false);
        // Both tweens sit on the same object and are told apart by id. They are relative: a turn
        // of 80 about z and a drop of 0.7 from wherever the player stands.
        for (auto [id, kind] : {std::pair{"Rotate", platform::TweenAnimation::Kind::LocalRotate},
                                std::pair{"Move", platform::TweenAnimation::Kind::LocalMove}}) {
            auto& tween = body.AddComponent<platform::TweenAnimation>();
            tween.id = id;
            tween.kind = kind;
            tween.relative = true;
            tween.to = std::string(id) == "Rotate" ? engine::Vec3{0, 0, 80} : engine::Vec3{0, -0.7f, 0};
        }
        health = &body.AddComponent<DuskmoorPlayerHealth>();
        health->CurrentHealth = startHealth;
        health->healthBar = engine::Ref<engine::Image>(bar);
        health->source = engine::Ref<engine::AudioSource>(hurtSource);
        health->hurt = engine::MakeClip("player_hurt", 0.6f);
        health->attackEffect = overlay->ref();
        health->fader = fader->ref();
        health->DamageEvent.push_back([this] { ++damageEvents; });
        health->DeathEvent.push_back([this] { ++deathEvents; });
        relay = &body.AddComponent<platform::DamageRelay>();
        // The callbacks hold a Ref and test it at each call, so once the component is gone a hit
        // is dropped and the health reads as 0.
        engine::Ref<DuskmoorPlayerHealth> h(health);
        relay->damagePlayer = [h](int amount) {
            if (auto* p = h.Get()) p->DamagePlayer(amount);
        };
        relay->currentHealth = [h] { return h ? h->CurrentHealth : 0.0f; };
        // Runs after all the wiring, so the component's first frame finds the start health and the
        // bar in place.
        Step();
    }
    // Counts the player's running tweens with this id; the cast passes over his other components.
    int Playing(const char* id) {
        int n = 0;
        for (const auto& c : Object("Player")->components())
            if (auto* t = dynamic_cast<platform::TweenAnimation*>(c.get()); t && t->id == id && t->isPlaying()) ++n;
        return n;
    }

    engine::Image* bar = nullptr;
    engine::AudioSource* hurtSource = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* fader = nullptr;
    DuskmoorPlayerHealth* health = nullptr;
    platform::DamageRelay* relay = nullptr;
    int damageEvents = 0;
    int deathEvents = 0;
};

struct BarCase {
    float start;
    float fill;
};
class HealthBarTest : public ::testing::TestWithParam<BarCase> {};

// Health over a fixed 100, whatever the player starts with.
TEST_P(HealthBarTest, ShowsHealthOverAHundred) {
    Hurt h(GetParam().start);
    EXPECT_FLOAT_EQ(h.bar->fillAmount, GetParam().fill);
}

// 150 would fill 1.5 bars and must stop at 1; 50 gives 50 / 100 = 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, HealthBarTest,
                         ::testing::Values(BarCase{100, 1}, BarCase{50, 0.5f}, BarCase{150, 1}, BarCase{0, 0}));

TEST(PlayerHealthTest, AHitOfNothingStillHurts) {
    Hurt h;
    // The amount changes no health, yet sound, event and overlay must still come, so none of them
    // may depend on a positive amount.
    h.relay->ReceiveDamage(0);
    EXPECT_FLOAT_EQ(h.health->CurrentHealth, 100);
    EXPECT_EQ(h.hurtSource->playCount(), 1);
    EXPECT_EQ(h.hurtSource->clip->name, "player_hurt");
    EXPECT_EQ(h.damageEvents, 1);
    EXPECT_TRUE(h.overlay->activeSelf());
    // The overlay stays for one second: still up after 59 frames, gone after the 60th.
    h.Step(kSecond - 1);
    EXPECT_TRUE(h.overlay->activeSelf());
    h.Step();
    EXPECT_FALSE(h.overlay->activeSelf());
    EXPECT_FALSE(h.relay->playerDead());
}

TEST(PlayerHealthTest, ExactlyAHundredKillsTheFallBeginsAndTheLevelIsFailed) {
    Hurt h;
    // 100 - 60 leaves 40 and a bar of 0.4 with no fade yet; the next 40 lands on exactly 0, the
    // edge between alive and dead.
    h.relay->ReceiveDamage(60);
    EXPECT_FLOAT_EQ(h.bar->fillAmount, 0.4f);
    EXPECT_EQ(h.engine.Find("Fader"), nullptr);
    h.relay->ReceiveDamage(40);
    EXPECT_FLOAT_EQ(h.bar->fillAmount, 0);
    EXPECT_TRUE(h.relay->playerDead()) << "0 counts as dead";
    EXPECT_EQ(h.deathEvents, 1);
    EXPECT_TRUE(h.fader->activeSelf());
    EXPECT_EQ(h.Playing("Rotate"), 1);
    EXPECT_EQ(h.Playing("Move"), 1);
    EXPECT_NE(h.engine.Find("Fader"), nullptr) << "the failed screen's fade starts with the fall";
    h.Step(2 * kSecond);
    EXPECT_FALSE(h.Shown("Player")) << "hidden 2 s later";
    // The fade must finish although the player who started it is hidden by now.
    EXPECT_GT(h.StepUntilScene("LevelFailed", 10 * kSecond), 0);
}

TEST(PlayerHealthTest, EveryLethalHitRunsTheDeathAgain) {
    Hurt h(10);
    h.health->DamagePlayer(10);
    // Health is already 0 here. No guard stops a second death, so a listener must expect
    // DeathEvent more than once.
    h.health->DamagePlayer(5);
    EXPECT_EQ(h.deathEvents, 2);
    EXPECT_EQ(h.damageEvents, 2);
    EXPECT_EQ(h.Lines("Player died"), 2u);
}

}  // namespace
