#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// The cross-promotion icon. For now only the two calls the main menu's exit panel makes, each of
// which logs its name; the picture download, the remote links and the icon itself come later.
// Nothing places it yet, so the menu meets an empty `i` and skips the icon.
class CrossPromo : public engine::Component {
public:
    // The one live instance, or empty.
    static engine::Ref<CrossPromo> i;

    void ShowCrossPromotionIcon();
    void HideCrossPromotionIcon();
    // Re-reads the two stored links and downloads the picture.
    void GetStoreLink();
};
