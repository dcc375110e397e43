#include "frontend/SoundShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend::shapes {

int Samples(float seconds) { return static_cast<int>(seconds * static_cast<float>(kRate)); }
float Time(int i) { return static_cast<float>(i) / static_cast<float>(kRate); }

namespace {

constexpr float kRateF = static_cast<float>(kRate);
constexpr float kPi = kTwoPi / 2;

std::size_t Idx(int i) { return static_cast<std::size_t>(i); }
int Len(const std::vector<float>& s) { return static_cast<int>(s.size()); }
std::vector<float> Silence(float seconds) { return std::vector<float>(Idx(Samples(seconds))); }
float Decay(float t, float tau) { return std::exp(-t / tau); }
float Attack(float t, float seconds) { return std::min(1.0f, t / seconds); }
// Half a sine over `length`: 0 at both ends, 1 in the middle.
float Arch(float t, float length) { return t <= 0 || t >= length ? 0.0f : std::sin(kPi * t / length); }
float Semitones(float n) { return std::pow(2.0f, n / 12.0f); }

// A state-variable filter: one call per sample, its low-, band- and high-pass outputs. The band
// output peaks at about q times the input at the cutoff.
class Filter {
public:
    Filter() = default;
    Filter(float cutoffHz, float q) { Set(cutoffHz, q); }
    void Set(float cutoffHz, float q) {
        f_ = 2.0f * std::sin(kPi * std::clamp(cutoffHz, 5.0f, kRateF / 6) / kRateF);
        damp_ = 1.0f / std::max(q, 0.5f);
    }
    void Run(float in) {
        low_ += f_ * band_;
        high_ = in - low_ - damp_ * band_;
        band_ += f_ * high_;
    }
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

private:
    float f_ = 0.1f, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

// A loop being made: what is added past its end comes round to its start.
class Ring {
public:
    explicit Ring(float seconds) : s_(Silence(seconds)) {}
    explicit Ring(std::vector<float> start) : s_(std::move(start)) {}
    void Add(int i, float v) {
        const int n = Len(s_);
        s_[Idx(((i % n) + n) % n)] += v;
    }
    void Place(float at, const std::vector<float>& sound, float gain = 1) {
        const int start = Samples(at);
        for (int i = 0; i < Len(sound); ++i) Add(start + i, gain * sound[Idx(i)]);
    }
    std::vector<float>& samples() { return s_; }
    std::vector<float> Take() { return std::move(s_); }

private:
    std::vector<float> s_;
};

// A texture made sample by sample with no whole-number period (noise through filters): a second
// more than the loop is made, and that second is faded into the start, so the seam is not heard.
template <class Sample>
std::vector<float> Seamless(float seconds, Sample&& sample) {
    constexpr float kSeam = 1;
    const int loop = Samples(seconds), seam = Samples(kSeam);
    std::vector<float> raw(Idx(loop + seam));
    for (int i = 0; i < loop + seam; ++i) raw[Idx(i)] = sample(Time(i));
    std::vector<float> s(raw.begin(), raw.begin() + loop);
    for (int i = 0; i < seam; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(seam);
        s[Idx(i)] = s[Idx(i)] * w + raw[Idx(loop + i)] * (1 - w);
    }
    return s;
}

// A room's echo round a loop: each repeat `delay` later and `feedback` as loud. Two laps, so the
// repeats of the loop's end reach its start.
void RingEcho(std::vector<float>& s, float delay, float feedback) {
    const int n = Len(s), d = std::max(1, Samples(delay));
    const std::vector<float> dry = s;
    for (int lap = 0; lap < 2; ++lap)
        for (int i = 0; i < n; ++i) s[Idx(i)] = dry[Idx(i)] + feedback * s[Idx(((i - d) % n + n) % n)];
}

// The same on a sound that is heard once: its tail rings on within its own length.
void Echo(std::vector<float>& s, float delay, float feedback) {
    const int d = std::max(1, Samples(delay));
    for (int i = d; i < Len(s); ++i) s[Idx(i)] += feedback * s[Idx(i - d)];
}

// Loops are built from frequencies that fit a whole number of cycles into the loop, so the end
// meets the start.
float Cycles(float hz, float loopSeconds) { return std::round(hz * loopSeconds) / loopSeconds; }

// A sine made by turning a phasor, far cheaper than calling sin for every sample of a long loop.
// In doubles, so its phase has not drifted by the end of one.
class Osc {
public:
    explicit Osc(float hz, float phase01 = 0)
        : c_(std::cos(2 * kPiD * hz / kRate)),
          s_(std::sin(2 * kPiD * hz / kRate)),
          x_(std::cos(2 * kPiD * phase01)),
          y_(std::sin(2 * kPiD * phase01)) {}
    float Next() {
        const float out = static_cast<float>(y_);
        const double nx = x_ * c_ - y_ * s_;
        y_ = x_ * s_ + y_ * c_;
        x_ = nx;
        if ((++count_ & 4095) == 0) {
            const double m = 1.0 / std::sqrt(x_ * x_ + y_ * y_);
            x_ *= m;
            y_ *= m;
        }
        return out;
    }

private:
    static constexpr double kPiD = 3.14159265358979323846;
    double c_, s_, x_, y_;
    unsigned count_ = 0;
};

// A decaying sine struck at `at` and ringing round the loop for ever after: the loop holds what
// every earlier strike still rings with, so the first lap already sounds like the hundredth. Its
// frequency is made to fit the loop, so each lap's ringing lines up with the last; the sine is
// made by turning a phasor, cheap enough for long bell tails.
void AddRinging(Ring& ring, float at, float hz, float amplitude, float tau) {
    std::vector<float>& s = ring.samples();
    const int n = Len(s);
    const float loopSeconds = Time(n);
    Osc osc(Cycles(hz, loopSeconds));
    const float fall = std::exp(-1.0f / (tau * kRateF));
    float a = amplitude / (1 - std::exp(-loopSeconds / tau));
    const int attack = Samples(0.002f);
    int p = ((Samples(at) % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        s[Idx(p)] += osc.Next() * a * std::min(1.0f, static_cast<float>(i) / static_cast<float>(attack));
        a *= fall;
        if (++p == n) p = 0;
    }
}

// A voice-like tone: a sawtooth through two formant bands.
struct Voice {
    Filter f1, f2;
    float phase = 0;
    Voice(float formant1, float formant2) : f1(formant1, 6), f2(formant2, 8) {}
    float Run(float hz, float breath) {
        phase += hz / kRateF;
        phase -= std::floor(phase);
        const float saw = 2 * phase - 1 + breath;
        f1.Run(saw);
        f2.Run(saw);
        return f1.band() + 0.7f * f2.band();
    }
};

// Whispered speech has no tone: noise through the vowel's two formants.
struct Vowel {
    float f1, f2;
};
constexpr std::array<Vowel, 6> kVowels{{{300, 2300}, {700, 1200}, {450, 900}, {500, 1900}, {650, 1700}, {350, 800}}};

// A drop falling into water: the bubble's tone rising as it rings out, and a little splash.
std::vector<float> Drop(Noise& noise, float hz) {
    std::vector<float> s = Silence(0.12f);
    Filter splash(3200, 1.2f);
    float phase = 0;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        phase += kTwoPi * hz * (1 + 0.9f * (1 - Decay(t, 0.015f))) / kRateF;
        splash.Run(noise.Next());
        s[Idx(i)] = std::sin(phase) * Decay(t, 0.02f) * Attack(t, 0.0008f) + 0.35f * splash.band() * Decay(t, 0.005f);
    }
    return s;
}

// A heavy, slow step somewhere else in the house: a low thud and the floor answering.
std::vector<float> HeavyStep(Noise& noise, float pitch) {
    std::vector<float> s = Silence(0.25f);
    Filter lp(380 * pitch, 0.9f), board(520 * pitch, 14);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        lp.Run(noise.Next());
        board.Run(noise.Next() * Decay(t, 0.01f));
        const float thud = std::sin(kTwoPi * 48 * pitch * t) * Decay(t, 0.06f);
        s[Idx(i)] = Attack(t, 0.004f) * (1.3f * thud + 1.4f * lp.low() * Decay(t, 0.04f) + 0.25f * board.band());
    }
    return s;
}

// A knuckle on a wooden door.
std::vector<float> Knock(Noise& noise, float gain) {
    std::vector<float> s = Silence(0.18f);
    Filter wood(340, 3), click(2500, 2);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        wood.Run(n * Decay(t, 0.012f));
        click.Run(n * Decay(t, 0.0015f));
        const float body = std::sin(kTwoPi * 92 * t) * Decay(t, 0.05f);
        s[Idx(i)] = gain * Attack(t, 0.0008f) * (body + 2.2f * wood.band() + 0.6f * click.band());
    }
    return s;
}

