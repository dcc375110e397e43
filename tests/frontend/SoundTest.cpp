// What the game sounds like, heard through the mixer as the window drives it (an engine frame,
// then that frame's samples): the footsteps, the sounds placed in the world, every clip the game
// holds, and the creepy places each sounding of their own.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "frontend/Mixer.h"
#include "frontend/SoundShapes.h"
#include "frontend/Synth.h"
#include "level/DuskmoorPlayerHealth.h"
#include "level/GameManager.h"
#include "level/Interacter.h"
#include "level/MainGameManager.h"
#include "player/FPSGun.h"
#include "player/PlayerController.h"
#include "progression/SoundManager.h"
#include "progression/SplashManager.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelData.h"
#include "scenes/PlayerSandbox.h"
#include "tests/frontend/SoundKit.h"

namespace {

using frontend::Mixer;
using Placement = frontend::Mixer::Placement;

// The synth is the same for every test; making it once keeps the suite quick.
frontend::Synth& SharedSynth() {
    static frontend::Synth synth;
    return synth;
}

// An engine frame, then its samples, as the window does when it runs faster than real time.
struct Listening {
    engine::Engine& engine;
    Mixer mixer;
    soundtest::Ears ears;
    Listening(engine::Engine& e, Placement placement) : engine(e), mixer(SharedSynth(), placement) {}
    void Frame(double step = 1.0 / 60) {
        engine.Tick(step);
        mixer.Follow(engine);
        const int frames = static_cast<int>(step * soundtest::kRate);
        std::vector<float> out(static_cast<std::size_t>(frames) * Mixer::kChannels);
        mixer.Mix(out.data(), frames);
        ears.Append(out.data(), frames);
    }
    void Seconds(double s, double step = 1.0 / 60) {
        for (int i = 0, n = static_cast<int>(std::lround(s / step)); i < n; ++i) Frame(step);
    }
};

// ---- The footsteps ----------------------------------------------------------------------------

// The movement step's calls: the clip started again on every frame the player stands still (at
// 60 and at 30 frames a second), then left to run while he walks.
class FootstepCalls : public testing::TestWithParam<double> {};

TEST_P(FootstepCalls, StartedEveryFrameTheyAreSilentAndLeftToRunTheyStepAtAWalkingPace) {
    const double step = GetParam();
    engine::Engine e;
    engine::AudioSource* feet = nullptr;
    e.RegisterScene("Room", [&](engine::Engine& en) {
        feet = &en.CreateObject("Body").AddComponent<engine::AudioSource>();
        feet->clip = engine::MakeClip("player_footsteps", 3.2f);
        feet->loop = true;
    });
    e.LoadSceneNow(0);
    Listening l(e, Placement::OpenAL);
    for (int i = 0, n = static_cast<int>(1 / step); i < n; ++i) {
        feet->Play();
        l.Frame(step);
    }
    const double stood = l.ears.seconds();
    const double lastStart = stood - step;
    l.Seconds(2.4, step);
    const std::vector<float> heard = l.ears.Both();
    EXPECT_EQ(soundtest::Rms(heard, 0, stood), 0.0f) << "a clip started again every frame is never heard";
    EXPECT_GT(soundtest::Rms(heard, stood, stood + 2.4), 0.03f);
    const std::vector<double> steps = soundtest::Onsets(heard, 0.02f);
    ASSERT_EQ(steps.size(), 6u) << "2.4 s of walking";
    EXPECT_NEAR(steps.front() - lastStart, frontend::shapes::kWalkLeadIn, 0.015) << "the first step comes at once";
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] - steps[i - 1], frontend::shapes::kWalkStepSeconds, 0.03) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FootstepCalls, testing::Values(1.0 / 60, 1.0 / 30));

// ---- Sounds in the world -----------------------------------------------------------------------

