// What the sound costs: one second of audio mixed as the window mixes it (an engine frame, then
// its 800 samples), for a flat mix and for voices placed in the world, by OpenAL Soft (HRTF) and
// by the mixer's own panning; and the synth's start-up. The engine's frames are part of each
// figure; its twin without sound gives what the mixing adds.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "frontend/Mixer.h"
#include "frontend/Synth.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesPerStep = 800;
// Loops the game plays at once in a level: its air, creepy sounds, the music under the shell.
constexpr const char* kClips[] = {"creepy_whispers",    "creepy_bell_toll",  "creepy_breathing", "creepy_trolley",
                                  "night_wind_ambient", "creepy_organ_note", "creepy_crying",    "car_engine_loop"};

frontend::Synth& SharedSynth() {
    static frontend::Synth synth;
    return synth;
}

// A camera walking in a circle among `voices` looping sources, spatial or flat.
struct Scene {
    engine::Engine engine;
    engine::GameObject* camera = nullptr;
    explicit Scene(int voices, bool spatial) {
        engine.RegisterScene("Room", [=, this](engine::Engine& e) {
            camera = &e.CreateObject("Camera");
            camera->tag = "MainCamera";
            camera->AddComponent<engine::Camera>();
            for (int i = 0; i < voices; ++i) {
                // In rows of four, 6 m apart.
                const int column = i % 4, row = i / 4;
                engine::GameObject& o = e.CreateObject("Speaker");
                o.transform.SetPosition({static_cast<float>(column * 6 - 9), 1, static_cast<float>(row * 6 - 3)});
                auto& s = o.AddComponent<engine::AudioSource>();
                s.clip = engine::MakeClip(kClips[static_cast<std::size_t>(i) % std::size(kClips)], 12);
                s.loop = true;
                s.playOnAwake = true;
                s.spatial = spatial;
                s.minDistance = 2;
                s.maxDistance = 40;
            }
        });
        engine.LoadSceneNow(0);
    }
    void Walk(long long frame) const {
        const float a = static_cast<float>(frame) * 0.01f;
        camera->transform.SetPosition({4 * std::cos(a), 1.6f, 4 * std::sin(a)});
        camera->transform.SetEulerAngles({0, static_cast<float>(frame) * 0.6f, 0});
    }
};

// One iteration: a second of audio, 60 frames of the engine and the mixer.
void MixSeconds(benchmark::State& state, bool spatial, frontend::Mixer::Placement placement, bool mix) {
    const int voices = static_cast<int>(state.range(0));
    Scene scene(voices, spatial);
    frontend::Mixer mixer(SharedSynth(), placement);
    std::vector<float> out(static_cast<std::size_t>(kFramesPerStep) * frontend::Mixer::kChannels);
    long long frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            scene.Walk(++frame);
            scene.engine.Tick(kStep);
            if (!mix) continue;
            mixer.Follow(scene.engine);
            mixer.Mix(out.data(), kFramesPerStep);
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (mix && mixer.activeVoices() != voices) state.SkipWithError("a voice fell silent");
    state.SetLabel(mix ? mixer.placement() : "no sound");
    state.counters["peak"] = mixer.peak();
}

void BM_SecondOfSoundFlat(benchmark::State& state) {
    MixSeconds(state, false, frontend::Mixer::Placement::OpenAL, true);
}
void BM_SecondOfSoundOpenAL(benchmark::State& state) {
    MixSeconds(state, true, frontend::Mixer::Placement::OpenAL, true);
}
void BM_SecondOfSoundOwnPanning(benchmark::State& state) {
    MixSeconds(state, true, frontend::Mixer::Placement::Panning, true);
}
void BM_SecondOfSoundTwinWithoutSound(benchmark::State& state) {
    MixSeconds(state, true, frontend::Mixer::Placement::Panning, false);
}
BENCHMARK(BM_SecondOfSoundFlat)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondOfSoundOpenAL)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondOfSoundOwnPanning)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecondOfSoundTwinWithoutSound)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// Every sound the game has, made at start-up (side by side on the machine's cores).
void BM_SynthStartUp(benchmark::State& state) {
    for (auto _ : state) {
        frontend::Synth synth;
        benchmark::DoNotOptimize(synth.Of(frontend::SoundKind::Footstep));
    }
}
BENCHMARK(BM_SynthStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