// Wood under strain: a stick-slip train of ticks, its rate sliding, ringing the wood's modes.
std::vector<float> Creak(Noise& noise, float seconds, float fromHz, float toHz) {
    std::vector<float> s = Silence(seconds);
    Filter mode1(610, 18), mode2(1340, 14), body(190, 6);
    float phase = 0;
    const float wobble = noise.Between(2, 5);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float u = t / seconds;
        const float rate = fromHz + (toHz - fromHz) * u + 6 * std::sin(kTwoPi * wobble * t);
        phase += rate / kRateF;
        float tick = 0;
        if (phase >= 1) {
            phase -= 1;
            tick = 0.6f + 0.4f * noise.Unit();
        }
        mode1.Run(tick);
        mode2.Run(tick);
        body.Run(tick);
        s[Idx(i)] = Arch(t, seconds) * (mode1.band() + 0.6f * mode2.band() + 0.5f * body.band());
    }
    return s;
}

// One scratch of nails or claws: hissing noise that catches and slips many times a second.
std::vector<float> Scratch(Noise& noise, float seconds) {
    std::vector<float> s = Silence(seconds);
    Filter hiss(3800, 1.6f), edge(2400, 1);
    float catchLeft = 0;
    float grip = 0;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        if ((catchLeft -= 1) <= 0) {
            catchLeft = kRateF / noise.Between(55, 120);
            grip = 1;
        }
        grip *= 0.9985f;
        const float n = noise.Next();
        hiss.Run(n);
        edge.Run(n);
        s[Idx(i)] = Arch(t, seconds) * (0.3f + 0.7f * grip) * (hiss.band() + 0.5f * edge.high());
    }
    return s;
}

