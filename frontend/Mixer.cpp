#include "frontend/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "frontend/ObjectReading.h"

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
// OpenAL's voices are set (gains, fades) between blocks of this many frames, about 5 ms.
constexpr int kBlock = 256;
constexpr float kSqrtTwo = 1.41421356f;
constexpr float kQuarterPi = 0.78539816f;

std::uint64_t Key(const engine::Component& c) {
    return (static_cast<std::uint64_t>(c.handle().generation) << 32) | c.handle().index;
}

}  // namespace

Mixer::Mixer(Synth& synth, Placement placement) : synth_(synth) {
    if (placement == Placement::OpenAL) {
        auto spatial = std::make_unique<SpatialMix>();
        if (spatial->ok()) {
            placement_ = "OpenAL Soft, " + spatial->status();
            spatial_ = std::move(spatial);
            spatialOut_.resize(static_cast<std::size_t>(kBlock) * kChannels);
            return;
        }
        placement_ = "own panning (" + spatial->status() + ")";
        return;
    }
    placement_ = "own panning";
}

void Mixer::Start(std::uint64_t source, const engine::AudioSource& from, const std::string& clip, bool main,
                  bool loop) {
    started_.push_back(clip);
    auto sound = synth_.For(clip);
    if (!sound) return;  // no sound of that kind: silent, as the game expects of a missing clip
    Voice v;
    v.sound = std::move(sound);
    v.source = source;
    v.clip = clip;
    v.main = main;
    v.loop = loop && v.sound->loops;
    v.pitch = std::max(0.05f, from.pitch);
    v.gain =
        (std::isfinite(from.volume) ? std::clamp(from.volume, 0.0f, 1.0f) : 0.0f) * BusGain(BusOf(KindForClip(clip)));
    v.spatial = from.spatial;
    v.at = from.transform().position();
    v.minDistance = std::max(0.01f, from.minDistance);
    v.maxDistance = std::max(v.minDistance, from.maxDistance);
    if (v.spatial && spatial_) v.openAL = spatial_->Start(v.sound, v.loop);
    Place(v);
    voices_.push_back(std::move(v));
    ++voicesStarted_;
}

// Where the listener hears a spatial voice from: handed to OpenAL, or turned into the share of
// each ear here. A flat voice is the same in both.
void Mixer::Place(Voice& v) const {
    if (!v.spatial) {
        v.left = v.right = 1;
        return;
    }
    engine::Vec3 relative = listenerRotation_.Inverse() * (v.at - listener_);
    // A place that is no number (a broken transform) is heard at the listener, never as noise.
    if (!std::isfinite(relative.x) || !std::isfinite(relative.y) || !std::isfinite(relative.z)) relative = {};
    if (v.openAL) {
        spatial_->Set(v.openAL, relative, v.gain * v.fade, v.pitch, v.minDistance, v.maxDistance);
        return;
    }
    const float distance = relative.Length();
    const float fall = v.minDistance / std::clamp(distance, v.minDistance, v.maxDistance);
    const float side = distance > 1e-4f ? std::clamp(relative.x / distance, -1.0f, 1.0f) : 0.0f;
    const float angle = (side + 1) * kQuarterPi;
    v.left = fall * kSqrtTwo * std::cos(angle);
    v.right = fall * kSqrtTwo * std::sin(angle);
}

void Mixer::Follow(const engine::Engine& engine) {
    held_ = engine.held();
    // The listener is the camera the picture is drawn from: the main camera when there is one,
    // else the first that is on (as the scene view chooses it).
    const engine::Camera* camera = nullptr;
    engine.ForEachObject([&](const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* c = Enabled<engine::Camera>(o);
            c && (!camera || (o.CompareTag("MainCamera") && !camera->gameObject().CompareTag("MainCamera"))))
            camera = c;
    });
    listener_ = camera ? camera->transform().position() : engine::Vec3{};
    listenerRotation_ = camera ? camera->transform().rotation() : engine::Quat::Identity();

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
                    Start(key, *source, clip, main, main && source->loop);
                state.playCount = source->playCount();
            }
            const engine::Vec3 at = object.transform.position();
            for (Voice& v : voices_) {
                if (v.source != key) continue;
                v.at = at;
                if (v.stopping) continue;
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
    for (Voice& v : voices_) Place(v);
}

void Mixer::Mix(float* out, int frames) {
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        MixBlock(out + static_cast<std::ptrdiff_t>(done) * kChannels, n);
        done += n;
    }
    for (Voice& v : voices_)
        if (v.fade <= 0 && v.openAL) spatial_->Stop(v.openAL);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fade <= 0; }),
                  voices_.end());
}

void Mixer::MixBlock(float* out, int frames) {
    // OpenAL's voices, for as much of the block as the sound still runs: under a hold, until it
    // has faded out (OpenAL's time passes only as it renders, so they wait where they are).
    int live = frames;
    if (held_) live = std::clamp(static_cast<int>(std::ceil(holdGain_ / kHoldFade)), 0, frames);
    bool anyOpenAL = false;
    for (const Voice& v : voices_) anyOpenAL = anyOpenAL || v.openAL != 0;
    if (anyOpenAL && live > 0) {
        for (Voice& v : voices_) {
            if (!v.openAL) continue;
            if (v.stopping) v.fade = std::max(0.0f, v.fade - kStopFade * static_cast<float>(live));
            spatial_->SetGain(v.openAL, v.gain * v.fade);
        }
        spatial_->Render(spatialOut_.data(), live);
        for (Voice& v : voices_)
            if (v.openAL && !v.loop && !spatial_->Playing(v.openAL)) v.fade = 0;
    } else {
        live = 0;
    }

    for (int f = 0; f < frames; ++f) {
        holdGain_ = held_ ? std::max(0.0f, holdGain_ - kHoldFade) : std::min(1.0f, holdGain_ + kHoldFade);
        // Paused: every voice waits where it is.
        if (holdGain_ <= 0) {
            for (int c = 0; c < kChannels; ++c) out[f * kChannels + c] = 0;
            continue;
        }
        float left = 0, right = 0;
        if (f < live) {
            left = spatialOut_[static_cast<std::size_t>(f) * kChannels] * holdGain_;
            right = spatialOut_[static_cast<std::size_t>(f) * kChannels + 1] * holdGain_;
        }
        for (Voice& v : voices_) {
            if (v.openAL) continue;
            const auto& s = v.sound->samples;
            const std::size_t n = s.size();
            if (n == 0 || (!v.loop && v.position >= static_cast<double>(n - 1))) {
                v.fade = 0;
                continue;
            }
            const std::size_t i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i], b = s[(i + 1) % n];
            const float x = (a + (b - a) * frac) * v.gain * v.fade * holdGain_;
            left += x * v.left;
            right += x * v.right;
            v.position += v.pitch;
            if (v.loop && v.position >= static_cast<double>(n)) v.position -= static_cast<double>(n);
            if (v.stopping) v.fade = std::max(0.0f, v.fade - kStopFade);
        }
        const float level = std::max(std::abs(left), std::abs(right));
        limiterGain_ = level * limiterGain_ > kLimit ? kLimit / level : std::min(1.0f, limiterGain_ / kRelease);
        const float l = std::clamp(left * limiterGain_, -1.0f, 1.0f);
        const float r = std::clamp(right * limiterGain_, -1.0f, 1.0f);
        peak_ = std::max({peak_, std::abs(l), std::abs(r)});
        out[f * kChannels] = l;
        out[f * kChannels + 1] = r;
    }
}

}  // namespace frontend
