/*
 * Keeps the claim on the shared music instance and mutes the music by disabling its AudioSource.
 * The claim is made in Awake and given back in OnDestroy.
 */
#include "progression/MusicManager.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Singleton.h"

engine::Ref<MusicManager> MusicManager::instance;

void MusicManager::Awake() { engine::ClaimSingleton(*this, instance, "MusicManager"); }

void MusicManager::Start() { engine().DontDestroyOnLoad(&gameObject()); }

void MusicManager::OnDestroy() { engine::ReleaseSingleton(*this, instance); }

void MusicManager::pauseMusic() {
    // The source is looked up on each call, so an object without one gets a warning and nothing
    // else changes.
    if (auto* source = GetComponent<engine::AudioSource>())
        source->SetEnabled(false);
    else
        engine().log().Warning("MusicManager: no AudioSource on \"" + gameObject().name + "\"; nothing to pause");
}

void MusicManager::resumeMusic() {
    if (auto* source = GetComponent<engine::AudioSource>())
        source->SetEnabled(true);
    else
        engine().log().Warning("MusicManager: no AudioSource on \"" + gameObject().name + "\"; nothing to resume");
}
