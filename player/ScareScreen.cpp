/*
 * Holds the one shared scare reference, which starts out empty.
 */
#include "player/ScareScreen.h"

engine::Ref<ScareScreen> ScareScreen::current;
