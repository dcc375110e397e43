#include "frontend/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"

namespace frontend {

namespace {

// Bus levels: music and ambience sit low under the effects; scares are the loudest thing.
float BusGain(MixBus bus) {
    switch (bus) {
        case MixBus::Music: return 0.22f;
        case MixBus::Ambient: return 0.25f;
        case MixBus::Effects: return 0.6f;
        case MixBus::Scares: return 0.9f;
    }
    return 0.6f;
}

// The limiter holds the sum under this and lets go slowly, so loud moments duck rather than clip.
constexpr float kLimit = 0.89f;
constexpr float kRelease = 0.9995f;
constexpr float kStopFade = 1.0f / (Synth::kRate * 0.006f);
// Pausing under a hold and resuming after it take this long each: quick, without a click.
constexpr float kHoldFade = 1.0f / (Synth::kRate * 0.01f);

std::uint64_t Key(const engine::Component& c) {
    return (static_cast<std::uint64_t>(c.handle().generation) << 32) | c.handle().index;
}

}  // namespace

Mixer::Mixer(Synth& synth) : synth_(synth) {}

void Mixer::Start(std::uint64_t source, const std::string& clip, bool main, bool loop, float pitch, float volume) {
    started_.push_back(clip);
    auto sound = synth_.For(clip);
    if (!sound) return;  // no sound of that kind: silent, as the game expects of a missing clip
    Voice v;
    v.sound = std::move(sound);
    v.source = source;
    v.clip = clip;
    v.main = main;
    v.loop = loop && v.sound->loops;
    v.pitch = std::max(0.05f, pitch);
    v.gain = std::clamp(volume, 0.0f, 1.0f) * BusGain(BusOf(KindForClip(clip)));
    voices_.push_back(std::move(v));
    ++voicesStarted_;
}

void Mixer::Follow(const engine::Engine& engine) {
    held_ = engine.held();
    for (auto& [key, state] : sources_) state.seen = false;
    const float step = static_cast<float>(engine.time().unscaledDeltaTime);
    engine.ForEachObject([&](const engine::GameObject& object) {
        for (const auto& component : object.components()) {
            const auto* source = dynamic_cast<const engine::AudioSource*>(component.get());
            if (source == nullptr || source->isDestroyedForEngine()) continue;
            const std::uint64_t key = Key(*source);
            auto [it, fresh] = sources_.try_emplace(key);
            SourceState& state = it->second;
            state.seen = true;
            if (fresh) state.playCount = 0;
            const std::vector<std::string> sounding = source->Sounding();
            if (source->playCount() > state.playCount) {
                const std::string& clip = source->lastStarted();
                const bool main = source->isPlaying() && source->clip && source->clip->name == clip &&
                                  source->playTime() <= step * std::max(source->pitch, 1.0f) + 1e-4f;
                if (main)
                    for (Voice& v : voices_)
                        if (v.source == key && v.main) v.stopping = true;
                if (std::find(sounding.begin(), sounding.end(), clip) != sounding.end())
                    Start(key, clip, main, main && source->loop, source->pitch, source->volume);
                state.playCount = source->playCount();
            }
            for (Voice& v : voices_) {
                if (v.source != key || v.stopping) continue;
                const bool still = v.main ? source->isPlaying() && source->clip && source->clip->name == v.clip
                                          : std::find(sounding.begin(), sounding.end(), v.clip) != sounding.end();
                if (!still) v.stopping = true;
                if (v.main) v.pitch = std::max(0.05f, source->pitch);
            }
        }
    });
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        for (Voice& v : voices_)
            if (v.source == it->first) v.stopping = true;
        it = sources_.erase(it);
    }
}

void Mixer::Mix(float* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        holdGain_ = held_ ? std::max(0.0f, holdGain_ - kHoldFade) : std::min(1.0f, holdGain_ + kHoldFade);
        // Paused: every voice waits where it is.
        if (holdGain_ <= 0) {
            for (int c = 0; c < kChannels; ++c) out[f * kChannels + c] = 0;
            continue;
        }
        float sum = 0;
        for (Voice& v : voices_) {
            const auto& s = v.sound->samples;
            const std::size_t n = s.size();
            if (n == 0 || (!v.loop && v.position >= static_cast<double>(n - 1))) {
                v.fade = 0;
                continue;
            }
            const std::size_t i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i], b = s[(i + 1) % n];
            sum += (a + (b - a) * frac) * v.gain * v.fade * holdGain_;
            v.position += v.pitch;
            if (v.loop && v.position >= static_cast<double>(n)) v.position -= static_cast<double>(n);
            if (v.stopping) v.fade = std::max(0.0f, v.fade - kStopFade);
        }
        const float level = std::abs(sum);
        limiterGain_ = level * limiterGain_ > kLimit ? kLimit / level : std::min(1.0f, limiterGain_ / kRelease);
        const float sample = std::clamp(sum * limiterGain_, -1.0f, 1.0f);
        peak_ = std::max(peak_, std::abs(sample));
        for (int c = 0; c < kChannels; ++c) out[f * kChannels + c] = sample;
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fade <= 0; }),
                  voices_.end());
}

}  // namespace frontend