// A sob: a voice breaking on "uh", its pitch falling.
std::vector<float> Sob(Noise& noise, float seconds, float hz) {
    std::vector<float> s = Silence(seconds);
    Voice voice(650, 1100);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float f = hz * (1 - 0.22f * t / seconds) * (1 + 0.03f * std::sin(kTwoPi * 7 * t));
        const float env = Attack(t, 0.02f) * Decay(t, seconds * 0.45f) * std::min(1.0f, (seconds - t) / 0.05f);
        s[Idx(i)] = env * (voice.Run(f, 0.35f * noise.Next()) + 0.12f * noise.Next());
    }
    return s;
}

// A breath drawn or let out: noise through a soft band that slides.
std::vector<float> Breath(Noise& noise, float seconds, float fromHz, float toHz, float q, float shape) {
    std::vector<float> s = Silence(seconds);
    Filter band;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        band.Set(fromHz + (toHz - fromHz) * t / seconds, q);
        band.Run(noise.Next());
        s[Idx(i)] = std::pow(Arch(t, seconds), shape) * band.band();
    }
    return s;
}

// One whispered syllable: maybe a hiss ("s", "sh"), then a vowel gliding into the next.
std::vector<float> Syllable(Noise& noise, float scale) {
    const float hissSeconds = noise.Unit() < 0.4f ? noise.Between(0.05f, 0.11f) : 0.0f;
    const float vowelSeconds = noise.Between(0.09f, 0.22f);
    std::vector<float> s = Silence(hissSeconds + vowelSeconds);
    Filter hiss(noise.Between(3800, 6500), 2.5f);
    const Vowel from = kVowels[Idx(static_cast<int>(noise.Unit() * 5.99f))];
    const Vowel to = kVowels[Idx(static_cast<int>(noise.Unit() * 5.99f))];
    Filter f1, f2;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        float v = 0;
        if (t < hissSeconds) {
            hiss.Run(n);
            v = 0.5f * hiss.band() * Arch(t, hissSeconds);
        } else {
            const float u = (t - hissSeconds) / vowelSeconds;
            f1.Set(scale * (from.f1 + (to.f1 - from.f1) * u), 5);
            f2.Set(scale * (from.f2 + (to.f2 - from.f2) * u), 7);
            f1.Run(n);
            f2.Run(n);
            v = (f1.band() + 0.6f * f2.band()) * Arch(t - hissSeconds, vowelSeconds);
        }
        s[Idx(i)] = v;
    }
    return s;
}

// Partials of a bell: ratios to the strike note, loudness and ring time (seconds).
struct BellPartial {
    float ratio, gain, tau;
};

void Strike(Ring& ring, Noise& noise, float at, float hz, const BellPartial* partials, int count, float gain,
            float crack) {
    for (int p = 0; p < count; ++p) {
        const BellPartial& b = partials[p];
        // A bell is never quite round: each partial is a pair, a little apart, and they beat.
        const float split = crack * noise.Between(0.4f, 1.2f) / 100;
        AddRinging(ring, at, hz * b.ratio * (1 - split), gain * b.gain * 0.5f, b.tau);
        AddRinging(ring, at, hz * b.ratio * (1 + split), gain * b.gain * 0.5f, b.tau * 0.9f);
    }
    Filter clang(hz * 4, 3);
    for (int i = 0; i < Samples(0.03f); ++i) {
        clang.Run(noise.Next());
        ring.Add(Samples(at) + i, gain * 0.3f * clang.band() * Decay(Time(i), 0.006f));
    }
}

}  // namespace

std::vector<float> Step(Noise& noise, float pitch) {
    std::vector<float> s = Silence(0.085f);
    Filter lp(700 * pitch, 0.8f);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        lp.Run(noise.Next());
        const float thump = std::sin(kTwoPi * 65 * pitch * t) * Decay(t, 0.025f);
        s[Idx(i)] = lp.low() * 1.6f * Decay(t, 0.018f) * Attack(t, 0.002f) + 0.8f * thump;
    }
    return s;
}

std::vector<float> Walk(Noise& noise) {
    constexpr std::array<float, kWalkSteps> kPitch{0.92f, 1.06f, 0.97f, 1.11f, 0.9f, 1.03f, 0.95f, 1.08f};
    constexpr std::array<float, kWalkSteps> kGain{1, 0.84f, 0.95f, 0.8f, 0.98f, 0.88f, 0.93f, 0.82f};
    Ring ring(kWalkSteps * kWalkStepSeconds);
    for (int k = 0; k < kWalkSteps; ++k) {
        // Never early, so the lead-in stays silent; a little late now and then, as feet are.
        const float late = noise.Between(0, 0.015f);
        ring.Place(kWalkLeadIn + static_cast<float>(k) * kWalkStepSeconds + late, Step(noise, kPitch[Idx(k)]),
                   kGain[Idx(k)]);
    }
    return ring.Take();
}

