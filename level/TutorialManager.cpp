/*
 * Hides the tutorial canvas, if there is one, and records it as seen regardless.
 */
#include "level/TutorialManager.h"

#include "engine/Engine.h"
#include "progression/ProgressKeys.h"

void TutorialManager::HideTutorial() {
    if (engine::GameObject* canvas = tutorialCanvas.Get()) canvas->SetActive(false);
    engine().store().SetInt(progress::kFirstTime, 1);
}
