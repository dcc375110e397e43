/*
 * Gives screens one guarded way to reach services that may not exist. Each call looks its service
 * up afresh, then either runs the step or logs through Skipped, so callers need no null checks and
 * hold no pointers.
 */
#include "progression/ScreenServices.h"

#include <string>

#include "engine/Engine.h"
#include "progression/SoundManager.h"
#include "services/AdsInappManager.h"
#include "services/CrossPromo.h"

namespace {
void Skipped(engine::Engine& engine, std::string_view screen, std::string_view missing, std::string_view step) {
    engine.log().Info(std::string(screen) + ": no " + std::string(missing) + "; " + std::string(step) + " skipped");
}
}  // namespace

// The step arrives as a member function pointer, so one lookup serves any AdsInappManager method
// that takes no arguments and returns void. The name is passed separately and must be kept in step
// with the pointer by hand.
void ScreenServices::Ads(engine::Engine& engine, std::string_view screen, AdCall call, std::string_view callName) {
    if (AdsInappManager* ads = AdsInappManager::instance.Get())
        (ads->*call)();
    else
        Skipped(engine, screen, "ad manager", callName);
}

void ScreenServices::Promo(engine::Engine& engine, std::string_view screen, CrossPromoCall call,
                           std::string_view callName) {
    if (CrossPromo* promo = CrossPromo::i.Get())
        (promo->*call)();
    else
        Skipped(engine, screen, "cross promotion", callName);
}

void ScreenServices::ClickSound(engine::Engine& engine, std::string_view screen) {
    if (SoundManager* sounds = SoundManager::Find(engine))
        sounds->playSound();
    else
        Skipped(engine, screen, "sound object", "click sound");
}

void ScreenServices::LevelSound(engine::Engine& engine, std::string_view screen) {
    if (SoundManager* sounds = SoundManager::Find(engine))
        sounds->LevelplaySound();
    else
        Skipped(engine, screen, "sound object", "level sound");
}