std::vector<float> Shot(Noise& noise) {
    std::vector<float> s = Silence(0.45f);
    Filter tail(900, 0.7f);
    float phase = 0;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float n = noise.Next();
        tail.Run(n);
        phase += kTwoPi * (45 + 80 * Decay(t, 0.03f)) / kRateF;
        const float crack = n * Decay(t, 0.012f);
        const float body = std::sin(phase) * Decay(t, 0.06f) * 1.2f;
        s[Idx(i)] = crack + body + tail.low() * 2.5f * Decay(t, 0.12f);
    }
    return s;
}

std::vector<float> Clicks(Noise& noise, float seconds, std::initializer_list<ClickAt> clicks) {
    std::vector<float> s = Silence(seconds);
    for (const ClickAt& c : clicks) {
        Filter bp(c.hz, 12);
        const int start = Samples(c.at);
        for (int i = 0; i < Samples(0.04f) && start + i < Len(s); ++i) {
            const float t = Time(i);
            bp.Run(noise.Next() * Decay(t, 0.002f));
            s[Idx(start + i)] += bp.band() * 6 * Decay(t, 0.012f);
        }
    }
    return s;
}

std::vector<float> Scream(Noise& noise) {
    constexpr float kLength = 1.5f;
    std::vector<float> s = Silence(kLength);
    Voice voice(900, 1500);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float rise = 320 + 650 * std::min(1.0f, t / 0.9f);
        const float shake = 1 + 0.08f * std::sin(kTwoPi * 7 * t) + 0.03f * noise.Next();
        const float env = Attack(t, 0.06f) * std::min(1.0f, (kLength - t) / 0.35f);
        s[Idx(i)] = env * (voice.Run(rise * shake, 0.3f * noise.Next()) + 0.15f * noise.Next());
    }
    return s;
}

std::vector<float> GirlScream(Noise& noise) {
    constexpr float kLength = 1.3f;
    std::vector<float> s = Silence(kLength);
    Voice voice(1150, 2700);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        // A child's shriek: high at once, higher still, cracking as it runs out of breath.
        const float pitch = 560 + 620 * std::min(1.0f, t / 0.35f) - 180 * std::max(0.0f, t - 0.85f);
        const float shake = 1 + 0.11f * std::sin(kTwoPi * 11 * t) + 0.05f * noise.Next();
        const float env = Attack(t, 0.025f) * std::min(1.0f, (kLength - t) / 0.3f);
        s[Idx(i)] = env * (voice.Run(pitch * shake, 0.35f * noise.Next()) + 0.22f * noise.Next());
    }
    return s;
}

std::vector<float> Laugh(Noise& noise) {
    constexpr int kPulses = 7;
    constexpr float kSpacing = 0.2f;
    std::vector<float> s = Silence(kPulses * kSpacing + 0.2f);
    Voice voice(750, 1200);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const int pulse = std::min(kPulses - 1, static_cast<int>(t / kSpacing));
        const float inPulse = t - static_cast<float>(pulse) * kSpacing;
        const float hz = 330 - 18 * static_cast<float>(pulse) - 60 * inPulse;
        const float env = inPulse < 0.13f ? std::sin(kPi * inPulse / 0.13f) : 0.0f;
        s[Idx(i)] = env * voice.Run(hz, 0.2f * noise.Next());
    }
    return s;
}

std::vector<float> GhostLaugh(Noise& noise) {
    constexpr int kPulses = 6;
    constexpr float kSpacing = 0.3f;
    std::vector<float> s = Silence(kPulses * kSpacing + 0.9f);
    Voice voice(560, 980);
    Filter air(1800, 1);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const int pulse = std::min(kPulses - 1, static_cast<int>(t / kSpacing));
        const float inPulse = t - static_cast<float>(pulse) * kSpacing;
        // Slow, low and breathy, sinking, with a waver no living throat has.
        const float hz = (205 - 14 * static_cast<float>(pulse) - 45 * inPulse) * (1 + 0.06f * std::sin(kTwoPi * 4 * t));
        const float env = inPulse < 0.2f ? std::sin(kPi * inPulse / 0.2f) : 0.0f;
        const float n = noise.Next();
        air.Run(n);
        s[Idx(i)] = env * (voice.Run(hz, 0.6f * n) + 0.5f * air.band());
    }
    Echo(s, 0.14f, 0.45f);
    return s;
}

std::vector<float> Chime() {
    std::vector<float> s = Silence(2.2f);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        s[Idx(i)] = Attack(t, 0.003f) * (std::sin(kTwoPi * 880 * t) * Decay(t, 0.7f) +
                                         0.5f * std::sin(kTwoPi * 880 * 2.76f * t) * Decay(t, 0.35f) +
                                         0.25f * std::sin(kTwoPi * 880 * 5.4f * t) * Decay(t, 0.15f));
    }
    return s;
}

std::vector<float> Hurt(Noise& noise, float pitch) {
    std::vector<float> s = Silence(0.4f);
    Voice voice(500 * pitch, 900 * pitch);
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        const float env = Attack(t, 0.02f) * std::min(1.0f, (0.4f - t) / 0.15f);
        s[Idx(i)] = env * (voice.Run((150 - 60 * t) * pitch, 0.4f * noise.Next()) + 0.2f * noise.Next());
    }
    return s;
}

