/*
 * Checks the request first and creates the overlay only once it can run; after that the Fader
 * works by itself.
 */
#include "progression/Initiate.h"

#include <cmath>

#include "engine/Engine.h"
#include "progression/Fader.h"

namespace {
constexpr const char* kFaderObjectName = "Fader";
constexpr float kFallbackDamp = 1;
}  // namespace

void Initiate::Fade(const std::string& scene, engine::Color col, float damp) {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return;  // no running game: nothing to fade and nowhere to say so
    if (e->SceneIndex(scene) < 0) {
        e->log().Error("Initiate.Fade: scene \"" + scene + "\" is not in the build order; no fade");
        return;
    }
    // Written as a negation so that NaN, which fails every ordering comparison, is caught too;
    // isfinite catches infinity.
    if (!(damp > 0) || !std::isfinite(damp)) {
        e->log().Error("Initiate.Fade: damp " + std::to_string(damp) + " cannot finish a fade; using 1");
        damp = kFallbackDamp;
    }

    engine::GameObject& object = e->CreateObject(kFaderObjectName);
    Fader& fader = object.AddComponent<Fader>();
    fader.fadeScene = scene;
    fader.fadeDamp = damp;
    fader.fadeColor = col;
    // Fader::OnGUI does nothing until this is true, so without it the scene would never be loaded.
    fader.start = true;
}
