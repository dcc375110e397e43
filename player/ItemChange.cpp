#include "player/ItemChange.h"

#include "engine/Engine.h"

namespace Quillbrook {

engine::Ref<ItemChange> ItemChange::instance;

namespace {
constexpr int kTorch = 0;
constexpr int kGun = 1;
constexpr int kAxe = 3;
}  // namespace

void ItemChange::SwitchToLight() { ItemIdInt = kTorch; }
void ItemChange::SwitchToGun() { ItemIdInt = kGun; }
void ItemChange::SwitchAxe() { ItemIdInt = kAxe; }

void ItemChange::SetHideBool(bool value) const {
    if (engine::Animator* a = ani.Get()) a->SetBool("Hide", value);
}

void ItemChange::Hide(bool Hide) {
    DefiniteHide = Hide;
    SetHideBool(Hide);
}

int ItemChange::Normalised(int index) const {
    if (index < 0) index = LoopItems ? MaxItems : 0;
    if (index > MaxItems) index = LoopItems ? 0 : MaxItems;
    return index;
}

void ItemChange::Start() {
    instance = engine::Ref<ItemChange>(this);
    if (!ani) ani = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    DefiniteHide = false;
    ChangeItemInt = 1;
    MaxItems = static_cast<int>(Items.size()) - 1;
    if (Items.empty()) {
        engine().log().Warning("ItemChange: no Items on \"" + gameObject().name + "\"; nothing to switch");
        return;
    }
    StartCoroutine(ItemChangeObject());
}

void ItemChange::OnDestroy() {
    if (instance.Is(this)) instance.Reset();
}

void ItemChange::Update() {
    if (engine().input().GetKeyDown(engine::KeyCode::H)) {
        const engine::Animator* a = ani.Get();
        Hide(!(a ? a->GetBool("Hide") : DefiniteHide));
    }
    if (Items.empty()) return;
    ItemIdInt = Normalised(ItemIdInt);
    if (ItemIdInt != ChangeItemInt) {
        ChangeItemInt = ItemIdInt;
        StartCoroutine(ItemChangeObject());
    }
}

engine::Routine ItemChange::ItemChangeObject() {
    if (!DefiniteHide) SetHideBool(true);
    co_await engine::WaitForSeconds{kSwitchSeconds};
    if (Items.empty()) co_return;
    for (const engine::ObjectRef& item : Items)
        if (engine::GameObject* o = item.Get()) o->SetActive(false);
    // The request as it stands now, not as it stood when this switch began: the last one wins.
    // It is normally in range already; a request written after this frame's check is held to
    // the same rule rather than read past the list.
    const int index = Normalised(ItemIdInt);
    if (index >= 0 && index < static_cast<int>(Items.size()))
        if (engine::GameObject* chosen = Items[static_cast<std::size_t>(index)].Get()) chosen->SetActive(true);
    if (!DefiniteHide) SetHideBool(false);
}

}  // namespace Quillbrook
