/*
 * Plays placed voices through OpenAL on a loopback device, so the mix comes back as float samples
 * from Render instead of going to a speaker. The constructor sets device_ only once the device and
 * its context both exist, and ok() tests that; after a failure Start gives 0 and Render writes
 * silence. A voice begins silent in Start, is placed and made audible by Set, and holds its OpenAL
 * source until Stop.
 */
#include "frontend/SpatialMix.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace frontend {

namespace {

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

}  // namespace

SpatialMix::SpatialMix() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        status_ = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open && supported && render_ ? open(nullptr) : nullptr;
    if (device == nullptr) {
        status_ = "OpenAL could not open a loopback device";
        return;
    }
    if (supported(device, Synth::kRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        status_ = "OpenAL cannot render 48 kHz float stereo";
        alcCloseDevice(device);
        return;
    }
    const bool canHrtf = alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE;
    // The Mixer's limiter is the one limiter: OpenAL's own stays off.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 Synth::kRate,
                                 ALC_MONO_SOURCES,
                                 128,
                                 ALC_HRTF_SOFT,
                                 canHrtf ? ALC_TRUE : ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        status_ = "OpenAL could not make a context on its loopback device";
        alcCloseDevice(device);
        return;
    }
    // Stored only now, so each early return above leaves ok() false and the destructor with
    // nothing to release. Current() tests ok(), so these must be set before it, and the al calls
    // below need the context it makes current.
    device_ = device;
    context_ = context;
    Current();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    ALCint hrtfStatus = ALC_HRTF_DISABLED_SOFT;
    // The attribute was only a request, so the device is asked what it really enabled.
    if (canHrtf) alcGetIntegerv(device, ALC_HRTF_STATUS_SOFT, 1, &hrtfStatus);
    hrtf_ = hrtfStatus == ALC_HRTF_ENABLED_SOFT || hrtfStatus == ALC_HRTF_REQUIRED_SOFT;
    if (hrtf_) {
        const ALCchar* name = alcGetString(device, ALC_HRTF_SPECIFIER_SOFT);
        status_ = std::string("HRTF (") + (name ? name : "unnamed") + ")";
    } else {
        status_ = "stereo panning";
    }
}

SpatialMix::~SpatialMix() {
    if (!ok()) return;
    Current();
    // Sources first: a buffer a source still holds cannot be deleted.
    for (unsigned voice : sources_) {
        ALuint source = voice;
        alDeleteSources(1, &source);
    }
    for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.second);
    // A context must not be current while it is destroyed, and the device can close only after its
    // context is gone. Another mix makes its own context current again at its next call.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

// OpenAL's calls act on the current context: one per process, and a run may hold more than one
// mix (tests, the bench).
bool SpatialMix::Current() const {
    if (!ok()) return false;
    if (alcGetCurrentContext() != Context(context_)) alcMakeContextCurrent(Context(context_));
    return true;
}

unsigned SpatialMix::BufferFor(const std::shared_ptr<const SoundBuffer>& sound) {
    auto it = buffers_.find(sound.get());
    if (it != buffers_.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& s = sound->samples;
    if (floatBuffers_) {
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, s.data(), static_cast<ALsizei>(s.size() * sizeof(float)),
                     Synth::kRate);
    } else {
        // Without float support the samples become 16-bit: 0.5 turns into 16383, and the clamp
        // keeps anything beyond 1 from overflowing.
        std::vector<std::int16_t> pcm(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     Synth::kRate);
    }
    // On failure nothing goes into buffers_, so the next Start with this sound tries the upload
    // again.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[sound.get()] = {sound, buffer};
    return buffer;
}

unsigned SpatialMix::Start(const std::shared_ptr<const SoundBuffer>& sound, bool loop) {
    if (!Current() || !sound || sound->samples.empty()) return 0;
    const ALuint buffer = BufferFor(sound);
    if (buffer == 0) return 0;
    // Clears any older error, so the check below speaks for alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // every source taken
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Placed relative to the listener, who stays at the origin looking down -z: the Mixer works
    // out where each voice is from the camera, in the engine's own axes.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1);
    // Silent until Set or SetGain gives it a gain, so it is not heard at the listener's own
    // position before it is placed.
    alSourcef(source, AL_GAIN, 0);
    alSourcePlay(source);
    sources_.insert(source);
    return source;
}

// With the clamped inverse model and a roll-off of 1, a voice fades as minDistance over distance:
// with limits of 2 and 20 metres it plays at a quarter from 8 metres, and stays at a tenth beyond
// 20. The z sign turns because ahead is +z in the engine and -z in OpenAL. The voice is not looked
// up in sources_, so its number must not be used after Stop.
void SpatialMix::Set(unsigned voice, engine::Vec3 relative, float gain, float pitch, float minDistance,
                     float maxDistance) {
    if (voice == 0 || !Current()) return;
    const float nearest = std::max(0.01f, minDistance);
    alSource3f(voice, AL_POSITION, relative.x, relative.y, -relative.z);
    alSourcef(voice, AL_REFERENCE_DISTANCE, nearest);
    alSourcef(voice, AL_MAX_DISTANCE, std::max(nearest, maxDistance));
    alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(voice, AL_PITCH, std::max(0.05f, pitch));
}

void SpatialMix::SetGain(unsigned voice, float gain) {
    if (voice == 0 || !Current()) return;
    alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

// Numbers that sources_ does not hold are ignored. A one-shot that has played to its end still
// keeps its source until it is stopped here.
void SpatialMix::Stop(unsigned voice) {
    if (voice == 0 || !Current() || sources_.erase(voice) == 0) return;
    ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
}

bool SpatialMix::Playing(unsigned voice) const {
    if (voice == 0 || !Current()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SpatialMix::Render(float* stereo, int frames) {
    if (!ok() || frames <= 0) {
        std::fill(stereo, stereo + std::max(0, frames) * 2, 0.0f);
        return;
    }
    Current();
    // Moves the voices on by exactly the frames asked for: 480 frames are 10 ms and fill 960
    // floats.
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_)(Device(device_), stereo, frames);
}

}  // namespace frontend
