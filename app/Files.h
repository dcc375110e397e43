#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Reads the regular file at `path` whole. Anything else in its place is refused without waiting
// on it: a pipe with no writer (opening one to read waits for a writer for ever), a device, a
// socket, a folder. Null, with `reason` saying why ("no such file", "it is a folder", "it is not
// a regular file", "it is larger than N MiB", or the system's words), when it cannot be read or
// is larger than `maxBytes`.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& reason);

// Why the progress store could not keep its file in `folder`, or an empty text when it can: the
// folder is made when missing, must be a folder, and must take a new file (one is made and
// removed again). Checked before a run so that a run whose progress would be lost is refused at
// once rather than played to the end.
std::string DataFolderProblem(const std::filesystem::path& folder);

// Whether `value` of XDG_RUNTIME_DIR names a folder of this user's that only they may enter, as
// the XDG rules ask; null (unset) is not.
bool UsableRuntimeFolder(const char* value);

// A new, empty folder of its own under the system's temporary folder ($TMPDIR, else /tmp),
// removed with everything in it when this goes. For a run that must leave no trace behind: the
// built-in rounds keep their progress here, never in the player's folder.
class ScratchFolder {
public:
    // Null, with `reason`, when no folder could be made. `prefix` starts its name.
    static std::unique_ptr<ScratchFolder> Make(const std::string& prefix, std::string& reason);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace app
