#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// A folder of its own for one test, made empty and removed afterwards. The test's name, the
// process id and a counter keep tests apart when ctest runs them side by side.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "data") {
        static int made = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "horror-" + tag + "-" + std::string(info ? info->test_suite_name() : "none") + "-" +
                           std::string(info ? info->name() : "none") + "-" + std::to_string(::getpid()) + "-" +
                           std::to_string(made++);
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
