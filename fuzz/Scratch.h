#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// A path under the temporary folder that is this process's own ("horror-fuzz-<tag>-<pid>"),
// removed with whatever is under it when the fuzzer exits. Hold it in a static.
struct Scratch {
    explicit Scratch(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("horror-fuzz-" + tag + "-" + std::to_string(::getpid()))) {}
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path path;
};

}  // namespace fuzz
