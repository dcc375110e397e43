/*
 * GUI passes move alpha, and the scene-loaded notification turns the direction from darkening to
 * lightening. The object has to outlive the scene change to receive that turn, so it is marked to
 * persist right where the load is requested.
 */
#include "progression/Fader.h"

#include "engine/Engine.h"

namespace {
// Aiming past the ends makes the exponential approach actually cross 1 and 0 in finite time.
constexpr float kDarkenTarget = 1.1f;
constexpr float kLightenTarget = -0.1f;
}  // namespace

void Fader::OnEnable() {
    // The handler holds a Ref and checks it, so a call after the Fader is gone does nothing.
    engine::Ref<Fader> self(this);
    sceneLoadedHandler_ =
        engine().AddSceneLoadedHandler([self](const engine::SceneInfo& scene, engine::LoadSceneMode mode) {
            if (Fader* fader = self.Get()) fader->OnLevelFinishedLoading(scene, mode);
        });
}

void Fader::OnDisable() {
    if (sceneLoadedHandler_ != 0) engine().RemoveSceneLoadedHandler(sceneLoadedHandler_);
    // Zero means not registered, so a second disable removes nothing.
    sceneLoadedHandler_ = 0;
}

void Fader::OnLevelFinishedLoading(const engine::SceneInfo&, engine::LoadSceneMode) { isFadeIn = true; }

void Fader::OnGUI() {
    if (!start) return;
    engine::Engine& e = engine();

    engine::Color overlay = fadeColor;
    overlay.a = engine::Clamp01(alpha * fadeColor.a);
    e.gui().DrawRect(0, 0, static_cast<float>(e.app().screenWidth), static_cast<float>(e.app().screenHeight), overlay);

    const float target = isFadeIn ? kLightenTarget : kDarkenTarget;
    // From alpha 0 with fadeDamp 1 and a step of 0.1 s, the first darkening pass gives 0.11.
    alpha += (target - alpha) * engine::Clamp01(fadeDamp * e.time().deltaTime);

    if (alpha >= 1 && !isFadeIn) {
        if (!loadRequested_) {
            loadRequested_ = true;
            e.LoadScene(fadeScene);
            e.DontDestroyOnLoad(&gameObject());
        }
    } else if (alpha <= 0 && isFadeIn) {
        e.Destroy(&gameObject());
    }
}
