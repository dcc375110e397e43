#include "level/Jumpscare.h"

#include <string>

#include "engine/Engine.h"

engine::Ref<Jumpscare> Jumpscare::instance;

void Jumpscare::Start() {
    instance = engine::Ref<Jumpscare>(this);
    current = engine::Ref<ScareScreen>(this);
}

void Jumpscare::OnDestroy() {
    if (instance.Is(this)) instance.Reset();
    if (current.Is(this)) current.Reset();
}

void Jumpscare::StartJumpScare() {
    // Drawn over the panels the level gave: with the usual three, 0, 1 or 2.
    int r = engine().random().Range(0, static_cast<int>(jumpScarePanel.size()));
    if (r < static_cast<int>(jumpScarePanel.size()))
        if (engine::GameObject* panel = jumpScarePanel[static_cast<std::size_t>(r)].Get()) {
            panel->SetActive(true);
            engine().log().Info("Jumpscare: \"" + panel->name + "\"");
        }
    if (engine::AudioSource* s = scream.Get()) s->Play();
    StartCoroutine(StopJumpScare());
}

engine::Routine Jumpscare::StopJumpScare() {
    co_await engine::WaitForSeconds{kShowSeconds};
    for (const engine::ObjectRef& panel : jumpScarePanel)
        if (engine::GameObject* p = panel.Get()) p->SetActive(false);
    if (engine::AudioSource* s = scream.Get()) s->Stop();
}
