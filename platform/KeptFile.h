#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
class Engine;
}

namespace platform {

// A file a service keeps beside the progress store (the remote configuration's copy, the
// promotion picture), written off the main loop: beside a temporary first and then renamed over
// it, so a run cut short mid-write leaves the last good copy; a later write is never overtaken by
// an earlier one still queued. A write that fails is a warning in the log, nothing more.
class KeptFile {
public:
    // `tag` opens the warnings ("RemoteConfig: "), `what` names the file in them ("the kept copy").
    KeptFile(std::string tag, std::string what) : tag_(std::move(tag)), what_(std::move(what)) {}

    // Writes `text` to `path` in the engine's background work; an empty `text` removes the file.
    void Write(engine::Engine& engine, const std::filesystem::path& path, std::string text);

private:
    struct Shared {
        std::mutex mutex;
        std::uint64_t written = 0;  // the newest write done
    };
    std::string tag_, what_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::uint64_t writes_ = 0;
};

}  // namespace platform
