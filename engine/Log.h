#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// In rising order: a reader may keep a level and those above it. Debug is for lines a
// developer reads while working on one part (the run button's flags, a dialog running out);
// a person following a run needs Info and above.
enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    // Set on an error-level line that reports a success (Log::SuccessAsError): the ad adapters
    // and the promotion download report theirs at error level, and a reader of the log must be
    // able to tell those from faults.
    bool success = false;
    double gameTime = 0.0;  // unscaled seconds since the engine started
    long long frame = 0;
    // Set on an error-level line that the game's design asks for and that is no fault
    // (Log::ErrorAsSpecified): the gun naming what it hit, a failed fetch's status.
    bool specified = false;
    // The source file that wrote the line, from the top of the tree ("engine/Engine.cpp"): a
    // reader tells the engine's lines from the game's and the services' by its folder.
    const char* file = "";
};

// The engine log. Every line is kept so tests can read what happened; listeners (the trace
// printer) see each line as it is written. Safe to write from a worker thread: the menu's
// start-up check of the remote service completes off the main loop and logs from there.
class Log {
public:
    // Lines kept for readers; past this the oldest half goes, so a long run stays bounded.
    static constexpr std::size_t kMaxEntries = 200000;

    using Listener = std::function<void(const LogEntry&)>;

    // `file` is the caller's source file (LogEntry::file), filled in by the compiler.
    void Debug(std::string_view text, const char* file = __builtin_FILE());
    void Info(std::string_view text, const char* file = __builtin_FILE());
    void Warning(std::string_view text, const char* file = __builtin_FILE());
    void Error(std::string_view text, const char* file = __builtin_FILE());
    // A success written at error level, marked as one (LogEntry::success); the text is kept
    // as given.
    void SuccessAsError(std::string_view text, const char* file = __builtin_FILE());
    // An error-level line the game's design writes that is no fault, marked as such
    // (LogEntry::specified); the text is kept as given.
    void ErrorAsSpecified(std::string_view text, const char* file = __builtin_FILE());
    void Write(LogLevel level, std::string_view text, const char* file = __builtin_FILE());

    // A copy, so a reader never races a writer.
    std::vector<LogEntry> Entries() const;
    // True when some line of the given level (any level when none is given) contains `part`.
    bool Contains(std::string_view part) const;
    bool Contains(LogLevel level, std::string_view part) const;
    std::size_t Count(std::string_view part) const;
    void Clear();

    // Replaces the listener; returns once no other thread is still running the old one.
    void SetListener(Listener listener);
    // The stamp written on later lines; the engine sets it each frame.
    void SetClock(double gameTime, long long frame);

private:
    void Append(LogEntry entry);

    mutable std::mutex mutex_;
    // Held while a listener runs, so SetListener returns only once no thread is still inside the
    // old one. Recursive: a listener may itself log.
    std::recursive_mutex listenerMutex_;
    std::vector<LogEntry> entries_;
    Listener listener_;
    double gameTime_ = 0.0;
    long long frame_ = 0;
};

}  // namespace engine
