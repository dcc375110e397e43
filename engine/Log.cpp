/*
 * Turns each log call into a LogEntry and passes it to Append, the one place where lines are
 * stamped, stored and handed to the listener. Two mutexes split the state: one guards the stored
 * lines and the clock, the other guards the listener. Append takes the listener's mutex first and
 * the entries' second, and drops the second before calling out.
 */
#include "engine/Log.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // There is no default case; a value outside the four levels ends up here.
    return "info";
}

void Log::Debug(std::string_view text, const char* file) { Write(LogLevel::Debug, text, file); }
void Log::Info(std::string_view text, const char* file) { Write(LogLevel::Info, text, file); }
void Log::Warning(std::string_view text, const char* file) { Write(LogLevel::Warning, text, file); }
void Log::Error(std::string_view text, const char* file) { Write(LogLevel::Error, text, file); }

void Log::SuccessAsError(std::string_view text, const char* file) {
    LogEntry entry{LogLevel::Error, std::string(text)};
    // Flags go on before Append, because the listener sees the entry during that call.
    entry.success = true;
    entry.file = file;
    Append(std::move(entry));
}

void Log::ErrorAsSpecified(std::string_view text, const char* file) {
    LogEntry entry{LogLevel::Error, std::string(text)};
    entry.specified = true;
    entry.file = file;
    Append(std::move(entry));
}

void Log::Write(LogLevel level, std::string_view text, const char* file) {
    LogEntry entry{level, std::string(text)};
    // Only the pointer is kept, so the string must outlive the entry, as a `__builtin_FILE()`
    // literal does.
    entry.file = file;
    Append(std::move(entry));
}

void Log::Append(LogEntry entry) {
    std::lock_guard listening(listenerMutex_);
    {
        std::lock_guard lock(mutex_);
        entry.gameTime = gameTime_;
        entry.frame = frame_;
        // At 200000 lines the first 100000 go in one move, leaving 100001 after the push, so the
        // cost of shifting is rarely paid.
        if (entries_.size() >= kMaxEntries)
            entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kMaxEntries / 2));
        entries_.push_back(entry);
    }
    // Outside the entries lock so a listener may log or read the log itself.
    if (listener_) listener_(entry);
}

std::vector<LogEntry> Log::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool Log::Contains(std::string_view part) const { return Count(part) > 0; }

bool Log::Contains(LogLevel level, std::string_view part) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line holding `part` twice adds one.
std::size_t Log::Count(std::string_view part) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.text.find(part) != std::string::npos) ++n;
    return n;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::SetListener(Listener listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void Log::SetClock(double gameTime, long long frame) {
    std::lock_guard lock(mutex_);
    gameTime_ = gameTime;
    frame_ = frame;
}

}  // namespace engine
