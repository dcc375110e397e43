#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

// Words for the sounds that carry meaning, while the player's subtitles are on: a scream, a
// laugh, the checkpoint's chime, footsteps that are not the player's. It listens to every audio
// source of the scene, as the sound output does, and shows the newest such sound's words for a
// few seconds of real time (so they read under a pause or a scare as well).
class SoundSubtitles : public engine::Component {
public:
    static constexpr double kShowSeconds = 2.5;

    engine::ObjectRef panel;  // the backing, hidden while there is nothing to say
    engine::Ref<engine::Text> text;

    // The words a clip is shown with, or "" for a sound that needs none.
    static std::string WordsFor(std::string_view clip);

protected:
    void Update() override;

private:
    std::map<std::uint64_t, int> plays_;  // each source's starts seen so far
    bool listening_ = false;
    double until_ = -1;
};
