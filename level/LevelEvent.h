#pragma once

#include <optional>
#include <string>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// What happens when a moment of a "MainGame 1" level comes: the last enemy of a group is dead
// (GroupCleared calls it), the player walks into the final checkpoint. It happens once. Each part
// may be left empty; today there is one, a new objective message, written into the message
// element the way a checkpoint writes its own (hidden, the text, shown again) with the chime.
class LevelEvent : public engine::Component {
public:
    // Unset writes nothing; an empty text is set (it clears the message).
    std::optional<std::string> newMessage;
    engine::Ref<engine::Text> message;
    // Plays its clip from the start when the message changes.
    engine::Ref<engine::AudioSource> chime;
    // Set: the message is written only while it still reads this, so news of an old fight does
    // not overwrite an objective that has moved on since.
    std::optional<std::string> replaces;

    void Happen();
    bool happened() const { return happened_; }

private:
    bool happened_ = false;
};
