#include "level/TriggerRelay.h"

void TriggerRelay::OnTriggerEnter(const engine::Contact& contact) {
    if (contact.otherTag != tag) return;
    ++relayed_;
    // A copy: a listener may add another.
    const auto listeners = listeners_;
    for (const Listener& l : listeners) l(contact);
}
