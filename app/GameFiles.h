#pragma once

#include <filesystem>
#include <string>

#include "scenes/LevelData.h"

namespace app {

// Where the game's own files are: the levels (levels/), the outside services' settings
// (services.json) and the fonts (fonts/). Installed, they are in share/horror beside the bin/
// folder of the executable; in a build folder, in its share/horror (links into the source tree,
// made when the build is configured). Nothing of the source tree's place is built into the
// game, so an installed or moved game finds what came with it, and only that.
std::filesystem::path GameFilesBeside(const std::filesystem::path& executable);

// The running executable's own path, from the system; empty when it cannot say.
std::filesystem::path RunningExecutable();

// The folder of the running game's files; empty when there is none beside it.
std::filesystem::path GameFiles();

// Why `folder` cannot be a content folder ("it does not exist", "it is not a folder"), or an
// empty text.
std::string ContentFolderProblem(const std::filesystem::path& folder);

// "it has no level that can be played" with the first file's problem, when neither set holds a
// level; an empty text when one does.
std::string NoLevelProblem(const scenes::level::LevelSet& levels, const scenes::level::FixedLevelSet& fixed);

// Why a file cannot be written at `file` (its folder missing, not a folder, or the file a
// folder), or an empty text. Checked before the first frame, so that a recording or a
// screenshot is not lost after a whole session.
std::string OutputFileProblem(const std::filesystem::path& file);

}  // namespace app
