#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

// A full-screen colour overlay that darkens the current scene, swaps in `fadeScene` once the
// screen is covered, lightens the new scene and removes itself. Made by Initiate::Fade on an
// object named "Fader"; nothing else should need to create one.
//
// It advances on every immediate-mode GUI pass (the engine runs several per frame) by the frame's
// scaled step, so the fade length depends on the frame rate and the pass count, and a fade stands
// still while the time scale is 0. Each pass:
//   draws the screen rectangle in `fadeColor` at opacity alpha x fadeColor.a (clamped to 0..1);
//   alpha += (target - alpha) x clamp01(fadeDamp x deltaTime), target -0.1 fading in, else 1.1;
//   alpha >= 1 while darkening: asks for the scene once and survives the scene change;
//   alpha <= 0 while lightening: destroys its object.
class Fader : public engine::Component {
public:
    bool start = false;  // draws and advances only while true
    float fadeDamp = 0;  // speed factor of the fade
    std::string fadeScene;
    float alpha = 0;  // overlay opacity: rises past 1, then falls past 0
    engine::Color fadeColor;
    bool isFadeIn = false;  // false while darkening the old scene, true once the new one is in

    // The scene-loaded notification, registered while the Fader is enabled. Whatever scene came
    // in, the overlay now lightens.
    void OnLevelFinishedLoading(const engine::SceneInfo& scene, engine::LoadSceneMode mode);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

private:
    int sceneLoadedHandler_ = 0;
    // One overlay asks for its scene once: the passes that follow before the new scene arrives
    // keep the screen covered and ask for nothing.
    bool loadRequested_ = false;
};
