#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Log.h"

namespace engine {

// The persistent key-value store: text keys to int (32-bit), float (32-bit) or string values.
// An absent key reads as the zero of the asked type (0, 0.0f, ""); reading a key with another
// type than it holds reads that zero too. Writes are visible at once; Save() makes them durable.
class ProgressStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // The file name inside the data folder.
    static constexpr const char* kFileName = "progress.store";
    // Files larger than this are refused as damaged rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

    explicit ProgressStore(Log& log);

    // Loads the store of `folder` (created when missing). A damaged, truncated, foreign or
    // oversized file is logged as an error and moved aside (same name + ".damaged-N"); the last
    // good copy is then used when there is one, else the store starts empty. Never throws.
    // Without Open the store lives in memory only and Save() writes nothing.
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

    // Writes the whole store durably: temporary file, flush to disk, rename over the old file.
    // A crash at any moment leaves the old or the new content whole. The file it replaces stays
    // as <name>.bak, the last good copy that Open falls back to. Returns false (and logs) when
    // the file could not be written, or would be over kMaxFileBytes; the values in memory stay
    // as they are. Without Open it writes nothing and succeeds.
    bool Save();

    // Sees every accepted write and every successful save, for the trace. Empty by default.
    using WriteObserver = std::function<void(std::string_view key, const Value& value)>;
    using SaveObserver = std::function<void()>;
    void SetObservers(WriteObserver onWrite, SaveObserver onSave) {
        onWrite_ = std::move(onWrite);
        onSave_ = std::move(onSave);
    }

    // How many explicit saves have succeeded: tests check that a step flushed.
    int SaveCount() const { return saveCount_; }
    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    const std::filesystem::path& FilePath() const { return file_; }

private:
    // Stores a value unless the key (or a string value) is not valid UTF-8: such text could not
    // be written to the file, so it is refused at the door with an error line.
    void Put(std::string_view key, Value value);
    // The file writes of Save(); returns what went wrong, or an empty text on success.
    std::string WriteDurably(std::string_view head, std::string_view body);
    // Points the last good copy at the current main file; a failure only costs the backup.
    void RefreshBackup();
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
};

}  // namespace engine
