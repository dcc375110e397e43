#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "frontend/Mixer.h"

namespace frontend {

// The sound card, through SDL's audio queue: after each drawn frame the mixer's output is topped
// up to a few frames ahead. Where there is no sound device (a server, Xvfb) SDL's dummy driver
// takes the samples, or its disk driver when SDL_AUDIODRIVER=disk asks for a file to check
// (SDL_DISKAUDIOFILE names it): the file then holds every sample of a run, even one played faster
// than real time, which waits for the driver as it writes.
class AudioOut {
public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False, with the reason, when no audio driver at all would open; the game then plays silent.
    bool Open(std::string& reason);
    bool open() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }
    // Keeps the queue `aheadSeconds` full, mixing what is missing.
    void Pump(Mixer& mixer, double aheadSeconds);
    // Mixes `seconds` of sound whatever the queue holds (a run faster than real time), queuing
    // only what fits under half a second; into a file, all of it, waiting for room (and the
    // queue is written out before the device closes).
    void Advance(Mixer& mixer, double seconds);

private:
    SDL_AudioDeviceID device_ = 0;
    std::string driver_;
    bool keepEverySample_ = false;
    std::vector<float> scratch_;
};

}  // namespace frontend
