#include "frontend/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace frontend {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi() { return kTwoPi / 2; }
constexpr float kRate = static_cast<float>(Synth::kRate);
// Each sound is scaled to this peak; the mixer's buses set how loud it plays.
constexpr float kPeak = 0.9f;

// Noise that is the same for the same seed on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A state-variable filter: one call per sample, its low-pass and band-pass outputs.
class Filter {
public:
    void Set(float cutoffHz, float q) {
        f_ = 2.0f * std::sin(kTwoPi * 0.5f * std::min(cutoffHz, kRate / 6) / kRate);
        damp_ = 1.0f / std::max(q, 0.5f);
    }
    void Run(float in) {
        low_ += f_ * band_;
        const float high = in - low_ - damp_ * band_;
        band_ += f_ * high;
    }
    float low() const { return low_; }
    float band() const { return band_; }

private:
    float f_ = 0.1f, damp_ = 1, low_ = 0, band_ = 0;
};

int Samples(float seconds) { return static_cast<int>(seconds * kRate); }
float Time(int i) { return static_cast<float>(i) / kRate; }
float Decay(float t, float tau) { return std::exp(-t / tau); }
float Attack(float t, float seconds) { return std::min(1.0f, t / seconds); }

std::shared_ptr<const SoundBuffer> Finish(std::vector<float> s, bool loops = false) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s) v *= kPeak / peak;
    if (!loops && !s.empty()) {
        // A few milliseconds to zero at the end, so a cut-off tail never clicks.
        const int fade = std::min<int>(Samples(0.004f), static_cast<int>(s.size()));
        for (int i = 0; i < fade; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / fade;
    }
    auto out = std::make_shared<SoundBuffer>();
    out->samples = std::move(s);
    out->loops = loops;
    return out;
}

std::vector<float> Footstep(Noise& noise, float pitch) {
    std::vector<float> s(static_cast<std::size_t>(Samples(0.085f)));
    Filter lp;
    lp.Set(700 * pitch, 0.8f);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        lp.Run(noise.Next());
        const float thump = std::sin(kTwoPi * 65 * pitch * t) * Decay(t, 0.025f);
        s[static_cast<std::size_t>(i)] = lp.low() * 1.6f * Decay(t, 0.018f) * Attack(t, 0.002f) + 0.8f * thump;
    }
    return s;
}

std::vector<float> Shot(Noise& noise) {
    std::vector<float> s(static_cast<std::size_t>(Samples(0.45f)));
    Filter tail;
    tail.Set(900, 0.7f);
    float phase = 0;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        tail.Run(n);
        phase += kTwoPi * (45 + 80 * Decay(t, 0.03f)) / kRate;
        const float crack = n * Decay(t, 0.012f);
        const float body = std::sin(phase) * Decay(t, 0.06f) * 1.2f;
        s[static_cast<std::size_t>(i)] = crack + body + tail.low() * 2.5f * Decay(t, 0.12f);
    }
    return s;
}

// A short metallic click: a ringing band of noise.
void AddClick(std::vector<float>& s, Noise& noise, float at, float hz, float gain) {
    Filter bp;
    bp.Set(hz, 12);
    const int start = Samples(at);
    for (int i = 0; i < Samples(0.04f) && start + i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        bp.Run(noise.Next() * Decay(t, 0.002f));
        s[static_cast<std::size_t>(start) + static_cast<std::size_t>(i)] += gain * bp.band() * 6 * Decay(t, 0.012f);
    }
}

std::vector<float> Clicks(Noise& noise, float seconds, std::initializer_list<std::array<float, 2>> clicks) {
    std::vector<float> s(static_cast<std::size_t>(Samples(seconds)));
    for (const auto& c : clicks) AddClick(s, noise, c[0], c[1], 1);
    return s;
}

// A voice-like tone: a sawtooth through two formant bands.
struct Voice {
    Filter f1, f2;
    float phase = 0;
    Voice(float formant1, float formant2) {
        f1.Set(formant1, 6);
        f2.Set(formant2, 8);
    }
    float Run(float hz, float breath) {
        phase += hz / kRate;
        phase -= std::floor(phase);
        const float saw = 2 * phase - 1 + breath;
        f1.Run(saw);
        f2.Run(saw);
        return f1.band() + 0.7f * f2.band();
    }
};

std::vector<float> Scream(Noise& noise) {
    constexpr float kLength = 1.5f;
    std::vector<float> s(static_cast<std::size_t>(Samples(kLength)));
    Voice voice(900, 1500);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        const float rise = 320 + 650 * std::min(1.0f, t / 0.9f);
        const float shake = 1 + 0.08f * std::sin(kTwoPi * 7 * t) + 0.03f * noise.Next();
        const float env = Attack(t, 0.06f) * std::min(1.0f, (kLength - t) / 0.35f);
        s[static_cast<std::size_t>(i)] = env * (voice.Run(rise * shake, 0.3f * noise.Next()) + 0.15f * noise.Next());
    }
    return s;
}

