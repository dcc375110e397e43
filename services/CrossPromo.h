#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/UI.h"

// The cross-promotion icon: a picture of another game of ours, downloaded from the link stored
// under "cross_promo_game_image", which opens the link stored under "cross_promo_game_id" when
// pressed. "NAN" in either (the remote default) means nothing is promoted. The main menu shows
// the icon while its exit panel is open; the remote configuration calls GetStoreLink() after it
// has stored fresh values.
//
// A persistent singleton: the first one becomes `i` and survives scene changes; a later copy
// removes its own object at the end of the frame and starts nothing.
//
// The picture is fetched when the component starts, at every GetStoreLink(), and on a retry
// timer (game time): after a failure, and every 4 s while the target link is "NAN".
class CrossPromo : public engine::Component {
public:
    // The one live instance, or empty.
    static engine::Ref<CrossPromo> i;

    // ---- Scene settings ----
    // The promotion button: a Button, and an Animator with the bool "Animate". It must not be
    // this component's own object or above it: hiding it would end the download under way.
    engine::ObjectRef CrossPromoGO;
    // Shows the downloaded picture (as its `picture`).
    engine::Ref<engine::Image> cpIcon;

    // ---- State ----
    // The last picture downloaded, and the sprite of the whole of it, pivot at its centre.
    std::shared_ptr<const engine::Texture> internetImage;
    std::shared_ptr<const engine::Sprite> CPSprite;
    // The two links as last read from the store.
    std::string imageLink;
    std::string GameID;
    // A picture is on the icon and the press handler is wired.
    bool ImageIsDownload = false;
    // A screen wants the icon on screen.
    bool IsCrossPromoShow = false;
    // Exponent of the retry delay: 2^min(8, multiplier) seconds.
    int LinkRefreshMultiplier = 1;

    // Records the wish to show; shows the icon (both objects active, "Animate" set) only when a
    // picture is ready, the icon is assigned and neither link is "NAN". A wish made before the
    // picture arrives is honoured when it does.
    void ShowCrossPromotionIcon();
    // With `cpIcon` assigned: hides both objects and clears the wish; without it, nothing.
    void HideCrossPromotionIcon();
    // Re-reads the two stored links and, unless the picture link is "NAN", starts a download;
    // an icon on screen goes away until the next ShowCrossPromotionIcon().
    void GetStoreLink();
    // Raises the multiplier and schedules GetStoreLink() after 2^min(8, multiplier) s.
    void RefreshCalling();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // One download: requests the picture and waits frame by frame until it completes; logs the
    // outcome at error level ("Success" too, marked as a success) and retries as the outcome asks.
    engine::Routine GetListOfLinksOfImages(std::string link);
    // Wires the press handler, marks the picture ready and puts it on the icon.
    void ProcessTextData();
    void GetImage();
    // A press on the icon: opens `GameID`.
    void OnClickListener();

    bool duplicate_ = false;
};
