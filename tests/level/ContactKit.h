#pragma once

#include "engine/Contact.h"
#include "engine/Engine.h"

namespace leveltest {

// Queues the contact the physics would report when `other` enters `receiver`: delivered at the
// contact step of the next frame, as a trigger entry or a solid one.
inline void QueueEntry(engine::Engine& engine, engine::GameObject& receiver, engine::GameObject& other,
                       bool trigger = true) {
    engine::Contact c;
    c.other = other.ref();
    c.otherName = other.name;
    c.otherTag = other.tag;
    engine.QueueContact(receiver.ref(), c, trigger);
}

}  // namespace leveltest
