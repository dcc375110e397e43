#include "frontend/AudioOut.h"

#include <algorithm>

namespace frontend {

namespace {
constexpr int kBytesPerFrame = Mixer::kChannels * static_cast<int>(sizeof(float));
// How far a run faster than real time may get ahead of the sound card; into a file, further, so
// that a stalled frame (a slow machine, a busy one) never leaves a gap in it.
constexpr double kAheadSeconds = 0.5;
constexpr double kFileAheadSeconds = 2;
// After the queue is empty the driver still holds a buffer of its own to write.
constexpr Uint32 kDriverBufferMs = 60;

Uint32 BytesOf(double seconds) { return static_cast<Uint32>(seconds * Synth::kRate) * kBytesPerFrame; }
}  // namespace

AudioOut::~AudioOut() {
    if (device_ && keepEverySample_) {
        // The file gets the end of the run too: what is still queued is written before the device
        // closes (at the driver's pace, so for as long as it would have sounded).
        const Uint32 limit =
            SDL_GetTicks() + SDL_GetQueuedAudioSize(device_) / (Synth::kRate * kBytesPerFrame / 1000) + 1000;
        while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks() < limit) SDL_Delay(5);
        SDL_Delay(kDriverBufferMs);
    }
    if (device_) SDL_CloseAudioDevice(device_);
    if (!driver_.empty()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::Open(std::string& reason) {
    // The driver SDL picks (or SDL_AUDIODRIVER names), else the dummy one that just takes the
    // samples: a machine without a sound card still runs the game.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason += std::string("; dummy driver: ") + SDL_GetError();
            return false;
        }
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Synth::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || (device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0)
            return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "unknown";
    keepEverySample_ = driver_ == "disk";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::Pump(Mixer& mixer, double aheadSeconds) {
    if (!device_) return;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / kBytesPerFrame;
    const int want = static_cast<int>(aheadSeconds * Synth::kRate) - queued;
    if (want <= 0) return;
    scratch_.resize(static_cast<std::size_t>(want) * Mixer::kChannels);
    mixer.Mix(scratch_.data(), want);
    SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(want * kBytesPerFrame));
}

void AudioOut::Advance(Mixer& mixer, double seconds) {
    const int frames = static_cast<int>(seconds * Synth::kRate);
    if (frames <= 0) return;
    scratch_.resize(static_cast<std::size_t>(frames) * Mixer::kChannels);
    mixer.Mix(scratch_.data(), frames);
    if (!device_) return;
    const Uint32 room = BytesOf(keepEverySample_ ? kFileAheadSeconds : kAheadSeconds);
    // A file is written for someone to listen to afterwards: every sample goes in, in order, and
    // the run waits for the driver to take them at its own pace.
    if (keepEverySample_)
        while (SDL_GetQueuedAudioSize(device_) >= room) SDL_Delay(1);
    if (SDL_GetQueuedAudioSize(device_) < room)
        SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(frames * kBytesPerFrame));
}

}  // namespace frontend
