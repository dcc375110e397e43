/*
 * Shows one randomly drawn panel with a scream and hides all the panels again after a timed wait.
 * Start records the sizes and the volume the level gave, and each scare works from those records.
 * The two static references are set in Start and cleared in OnDestroy only if they still point at
 * this component, so a later one keeps its place.
 */
#include "level/Jumpscare.h"

#include <string>

#include "engine/Engine.h"
#include "engine/PlayerSettings.h"
#include "engine/UI.h"

engine::Ref<Jumpscare> Jumpscare::instance;

void Jumpscare::Start() {
    instance = engine::Ref<Jumpscare>(this);
    current = engine::Ref<ScareScreen>(this);
    fullSizes_.clear();
    for (const engine::ObjectRef& panel : jumpScarePanel) {
        const engine::GameObject* p = panel.Get();
        // A missing panel or image still gets an entry, which keeps index r on the same panel in
        // both lists.
        const engine::Image* image = p ? p->GetComponent<engine::Image>() : nullptr;
        fullSizes_.push_back(image ? image->size : engine::Vec2{});
    }
    if (const engine::AudioSource* s = scream.Get()) screamVolume_ = s->volume;
}

void Jumpscare::OnDestroy() {
    if (instance.Is(this)) instance.Reset();
    if (current.Is(this)) current.Reset();
}

void Jumpscare::StartJumpScare() {
    // Drawn over the panels the level gave: with the usual three, 0, 1 or 2.
    int r = engine().random().Range(0, static_cast<int>(jumpScarePanel.size()));
    // Looked up at each scare, so a changed setting counts from the next one; without the service
    // the full scare plays.
    const auto* settings = engine().services().Find<engine::PlayerSettings>();
    const bool soft = settings && settings->On(engine::PlayerSettings::Id::SoftScares);
    // With no panels, an r of 0 is not below the size of 0: the picture is skipped, but the scream
    // and its timed stop still run.
    if (r < static_cast<int>(jumpScarePanel.size()))
        if (engine::GameObject* panel = jumpScarePanel[static_cast<std::size_t>(r)].Get()) {
            // Scaled from the recorded size, not the current one: a width of 100 becomes 60 in
            // every soft scare and 100 again in a full one.
            if (auto* image = panel->GetComponent<engine::Image>();
                image && static_cast<std::size_t>(r) < fullSizes_.size())
                image->size = fullSizes_[static_cast<std::size_t>(r)] * (soft ? kSoftPictureScale : 1.0f);
            panel->SetActive(true);
            engine().log().Info("Jumpscare: \"" + panel->name + "\"");
        }
    if (engine::AudioSource* s = scream.Get()) {
        s->volume = screamVolume_ * (soft ? kSoftScreamVolume : 1.0f);
        s->Play();
    }
    StartCoroutine(StopJumpScare(soft ? kSoftShowSeconds : kShowSeconds));
}

engine::Routine Jumpscare::StopJumpScare(double seconds) {
    co_await engine::WaitForSeconds{seconds};
    for (const engine::ObjectRef& panel : jumpScarePanel)
        if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    if (engine::AudioSource* s = scream.Get()) s->Stop();
}
