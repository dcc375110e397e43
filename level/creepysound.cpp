/*
 * Flips a flag on each player entry and enables or disables the audio source beside it to match.
 */
#include "level/creepysound.h"

#include "engine/Audio.h"
#include "engine/Engine.h"

void creepysound::Start() { isSoundPlaying = false; }

void creepysound::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != "Player") return;
    isSoundPlaying = !isSoundPlaying;
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->SetEnabled(isSoundPlaying);
}
