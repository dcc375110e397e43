#pragma once

#include <filesystem>
#include <ostream>

namespace app {

// `horror --check-level FILE`: what a level designer runs after an edit. Reads and checks the
// file (every problem, by field), then builds the level in a headless engine and walks it on its
// navigation grid: the spawn point on walkable ground, every checkpoint reachable from the one
// before it in the chain, every enemy on ground it can walk. Problems go to `err`, one a line;
// the design notes (the level brief's rules of thumb) and the summary go to `out`.
// Returns 0 when the level is fine, 1 when it has problems.
int CheckLevel(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace app
