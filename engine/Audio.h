#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A sound asset: a name the front end finds the samples by, and its length.
struct AudioClip {
    std::string name;
    float length = 1;
};
using ClipPtr = std::shared_ptr<const AudioClip>;
inline ClipPtr MakeClip(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

// Plays one clip at a time (plus one-shots on top). Playing advances with real time, times the
// pitch, so a paused game keeps its sounds. Disabling the source stops it; enabling a source
// set to play on awake starts its clip again.
class AudioSource : public Component {
public:
    ClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float pitch = 1;
    float volume = 1;
    // Heard from where its object is: fainter with distance and placed around the listener (the
    // active camera). Off, it is flat, the same in both ears wherever the camera is: music, the
    // interface, the player's own body and hands.
    bool spatial = false;
    // For a spatial source: full volume up to minDistance, then inversely with distance (half at
    // twice minDistance), no fainter beyond maxDistance. Metres.
    float minDistance = 1;
    float maxDistance = 50;

    void Play();
    void PlayOneShot(const ClipPtr& oneShot);
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the current clip.
    float playTime() const { return playTime_; }
    // What is sounding now: the main clip (when playing) and the one-shots still running.
    std::vector<std::string> Sounding() const;
    // Every start of the main clip or a one-shot, for tests and the trace.
    int playCount() const { return playCount_; }
    const std::string& lastStarted() const { return lastStarted_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct OneShot {
        ClipPtr clip;
        float left = 0;
    };
    bool playing_ = false;
    float playTime_ = 0;
    std::vector<OneShot> oneShots_;
    int playCount_ = 0;
    std::string lastStarted_;
};

}  // namespace engine