// A listener (the main camera at the origin, looking along +z) and one source.
struct Room {
    engine::Engine engine;
    engine::GameObject* listener = nullptr;
    engine::AudioSource* source = nullptr;
    explicit Room(engine::Vec3 at, bool spatial = true, float minDistance = 1, float maxDistance = 50) {
        engine.RegisterScene("Room", [&, at](engine::Engine& e) {
            listener = &e.CreateObject("Listener");
            listener->tag = "MainCamera";
            listener->AddComponent<engine::Camera>();
            engine::GameObject& speaker = e.CreateObject("Speaker");
            speaker.transform.SetPosition(at);
            source = &speaker.AddComponent<engine::AudioSource>();
            source->clip = engine::MakeClip("pipe_drip", 1.8f);
            source->loop = true;
            source->playOnAwake = true;
            source->spatial = spatial;
            source->minDistance = minDistance;
            source->maxDistance = maxDistance;
        });
        engine.LoadSceneNow(0);
    }
};

// How much louder the left ear hears the drip than the right over a second and a half, in dB,
// and how loud it is in both together.
struct Heard {
    float leftOverRight, level;
};
Heard Listen(Room& room, Placement placement) {
    Listening l(room.engine, placement);
    l.Seconds(1.8);
    return {soundtest::Db(soundtest::Rms(l.ears.left, 0, 1.8), soundtest::Rms(l.ears.right, 0, 1.8)),
            soundtest::Rms(l.ears.Both(), 0, 1.8)};
}

class Placements : public testing::TestWithParam<Placement> {};

TEST_P(Placements, ASourceIsHeardFromItsSideAndFainterFurtherOff) {
    Room left({-2, 0, 0}), right({2, 0, 0}), ahead({0, 0, 2}), far({0, 0, 8});
    const Heard l = Listen(left, GetParam()), r = Listen(right, GetParam()), a = Listen(ahead, GetParam()),
                f = Listen(far, GetParam());
    EXPECT_GT(l.leftOverRight, 6) << "to the left";
    EXPECT_LT(r.leftOverRight, -6) << "to the right";
    EXPECT_NEAR(a.leftOverRight, 0, 2) << "ahead";
    // Full up to a metre, then inversely with distance: 2 m to 8 m is a quarter, -12 dB.
    EXPECT_NEAR(soundtest::Db(f.level, a.level), -12, 3);
}

TEST_P(Placements, NoFainterPastTheFarDistanceAndAFlatSourceIsTheSameInBothEars) {
    Room edge({0, 0, 20}, true, 1, 20), beyond({0, 0, 40}, true, 1, 20), flat({-5, 0, 0}, false);
    const Heard e = Listen(edge, GetParam()), b = Listen(beyond, GetParam()), fl = Listen(flat, GetParam());
    EXPECT_NEAR(soundtest::Db(b.level, e.level), 0, 1);
    EXPECT_GT(e.level, 0.001f);
    EXPECT_EQ(fl.leftOverRight, 0) << "flat, wherever the source stands";
    EXPECT_GT(fl.level, 4 * e.level);
}

// The listener is the camera: turned round, the source on the left is on the right.
TEST_P(Placements, TurningTheCameraTurnsWhereTheSoundComesFrom) {
    Room room({-2, 0, 0});
    Listening l(room.engine, GetParam());
    l.Seconds(1.8);
    room.listener->transform.SetEulerAngles({0, 180, 0});
    l.Seconds(1.8);
    EXPECT_GT(soundtest::Db(soundtest::Rms(l.ears.left, 0, 1.8), soundtest::Rms(l.ears.right, 0, 1.8)), 6);
    EXPECT_LT(soundtest::Db(soundtest::Rms(l.ears.left, 1.8, 3.6), soundtest::Rms(l.ears.right, 1.8, 3.6)), -6);
}

