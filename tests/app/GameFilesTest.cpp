/*
 * Checks how the game finds its files from the place of its executable. The parameterized cases
 * lay out empty folders and ask GameFilesBeside directly; the last test copies the built program
 * into such a layout and runs it twice, first with no files beside it and then with them. Each
 * test works in a temporary folder of its own.
 */
#include "app/GameFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* name;
    std::vector<const char*> folders;  // made under the test's folder
    const char* executable;            // the program's place there
    const char* found;                 // the game's files found for it; empty for none
};

class GameFilesFound : public testing::TestWithParam<Layout> {};

// Installed (bin/ beside share/), in a build folder (share/ inside it), or nowhere.
TEST_P(GameFilesFound, BesideTheExecutable) {
    testsupport::TempFolder root("game-files");
    for (const char* folder : GetParam().folders) fs::create_directories(root.Path() / folder);
    // Only the folders were made, so the executable's path names no existing file; the answer has
    // to come from the path and the folders around it.
    const fs::path found = app::GameFilesBeside(root.Path() / GetParam().executable);
    const std::string expected = GetParam().found;
    // An empty expectation is compared with an empty path, because joining it to the root would
    // give the root folder instead.
    EXPECT_EQ(found, expected.empty() ? fs::path() : root.Path() / expected);
}

// In InstalledWinsOverTheBuildLayout both places hold a levels folder, and the one beside bin/
// must be chosen. NoLevelsFolder shows that share/horror does not count without levels inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilesFound,
    testing::Values(Layout{"Installed", {"usr/bin", "usr/share/horror/levels"}, "usr/bin/horror", "usr/share/horror"},
                    Layout{"BuildFolder", {"build/share/horror/levels"}, "build/horror", "build/share/horror"},
                    Layout{"InstalledWinsOverTheBuildLayout",
                           {"p/share/horror/levels", "p/bin/share/horror/levels"},
                           "p/bin/horror",
                           "p/share/horror"},
                    Layout{"NoLevelsFolder", {"usr/bin", "usr/share/horror"}, "usr/bin/horror", ""},
                    Layout{"Nothing", {"usr/bin"}, "usr/bin/horror", ""}),
    [](const auto& info) { return std::string(info.param.name); });

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A copy of the game put somewhere else plays what lies beside it, and with nothing beside it
// says so instead of idling in empty levels.
TEST(GameFiles, AMovedGamePlaysTheFilesBesideItAndRefusesWithoutThem) {
    testsupport::TempFolder root("moved");
    const fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    fs::copy_file(HORROR_EXE, bin / "horror");
    // Both runs use this same command, so only the files beside the program differ. The
    // redirections truncate out and err, which therefore hold the latest run's text alone.
    const std::string run = (bin / "horror").string() + " --headless --seconds 0.5 --data-dir " +
                            (root.Path() / "data").string() + " >" + (root.Path() / "out").string() + " 2>" +
                            (root.Path() / "err").string();
    const int alone = std::system(run.c_str());
    // std::system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(alone));
    EXPECT_EQ(WEXITSTATUS(alone), 2);
    const std::string err = ReadAll(root.Path() / "err");
    EXPECT_EQ(err, "horror: the game's files (share/horror) are not beside " + (bin / "horror").string() +
                       "; give --content; nothing was run\n");

    fs::create_directories(root.Path() / "share" / "horror");
    fs::create_directory_symlink(fs::path(HORROR_SOURCE_DIR) / "content" / "levels",
                                 root.Path() / "share" / "horror" / "levels");
    const int beside = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(beside));
    EXPECT_EQ(WEXITSTATUS(beside), 0) << ReadAll(root.Path() / "err");
    EXPECT_NE(ReadAll(root.Path() / "out").find("time is up at 0.500 s"), std::string::npos);
}

}  // namespace