std::vector<float> Whoosh(Noise& noise, float seconds, float fromHz, float toHz) {
    std::vector<float> s = Silence(seconds);
    Filter lp;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        lp.Set(fromHz + (toHz - fromHz) * t / seconds, 1);
        lp.Run(noise.Next());
        s[Idx(i)] = lp.low() * std::sin(kPi * t / seconds);
    }
    return s;
}

std::vector<float> MusicDrone() {
    constexpr float kLoop = 8;
    std::vector<float> s = Silence(kLoop);
    Osc a(Cycles(55, kLoop)), beat(Cycles(55.25f, kLoop)), fifth(Cycles(82.5f, kLoop)), low(Cycles(41.2f, kLoop));
    Osc whine(Cycles(1760.5f, kLoop)), swell(1 / kLoop), shimmer(2 / kLoop);
    for (int i = 0; i < Len(s); ++i) {
        s[Idx(i)] =
            (0.75f + 0.25f * swell.Next()) * (a.Next() + beat.Next() + 0.6f * fifth.Next() + 0.8f * low.Next()) +
            0.04f * (0.5f + 0.5f * shimmer.Next()) * whine.Next();
    }
    return s;
}

// Brown noise through a slowly moving low-pass.
std::vector<float> NightWind(Noise& noise) {
    Filter lp;
    float brown = 0;
    int tick = 0;
    return Seamless(10, [&](float t) {
        brown = 0.995f * brown + 0.05f * noise.Next();
        if ((tick++ & 15) == 0)
            lp.Set(250 + 350 * (0.5f + 0.5f * std::sin(kTwoPi * t / 5.5f)) + 150 * std::sin(kTwoPi * t / 2.3f), 2.5f);
        lp.Run(brown);
        return lp.low();
    });
}

// Open ground among the graves: the wind comes in gusts, and at their height it whistles
// through the railings.
std::vector<float> GustyWind(Noise& noise) {
    Filter lp, whistle;
    float brown = 0, gust = 0.3f, target = 0.3f, untilNext = 0;
    return Seamless(12, [&](float) {
        if ((untilNext -= 1) <= 0) {
            untilNext = kRateF * noise.Between(0.8f, 2.2f);
            target = noise.Between(0.1f, 1.0f);
        }
        gust += (target - gust) * 0.00006f;
        brown = 0.995f * brown + 0.05f * noise.Next();
        lp.Set(220 + 900 * gust, 1.8f);
        lp.Run(brown);
        whistle.Set(650 + 550 * gust, 30);
        whistle.Run(noise.Next());
        return lp.low() * (0.3f + 0.7f * gust) + 0.25f * whistle.band() * gust * gust;
    });
}

// Wind round a big stone building: the draught sounds its hollow notes, and the nave gives
// them back late.
std::vector<float> HollowWind(Noise& noise) {
    Filter low(98, 14), upper(147, 12), draught;
    float brown = 0;
    int tick = 0;
    std::vector<float> s = Seamless(14, [&](float t) {
        // The resonances drift slowly: retuned every few samples, not every one.
        if ((tick++ & 63) == 0) {
            const float drift = 1 + 0.04f * std::sin(kTwoPi * t / 9.0f);
            low.Set(98 * drift, 14);
            upper.Set(147 / drift, 12);
            draught.Set(500 + 200 * std::sin(kTwoPi * t / 6.5f), 1.5f);
        }
        const float n = noise.Next();
        brown = 0.995f * brown + 0.05f * n;
        low.Run(n);
        upper.Run(n);
        draught.Run(brown);
        const float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / 7.0f) * std::sin(kTwoPi * t / 3.1f);
        return swell * (1.2f * low.band() + 0.9f * upper.band()) + 0.25f * draught.low();
    });
    RingEcho(s, 0.23f, 0.45f);
    return s;
}

// An empty ward: the mains hum and its harmonics, a tube's buzz that falters now and then, the
// air handling far off.
std::vector<float> ElectricHum(Noise& noise) {
    constexpr float kLoop = 10;
    constexpr std::array<float, 8> kHarmonic{1, 0.5f, 0.35f, 0.15f, 0.2f, 0.08f, 0.1f, 0.05f};
    constexpr std::array<float, 3> kFalters{2.3f, 2.45f, 7.1f};
    std::vector<Osc> mains;
    mains.reserve(kHarmonic.size());
    for (int h = 0; h < 8; ++h) mains.emplace_back(Cycles(50.0f * static_cast<float>(h + 1), kLoop));
    Osc tube(Cycles(100, kLoop));
    Filter air(380, 0.8f);
    float brown = 0;
    return Seamless(kLoop, [&](float t) {
        float hum = 0;
        for (int h = 0; h < 8; ++h) hum += kHarmonic[Idx(h)] * mains[Idx(h)].Next();
        float falter = 1;
        for (float at : kFalters) {
            const float d = (std::fmod(t, kLoop) - at) / 0.04f;
            if (std::abs(d) < 4) falter -= 0.6f * std::exp(-d * d);
        }
        const float buzz = std::tanh(5 * tube.Next()) * 0.12f * falter;
        brown = 0.995f * brown + 0.05f * noise.Next();
        air.Run(brown);
        return 0.35f * hum + buzz + 0.8f * air.low();
    });
}

