#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// Clip animations by name: each clip has a length; one plays at a time (a cross-fade switches to
// the new clip at once as far as the game can tell). Clips advance with scaled time and hold
// their last pose unless they loop.
class Animation : public Component {
public:
    static constexpr float kDefaultFade = 0.3f;

    void AddClip(std::string name, float length, bool loop = false) { clips_[std::move(name)] = {length, loop}; }
    bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    // The clip's length in seconds; 0 for a clip this animation does not have.
    float ClipLength(std::string_view name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? 0.0f : it->second.length;
    }
    // Starts the clip from its beginning; an unknown clip is logged and nothing changes.
    bool Play(std::string_view name);
    bool CrossFade(std::string_view name, float fadeLength = kDefaultFade);
    void Stop();
    bool isPlaying() const { return !current_.empty(); }
    bool IsPlaying(std::string_view name) const { return current_ == name; }
    const std::string& currentClip() const { return current_; }
    float currentTime() const { return time_; }
    float lastFadeLength() const { return lastFade_; }

protected:
    void Update() override;

private:
    struct Clip {
        float length = 0;
        bool loop = false;
    };
    std::map<std::string, Clip, std::less<>> clips_;
    std::string current_;
    float time_ = 0;
    float lastFade_ = 0;
};

}  // namespace engine
