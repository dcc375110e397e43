#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Quillbrook {

// The hand-held items: 0 torch, 1 gun, 3 axe. After each switch exactly one is active. A switch
// lowers the hands (animator bool "Hide"), waits 0.3 s, swaps the item and raises them again;
// while the player keeps the hands hidden (DefiniteHide) items swap without the lowering.
// H toggles the hands.
//
// PlayerController reads instance->ItemIdInt each frame: 1 means the gun is in hand.
class ItemChange : public engine::Component {
public:
    static constexpr double kSwitchSeconds = 0.3;

    // The component that started last; empty once it is gone.
    static engine::Ref<ItemChange> instance;

    // Hands animator; the one on this object when left unset.
    engine::Ref<engine::Animator> ani;
    // Out-of-range requests wrap round when true, are held at the ends when false.
    bool LoopItems = true;
    std::vector<engine::ObjectRef> Items;
    // The requested item; the scene gives the start item.
    int ItemIdInt = 0;
    int MaxItems = 0;
    // The item for which a switch was last started.
    int ChangeItemInt = 1;
    bool DefiniteHide = false;

    // The on-screen item selectors: each only sets the request; the next frame carries it out.
    void SwitchToLight();
    void SwitchToGun();
    void SwitchAxe();
    // Keeps the hands hidden (true) or brings them back (false).
    void Hide(bool Hide);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine ItemChangeObject();
    void SetHideBool(bool value) const;
    // ItemIdInt brought into 0..MaxItems by the wrap or clamp rule.
    int Normalised(int index) const;
};

}  // namespace Quillbrook