// A broken transform (or distances and volume that are no numbers) never puts noise in the ears.
TEST_P(Placements, APlaceThatIsNoNumberIsHeardAtTheListener) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Room room({nan, 0, 1}, true, nan, nan);
    const Heard h = Listen(room, GetParam());
    EXPECT_TRUE(std::isfinite(h.level));
    EXPECT_GT(h.level, 0.001f);
    EXPECT_NEAR(h.leftOverRight, 0, 2);
    room.source->volume = nan;
    room.source->Play();
    EXPECT_EQ(Listen(room, GetParam()).level, 0.0f) << "no volume to speak of: silent";
}

INSTANTIATE_TEST_SUITE_P(OpenALAndOwn, Placements, testing::Values(Placement::OpenAL, Placement::Panning),
                         [](const testing::TestParamInfo<Placement>& p) {
                             return p.param == Placement::OpenAL ? std::string("OpenAL") : std::string("Panning");
                         });

TEST(SpatialMix, OpenALSoftPlacesTheSoundsHere) {
    Mixer mixer(SharedSynth());
    EXPECT_TRUE(mixer.openAL()) << mixer.placement();
}

// Covers the app while it is up, as a full-screen ad does.
struct Cover : engine::Service {
    void Up(bool up) { up ? HoldFrames({"Test", "the cover"}) : ReleaseFrames(); }
};

// A sound placed in the world waits under a hold as the flat ones do, and stops with its source.
TEST(SpatialMix, UnderAHoldAPlacedSoundWaitsAndItStopsWithItsSource) {
    Room room({-2, 0, 1});
    Cover& cover = room.engine.services().Emplace<Cover>();
    Listening l(room.engine, Placement::OpenAL);
    l.Seconds(1);
    cover.Up(true);
    l.Frame();
    const double held = l.ears.seconds();
    l.Seconds(0.5);
    EXPECT_EQ(soundtest::Rms(l.ears.Both(), held, held + 0.5), 0.0f);
    EXPECT_EQ(l.mixer.activeVoices(), 1) << "paused, not stopped";
    cover.Up(false);
    l.Seconds(1.8);
    EXPECT_GT(soundtest::Rms(l.ears.left, held + 0.5, held + 2.3), 0.001f);
    EXPECT_EQ(l.mixer.voicesStarted(), 1) << "the same drip goes on";
    room.engine.Destroy(&room.source->gameObject());
    l.Frame();
    const double gone = l.ears.seconds();
    l.Seconds(0.5);
    EXPECT_EQ(soundtest::Rms(l.ears.Both(), gone, gone + 0.5), 0.0f);
    EXPECT_EQ(l.mixer.activeVoices(), 0);
}

// ---- The sandbox's round -----------------------------------------------------------------------

// The player stands 2.5 s (the gun's reload clicks as he comes in), walks ahead 2 s, stands 2 s;
// the drip is on his left throughout, ahead of him at first, behind him at the end.
TEST_P(Placements, TheSandboxRoundHasFootstepsWhileWalkingAndTheDripOnTheLeft) {
    engine::Engine e;
    scenes::RegisterPlayerSandbox(e);
    e.LoadSceneNow(e.SceneIndex(scenes::sandbox::kSceneName));
    Listening l(e, GetParam());
    l.Seconds(2.5);
    e.input().SetAxis("Vertical", 1);
    l.Seconds(2);
    e.input().SetAxis("Vertical", 0);
    l.Seconds(2);

    const std::vector<float> thumps = soundtest::Below(l.ears.Both(), 200);
    const float walking = soundtest::Rms(thumps, 2.6, 4.5);
    const float before = soundtest::Rms(thumps, 0.1, 2.5), after = soundtest::Rms(thumps, 4.6, 6.5);
    EXPECT_GT(walking, 0.01f);
    EXPECT_LT(before, walking / 10) << "standing still, before the walk";
    EXPECT_LT(after, walking / 10) << "standing still, after it";
    const std::vector<double> steps = soundtest::Onsets(thumps, walking / 3);
    EXPECT_GE(steps.size(), 4u);
    EXPECT_LE(steps.size(), 6u);
    for (double t : steps) {
        EXPECT_GT(t, 2.5);
        EXPECT_LT(t, 4.6);
    }

    // The drip, heard above the footsteps' thumps, while he stands (past the reload's clicks).
    const std::vector<float> leftDrip = soundtest::Above(l.ears.left, 1000),
                             rightDrip = soundtest::Above(l.ears.right, 1000);
    const float atFirst = soundtest::Db(soundtest::Rms(leftDrip, 1.4, 2.5), soundtest::Rms(rightDrip, 1.4, 2.5));
    const float atLast = soundtest::Db(soundtest::Rms(leftDrip, 4.6, 6.5), soundtest::Rms(rightDrip, 4.6, 6.5));
    EXPECT_GT(atFirst, 6) << "ahead on the left";
    EXPECT_GT(atLast, 6) << "behind on the left";
    EXPECT_LE(l.mixer.peak(), 0.9f);
    RecordProperty("walking_thump_rms", std::to_string(walking));
    RecordProperty("standing_thump_rms", std::to_string(std::max(before, after)));
    RecordProperty("drip_left_over_right_db", std::to_string(atFirst) + " " + std::to_string(atLast));
}

