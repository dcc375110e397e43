/*
 * Writes a text to a file in a background job, or removes the file when the text is empty. A
 * failed write or rename comes back as a completion that logs a warning.
 */
#include "platform/KeptFile.h"

#include <fstream>

#include "engine/Background.h"
#include "engine/Engine.h"

namespace platform {

void KeptFile::Write(engine::Engine& engine, const std::filesystem::path& path, std::string text) {
    const std::uint64_t generation = ++writes_;
    engine::Engine* log = &engine;
    engine.background().Run(
        engine.time().frameCount,
        [log, shared = shared_, tag = tag_, what = what_, path, text = std::move(text),
         generation]() -> engine::Background::Completion {
            std::lock_guard lock(shared->mutex);
            // Jobs may finish out of order: once write 5 is done, a late write 4 stops here
            // instead of putting older text back.
            if (generation <= shared->written) return nullptr;
            shared->written = generation;
            std::error_code ec;
            if (text.empty()) {
                std::filesystem::remove(path, ec);
                return nullptr;
            }
            // The text goes to a neighbouring file first and is then renamed over the real one, so
            // a failed write leaves the previous contents in place.
            std::filesystem::path temporary = path;
            temporary += ".tmp";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << text;
                if (!out.flush()) {
                    return [log, tag, what, temporary] {
                        log->log().Warning(tag + "cannot write " + what + " " + temporary.string());
                    };
                }
            }
            std::filesystem::rename(temporary, path, ec);
            if (!ec) return nullptr;
            return [log, tag, what, path, why = ec.message()] {
                log->log().Warning(tag + "cannot keep " + what + " in " + path.string() + ": " + why);
            };
        });
}

}  // namespace platform
