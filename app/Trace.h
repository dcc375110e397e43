#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

#include "engine/Log.h"
#include "engine/ProgressStore.h"

namespace app {

// The run's trace: one line per event, stamped with unscaled game time, the frame it belongs to
// and the channel it comes from, e.g.
//
//     [  12.350 #741 engine] info: Scene loaded: "MainMenu" (build position 2)
//     [   1.000 #60 run] input: click "TapButton"
//
// The channel says which part of the program wrote the line: "engine" (the engine and the
// platform under the game, the progress store's writes), "level" (the game: its screens,
// levels, player and enemies), "services" (ads, remote configuration, consent, cross promotion,
// web requests and analytics), "bot" (the player bot) and "run" (the runner: its own lines and
// the input it fed). The word after the stamp says what the line is: a log level (debug, info,
// warning, error) for the engine log, "error (success)" for a success the game reports at error
// level, "error (specified)" for an error-level line the game's design writes that is no fault
// (the gun naming what it hit, a failed fetch's status), "input" for an event fed to the game,
// "store" for a progress-store write (`store: "LevelLocked" = 1`) or save (`store: saved`), "bot"
// for the bot, "run" for the runner itself. A line written before a frame (what is fed to it)
// carries that frame's time and number. Log lines may come from a worker thread, so writing is
// locked.
class Trace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}

    void Line(double gameTime, long long frame, std::string_view channel, std::string_view source,
              std::string_view text);
    void LogLine(const engine::LogEntry& entry);
    // Strings are quoted, floats written so that they read back exactly.
    void StoreWrite(double gameTime, long long frame, std::string_view key, const engine::ProgressStore::Value& value);
    void StoreSave(double gameTime, long long frame) { Line(gameTime, frame, "engine", "store", "saved"); }
    // Hands what was written so far to the output.
    void Flush();

    // The channel of a log line written from `file` ("services/FirebaseRC.cpp").
    static std::string_view ChannelOf(std::string_view file);

private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace app
