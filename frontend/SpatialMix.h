#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Math.h"
#include "frontend/Synth.h"

namespace frontend {

// The voices heard from a place, rendered by OpenAL Soft on a loopback device: each is placed
// around the listener through a head-related transfer function (in headphones: left and right,
// front and back, up and down; plain stereo panning where there is no HRTF data) and falls off
// with distance. Nothing goes to a sound card from here: `Render` hands the stereo samples to the
// Mixer, which adds the flat sounds and sends the whole through SDL. Time passes only as samples
// are rendered, so what it plays depends on the samples asked for, never on the clock.
class SpatialMix {
public:
    SpatialMix();
    ~SpatialMix();
    SpatialMix(const SpatialMix&) = delete;
    SpatialMix& operator=(const SpatialMix&) = delete;

    // False when OpenAL could not give a loopback device (the reason is in `status`).
    bool ok() const { return device_ != nullptr; }
    bool hrtf() const { return hrtf_; }
    // What is in use: "HRTF (name)", "stereo panning", or why there is nothing.
    const std::string& status() const { return status_; }

    // Starts a voice of `sound` (looping or once); 0 when it could not be had.
    unsigned Start(const std::shared_ptr<const SoundBuffer>& sound, bool loop);
    // Where the voice is heard from, relative to the listener: x to the right, y up, z ahead, in
    // metres; with its gain, pitch and fall-off distances.
    void Set(unsigned voice, engine::Vec3 relative, float gain, float pitch, float minDistance, float maxDistance);
    // The gain alone (fading a voice out or in).
    void SetGain(unsigned voice, float gain);
    void Stop(unsigned voice);
    // False once a voice that does not loop has played to its end.
    bool Playing(unsigned voice) const;
    // Interleaved stereo, -1..1 per sample before the Mixer's limiter.
    void Render(float* stereo, int frames);

private:
    bool Current() const;
    unsigned BufferFor(const std::shared_ptr<const SoundBuffer>& sound);

    void* device_ = nullptr;
    void* context_ = nullptr;
    void* render_ = nullptr;  // alcRenderSamplesSOFT
    bool hrtf_ = false;
    bool floatBuffers_ = false;
    std::string status_;
    // Buffers stay uploaded for as long as the mix lives; the synth's buffers are kept alongside
    // so no address is ever reused for another sound.
    std::map<const SoundBuffer*, std::pair<std::shared_ptr<const SoundBuffer>, unsigned>> buffers_;
    std::set<unsigned> sources_;
};

}  // namespace frontend
