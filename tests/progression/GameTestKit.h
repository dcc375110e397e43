#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "tests/support/TempFolder.h"

namespace gametest {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kFramesPerSecond = 60;

// One engine, stepped at a fixed 60 frames per second.
struct Game {
    explicit Game(engine::EngineSettings settings = {}) : engine(settings) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
    }
    // Steps with every request under way answered before each frame, as a server on this machine
    // that answers at once would have it: no frame waits for a server, so a test of what an
    // answer does waits here instead.
    void StepAnswered(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.background().WaitIdle();
            engine.Tick(kFrame);
        }
    }
    // Steps until the active scene is `scene`, at most `maxFrames`; returns the frames taken, or
    // -1 when it never came.
    int StepUntilScene(const std::string& scene, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (engine.ActiveScene().name == scene) return i;
        }
        return -1;
    }
    const std::string& Scene() const { return engine.ActiveScene().name; }
    std::size_t SceneLoads() { return engine.log().Count("Scene loaded:"); }
    std::size_t LoadsOf(const std::string& scene) { return engine.log().Count("Scene loaded: \"" + scene + "\""); }
    // Faults at error level. The ad and promotion outcomes that the game writes at error level
    // even when all went well ("Adapter: ... is initialized.", "Success"), and the fetch that
    // fails because the run has no remote source (the default), are not faults of the shell.
    std::size_t Errors() {
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries())
            if (e.level == engine::LogLevel::Error && !ExpectedServiceLine(e.text)) ++n;
        return n;
    }
    // Every line at error level, those included.
    std::size_t ErrorLines() {
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries())
            if (e.level == engine::LogLevel::Error) ++n;
        return n;
    }
    static bool ExpectedServiceLine(const std::string& text) {
        return text.rfind("Adapter: ", 0) == 0 || text == "Success" ||
               text.rfind("FetchComplete was unsuccessful\nLastFetchStatus: Failure", 0) == 0;
    }

    engine::Engine engine;
};

// A data folder of its own for one test, removed afterwards.
using TempDataFolder = testsupport::TempFolder;

}  // namespace gametest
