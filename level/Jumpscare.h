#pragma once

#include <vector>

#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "player/ScareScreen.h"

// The full-screen scare: one of three pictures with a scream, for 2 s. The player's scare clock
// (Quillbrook::PlayerController) fires it at random intervals through ScareScreen::current.
class Jumpscare : public ScareScreen {
public:
    // The component that started last in the scene; empty once it is gone. ScareScreen::current
    // follows it.
    static engine::Ref<Jumpscare> instance;

    static constexpr double kShowSeconds = 2;
    // With the player's soft scares: the picture smaller and shorter, the scream quieter. The
    // scare clock that fires it is the same either way.
    static constexpr double kSoftShowSeconds = 1;
    static constexpr float kSoftPictureScale = 0.6f;
    static constexpr float kSoftScreamVolume = 0.35f;

    // The scare pictures, all hidden at rest; the level gives exactly three.
    std::vector<engine::ObjectRef> jumpScarePanel;
    engine::Ref<engine::AudioSource> scream;

    // Shows one picture, picked with the same chance among the panels, plays the scream and
    // hides everything again 2 s later.
    void StartJumpScare() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Hides every picture and stops the scream. A second scare started meanwhile is cut short by
    // the first one's end: the pictures are one set.
    engine::Routine StopJumpScare(double seconds);

    // The pictures' and the scream's own sizes and volume, as the level gave them.
    std::vector<engine::Vec2> fullSizes_;
    float screamVolume_ = 1;
};
