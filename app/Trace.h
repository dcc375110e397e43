#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

#include "engine/Log.h"
#include "engine/ProgressStore.h"

namespace app {

// The run's trace: one line per event, stamped with unscaled game time, e.g.
//
//     [  12.350] info: Scene loaded: "MainMenu" (build position 2)
//     [   1.000] input: click "TapButton"
//
// The word after the stamp says where the line comes from: a log level (debug, info, warning,
// error) for the engine log, "error (success)" for a success the game reports at error level,
// "input" for a script event fed to the game, "store" for a progress-store write
// (`store: "LevelLocked" = 1`) or save (`store: saved`), "run" for the runner itself.
// Log lines may come from a worker thread, so writing is locked.
class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    void Line(double gameTime, std::string_view source, std::string_view text);
    void LogLine(const engine::LogEntry& entry);
    // Strings are quoted, floats written so that they read back exactly.
    void StoreWrite(double gameTime, std::string_view key, const engine::ProgressStore::Value& value);
    void StoreSave(double gameTime) { Line(gameTime, "store", "saved"); }
    // Hands what was written so far to the output.
    void Flush();

private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace app
