#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "engine/Log.h"

namespace engine {

// The persistent key-value store: text keys to int (32-bit), float (32-bit) or string values.
// An absent key reads as the zero of the asked type (0, 0.0f, ""); reading a key with another
// type than it holds reads that zero too. Writes are visible at once; a save makes them durable.
//
// Two ways to save. The game, on the main loop, uses SaveInBackground(): the bytes are made
// there and then, and the store's own writer thread writes them, so no frame waits on the disk.
// Save() writes on the calling thread and returns once the file is on the disk: for the end of a
// run, and for whoever must know. Either way the file is written as Save() says.
class ProgressStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // The file name inside the data folder.
    static constexpr const char* kFileName = "progress.store";
    // Files larger than this are refused as damaged rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

    explicit ProgressStore(Log& log);
    // Writes what was handed to the writer and not yet written, then ends the writer.
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Loads the store of `folder` (created when missing). A damaged, truncated, foreign or
    // oversized file is logged as an error and moved aside (same name + ".damaged-N"); the last
    // good copy is then used when there is one, else the store starts empty. Never throws.
    // Without Open the store lives in memory only and saves write nothing. Writes of the
    // folder open before are finished first.
    void Open(const std::filesystem::path& folder);

    std::int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    // Keys and string values must be UTF-8 text: a write with anything else is refused with an
    // error line and changes nothing.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;

    // Whether a save trades the new file's name and the main file's in one step where the file
    // system can (an exchanging rename), a rename fewer than linking the last good copy first.
    // On by default, and off by itself on a file system that refuses it; tests turn it off to
    // cover such file systems. Waits for a background save under way.
    void UseNameExchange(bool use);

    // Writes the whole store durably: temporary file, flush to disk, rename over the old file.
    // A crash at any moment leaves the old or the new content whole. The file it replaces stays
    // as <name>.bak, the last good copy that Open falls back to. Returns false (and logs) when
    // the file could not be written, or would be over kMaxFileBytes; the values in memory stay
    // as they are. Without Open it writes nothing and succeeds. A background save not yet
    // written is dropped (this one holds newer values), one being written is waited for.
    bool Save();

    // The same save with the write off the calling thread: the file's bytes are made now, from
    // the values as they are now, and handed to the store's writer thread, which writes them as
    // Save() does. Saves handed over while a write is under way coalesce: only the newest is
    // written next, so a burst of saves costs at most two writes. Returns false, with the error
    // line, only for a store over kMaxFileBytes (nothing is handed over); a write that fails is
    // logged from the writer thread and reported by Flush(). Without Open it writes nothing and
    // succeeds.
    bool SaveInBackground();
    // Blocks until everything handed to the writer is written. False when the newest write
    // failed (its error line was logged): what is on the disk is older than the values.
    bool Flush();

    // Sees every accepted write and every save that succeeded or was handed to the writer, on
    // the calling thread, for the trace. Empty by default.
    using WriteObserver = std::function<void(std::string_view key, const Value& value)>;
    using SaveObserver = std::function<void()>;
    void SetObservers(WriteObserver onWrite, SaveObserver onSave) {
        onWrite_ = std::move(onWrite);
        onSave_ = std::move(onSave);
    }

    // How many explicit saves have succeeded or, in the background, been handed over: tests
    // check that a step saved.
    int SaveCount() const { return saveCount_; }
    // How many times the file has been written, by either kind of save.
    int WriteCount() const;
    // Called on the writer thread as each background write ends, with its outcome; empty by
    // default. Set it before the first background save.
    void SetWrittenObserver(std::function<void(bool written)> observer) { onWritten_ = std::move(observer); }
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    const std::filesystem::path& FilePath() const { return file_; }

private:
    // Stores a value unless the key (or a string value) is not valid UTF-8: such text could not
    // be written to the file, so it is refused at the door with an error line.
    void Put(std::string_view key, Value value);
    // The bytes of a save of the values as they are now, into `head` and `body_`; the head's
    // length, or 0 (with the error line) when the file would be over the limit.
    std::size_t Encode(std::array<char, 64>& head);
    // The file writes of a save; returns what went wrong, or an empty text on success. Never
    // runs on two threads at once (`writing_`).
    std::string WriteDurably(std::string_view head, std::string_view body);
    // One write with the error line a failure gets; true on success.
    bool Write(std::string_view head, std::string_view body);
    // Both saves: the bytes made, then written here or handed to the writer.
    bool SaveVia(bool background);
    // Writes `head` and body_ on this thread, once no write is under way; drops a waiting save.
    bool WriteHere(std::string_view head);
    // Hands the save to the writer thread, started when there is none yet; false when no thread
    // could be had.
    bool HandOver(const std::array<char, 64>& head, std::size_t headSize);
    void WriterLoop();
    // In the browser, hands the written files to the page's persistent storage; elsewhere
    // nothing (the renames and flushes were the whole save).
    static void PersistInBrowser();
    // Points the last good copy at the current main file; a failure only costs the backup.
    void RefreshBackup();
    // The new file takes the main name and the main file's content becomes the last good copy,
    // in two renames: true when done so, false when the file system cannot exchange names.
    bool ExchangeIntoPlace();
    // Logs a damaged file and moves it aside as <name>.damaged-N.
    void SetAside(const std::filesystem::path& path, const std::string& reason);

    Log& log_;
    WriteObserver onWrite_;
    SaveObserver onSave_;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    // Beside the file, named once at Open so a save builds no paths.
    std::string tempFile_;
    std::string backupFile_;
    std::string backupTempFile_;
    std::string body_;  // the last save's body, its room kept for the next
    std::map<std::string, Value, std::less<>> values_;
    int saveCount_ = 0;
    // True while the main file is known sound (we loaded it or wrote it): only then may it
    // become the last good copy.
    bool mainIsGood_ = false;
    // Whether the file system trades two names in one step; false after the first refusal.
    bool canExchange_ = true;

    // The writer thread and what is handed to it. The paths and mainIsGood_ above are read by
    // whichever thread holds `writing_`; Open changes them only once the writer is idle.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread writer_;
    bool stopping_ = false;
    bool writing_ = false;  // a write is under way, on the writer or in Save()
    bool pending_ = false;  // a save is waiting in pendingHead_ / pendingBody_
    std::array<char, 64> pendingHead_{};
    std::size_t pendingHeadSize_ = 0;
    std::string pendingBody_;  // buffers are swapped, never copied, so their room is kept
    std::string writtenBody_;
    bool lastWriteOk_ = true;  // the newest write's outcome, of either kind
    int writeCount_ = 0;
    std::function<void(bool)> onWritten_;
};

}  // namespace engine
