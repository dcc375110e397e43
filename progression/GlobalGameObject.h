#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// Lives for the whole run and, on a device that has never run the game, writes the first-run
// defaults into the progress store and flushes them.
//
// Creation: the first one claims `instance` and survives scene changes; a later copy destroys its
// own object at once, so its start-up step never runs and it never writes anything.
// Scene start: unless "settingsDone0005" is present (whatever its value, whatever else is
// missing), writes the defaults in a fixed order and saves; in both cases marks its object to
// survive scene changes again.
class GlobalGameObject : public engine::Component {
public:
    // The one live instance, or empty.
    static engine::Ref<GlobalGameObject> instance;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