// ---- Every clip of the game --------------------------------------------------------------------

// The clip names the scene holds: its audio sources' clips and those the components keep to play.
void ClipsOf(const engine::Engine& e, std::set<std::string>& out) {
    auto add = [&](const engine::ClipPtr& clip) {
        if (clip) out.insert(clip->name);
    };
    e.ForEachObject([&](const engine::GameObject& o) {
        for (const auto& c : o.components()) {
            if (auto* s = dynamic_cast<const engine::AudioSource*>(c.get())) add(s->clip);
            if (auto* p = dynamic_cast<const Quillbrook::PlayerController*>(c.get())) {
                add(p->footSteps);
                add(p->jumpSound);
                add(p->landed);
            }
            if (auto* g = dynamic_cast<const FPSGun*>(c.get()))
                for (const auto& clip : g->soundClip) add(clip);
            if (auto* i = dynamic_cast<const Interacter*>(c.get()))
                for (const auto& clip : i->clips) add(clip);
            if (auto* m = dynamic_cast<const MainGameManager*>(c.get()))
                for (const auto& clip : m->environmentSound) add(clip);
            if (auto* h = dynamic_cast<const DuskmoorPlayerHealth*>(c.get())) add(h->hurt);
            if (auto* g = dynamic_cast<const GameManager*>(c.get()))
                for (const auto& clip : g->accessSounds.manageSounds.playerHurtFX) add(clip);
            if (auto* s = dynamic_cast<const SplashManager*>(c.get())) add(s->audioClip);
            if (auto* s = dynamic_cast<const SoundManager*>(c.get())) {
                add(s->ButtonSound);
                add(s->levelSound);
                add(s->clownLaugh);
            }
        }
    });
}

// Every scene of the game (all six levels and the three fixed ones stand in theirs) and the
// sandbox.
std::set<std::string> EveryClipOfTheGame() {
    std::set<std::string> clips;
    engine::Engine e;
    scenes::RegisterGameScenes(e);
    scenes::RegisterPlayerSandbox(e);
    for (int i = 0; i < e.SceneCount(); ++i) {
        e.LoadSceneNow(i);
        e.Tick(1.0 / 60);
        ClipsOf(e, clips);
    }
    return clips;
}

