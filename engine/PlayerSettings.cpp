/*
 * Holds the player's settings as an array of floats, with one table row per setting deciding its
 * range, fallback, step and whether it is a toggle or a whole number. Construction fills the array
 * from the progress store, checking each value against its row. From then on reads come from the
 * array alone, while Set writes array and store together and Step goes through Set. Override
 * changes just the array.
 */
#include "engine/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "engine/Engine.h"

namespace engine {

namespace {

using Id = PlayerSettings::Id;

// In the order of Id.
constexpr PlayerSettings::Info kInfo[] = {
    {"brightness", 0, 1, 0.5f, 0.05f, false, false},
    {"touch_sensitivity", 0.25f, 4, 1, 0.25f, false, false},
    {"mouse_sensitivity", 0.25f, 4, 1, 0.25f, false, false},
    {"invert_look", 0, 1, 0, 1, true, false},
    {"music_volume", 0, 100, 100, 10, false, true},
    {"effects_volume", 0, 100, 100, 10, false, true},
    {"interface_volume", 0, 100, 100, 10, false, true},
    {"soft_scares", 0, 1, 0, 1, true, false},
    {"reduced_flashes", 0, 1, 0, 1, true, false},
    {"subtitles", 0, 1, 0, 1, true, false},
};
// Catches a missing or extra row, but not two rows swapped: About indexes the table by Id, so the
// order must be kept by hand.
static_assert(std::size(kInfo) == PlayerSettings::kCount);

std::string Shown(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Range(const PlayerSettings::Info& info) {
    if (info.toggle) return "true or false";
    return (info.whole ? "a whole number from " : "a number from ") + Shown(info.minimum) + " to " +
           Shown(info.maximum);
}

// NaN fails here, so callers start from NAN to mean "nothing usable was read" and need no separate
// flag.
bool InRange(const PlayerSettings::Info& info, float value) {
    return std::isfinite(value) && value >= info.minimum && value <= info.maximum &&
           (!info.whole || value == std::floor(value));
}

}  // namespace

const PlayerSettings::Info& PlayerSettings::About(Id id) {
    // The clamp turns Count into the last row instead of reading past the table, which is why Set
    // and Step turn Count away first.
    return kInfo[std::clamp(static_cast<int>(id), 0, kCount - 1)];
}

PlayerSettings::Id PlayerSettings::Named(std::string_view name) {
    for (int i = 0; i < kCount; ++i)
        if (kInfo[i].name == name) return static_cast<Id>(i);
    return Id::Count;
}

std::string PlayerSettings::StoreKey(Id id) { return "settings." + std::string(About(id).name); }

PlayerSettings::PlayerSettings(Engine& engine) : engine_(engine) {
    for (int i = 0; i < kCount; ++i) Read(static_cast<Id>(i));
}

PlayerSettings& PlayerSettings::Of(Engine& engine) { return engine.services().Get<PlayerSettings>(); }

void PlayerSettings::Read(Id id) {
    const Info& info = About(id);
    float& value = values_[static_cast<std::size_t>(id)];
    // The fallback goes in first, so an absent key and a refused value both end with the default.
    value = info.fallback;
    const std::string key = StoreKey(id);
    const auto& stored = engine_.store().Values();
    const auto it = stored.find(key);
    if (it == stored.end()) return;
    // The stored type must match what Set writes: a brightness kept as int 1 is refused, though 1
    // is in its range.
    const bool wantInt = info.toggle || info.whole;
    float read = NAN;
    if (wantInt && std::holds_alternative<std::int32_t>(it->second))
        read = static_cast<float>(std::get<std::int32_t>(it->second));
    else if (!wantInt && std::holds_alternative<float>(it->second))
        read = std::get<float>(it->second);
    if (InRange(info, read)) {
        value = read;
        return;
    }
    // The store keeps the refused value until Set replaces it.
    engine_.log().Warning("Settings: \"" + key + "\" does not hold " + Range(info) + "; using " +
                          (info.toggle ? std::string(info.fallback >= 0.5f ? "true" : "false") : Shown(info.fallback)));
}

float PlayerSettings::Gain(Id id) const {
    // A volume of 50 gives a share of 0.5 and a gain of 0.25.
    const float share = std::clamp(Value(id) / 100.0f, 0.0f, 1.0f);
    return share * share;
}

void PlayerSettings::Set(Id id, float value) {
    if (id == Id::Count) return;
    const Info& info = About(id);
    // Tested before the clamp, which would let NaN through to the integer conversion below. An
    // infinity is dropped too, not pulled to the end of the range.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, info.minimum, info.maximum);
    if (info.toggle) value = value >= 0.5f ? 1.0f : 0.0f;
    if (info.whole) value = std::round(value);
    values_[static_cast<std::size_t>(id)] = value;
    const std::string key = StoreKey(id);
    if (info.toggle || info.whole)
        engine_.store().SetInt(key, static_cast<std::int32_t>(value));
    else
        engine_.store().SetFloat(key, value);
}

void PlayerSettings::Step(Id id, int direction) {
    if (id == Id::Count) return;
    const Info& info = About(id);
    if (info.toggle) {
        // A toggle flips whatever the direction is.
        Set(id, On(id) ? 0.0f : 1.0f);
        return;
    }
    // Whole steps from the bottom of the range, so a value read from an older store snaps in.
    const float steps = std::round((Value(id) - info.minimum) / info.step) + static_cast<float>(direction);
    // Mouse sensitivity 1.1 stepped up: 0.85 / 0.25 = 3.4 rounds to 3, plus 1 is 4, giving 1.25. A
    // step past either end is held there by Set's clamp.
    Set(id, info.minimum + steps * info.step);
}

bool PlayerSettings::Override(std::string_view name, std::string_view text, std::string& refusal) {
    const Id id = Named(name);
    if (id == Id::Count) {
        refusal = "Settings: there is no setting \"" + std::string(name) + "\" (known:";
        for (const Info& info : kInfo) refusal += " " + std::string(info.name);
        refusal += ")";
        return false;
    }
    const Info& info = About(id);
    float value = NAN;
    if (info.toggle) {
        // Other spellings, such as "True", leave NAN and are refused below.
        if (text == "true" || text == "1") value = 1;
        if (text == "false" || text == "0") value = 0;
    } else {
        // strtod needs a terminated string, which a string_view does not promise.
        const std::string whole(text);
        char* end = nullptr;
        const double parsed = std::strtod(whole.c_str(), &end);
        // The whole text must be consumed, so "0.5x" is refused. Empty text needs its own test, as
        // its end equals its start.
        if (!whole.empty() && end == whole.c_str() + whole.size()) value = static_cast<float>(parsed);
    }
    // Nothing is rounded or clamped here, unlike in Set: a volume of 55.5 is refused.
    if (!InRange(info, value)) {
        refusal = "Settings: \"" + std::string(name) + "\" must be " + Range(info) + ", not \"" + std::string(text) +
                  "\"; keeping " + (info.toggle ? std::string(On(id) ? "true" : "false") : Shown(Value(id)));
        return false;
    }
    values_[static_cast<std::size_t>(id)] = value;
    return true;
}

// GetInt gives 0 for an absent key or one of another type, so both count as not calibrated.
bool PlayerSettings::CalibrationDue() const { return offerCalibration && engine_.store().GetInt(kCalibratedKey) == 0; }

void PlayerSettings::MarkCalibrated() {
    // Must come before the save, which encodes the store's values as they are at the call.
    engine_.store().SetInt(kCalibratedKey, 1);
    engine_.store().SaveInBackground();
}

}  // namespace engine