std::vector<float> Laugh(Noise& noise) {
    constexpr int kPulses = 7;
    constexpr float kSpacing = 0.2f;
    std::vector<float> s(static_cast<std::size_t>(Samples(kPulses * kSpacing + 0.2f)));
    Voice voice(750, 1200);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        const int pulse = std::min(kPulses - 1, static_cast<int>(t / kSpacing));
        const float inPulse = t - static_cast<float>(pulse) * kSpacing;
        const float hz = 330 - 18 * static_cast<float>(pulse) - 60 * inPulse;
        const float env = inPulse < 0.13f ? std::sin(kPi() * inPulse / 0.13f) : 0.0f;
        s[static_cast<std::size_t>(i)] = env * voice.Run(hz, 0.2f * noise.Next());
    }
    return s;
}

std::vector<float> Chime() {
    std::vector<float> s(static_cast<std::size_t>(Samples(2.2f)));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        s[static_cast<std::size_t>(i)] =
            Attack(t, 0.003f) *
            (std::sin(kTwoPi * 880 * t) * Decay(t, 0.7f) + 0.5f * std::sin(kTwoPi * 880 * 2.76f * t) * Decay(t, 0.35f) +
             0.25f * std::sin(kTwoPi * 880 * 5.4f * t) * Decay(t, 0.15f));
    }
    return s;
}

std::vector<float> Hurt(Noise& noise) {
    std::vector<float> s(static_cast<std::size_t>(Samples(0.4f)));
    Voice voice(500, 900);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        const float env = Attack(t, 0.02f) * std::min(1.0f, (0.4f - t) / 0.15f);
        s[static_cast<std::size_t>(i)] = env * (voice.Run(150 - 60 * t, 0.4f * noise.Next()) + 0.2f * noise.Next());
    }
    return s;
}

std::vector<float> Whoosh(Noise& noise, float seconds, float fromHz, float toHz) {
    std::vector<float> s(static_cast<std::size_t>(Samples(seconds)));
    Filter lp;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        lp.Set(fromHz + (toHz - fromHz) * t / seconds, 1);
        lp.Run(noise.Next());
        s[static_cast<std::size_t>(i)] = lp.low() * std::sin(kPi() * t / seconds);
    }
    return s;
}

// Loops are built from frequencies that fit a whole number of cycles into the loop, so the end
// meets the start.
float Cycles(float hz, float loopSeconds) { return std::round(hz * loopSeconds) / loopSeconds; }

std::vector<float> MusicDrone() {
    constexpr float kLoop = 8;
    std::vector<float> s(static_cast<std::size_t>(Samples(kLoop)));
    const float a = Cycles(55, kLoop), beat = Cycles(55.25f, kLoop), fifth = Cycles(82.5f, kLoop);
    const float low = Cycles(41.2f, kLoop), whine = Cycles(1760.5f, kLoop);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        const float swell = 0.75f + 0.25f * std::sin(kTwoPi * t / kLoop);
        const float shimmer = 0.5f + 0.5f * std::sin(kTwoPi * 2 * t / kLoop);
        s[static_cast<std::size_t>(i)] =
            swell * (std::sin(kTwoPi * a * t) + std::sin(kTwoPi * beat * t) + 0.6f * std::sin(kTwoPi * fifth * t) +
                     0.8f * std::sin(kTwoPi * low * t)) +
            0.04f * shimmer * std::sin(kTwoPi * whine * t);
    }
    return s;
}

// Brown noise through a slowly moving low-pass; the last second is faded into the first, so the
// loop's seam cannot be heard.
std::vector<float> Wind(Noise& noise) {
    constexpr float kLoop = 10, kSeam = 1;
    std::vector<float> raw(static_cast<std::size_t>(Samples(kLoop + kSeam)));
    Filter lp;
    float brown = 0;
    for (int i = 0; i < static_cast<int>(raw.size()); ++i) {
        const float t = Time(i);
        brown = 0.995f * brown + 0.05f * noise.Next();
        lp.Set(250 + 350 * (0.5f + 0.5f * std::sin(kTwoPi * t / 5.5f)) + 150 * std::sin(kTwoPi * t / 2.3f), 2.5f);
        lp.Run(brown);
        raw[static_cast<std::size_t>(i)] = lp.low();
    }
    std::vector<float> s(raw.begin(), raw.begin() + Samples(kLoop));
    const int seam = Samples(kSeam);
    for (int i = 0; i < seam; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(seam);
        const std::size_t k = static_cast<std::size_t>(i);
        s[k] = s[k] * w + raw[s.size() + k] * (1 - w);
    }
    return s;
}

std::vector<float> EngineHum() {
    constexpr float kLoop = 4;
    std::vector<float> s(static_cast<std::size_t>(Samples(kLoop)));
    const float base = Cycles(38, kLoop);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const float t = Time(i);
        float v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * base * static_cast<float>(h) * t) / static_cast<float>(h);
        s[static_cast<std::size_t>(i)] = v * (0.85f + 0.15f * std::sin(kTwoPi * 2 * t / kLoop));
    }
    return s;
}

