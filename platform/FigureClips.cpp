/*
 * Tells which creature state an object's Animation shows by matching its playing clips against the
 * clips list, and reads that clip's time and length.
 */
#include "platform/FigureClips.h"

#include "engine/Animation.h"
#include "engine/GameObject.h"

namespace platform {

const FigureClips::Entry* FigureClips::Playing() const {
    const auto* animation = GetComponent<engine::Animation>();
    if (animation == nullptr || !animation->isPlaying()) return nullptr;
    // List order decides: when several named clips play at once, the first entry wins.
    for (const Entry& e : clips)
        if (animation->IsPlaying(e.clip)) return &e;
    return nullptr;
}

AgentState FigureClips::state() const {
    const Entry* e = Playing();
    return e ? e->state : AgentState::Idle;
}

float FigureClips::clipTime() const { return Playing() ? GetComponent<engine::Animation>()->currentTime() : 0; }

float FigureClips::clipLength() const {
    const Entry* e = Playing();
    return e ? GetComponent<engine::Animation>()->ClipLength(e->clip) : 0;
}

}  // namespace platform
