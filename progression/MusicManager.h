#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The background music, kept across scene changes. Its object also carries the AudioSource that
// plays the music (set up to play on awake in the scene).
//
// Creation: the first one claims `instance` and survives scene changes; a copy brought by a
// later scene destroys its own object at once, before its AudioSource can start, so the first
// music plays on without a break.
class MusicManager : public engine::Component {
public:
    // The one live instance, or empty.
    static engine::Ref<MusicManager> instance;

    // Switches the AudioSource on this object off: the music stops. Bound to a music toggle.
    void pauseMusic();
    // Switches that AudioSource on again; whether it resumes or restarts is the source's affair.
    void resumeMusic();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
