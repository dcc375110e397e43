#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// The objects through which the game meets its outside services. The splash scene brings them
// all up; the ad manager and the cross promotion then live for the run (a copy in a later scene
// removes itself), while the remote configuration and the consent flow act once per scene that
// holds them.
namespace scenes {

// "AdsInappManager": the ad manager with its scene settings, and as children (so that they live
// as long as it does) the hidden panels it raises: "LoadingAdPanel", "NoAdAvailablePanel" and the
// banner backdrop "BannerBackImage".
engine::GameObject& BuildAdsObject(engine::Engine& engine);

// "CrossPromo": the cross promotion with its hidden button "CrossPromoButton" (a press opens the
// promoted game) and the picture "CrossPromoIcon" on it, beside the exit panel of the main menu.
engine::GameObject& BuildCrossPromoObject(engine::Engine& engine);

// "FirebaseRC": remote defaults, one fetch, and the real-time listener while the scene lasts.
engine::GameObject& BuildRemoteConfigObject(engine::Engine& engine);

// "GDPRScript": the consent request and, where consent is required, its form.
engine::GameObject& BuildConsentObject(engine::Engine& engine);

}  // namespace scenes
