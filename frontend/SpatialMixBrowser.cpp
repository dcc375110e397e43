#include "frontend/SpatialMix.h"

#include <algorithm>

// In the browser there is no OpenAL Soft: emscripten's OpenAL plays straight to Web Audio and has
// no loopback device to render into the Mixer. The mix reports itself unavailable, and the Mixer
// places the voices with its own panning and fall-off, as it does wherever OpenAL cannot be had.

namespace frontend {

SpatialMix::SpatialMix() : status_("the browser has no OpenAL loopback device") {}

SpatialMix::~SpatialMix() = default;

bool SpatialMix::Current() const { return false; }

unsigned SpatialMix::BufferFor(const std::shared_ptr<const SoundBuffer>&) { return 0; }

unsigned SpatialMix::Start(const std::shared_ptr<const SoundBuffer>&, bool) { return 0; }

void SpatialMix::Set(unsigned, engine::Vec3, float, float, float, float) {}

void SpatialMix::SetGain(unsigned, float) {}

void SpatialMix::Stop(unsigned) {}

bool SpatialMix::Playing(unsigned) const { return false; }

void SpatialMix::Render(float* stereo, int frames) { std::fill(stereo, stereo + std::max(0, frames) * 2, 0.0f); }

}  // namespace frontend
