#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "frontend/SpatialMix.h"
#include "frontend/Synth.h"

namespace frontend {

// Plays what the scene's audio sources say is sounding. After every engine frame `Follow` reads
// the sources: a start the source counted becomes a voice (its main clip, or a one-shot on top),
// a source that stopped, was switched off or is gone silences its voices. `Mix` then makes the
// samples the sound card asks for. A spatial source's voices are heard from where the source is,
// as the active camera hears them (see `Placement`); the others are flat, the same in both ears.
// While the engine is held (a full-screen ad covers the game) every voice fades out in a few
// milliseconds and waits where it is, and fades back in from there when the game resumes, as the
// game's own sources stand still meanwhile. Nothing here writes to the engine.
class Mixer {
public:
    static constexpr int kChannels = 2;

    // What places the spatial voices. OpenAL: OpenAL Soft, binaural through its HRTF where it
    // has the data (else its stereo panning), distance fall-off. Panning: the mixer's own
    // constant-power left and right with the same fall-off, no front and back; it also stands in
    // when OpenAL cannot be had.
    enum class Placement { OpenAL, Panning };

    explicit Mixer(Synth& synth, Placement placement = Placement::OpenAL);

    void Follow(const engine::Engine& engine);
    // Fills `frames` stereo frames (interleaved, -1..1), past the bus levels and the limiter.
    void Mix(float* out, int frames);

    // What was started so far, as clip names in order (silent clips included, marked by no
    // voice), for tests and the bench.
    const std::vector<std::string>& started() const { return started_; }
    int voicesStarted() const { return voicesStarted_; }
    int activeVoices() const { return static_cast<int>(voices_.size()); }
    // The loudest sample written so far (after the limiter).
    float peak() const { return peak_; }
    // True while the engine was held at the last Follow.
    bool paused() const { return held_; }
    // Which placement is in use: "OpenAL Soft, HRTF (...)", "OpenAL Soft, stereo panning", or
    // "own panning" (with OpenAL's reason when it was asked for and could not be had).
    const std::string& placement() const { return placement_; }
    bool openAL() const { return spatial_ != nullptr; }

private:
    struct Voice {
        std::shared_ptr<const SoundBuffer> sound;
        std::uint64_t source = 0;
        std::string clip;
        bool main = false;  // the source's main clip, which follows its play state
        bool loop = false;
        double position = 0;
        float pitch = 1;
        float gain = 1;
        float fade = 1;  // falls to 0 over a few milliseconds once stopped
        bool stopping = false;
        // Heard from `at` (world), or flat.
        bool spatial = false;
        engine::Vec3 at;
        float minDistance = 1, maxDistance = 50;
        unsigned openAL = 0;        // the voice in OpenAL's mix, or 0: mixed here
        float left = 1, right = 1;  // mixed here: its share in each ear
    };
    struct SourceState {
        int playCount = 0;
        bool seen = false;
    };
    void Start(std::uint64_t source, const engine::AudioSource& from, const std::string& clip, bool main, bool loop);
    void Place(Voice& v) const;
    void MixBlock(float* out, int frames);

    Synth& synth_;
    std::unique_ptr<SpatialMix> spatial_;
    std::string placement_;
    std::vector<float> spatialOut_;
    std::map<std::uint64_t, SourceState> sources_;
    std::vector<Voice> voices_;
    std::vector<std::string> started_;
    int voicesStarted_ = 0;
    engine::Vec3 listener_;
    engine::Quat listenerRotation_;
    float limiterGain_ = 1;
    float peak_ = 0;
    bool held_ = false;
    // Every voice's share of the output: down to 0 while the engine is held, back to 1 after.
    float holdGain_ = 1;
};

}  // namespace frontend
