#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

// Closes the tutorial screen of the first level and remembers that it has been seen
// ("FirstTime" = 1), so later starts of the first level skip the opening cutscene.
class TutorialManager : public engine::Component {
public:
    engine::ObjectRef tutorialCanvas;

    // The tutorial screen's close button. The store is not saved here: the write is kept with
    // the next save (or the one at an orderly shutdown).
    void HideTutorial();
};
