#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

// The interface sounds, kept across scene changes, on the object named "SoundManager" beside its
// one AudioSource. Every sound goes through that one source, so a new sound cuts off the one
// still playing and two quick clicks restart the click.
//
// Creation: the first one claims `instance` and survives scene changes; a copy brought by a later
// scene destroys its own object at once.
class SoundManager : public engine::Component {
public:
    // The name of the object the screens look the sounds up by.
    static constexpr const char* kObjectName = "SoundManager";

    // The one live instance, or empty.
    static engine::Ref<SoundManager> instance;

    engine::ClipPtr ButtonSound;  // the button click
    engine::ClipPtr levelSound;   // played when a level is chosen
    engine::ClipPtr clownLaugh;   // bound in scenes

    void playSound();
    void LevelplaySound();
    void ClownLaughing();

    // The SoundManager on the active object named "SoundManager", or null when there is none:
    // the screens skip their sound then and go on with the rest of the handler.
    static SoundManager* Find(engine::Engine& engine);
    // The same on the engine running the current frame.
    static SoundManager* Find();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Makes `clip` the clip of this object's AudioSource and plays it from the start; an unset
    // clip plays nothing.
    void PlayOnOwnSource(const engine::ClipPtr& clip);
};
