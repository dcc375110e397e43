/*
 * Plays the interface sounds through one AudioSource on an object that outlives its scene. Screens
 * reach it through Find, which goes by object name and not through `instance`, so renaming the
 * object silences them.
 */
#include "progression/SoundManager.h"

#include "engine/Engine.h"
#include "engine/Singleton.h"

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() { engine::ClaimSingleton(*this, instance, "SoundManager"); }

void SoundManager::Start() { engine().DontDestroyOnLoad(&gameObject()); }

// Gives up what Awake claimed: the static reference outlives the object.
void SoundManager::OnDestroy() { engine::ReleaseSingleton(*this, instance); }

void SoundManager::playSound() { PlayOnOwnSource(ButtonSound); }

void SoundManager::LevelplaySound() { PlayOnOwnSource(levelSound); }

void SoundManager::ClownLaughing() { PlayOnOwnSource(clownLaugh); }

void SoundManager::PlayOnOwnSource(const engine::ClipPtr& clip) {
    auto* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine().log().Warning("SoundManager: no AudioSource on \"" + gameObject().name + "\"; sound skipped");
        return;
    }
    // Replacing the source's clip, not layering a one-shot, is what makes sounds cut each other
    // off.
    source->clip = clip;
    source->Play();
}

SoundManager* SoundManager::Find(engine::Engine& engine) {
    engine::GameObject* object = engine.Find(kObjectName);
    return object ? object->GetComponent<SoundManager>() : nullptr;
}

SoundManager* SoundManager::Find() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? Find(*engine) : nullptr;
}