TEST(GameSounds, EveryClipTheGameHoldsHasASoundOfItsKind) {
    const std::set<std::string> clips = EveryClipOfTheGame();
    // The scenes' own and the levels' own (their creepy sounds and the air of each place).
    for (const char* expected : {"player_footsteps", "gun_shot", "menu_music_loop", "checkpoint_chime", "girl_scream",
                                 "creepy_whispers", "hospital_hum_ambient", scenes::sandbox::kDripClip})
        EXPECT_EQ(clips.count(expected), 1u) << expected;
    EXPECT_GT(clips.size(), 35u);
    for (const std::string& clip : clips) {
        EXPECT_NE(frontend::KindForClip(clip), frontend::SoundKind::Silent) << clip;
        auto sound = SharedSynth().For(clip);
        ASSERT_NE(sound, nullptr) << clip;
        float peak = 0;
        for (float v : sound->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.5f) << clip;
    }
}

// A sound's character, coarsely: how its energy spreads over eight octaves (dB of the whole), how
// much its level moves (dB), and for how much of the time it sounds at all.
std::vector<double> Character(const std::vector<float>& s) {
    std::vector<double> d;
    double total = 0;
    for (float v : s) total += static_cast<double>(v) * v;
    for (double centre : {63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 7900.0}) {
        const double f = 2 * std::sin(3.14159265 * centre / soundtest::kRate), damp = 1 / 1.4;
        double low = 0, band = 0, energy = 0;
        for (float v : s) {
            low += f * band;
            band += f * (v - low - damp * band);
            energy += band * band;
        }
        d.push_back(10 * std::log10(energy / total / 1.4 + 1e-4));
    }
    const std::vector<float> env = soundtest::Envelope(s);
    double mean = 0, peak = 0, spread = 0;
    for (float v : env) {
        mean += v;
        peak = std::max(peak, static_cast<double>(v));
    }
    mean /= static_cast<double>(env.size());
    int sounding = 0;
    for (float v : env) {
        spread += (v - mean) * (v - mean);
        sounding += v > peak * 0.1 ? 1 : 0;
    }
    d.push_back(20 * std::log10(std::sqrt(spread / static_cast<double>(env.size())) / mean + 0.01));
    d.push_back(20.0 * sounding / static_cast<double>(env.size()));
    return d;
}

// Each creepy sound and each place's air in the level files is a kind of its own, and no two of
// them are alike in how they spread over the octaves and move in time.
TEST(GameSounds, EachCreepySoundAndAmbienceOfTheLevelsHasACharacterOfItsOwn) {
    namespace lv = scenes::level;
    std::set<std::string> names;
    const lv::LevelSet levels = lv::LoadLevelSet(lv::DefaultContentDir());
    ASSERT_TRUE(levels.ok());
    for (const auto& level : levels.levels) {
        ASSERT_TRUE(level);
        names.insert(level->ambientSound);
        for (const lv::CreepySound& c : level->creepySounds) names.insert(c.clip);
    }
    const lv::FixedLevelSet fixed = lv::LoadFixedLevelSet(lv::DefaultContentDir());
    for (int n = 1; n <= lv::kFixedLevels; ++n) {
        ASSERT_NE(fixed.Level(n), nullptr);
        names.insert(fixed.Level(n)->place.ambientSound);
    }
    names.erase("");
    ASSERT_GE(names.size(), 15u);
    std::map<frontend::SoundKind, std::string> kinds;
    std::vector<std::pair<std::string, std::vector<double>>> characters;
    for (const std::string& name : names) {
        const auto [it, fresh] = kinds.emplace(frontend::KindForClip(name), name);
        EXPECT_TRUE(fresh) << name << " sounds as " << it->second << " does";
        characters.emplace_back(name, Character(SharedSynth().For(name)->samples));
    }
    for (std::size_t i = 0; i < characters.size(); ++i)
        for (std::size_t j = i + 1; j < characters.size(); ++j) {
            double distance = 0;
            for (std::size_t k = 0; k < characters[i].second.size(); ++k)
                distance += std::pow(characters[i].second[k] - characters[j].second[k], 2);
            EXPECT_GT(std::sqrt(distance), 4) << characters[i].first << " and " << characters[j].first;
        }
}

}  // namespace
