#pragma once

#include <string_view>

namespace engine {
class Engine;
}
class AdsInappManager;
class CrossPromo;

// The steps every shell screen takes through the persistent services: the interface sounds, the
// ad manager and the cross promotion. A missing service only skips its step, with one info line
// naming the screen and the step ("MainMenuUIManager: no ad manager; ShowBanner skipped"), and the
// handler goes on.
class ScreenServices {
public:
    ScreenServices() = delete;

    using AdCall = void (AdsInappManager::*)();
    using CrossPromoCall = void (CrossPromo::*)();

    // `call` on AdsInappManager::instance; `callName` names it in the skip line.
    static void Ads(engine::Engine& engine, std::string_view screen, AdCall call, std::string_view callName);
    // `call` on CrossPromo::i.
    static void Promo(engine::Engine& engine, std::string_view screen, CrossPromoCall call, std::string_view callName);
    // The button click and the level-start sound of the object named "SoundManager".
    static void ClickSound(engine::Engine& engine, std::string_view screen);
    static void LevelSound(engine::Engine& engine, std::string_view screen);
};