// A cellar: a low room tone, and water dripping here and there, answered by the walls.
std::vector<float> CellarDrips(Noise& noise) {
    constexpr float kLoop = 12;
    Filter tone(90, 0.8f);
    float brown = 0;
    Ring ring(Seamless(kLoop, [&](float) {
        brown = 0.995f * brown + 0.05f * noise.Next();
        tone.Run(brown);
        return 0.5f * tone.low();
    }));
    for (float at = 0.3f; at < kLoop; at += noise.Between(0.5f, 2.2f))
        ring.Place(at, Drop(noise, noise.Between(850, 2100)), noise.Between(0.25f, 0.9f));
    RingEcho(ring.samples(), 0.071f, 0.35f);
    RingEcho(ring.samples(), 0.113f, 0.25f);
    return ring.Take();
}

std::vector<float> EngineHum() {
    constexpr float kLoop = 4;
    std::vector<float> s = Silence(kLoop);
    std::vector<Osc> harmonics;
    harmonics.reserve(6);
    for (int h = 1; h <= 6; ++h) harmonics.emplace_back(Cycles(38, kLoop) * static_cast<float>(h));
    Osc throttle(2 / kLoop);
    for (int i = 0; i < Len(s); ++i) {
        float v = 0;
        for (int h = 0; h < 6; ++h) v += harmonics[Idx(h)].Next() / static_cast<float>(h + 1);
        s[Idx(i)] = v * (0.85f + 0.15f * throttle.Next());
    }
    return s;
}

// Two voices whispering phrases, the second smaller and further back.
std::vector<float> Whispers(Noise& noise) {
    constexpr float kLoop = 12;
    Ring ring(kLoop);
    struct Speaker {
        float scale, gain, first;
    };
    for (const Speaker& who : {Speaker{1.0f, 1.0f, 0.3f}, Speaker{1.18f, 0.6f, 2.1f}}) {
        for (float at = who.first; at < kLoop - 1; at += noise.Between(1.2f, 2.6f)) {
            const int syllables = 3 + static_cast<int>(noise.Unit() * 5);
            for (int k = 0; k < syllables; ++k) {
                std::vector<float> syllable = Syllable(noise, who.scale);
                ring.Place(at, syllable, who.gain * noise.Between(0.6f, 1.0f));
                at += Time(Len(syllable)) + noise.Between(0.01f, 0.08f);
            }
        }
    }
    RingEcho(ring.samples(), 0.09f, 0.25f);
    return ring.Take();
}

// Something breathing, slow and heavy, close by: in high and thin, out low and rough, with a
// groan in the second breath.
std::vector<float> Breathing(Noise& noise) {
    constexpr float kCycle = 3.6f;
    constexpr int kBreaths = 3;
    Ring ring(kCycle * kBreaths);
    for (int b = 0; b < kBreaths; ++b) {
        const float at = static_cast<float>(b) * kCycle;
        ring.Place(at, Breath(noise, 1.3f, 1700, 2500, 2, 1.5f), 0.55f);
        std::vector<float> out = Breath(noise, 1.7f, 950, 550, 1.4f, 0.8f);
        if (b == 1) {
            Voice groan(480, 820);
            for (int i = 0; i < Len(out); ++i)
                out[Idx(i)] += 0.04f * Arch(Time(i), 1.7f) * groan.Run(105 - 10 * Time(i), 0.5f * noise.Next());
        }
        ring.Place(at + 1.5f, out);
    }
    return ring.Take();
}

// A child humming a lullaby in a minor key, somewhere she should not be.
std::vector<float> ChildHumming(Noise& noise) {
    constexpr float kLoop = 12;
    constexpr float kBeat = 0.42f;
    constexpr float kBase = 311;  // about E flat above middle C
    struct Note {
        float semitones, beats;
    };
    constexpr std::array<Note, 9> kTune{{{0, 1}, {3, 1}, {7, 2}, {5, 1}, {3, 1}, {2, 2}, {0, 1}, {-2, 1}, {0, 3}}};
    constexpr std::array<Note, 3> kEnd{{{3, 1}, {2, 1}, {0, 3}}};
    Ring ring(kLoop);
    auto hum = [&](float at, const Note* notes, int count) {
        float beats = 0;
        for (int k = 0; k < count; ++k) beats += notes[k].beats;
        const float seconds = beats * kBeat;
        std::vector<float> s = Silence(seconds + 0.1f);
        Filter mouth(850, 0.8f), nose(270, 4);
        float phase = 0, hz = kBase * Semitones(notes[0].semitones);
        int k = 0;
        float noteEnd = notes[0].beats * kBeat;
        for (int i = 0; i < Len(s); ++i) {
            const float t = Time(i);
            while (k + 1 < count && t >= noteEnd) noteEnd += notes[++k].beats * kBeat;
            const float target = kBase * Semitones(notes[k].semitones);
            hz += (target - hz) * 0.0006f;
            phase += hz * (1 + 0.012f * std::sin(kTwoPi * 5.5f * t)) / kRateF;
            phase -= std::floor(phase);
            const float saw = 2 * phase - 1 + 0.05f * noise.Next();
            mouth.Run(saw);
            nose.Run(saw);
            const float sinceNote = t - (noteEnd - notes[k].beats * kBeat);
            const float env = Arch(t, seconds + 0.1f) * (0.75f + 0.25f * Decay(sinceNote, 0.25f));
            s[Idx(i)] = env * (mouth.low() + 0.3f * nose.band());
        }
        ring.Place(at, s);
    };
    hum(0.5f, kTune.data(), static_cast<int>(kTune.size()));
    hum(7.4f, kEnd.data(), static_cast<int>(kEnd.size()));
    RingEcho(ring.samples(), 0.19f, 0.3f);
    return ring.Take();
}

