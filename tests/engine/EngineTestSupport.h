/*
 * Gives the engine tests a fixed frame length and a component that journals the hooks it receives,
 * so that a test can compare the exact order of calls with an expected list.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace enginetest {

constexpr double kStep = 1.0 / 60.0;

// Writes each hook it receives to a shared journal as "name.Hook".
class Recorder : public engine::Component {
public:
    // While this is null, hooks are dropped without a trace. Once set, the vector must outlive the
    // component, whose OnDestroy still writes to it.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void Note(const std::string& what) const {
        if (journal) journal->push_back(label + "." + what);
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnTriggerEnter(const engine::Contact& c) override { Note("Trigger:" + c.otherName); }
};

inline void Step(engine::Engine& e, int frames = 1) {
    for (int i = 0; i < frames; ++i) e.Tick(kStep);
}

}  // namespace enginetest
