#pragma once

#include <cstdint>

#include "engine/Component.h"

// Decides, when its scene starts, whether to put up the rating question of the "PopupCanvas"
// pop-up: every time on the result screens, at most about once a day on the main menu, never
// again once the player has pressed never ("NeverRate").
//
// The memory is "oldDateTime", whole seconds since 1970 as decimal text: written at the very first
// check on a device (which never shows the question) and each time the question is shown. On the
// menu the question comes when the whole-hour count of now exceeds that of "oldDateTime" by 24 or
// more. A value that is not a decimal integer stops the check: no question, nothing written.
class RatingManager : public engine::Component {
public:
    // Build-order positions of the scenes, set in the scene; -1 matches no scene.
    int MenuSceneIndex = -1;
    int LevelCompleteSceneIndex = -1;
    int LevelFailedSceneIndex = -1;

protected:
    void Start() override;

private:
    bool WantsQuestion(int scene, std::int64_t now, std::int64_t old) const;
};
