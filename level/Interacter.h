#pragma once

#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// The objective flow of a level in "MainGame 1", on the player: the opening message of the chosen
// level, the chime and the icon's pulse, and what each checkpoint brings up when the player walks
// into it (through the checkpoint's AdditionalFunctionality). The checkpoint tagged
// "FinalCheckpoint" completes the level, on every entry.
//
// It needs a collider of the player's moving body on its own object (a trigger is enough) and
// its own AudioSource for the chime.
class Interacter : public engine::Component {
public:
    static constexpr const char* kCheckpointTag = "Checkpoint";
    static constexpr const char* kFinalCheckpointTag = "FinalCheckpoint";
    // The icon's tween sets, played one after the other on every chime.
    static constexpr const char* kColorTweens = "Color";
    static constexpr const char* kScaleTweens = "Scale";

    // The opening message for levels 0, 1, and 2 to 5; any other "LevelSelected" keeps the
    // scene's own text.
    static constexpr const char* kFirstLevelMessage = "YOUR WIFE MUST BE HERE! FIND HER BY FOLLOWING GREEN MARK";
    static constexpr const char* kSecondLevelMessage = "WHAT THAT? GO AND CHECK WHATS WRITTEN THERE";
    static constexpr const char* kLaterLevelsMessage = "KEEP FOLLOWING THE GREEN MARKERS";

    engine::Ref<engine::Text> message;
    // Entry 0 is the checkpoint chime; the scene gives at least one.
    std::vector<engine::ClipPtr> clips;
    // Taken from this object when the scene starts.
    engine::Ref<engine::AudioSource> audioSource;
    engine::ObjectRef icon;

    void StartMessage();
    // The chime from the start and the icon's "Color", then "Scale" tweens.
    void EnterChckPoint();

protected:
    void Start() override;
    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    void Chime();
};
