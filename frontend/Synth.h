#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a clip sounds like, chosen from the words in its name. The game ships no recorded
// sounds, so every kind is made in code.
enum class SoundKind {
    Silent,
    Footstep,  // the player's walking: a silent lead-in, then steps round a loop
    Shot,
    Reload,
    EmptyClick,
    Click,
    Scream,
    GirlScream,
    Laugh,
    GhostLaugh,
    Chime,
    Hurt,
    Jump,
    Land,
    Music,
    Ambient,  // the night's wind, and any air that asks for nothing more particular
    GustyWind,
    HollowWind,
    Hum,
    CellarDrips,
    Engine,
    Whispers,
    Breathing,
    Humming,
    Crying,
    Creaking,
    Knocking,
    Organ,
    Scratching,
    Trolley,
    Pacing,
    CrackedBell,
    BellToll,
    Eerie,  // a creepy sound that asks for nothing more particular
    Drip,
};

// Where a sound sits in the mix: music and ambience low, effects clear, scares loudest.
enum class MixBus { Music, Ambient, Effects, Scares };

// "footstep", "shot", "music"... for messages and tests.
const char* SoundKindName(SoundKind kind);
MixBus BusOf(SoundKind kind);

// The kind a clip name asks for, by the words in it, case-blind ("player_footsteps" is a footstep,
// "menu_music_loop" music, "clown_laugh" a laugh, "creepy_footsteps" someone else pacing).
// Silent when no word matches.
SoundKind KindForClip(std::string_view clipName);

// A mono sound at Synth::kRate samples per second, within -1..1. A looping kind ends where it
// began, so it repeats without a click.
struct SoundBuffer {
    std::vector<float> samples;
    bool loops = false;
};

// Makes every kind once, at start-up, and hands out the buffer a clip name asks for. The hurt
// grunts come in a few variants, picked in turn. Each kind has noise of its own, so adding a kind
// changes no other.
class Synth {
public:
    static constexpr int kRate = 48000;

    // `seed` varies the noise; the same seed makes the same sounds.
    explicit Synth(std::uint32_t seed = 7);

    // The buffer for this clip name; null for a silent clip. Each call may give the next variant.
    std::shared_ptr<const SoundBuffer> For(std::string_view clipName);
    // The first variant of a kind (tests, the bench); null for Silent.
    std::shared_ptr<const SoundBuffer> Of(SoundKind kind) const;

private:
    std::map<SoundKind, std::vector<std::shared_ptr<const SoundBuffer>>> bank_;
    std::map<SoundKind, std::size_t> nextVariant_;
};

}  // namespace frontend
