#include "player/GunTarget.h"

void GunTarget::Hit() {
    ++hits_;
    // A copy: a listener may add another, or destroy this body.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}