// Someone crying: sobs in threes and fours, a catch of breath between, a long shaking breath in
// after.
std::vector<float> Crying(Noise& noise) {
    constexpr float kLoop = 12;
    Ring ring(kLoop);
    for (float at : {0.5f, 4.6f, 8.4f}) {
        const int sobs = 3 + static_cast<int>(noise.Unit() * 1.99f);
        for (int k = 0; k < sobs; ++k) {
            const float seconds = noise.Between(0.28f, 0.42f);
            ring.Place(at, Sob(noise, seconds, noise.Between(380, 450)));
            at += seconds;
            ring.Place(at, Breath(noise, 0.12f, 1800, 2300, 2, 1), 0.5f);
            at += 0.14f;
        }
        ring.Place(at + 0.1f, Breath(noise, 0.7f, 1500, 2400, 2.5f, 1.2f), 0.45f);
    }
    return ring.Take();
}

// A door or a floorboard giving under a weight, now short, now long.
std::vector<float> Creaking(Noise& noise) {
    constexpr float kLoop = 12;
    Ring ring(kLoop);
    ring.Place(1.0f, Creak(noise, 1.4f, 22, 70));
    ring.Place(5.2f, Creak(noise, 0.8f, 60, 35), 0.7f);
    ring.Place(8.4f, Creak(noise, 1.9f, 18, 55));
    return ring.Take();
}

// Knocking on a door from the other side: three, two, then four slow ones.
std::vector<float> Knocking(Noise& noise) {
    constexpr float kLoop = 12;
    constexpr std::array<float, 9> kKnocks{0.5f, 0.72f, 0.94f, 4.0f, 4.25f, 7.5f, 8.1f, 8.7f, 9.3f};
    Ring ring(kLoop);
    for (float at : kKnocks) ring.Place(at, Knock(noise, noise.Between(0.75f, 1.0f)));
    RingEcho(ring.samples(), 0.11f, 0.3f);
    return ring.Take();
}

// One held organ chord, low and minor, its ranks a little apart, the tremulant on.
std::vector<float> OrganNote(Noise& noise) {
    constexpr float kLoop = 12;
    constexpr std::array<float, 4> kChord{73.42f, 110.0f, 146.83f, 174.61f};
    constexpr std::array<float, 8> kStop{1, 0.8f, 0.5f, 0.45f, 0.2f, 0.3f, 0.1f, 0.18f};
    std::vector<float> s = Silence(kLoop);
    struct Pipe {
        Osc osc;
        float gain;
    };
    std::vector<Pipe> pipes;
    pipes.reserve(kChord.size() * 11);
    for (float root : kChord)
        for (int h = 0; h < 8; ++h) {
            const float gain = kStop[Idx(h)] / static_cast<float>(h + 1);
            pipes.push_back({Osc(Cycles(root * static_cast<float>(h + 1), kLoop), noise.Unit()), gain});
            // The second rank, a shade sharp, beats against the first where it is loud.
            if (h < 3)
                pipes.push_back({Osc(Cycles(root * static_cast<float>(h + 1) + 0.35f, kLoop), noise.Unit()), gain});
        }
    Osc swell(1 / kLoop), tremulant(Cycles(5.5f, kLoop));
    for (int i = 0; i < Len(s); ++i) {
        float v = 0;
        for (Pipe& p : pipes) v += p.gain * p.osc.Next();
        s[Idx(i)] = v * (0.7f + 0.3f * swell.Next()) * (1 + 0.12f * tremulant.Next());
    }
    return s;
}

// Scratching at wood: strokes in bursts, each catching and slipping.
std::vector<float> Scratching(Noise& noise) {
    constexpr float kLoop = 12;
    Ring ring(kLoop);
    for (float at : {0.8f, 3.9f, 6.5f, 9.7f}) {
        const int strokes = 2 + static_cast<int>(noise.Unit() * 3.99f);
        for (int k = 0; k < strokes; ++k) {
            const float seconds = noise.Between(0.15f, 0.45f);
            ring.Place(at, Scratch(noise, seconds), noise.Between(0.6f, 1.0f));
            at += seconds + noise.Between(0.05f, 0.2f);
        }
    }
    return ring.Take();
}

