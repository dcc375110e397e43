/*
 * Tracks sounds as plain state: a main clip with a playhead, and one-shots with seconds left. Play
 * and PlayOneShot only record a start; Update ages both. Disabling goes through Stop, which drops
 * both.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

void AudioSource::Play() {
    playTime_ = 0;
    if (!clip) {
        playing_ = false;  // a missing clip plays nothing
        return;
    }
    // Awake but inactive or disabled, the source stays silent, yet the start is still counted
    // below.
    playing_ = isActiveAndEnabled() || !isAwake();
    ++playCount_;
    lastStarted_ = clip->name;
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots_.push_back({oneShot, oneShot->length});
    ++playCount_;
    lastStarted_ = oneShot->name;
}

void AudioSource::Stop() {
    playing_ = false;
    playTime_ = 0;
    oneShots_.clear();
}

std::vector<std::string> AudioSource::Sounding() const {
    std::vector<std::string> out;
    if (playing_ && clip) out.push_back(clip->name);
    for (const auto& s : oneShots_) out.push_back(s.clip->name);
    return out;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // A negative pitch holds time still.
    float step = engine().time().unscaledDeltaTime * std::max(0.0f, pitch);
    if (playing_ && clip) {
        playTime_ += step;
        if (playTime_ >= clip->length) {
            // Keeps the overshoot: 2.3 s into a 2 s loop becomes 0.3. Zero length would give NaN.
            if (loop && clip->length > 0)
                playTime_ = std::fmod(playTime_, clip->length);
            else
                Stop();
        }
    }
    for (auto& s : oneShots_) s.left -= step;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return s.left <= 0; }),
                    oneShots_.end());
}

}  // namespace engine
