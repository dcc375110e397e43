/*
 * Drives a star panel whose look lives entirely in the star images: no field records the chosen
 * count. StarSelected stops the panel animation and repaints the stars, while CloseRateUs hides
 * the panel, restarts the animation and restores the resting sprites. RateUs closes the panel
 * before it asks the ad manager for the store page.
 */
#include "progression/Rating1.h"

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "engine/UI.h"
#include "progression/ScreenServices.h"
#include "services/AdsInappManager.h"

engine::Ref<Rating1> Rating1::instance;

namespace {
constexpr const char* kScreen = "Rating1";
// Stars from this index on are tinted white whenever the stars are cleared.
constexpr int kFirstTintedStar = 2;
}  // namespace

void Rating1::Awake() { engine::ClaimSingleton(*this, instance, "Rating1"); }

// The index is not checked here, so callers must keep it within 0 to kStarCount - 1. A star
// without an object or Image is skipped.
void Rating1::SetStarSprite(int index, const std::string& sprite) {
    if (engine::GameObject* star = Stars[static_cast<std::size_t>(index)].Get())
        if (auto* image = star->GetComponent<engine::Image>()) image->sprite = sprite;
}

void Rating1::SetPanelAnimation(bool on) const {
    if (engine::GameObject* panel = rateUs.Get())
        if (auto* animation = panel->GetComponent<engine::Animation>()) animation->SetEnabled(on);
}

void Rating1::StarSelected(int i) {
    if (i < 0 || i >= kStarCount) {
        engine().log().Warning("Rating1: there is no star " + std::to_string(i) + "; ignored");
        return;
    }
    if (engine::GameObject* button = rateUsButton.Get())
        if (auto* animation = button->GetComponent<engine::Animation>()) animation->Play(kButtonClip);
    SetPanelAnimation(false);
    // Clearing first lets a lower choice replace a higher one: after index 4, picking index 1
    // empties all five and then fills stars 0 and 1.
    DisableAllStars();
    for (int star = 0; star <= i; ++star) SetStarSprite(star, filled);
    engine().log().Info("Rating1: " + std::to_string(i + 1) + (i == 0 ? " star" : " stars") + " chosen");
}

void Rating1::DisableAllStars() {
    for (int star = 0; star < kStarCount; ++star) SetStarSprite(star, Empty);
    for (int star = kFirstTintedStar; star < kStarCount; ++star)
        if (engine::GameObject* object = Stars[static_cast<std::size_t>(star)].Get())
            if (auto* image = object->GetComponent<engine::Image>()) image->color = engine::Color::White();
}

void Rating1::CloseRateUs() {
    if (engine::GameObject* panel = rateUs.Get()) panel->SetActive(false);
    SetPanelAnimation(true);
    // With kRestingFilledStars at 2, indices 0 and 1 get the filled sprite and 2 to 4 the white
    // one.
    for (int star = 0; star < kStarCount; ++star) SetStarSprite(star, star < kRestingFilledStars ? filled : white);
    engine().log().Info("Rating1: star panel closed");
}

void Rating1::RateUs() {
    CloseRateUs();
    ScreenServices::Ads(engine(), kScreen, &AdsInappManager::RateUs, "RateUs");
}
