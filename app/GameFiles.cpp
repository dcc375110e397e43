/*
 * Finds the game's own files from the running executable's path and puts into words why a folder,
 * a set of levels or an output file will not do. The lookup goes from RunningExecutable to
 * GameFilesBeside, with an empty path for not found. File system queries take an error_code, so
 * their failure becomes an answer and not an exception.
 */
#include "app/GameFiles.h"

#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {
bool HasLevels(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder / "levels", ec);
}
}  // namespace

fs::path GameFilesBeside(const fs::path& executable) {
    // /usr/bin/game gives /usr/share/horror first, then /usr/bin/share/horror.
    const fs::path bin = executable.parent_path();
    for (const fs::path& candidate : {bin.parent_path() / "share" / "horror", bin / "share" / "horror"})
        if (HasLevels(candidate)) return candidate.lexically_normal();
    return {};
}

fs::path RunningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

fs::path GameFiles() {
    const fs::path self = RunningExecutable();
    return self.empty() ? fs::path() : GameFilesBeside(self);
}

std::string ContentFolderProblem(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return "it does not exist";
    if (!fs::is_directory(status)) return "it is not a folder";
    return {};
}

std::string NoLevelProblem(const scenes::level::LevelSet& levels, const scenes::level::FixedLevelSet& fixed) {
    // A slot can be null, so a list with entries may still hold no level.
    for (const auto& level : levels.levels)
        if (level) return {};
    for (const auto& level : fixed.levels)
        if (level) return {};
    // The fixed levels' problem is named when the other set reports none.
    const std::vector<scenes::level::Problem>& problems = levels.problems.empty() ? fixed.problems : levels.problems;
    std::string why = "it has no level that can be played";
    if (!problems.empty()) why += " (" + problems.front().Text() + ")";
    return why;
}

std::string OutputFileProblem(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "it is a folder";
    const fs::path folder = file.parent_path();
    // A bare file name has no folder part, so there is no folder to check.
    if (folder.empty()) return {};
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return "there is no folder " + folder.string();
    if (!fs::is_directory(status)) return folder.string() + " is not a folder";
    return {};
}

}  // namespace app
