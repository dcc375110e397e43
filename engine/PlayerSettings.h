#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Services.h"

namespace engine {

class Engine;

// What the player chose in the settings panel. Each setting lives in the progress store under a
// key of its own ("settings.brightness", ...), read when the run starts; a key that is absent
// reads as the setting's default, and a damaged one (another type, out of range, not a number)
// falls back to the default with a warning. Every default leaves the game as it is without
// settings, so a player who never opens the panel plays the same game.
//
// The game and the front end read the values each frame, so a change applies at once: the front
// end's brightness and volumes, the player's look, the scares' and flashes' comfort options.
class PlayerSettings : public Service {
public:
    enum class Id {
        Brightness,        // 0..1; 0.5 shows the picture as drawn
        TouchSensitivity,  // the look area's drag, times this
        MouseSensitivity,  // mouse look, times this
        InvertLook,        // up is down
        MusicVolume,       // percent
        EffectsVolume,
        InterfaceVolume,
        SoftScares,      // scream softened, scare picture smaller and briefer
        ReducedFlashes,  // no full-white or full-red frames
        Subtitles,       // words for the sounds that carry meaning
        Count
    };
    static constexpr int kCount = static_cast<int>(Id::Count);

    struct Info {
        std::string_view name;  // "brightness": the store's key is "settings." + name
        float minimum, maximum, fallback, step;
        bool toggle;  // on or off, kept as 1 or 0
        bool whole;   // a whole number (the volumes' percent), kept as an int
    };
    static const Info& About(Id id);
    // The setting called `name` ("brightness", "music_volume"), or Count.
    static Id Named(std::string_view name);
    static std::string StoreKey(Id id);

    // The key the calibration screen leaves once the player has set the brightness there.
    static constexpr const char* kCalibratedKey = "settings.brightness_calibrated";

    // Reads every setting from the engine's store.
    explicit PlayerSettings(Engine& engine);
    // The engine's settings (made and read from the store on first use).
    static PlayerSettings& Of(Engine& engine);

    float Value(Id id) const { return values_[static_cast<std::size_t>(id)]; }
    bool On(Id id) const { return Value(id) >= 0.5f; }

    float brightness() const { return Value(Id::Brightness); }
    // 0..1 gains of the three volumes (a square of the percent, so equal steps sound equal).
    float MusicGain() const { return Gain(Id::MusicVolume); }
    float EffectsGain() const { return Gain(Id::EffectsVolume); }
    float InterfaceGain() const { return Gain(Id::InterfaceVolume); }

    // The player's change: kept in range (and to whole numbers where it must be), applied at
    // once and written to the store; the panel saves when it closes.
    void Set(Id id, float value);
    // One step up or down (`direction` +1 or -1), or a toggle flipped.
    void Step(Id id, int direction);

    // `--set settings.NAME=VALUE`: a value for this run only, not written to the store. False,
    // with `refusal` worded for the person who typed it, for an unknown name or a value that is
    // not a number (or true/false) in range; the setting keeps what it had.
    bool Override(std::string_view name, std::string_view text, std::string& refusal);

    // Whether the first-level calibration screen comes up: a player in the window who has not
    // set the brightness yet. Off for the scripted, recorded and bot runs, whose traces must not
    // change; the runner switches it on.
    bool offerCalibration = false;
    bool CalibrationDue() const;
    void MarkCalibrated();

private:
    float Gain(Id id) const;
    void Read(Id id);

    Engine& engine_;
    std::array<float, kCount> values_{};
};

}  // namespace engine