struct Keyword {
    const char* word;
    SoundKind kind;
};
// The first keyword found wins, so the more particular words come first ("empty" before "gun").
constexpr Keyword kKeywords[] = {
    {"footstep", SoundKind::Footstep}, {"step", SoundKind::Footstep},   {"empty", SoundKind::EmptyClick},
    {"reload", SoundKind::Reload},     {"shot", SoundKind::Shot},       {"shoot", SoundKind::Shot},
    {"fire", SoundKind::Shot},         {"scream", SoundKind::Scream},   {"laugh", SoundKind::Laugh},
    {"chime", SoundKind::Chime},       {"bell", SoundKind::Chime},      {"level_start", SoundKind::Chime},
    {"hurt", SoundKind::Hurt},         {"jump", SoundKind::Jump},       {"land", SoundKind::Land},
    {"music", SoundKind::Music},       {"ambient", SoundKind::Ambient}, {"wind", SoundKind::Ambient},
    {"creepy", SoundKind::Ambient},    {"engine", SoundKind::Engine},   {"car", SoundKind::Engine},
    {"click", SoundKind::Click},       {"tap", SoundKind::Click},       {"button", SoundKind::Click},
};

}  // namespace

const char* SoundKindName(SoundKind kind) {
    switch (kind) {
        case SoundKind::Silent: return "silent";
        case SoundKind::Footstep: return "footstep";
        case SoundKind::Shot: return "shot";
        case SoundKind::Reload: return "reload";
        case SoundKind::EmptyClick: return "empty";
        case SoundKind::Click: return "click";
        case SoundKind::Scream: return "scream";
        case SoundKind::Laugh: return "laugh";
        case SoundKind::Chime: return "chime";
        case SoundKind::Hurt: return "hurt";
        case SoundKind::Jump: return "jump";
        case SoundKind::Land: return "land";
        case SoundKind::Music: return "music";
        case SoundKind::Ambient: return "ambient";
        case SoundKind::Engine: return "engine";
    }
    return "silent";
}

MixBus BusOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::Music: return MixBus::Music;
        case SoundKind::Ambient:
        case SoundKind::Engine: return MixBus::Ambient;
        case SoundKind::Scream:
        case SoundKind::Laugh: return MixBus::Scares;
        default: return MixBus::Effects;
    }
}

SoundKind KindForClip(std::string_view clipName) {
    std::string lower(clipName);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Keyword& k : kKeywords)
        if (lower.find(k.word) != std::string::npos) return k.kind;
    return SoundKind::Silent;
}

Synth::Synth(std::uint32_t seed) {
    Noise noise(seed);
    for (float pitch : {0.85f, 0.95f, 1.05f, 1.15f})
        bank_[SoundKind::Footstep].push_back(Finish(Footstep(noise, pitch)));
    bank_[SoundKind::Shot].push_back(Finish(Shot(noise)));
    bank_[SoundKind::Reload].push_back(Finish(Clicks(noise, 1.3f, {{0.05f, 2400}, {0.45f, 3200}, {1.0f, 1900}})));
    bank_[SoundKind::EmptyClick].push_back(Finish(Clicks(noise, 0.2f, {{0.0f, 3500}, {0.07f, 2800}})));
    bank_[SoundKind::Click].push_back(Finish(Clicks(noise, 0.08f, {{0.0f, 1800}})));
    bank_[SoundKind::Scream].push_back(Finish(Scream(noise)));
    bank_[SoundKind::Laugh].push_back(Finish(Laugh(noise)));
    bank_[SoundKind::Chime].push_back(Finish(Chime()));
    bank_[SoundKind::Hurt].push_back(Finish(Hurt(noise)));
    bank_[SoundKind::Jump].push_back(Finish(Whoosh(noise, 0.22f, 300, 1400)));
    bank_[SoundKind::Land].push_back(Finish(Footstep(noise, 0.7f)));
    bank_[SoundKind::Music].push_back(Finish(MusicDrone(), true));
    bank_[SoundKind::Ambient].push_back(Finish(Wind(noise), true));
    bank_[SoundKind::Engine].push_back(Finish(EngineHum(), true));
}

std::shared_ptr<const SoundBuffer> Synth::For(std::string_view clipName) {
    const SoundKind kind = KindForClip(clipName);
    auto it = bank_.find(kind);
    if (it == bank_.end()) return nullptr;
    std::size_t& next = nextVariant_[kind];
    auto out = it->second[next % it->second.size()];
    ++next;
    return out;
}

std::shared_ptr<const SoundBuffer> Synth::Of(SoundKind kind) const {
    auto it = bank_.find(kind);
    return it == bank_.end() ? nullptr : it->second.front();
}

}  // namespace frontend
