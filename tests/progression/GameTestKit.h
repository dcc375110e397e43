#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Engine.h"

namespace gametest {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kFramesPerSecond = 60;

// One engine, stepped at a fixed 60 frames per second.
struct Game {
    explicit Game(engine::EngineSettings settings = {}) : engine(settings) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick(kFrame);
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
    std::size_t Errors() {
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries())
            if (e.level == engine::LogLevel::Error) ++n;
        return n;
    }

    engine::Engine engine;
};

// A data folder of its own for one test, removed afterwards. The process id keeps tests that run
// side by side apart.
class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& tag = "data") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string(info->test_suite_name()) + "-" + info->name() + "-" + tag + "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / ("horror-" + name);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ~TempDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace gametest
