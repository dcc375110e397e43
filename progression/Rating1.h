#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

// The five-star rate-us panel that the main menu's rate button opens, kept across scene changes.
// How many stars the player picks is not kept or sent anywhere: every rating opens the store page.
//
// `rateUs` carries the panel animation (an engine::Animation, switched off while the player picks
// stars and on again when the panel closes); `rateUsButton` carries the button animation, an
// engine::Animation with the clip kButtonClip, played when a star is picked.
//
// Creation: the first one claims `instance` and survives scene changes; a later copy destroys its
// own object at once. `instance` is never cleared: it reads empty once its object is gone.
class Rating1 : public engine::Component {
public:
    static constexpr int kStarCount = 5;
    // The resting look shows two stars chosen, inviting a better rating than that.
    static constexpr int kRestingFilledStars = 2;
    static constexpr const char* kButtonClip = "RateButtonPulse";

    // The one live instance, or empty.
    static engine::Ref<Rating1> instance;

    engine::ObjectRef rateUs;                         // the star panel
    std::array<engine::ObjectRef, kStarCount> Stars;  // star 1 to star 5; each carries an Image
    std::string filled;                               // sprite of a chosen star
    std::string Empty;                                // sprite of a star not chosen, after a choice
    std::string white;                                // sprite of stars 3 to 5 in the panel's resting look
    engine::ObjectRef rateUsButton;                   // the panel's rate button

    // Star `i` (0 to 4) was tapped: stars 0 to i filled, the rest empty. Any other index is ignored.
    void StarSelected(int i);
    // Every star empty, with stars 3 to 5 tinted opaque white.
    void DisableAllStars();
    // Hides the panel and brings back its resting look: two stars filled, three white.
    void CloseRateUs();
    // Closes the panel, then opens the store page through the ad manager (skipped without one).
    void RateUs();

protected:
    void Awake() override;

private:
    void SetStarSprite(int index, const std::string& sprite);
    void SetPanelAnimation(bool on) const;
};
