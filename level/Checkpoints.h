#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"

class GameManager;

// One checkpoint of a fixed level: a trigger volume under the level's "Checkpoints", with a
// minimap item whose marker it removes when the player passes it. A checkpoint goes at once
// (CollisionDetection then brings up the next child); the one tagged "FinalCheckpoint" acts only
// once the kills have reached the level's enemy count (GameManager's count; level 1 starts one
// kill up, so one of its monsters may live), and then starts the level's completion (once), brings
// up level 1's reunion and goes 3 s later. Before that, walking into it does nothing: the player
// has to come out and go in again.
class Checkpoints : public engine::Component {
public:
    static constexpr const char* kFinalTag = "FinalCheckpoint";
    static constexpr double kFinalGoesAfter = 3;

    engine::Ref<GameManager> gm;
    // Set when the scene starts, cleared when the completion has been started.
    bool once = false;

    // Level 1's reunion: hides "Level1"/"LevelObjs"/"Marry"/"lastgirl" and shows the level's
    // entry of GameManager::lvlobjs. Other levels: nothing.
    void LevelObjects() const;

protected:
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    void DestroyMarker();
};