// A hospital trolley rolling closer, stopping, and rolling away: the rumble of its wheels, a
// rattle, and one wheel's squeak at every turn.
std::vector<float> Trolley(Noise& noise) {
    constexpr float kLoop = 12;
    std::vector<float> s = Silence(kLoop);
    struct Roll {
        float from, to, peakAt;  // the loudest moment, as a share of the roll
    };
    constexpr std::array<Roll, 2> kRolls{{{0.2f, 5.0f, 0.85f}, {6.5f, 11.6f, 0.15f}}};
    constexpr float kTurn = 0.55f;
    Filter rumble(170, 0.9f), rattle(2300, 6);
    float brown = 0, squeak = 0;
    for (int i = 0; i < Len(s); ++i) {
        const float t = Time(i);
        float level = 0;
        for (const Roll& r : kRolls) {
            if (t <= r.from || t >= r.to) continue;
            const float u = (t - r.from) / (r.to - r.from);
            level = Arch(t - r.from, r.to - r.from) * (u < r.peakAt ? u / r.peakAt : (1 - u) / (1 - r.peakAt));
        }
        const float n = noise.Next();
        brown = 0.995f * brown + 0.05f * n;
        rumble.Run(brown);
        rattle.Run(n * (noise.Unit() < 0.002f ? 40.0f : 0.0f));
        const float turn = std::fmod(t, kTurn) / kTurn;
        const float bump = 1 + 0.8f * std::pow(std::abs(std::sin(kPi * turn)), 12.0f);
        squeak += kTwoPi * (1750 + 380 * turn + 30 * std::sin(kTwoPi * 23 * t)) / kRateF;
        const float squeal = turn < 0.22f ? std::sin(squeak) * Arch(turn, 0.22f) : 0.0f;
        s[Idx(i)] = level * (2.2f * rumble.low() * bump + 0.08f * rattle.band() + 0.22f * squeal);
    }
    return s;
}

// Heavy steps pacing a room upstairs, stopping, starting again.
std::vector<float> PacingSteps(Noise& noise) {
    constexpr float kLoop = 12;
    Ring ring(kLoop);
    for (int k = 0; k < 8; ++k)
        ring.Place(0.5f + static_cast<float>(k) * 0.85f + noise.Between(0, 0.04f),
                   HeavyStep(noise, noise.Between(0.9f, 1.1f)), noise.Between(0.7f, 1.0f));
    for (int k = 0; k < 3; ++k) ring.Place(9.0f + static_cast<float>(k) * 0.85f, HeavyStep(noise, 0.95f), 0.8f);
    RingEcho(ring.samples(), 0.16f, 0.35f);
    return ring.Take();
}

// A small bell, cracked, struck twice in the loop: it buzzes and beats as it rings out.
std::vector<float> CrackedBell(Noise& noise) {
    constexpr std::array<BellPartial, 7> kPartials{{{0.5f, 0.6f, 4},
                                                    {1, 1, 3},
                                                    {1.18f, 0.8f, 2.6f},
                                                    {1.5f, 0.4f, 2},
                                                    {2, 0.7f, 1.6f},
                                                    {2.52f, 0.3f, 1.1f},
                                                    {3.01f, 0.2f, 0.8f}}};
    Ring ring(12);
    Strike(ring, noise, 0.3f, 440, kPartials.data(), static_cast<int>(kPartials.size()), 1, 1.5f);
    Strike(ring, noise, 6.3f, 440, kPartials.data(), static_cast<int>(kPartials.size()), 0.7f, 1.5f);
    return ring.Take();
}

// A great bell tolling far off, every four seconds, each toll still humming under the next (the
// loop is one toll; its ringing carries round).
std::vector<float> BellToll(Noise& noise) {
    constexpr std::array<BellPartial, 8> kPartials{{{0.5f, 0.9f, 9},
                                                    {1, 1, 7},
                                                    {1.2f, 0.7f, 5},
                                                    {1.5f, 0.35f, 4},
                                                    {2, 0.6f, 3},
                                                    {2.5f, 0.25f, 2},
                                                    {3, 0.2f, 1.5f},
                                                    {4.2f, 0.12f, 1}}};
    Ring ring(4);
    Strike(ring, noise, 0.2f, 98, kPartials.data(), static_cast<int>(kPartials.size()), 1, 0.3f);
    return ring.Take();
}

// What a creepy place sounds like when nothing more particular is asked for: a close cluster of
// tones beating against each other, and a glassy whine that comes and goes.
std::vector<float> Eerie(Noise& noise) {
    constexpr float kLoop = 12;
    constexpr std::array<float, 4> kCluster{220, 233.08f, 246.94f, 311.13f};
    std::vector<float> s = Silence(kLoop);
    std::vector<Osc> tones, sways;
    tones.reserve(kCluster.size());
    sways.reserve(kCluster.size());
    for (int k = 0; k < 4; ++k) {
        tones.emplace_back(Cycles(kCluster[Idx(k)], kLoop));
        sways.emplace_back(static_cast<float>(k + 1) / kLoop, noise.Unit());
    }
    Osc whine(Cycles(1864.7f, kLoop)), glassSway(3 / kLoop);
    for (int i = 0; i < Len(s); ++i) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += (0.5f + 0.5f * sways[Idx(k)].Next()) * tones[Idx(k)].Next();
        const float glass = std::pow(0.5f + 0.5f * glassSway.Next(), 3.0f);
        s[Idx(i)] = 0.3f * v + 0.25f * glass * whine.Next();
    }
    return s;
}

std::vector<float> Drip(Noise& noise) {
    Ring ring(1.8f);
    ring.Place(0.2f, Drop(noise, 1400));
    ring.Place(1.1f, Drop(noise, 1270), 0.85f);
    RingEcho(ring.samples(), 0.045f, 0.3f);
    return ring.Take();
}

}  // namespace frontend::shapes
