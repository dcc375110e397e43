#pragma once

#include <cstdint>
#include <vector>

// The sounds themselves, made from noise, filters and tones. Each returns mono samples at 48 kHz,
// not yet scaled to their peak (Synth does that). A loop's samples end where they begin: what
// rings past its end comes round to its start, so it repeats without a seam.
namespace frontend::shapes {

inline constexpr int kRate = 48000;
inline constexpr float kTwoPi = 6.28318530717958647692f;

// Noise that is the same for the same seed on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // -1..1.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // 0..1.
    float Unit() { return 0.5f + 0.5f * Next(); }
    float Between(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint32_t state_;
};

int Samples(float seconds);
float Time(int i);

// The player's footsteps while he walks: a short silence first, longer than a frame, so a clip
// started again on every frame the player stands still is never heard; then steps at a walking
// pace, each a little different, round the loop.
inline constexpr float kWalkLeadIn = 0.06f;
inline constexpr float kWalkStepSeconds = 0.4f;
inline constexpr int kWalkSteps = 8;
std::vector<float> Walk(Noise& noise);
// One step on its own (the landing after a jump).
std::vector<float> Step(Noise& noise, float pitch);

std::vector<float> Shot(Noise& noise);
// Short metallic clicks at the given times (seconds) and pitches (Hz).
struct ClickAt {
    float at, hz;
};
std::vector<float> Clicks(Noise& noise, float seconds, std::initializer_list<ClickAt> clicks);
std::vector<float> Scream(Noise& noise);
std::vector<float> GirlScream(Noise& noise);
std::vector<float> Laugh(Noise& noise);
std::vector<float> GhostLaugh(Noise& noise);
std::vector<float> Chime();
std::vector<float> Hurt(Noise& noise, float pitch);
std::vector<float> Whoosh(Noise& noise, float seconds, float fromHz, float toHz);

// Loops: music and the places' air.
std::vector<float> MusicDrone();
std::vector<float> NightWind(Noise& noise);
std::vector<float> GustyWind(Noise& noise);
std::vector<float> HollowWind(Noise& noise);
std::vector<float> ElectricHum(Noise& noise);
std::vector<float> CellarDrips(Noise& noise);
std::vector<float> EngineHum();

// Loops: what the creepy places sound like.
std::vector<float> Whispers(Noise& noise);
std::vector<float> Breathing(Noise& noise);
std::vector<float> ChildHumming(Noise& noise);
std::vector<float> Crying(Noise& noise);
std::vector<float> Creaking(Noise& noise);
std::vector<float> Knocking(Noise& noise);
std::vector<float> OrganNote(Noise& noise);
std::vector<float> Scratching(Noise& noise);
std::vector<float> Trolley(Noise& noise);
std::vector<float> PacingSteps(Noise& noise);
std::vector<float> CrackedBell(Noise& noise);
std::vector<float> BellToll(Noise& noise);
std::vector<float> Eerie(Noise& noise);
// A pipe dripping into a puddle, steadily.
std::vector<float> Drip(Noise& noise);

}  // namespace frontend::shapes
