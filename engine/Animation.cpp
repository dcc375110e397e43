/*
 * Keeps the name and time of one current clip, set by CrossFade, advanced by Update and cleared by
 * Stop.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

bool Animation::Play(std::string_view name) { return CrossFade(name, 0); }

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    if (!HasClip(name)) {
        engine().log().Warning("Animation on \"" + gameObject().name + "\" has no clip \"" + std::string(name) + "\"");
        return false;
    }
    current_ = std::string(name);
    time_ = 0;
    lastFade_ = fadeLength;
    return true;
}

void Animation::Stop() {
    current_.clear();
    time_ = 0;
}

void Animation::Update() {
    if (current_.empty()) return;
    // CrossFade stores only names it has found, so this lookup succeeds.
    const Clip& clip = clips_.find(current_)->second;
    time_ += engine().time().deltaTime;
    // With length 2, a time of 2.1 becomes 0.1 if looping, else 2.
    if (time_ >= clip.length) time_ = clip.loop && clip.length > 0 ? std::fmod(time_, clip.length) : clip.length;
}

}  // namespace engine
