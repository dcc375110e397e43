#pragma once

#include "engine/Component.h"

namespace engine {

// A particle emitter's state; the front end draws the particles.
class ParticleSystem : public Component {
public:
    bool playOnAwake = false;
    float duration = 0.5f;
    bool loop = false;

    void Play() {
        playing_ = true;
        elapsed_ = 0;
        ++playCount_;
    }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

protected:
    void OnEnable() override {
        if (playOnAwake) Play();
    }
    void Update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
    int playCount_ = 0;
};

// A cloth's simulation switches; the front end moves the cloth.
class Cloth : public Component {
public:
    bool useGravity = true;
};

}  // namespace engine
