#include "engine/ProgressStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Background.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::string_view_literals;
using ValueMap = std::map<std::string, ProgressStore::Value, std::less<>>;

// First line of every file: "<magic> <version> <body bytes> <crc-32 of the body>\n". The length
// catches a cut-off file even when what is left still parses as JSON; the checksum catches
// flipped bytes.
constexpr std::string_view kMagic = "horror-progress";
constexpr int kVersion = 1;
// A longer first line is not ours; looking further would only waste time on a foreign file.
constexpr std::size_t kMaxHeaderBytes = 64;

constexpr std::string_view kTypeInt = "int";
constexpr std::string_view kTypeFloat = "float";
constexpr std::string_view kTypeString = "string";

// Eight tables, so the checksum takes eight bytes a step: a save of a big store spends next to
// nothing on it beside the disk.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (std::size_t t = 1; t < 8; ++t)
        for (std::size_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
    return tables;
}
constexpr auto kCrcTables = MakeCrcTables();

// CRC-32 as zlib computes it, so a file can be checked by hand with any common tool.
std::uint32_t Crc32(std::string_view bytes) {
    const auto& t = kCrcTables;
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
        crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void WriteHex8(std::uint32_t value, char* out) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xFu];
}

// Exactly eight lowercase hex digits, as Hex8 writes them; anything else is not our writing.
std::optional<std::uint32_t> ParseHex8(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else
            return std::nullopt;
        value = (value << 4) | digit;
    }
    return value;
}

// Plain decimal without sign or leading zeros.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the same rule the JSON
// library applies when it writes and reads, so whatever passes here saves and loads unchanged.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead == 0xE0) {
            extra = 2;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            extra = 2;
        } else if (lead == 0xED) {
            extra = 2;
            high = 0x9F;
        } else if (lead == 0xF0) {
            extra = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            extra = 3;
        } else if (lead == 0xF4) {
            extra = 3;
            high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i - 1 < extra) return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        i += extra + 1;
    }
    return true;
}

// A key as it would appear in the file, quotes and escapes included, safe for a log line.
std::string Quote(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ErrorText(int error) { return std::generic_category().message(error); }

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd_;
};

struct LoadResult {
    enum class Status { Missing, Loaded, Damaged };
    Status status = Status::Missing;
    ValueMap values;
    std::string reason;  // what was wrong, when damaged
};

LoadResult Damaged(std::string reason) {
    LoadResult result;
    result.status = LoadResult::Status::Damaged;
    result.reason = std::move(reason);
    return result;
}

std::string EntryName(std::size_t index, const Json& entry) {
    std::string name = "entry " + std::to_string(index + 1);
    const auto key = entry.find("key");
    if (key != entry.end() && key->is_string()) name += " (key " + Quote(key->get_ref<const std::string&>()) + ")";
    return name;
}

// Reads one entry's value by its type; returns the reason when it is not sound.
std::string DecodeValue(const std::string& type, const Json& value, ProgressStore::Value& out) {
    if (type == kTypeInt) {
        // The library keeps integers that fit 64 bits as integers and larger ones as floats, so
        // anything but an integer in the 32-bit range is refused rather than cut down.
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) {
            out = static_cast<std::int32_t>(value.get<std::uint64_t>());
            return {};
        }
        if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() >= kMin &&
            value.get<std::int64_t>() <= kMax) {
            out = static_cast<std::int32_t>(value.get<std::int64_t>());
            return {};
        }
        return "int value " + value.dump(-1, ' ', false, Json::error_handler_t::replace) + " is not a 32-bit integer";
    }
    if (type == kTypeFloat) {
        // The bit pattern, so every float comes back exactly: denormals, -0, infinities, NaNs.
        const auto bits = value.is_string() ? ParseHex8(value.get_ref<const std::string&>()) : std::nullopt;
        if (!bits) return "float value is not 8 lowercase hex digits";
        out = std::bit_cast<float>(*bits);
        return {};
    }
    if (type == kTypeString) {
        if (!value.is_string()) return "string value is not a string";
        out = value.get<std::string>();
        return {};
    }
    return "unknown type " + Quote(type);
}

LoadResult DecodeBody(std::string_view body) {
    // The library keeps the last of two equal field names without a word; a file holding one
    // was not written by us, so the parser reports each field name and we watch for repeats.
    // Entries sit at depth 1 and their fields at depth 2; anything nested deeper is foreign too,
    // and dropping it unbuilt keeps a hostile file from costing memory.
    bool repeatedField = false;
    bool tooDeep = false;
    std::set<std::string> fields;
    Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (depth >= 2) {
                    tooDeep = true;
                    return false;
                }
                fields.clear();
                return true;
            case Json::parse_event_t::key:
                if (depth == 2 && !fields.insert(parsed.get<std::string>()).second) repeatedField = true;
                return true;
            default: return true;
        }
    };
    const Json document = Json::parse(body.begin(), body.end(), watch, /*allow_exceptions=*/false);
    if (document.is_discarded()) return Damaged("body is not valid JSON");
    if (tooDeep) return Damaged("body is nested deeper than its entries");
    if (repeatedField) return Damaged("an entry repeats a field name");
    if (!document.is_array()) return Damaged("body is not a list of entries");

    LoadResult result;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const Json& entry = document[i];
        if (!entry.is_object() || entry.size() != 3 || !entry.contains("key") || !entry.contains("type") ||
            !entry.contains("value") || !entry["key"].is_string() || !entry["type"].is_string())
            return Damaged(EntryName(i, entry) + " is not {key, type, value}");
        ProgressStore::Value value;
        const std::string problem = DecodeValue(entry["type"].get<std::string>(), entry["value"], value);
        if (!problem.empty()) return Damaged(EntryName(i, entry) + ": " + problem);
        const std::string& key = entry["key"].get_ref<const std::string&>();
        if (!result.values.emplace(key, std::move(value)).second)
            return Damaged("key " + Quote(key) + " appears more than once");
    }
    result.status = LoadResult::Status::Loaded;
    return result;
}

LoadResult Decode(std::string_view bytes) {
    if (bytes.empty()) return Damaged("empty file");
    const std::size_t lineEnd = bytes.substr(0, kMaxHeaderBytes).find('\n');
    if (lineEnd == std::string_view::npos) return Damaged("not a progress store file (no header line)");
    const std::string_view header = bytes.substr(0, lineEnd);
    const std::string_view body = bytes.substr(lineEnd + 1);

    std::array<std::string_view, 4> words;
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= header.size()) {
        const std::size_t space = std::min(header.find(' ', start), header.size());
        if (count == words.size()) return Damaged("not a progress store file (bad header line)");
        words[count++] = header.substr(start, space - start);
        start = space + 1;
    }
    if (count != words.size() || words[0] != kMagic) return Damaged("not a progress store file (bad header line)");
    const auto version = ParseCount(words[1]);
    if (!version) return Damaged("not a progress store file (bad header line)");
    if (*version != static_cast<std::uint64_t>(kVersion))
        return Damaged("unsupported format version " + std::string(words[1]));
    const auto length = ParseCount(words[2]);
    const auto crc = ParseHex8(words[3]);
    if (!length || !crc) return Damaged("not a progress store file (bad header line)");

    if (body.size() < *length)
        return Damaged("truncated: " + std::to_string(body.size()) + " of " + std::to_string(*length) + " body bytes");
    if (body.size() > *length) return Damaged(std::to_string(body.size() - *length) + " stray bytes after the body");
    if (Crc32(body) != *crc) return Damaged("checksum mismatch");
    return DecodeBody(body);
}

// Reads and checks one file. An oversized file is refused on its size alone, never read.
LoadResult LoadFile(const fs::path& path) {
    // O_NONBLOCK so that something odd in the file's place (a pipe) cannot hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return Damaged("cannot be read: " + ErrorText(errno));
    }
    FileCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Damaged("cannot be read: " + ErrorText(errno));
    if (!S_ISREG(info.st_mode)) return Damaged("not a regular file");
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > ProgressStore::kMaxFileBytes)
        return Damaged("size " + std::to_string(size) + " bytes is over the limit of " +
                       std::to_string(ProgressStore::kMaxFileBytes));

    // One byte of room past the limit tells a file that grew since fstat from one that did not.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Damaged("cannot be read: " + ErrorText(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > ProgressStore::kMaxFileBytes)
            return Damaged("size is over the limit of " + std::to_string(ProgressStore::kMaxFileBytes) + " bytes");
        if (got == bytes.size())
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, ProgressStore::kMaxFileBytes + 1));
    }
    bytes.resize(got);
    return Decode(bytes);
}

// A JSON string as the JSON library writes one (so a file reads the same whichever wrote it):
// quotes, backslashes and control characters escaped, everything else as it is (the text is
// UTF-8, checked when it was stored).
// True when any of the eight bytes is below 0x20, a quote or a backslash: the bytes to escape.
bool AnyToEscape(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    // A byte below 0x20 borrows past its high bit when 0x20 is taken away; a byte with the high
    // bit already set (UTF-8) is let through by the mask.
    const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;
    return (below | hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'))) != 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the stretch that needs no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Most text needs no escape at all: eight bytes at a time until some might.
        while (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if (AnyToEscape(word)) break;
            i += 8;
        }
        if (i >= text.size()) break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""sv; break;
            case '\\': out += "\\\\"sv; break;
            case '\b': out += "\\b"sv; break;
            case '\f': out += "\\f"sv; break;
            case '\n': out += "\\n"sv; break;
            case '\r': out += "\\r"sv; break;
            case '\t': out += "\\t"sv; break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', kDigits[c >> 4], kDigits[c & 0xFu]};
                out.append(escaped, sizeof escaped);
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// The body, one entry per line (readable, and its changes easy to compare), written into `body`
// whose room is kept from save to save: a save makes no allocation of its own once the store
// has stopped growing.
void EncodeBody(const ValueMap& values, std::string& body) {
    body.clear();
    body += '[';
    bool first = true;
    for (const auto& [key, value] : values) {
        body += first ? "\n{\"key\":"sv : ",\n{\"key\":"sv;
        first = false;
        AppendJsonString(body, key);
        body += ",\"type\":\""sv;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            body += kTypeInt;
            body += "\",\"value\":"sv;
            char digits[16];
            body.append(digits, std::to_chars(digits, digits + sizeof digits, *i).ptr);
        } else if (const auto* f = std::get_if<float>(&value)) {
            body += kTypeFloat;
            body += "\",\"value\":"sv;
            // The bit pattern, so every float comes back exactly.
            char hex[10] = {'"'};
            WriteHex8(std::bit_cast<std::uint32_t>(*f), hex + 1);
            hex[9] = '"';
            body.append(hex, sizeof hex);
        } else {
            body += kTypeString;
            body += "\",\"value\":"sv;
            AppendJsonString(body, std::get<std::string>(value));
        }
        body += '}';
    }
    body += "\n]\n"sv;
}

// The header line for a body; returns its length.
std::size_t WriteHeader(std::string_view body, std::array<char, 64>& line) {
    char* p = line.data();
    p = std::copy(kMagic.begin(), kMagic.end(), p);
    *p++ = ' ';
    p = std::to_chars(p, line.data() + line.size(), kVersion).ptr;
    *p++ = ' ';
    p = std::to_chars(p, line.data() + line.size(), body.size()).ptr;
    *p++ = ' ';
    WriteHex8(Crc32(body), p);
    p += 8;
    *p++ = '\n';
    return static_cast<std::size_t>(p - line.data());
}

// The header and the body in one system call (more when the kernel takes less at a time).
std::string WriteAll(int fd, std::string_view head, std::string_view body) {
    while (!head.empty() || !body.empty()) {
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}};
        const ssize_t n = head.empty() ? ::writev(fd, parts + 1, 1) : ::writev(fd, parts, 2);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorText(errno);
        }
        auto done = static_cast<std::size_t>(n);
        const std::size_t fromHead = std::min(done, head.size());
        head.remove_prefix(fromHead);
        body.remove_prefix(done - fromHead);
    }
    return {};
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

fs::path BackupPath(const fs::path& file) { return WithSuffix(file, ".bak"); }
fs::path TempPath(const fs::path& file) { return WithSuffix(file, ".tmp"); }
fs::path BackupTempPath(const fs::path& file) { return WithSuffix(file, ".bak.tmp"); }

template <typename T>
T ReadAs(const ValueMap& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return T{};
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return T{};
}

}  // namespace

ProgressStore::ProgressStore(Log& log) : log_(log) {}

ProgressStore::~ProgressStore() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void ProgressStore::Open(const fs::path& folder) {
    // What was handed over belongs to the folder open so far, and the writer reads the paths.
    Flush();
    try {
        values_.clear();
        mainIsGood_ = false;
        folder_ = folder;
        file_ = folder / kFileName;
        tempFile_ = TempPath(file_).string();
        backupFile_ = BackupPath(file_).string();
        backupTempFile_ = BackupTempPath(file_).string();
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            log_.Error("Progress store: cannot create the data folder " + folder.string() + ": " + ec.message());
            return;
        }
        // Left by a save that was cut short; the files they would have replaced are still whole.
        fs::remove(TempPath(file_), ec);
        fs::remove(BackupTempPath(file_), ec);

        LoadResult main = LoadFile(file_);
        if (main.status == LoadResult::Status::Loaded) {
            values_ = std::move(main.values);
            mainIsGood_ = true;
            log_.Info("Progress store: loaded " + std::to_string(values_.size()) + " keys from " + file_.string());
            return;
        }
        if (main.status == LoadResult::Status::Damaged) SetAside(file_, main.reason);

        const fs::path backup = BackupPath(file_);
        LoadResult last = LoadFile(backup);
        if (last.status == LoadResult::Status::Loaded) {
            values_ = std::move(last.values);
            log_.Warning("Progress store: " + file_.string() +
                         (main.status == LoadResult::Status::Missing ? " is missing" : " was damaged") +
                         "; loaded the last good copy " + backup.string() + " (" + std::to_string(values_.size()) +
                         " keys)");
            return;
        }
        if (last.status == LoadResult::Status::Damaged) SetAside(backup, last.reason);
        if (main.status == LoadResult::Status::Missing && last.status == LoadResult::Status::Missing)
            log_.Info("Progress store: no saved progress in " + folder.string() + " yet");
        else
            log_.Warning("Progress store: no sound copy left in " + folder.string() + "; starting empty");
    } catch (const std::exception& e) {
        values_.clear();
        log_.Error("Progress store: cannot open " + file_.string() + ": " + e.what());
    } catch (...) {
        values_.clear();
        log_.Error("Progress store: cannot open " + file_.string());
    }
}

void ProgressStore::SetAside(const fs::path& path, const std::string& reason) {
    // link() refuses an existing name where rename() would replace it, so no earlier damaged
    // copy is ever overwritten, even by a second copy of the game racing for the same number.
    for (int n = 1; n < 100000; ++n) {
        const fs::path aside = WithSuffix(path, ".damaged-" + std::to_string(n));
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                log_.Error("Progress store file " + path.string() + " is damaged (" + reason + "); copied it to " +
                           aside.string() + " but cannot remove it: " + ErrorText(errno));
                return;
            }
            log_.Error("Progress store file " + path.string() + " is damaged (" + reason + "); moved it aside to " +
                       aside.string());
            return;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system (or the thing is a folder): rename, after checking
        // the name is free.
        struct stat info {};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            log_.Error("Progress store file " + path.string() + " is damaged (" + reason + "); moved it aside to " +
                       aside.string());
            return;
        }
        break;
    }
    log_.Error("Progress store file " + path.string() + " is damaged (" + reason +
               "); cannot move it aside: " + ErrorText(errno));
}

std::int32_t ProgressStore::GetInt(std::string_view key) const { return ReadAs<std::int32_t>(values_, key); }
float ProgressStore::GetFloat(std::string_view key) const { return ReadAs<float>(values_, key); }
std::string ProgressStore::GetString(std::string_view key) const { return ReadAs<std::string>(values_, key); }

void ProgressStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void ProgressStore::SetFloat(std::string_view key, float value) { Put(key, value); }

void ProgressStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        log_.Error("Progress store: refused the value for key " + Quote(key) + ": it is not valid UTF-8 text");
        return;
    }
    Put(key, std::string(value));
}

void ProgressStore::Put(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        log_.Error("Progress store: refused the key " + Quote(key) + ": it is not valid UTF-8 text");
        return;
    }
    const auto it = values_.find(key);
    const Value& stored = it == values_.end() ? values_.emplace(std::string(key), std::move(value)).first->second
                                              : (it->second = std::move(value));
    if (onWrite_) onWrite_(key, stored);
}

bool ProgressStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::size_t ProgressStore::Encode(std::array<char, 64>& head) {
    EncodeBody(values_, body_);
    const std::size_t headerSize = WriteHeader(body_, head);
    const std::size_t size = headerSize + body_.size();
    // Open would refuse such a file as damaged, so writing it would lose everything.
    if (size > kMaxFileBytes) {
        log_.Error("Progress store: cannot save " + file_.string() + ": " + std::to_string(size) +
                   " bytes is over the limit of " + std::to_string(kMaxFileBytes));
        return 0;
    }
    return headerSize;
}

bool ProgressStore::Write(std::string_view head, std::string_view body) {
    std::string error;
    try {
        error = WriteDurably(head, body);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "an unknown failure";
    }
    {
        std::lock_guard lock(mutex_);
        ++writeCount_;
    }
    if (error.empty()) {
        PersistInBrowser();
        return true;
    }
    log_.Error("Progress store: cannot save " + file_.string() + ": " + error);
    return false;
}

void ProgressStore::UseNameExchange(bool use) {
    // The writer reads the flag; once it is idle, the next hand-over under the lock publishes it.
    Flush();
    canExchange_ = use;
}

bool ProgressStore::Save() { return SaveVia(false); }

bool ProgressStore::SaveInBackground() { return SaveVia(true); }

bool ProgressStore::SaveVia(bool background) {
    if (file_.empty()) {
        ++saveCount_;
        if (onSave_) onSave_();
        return true;
    }
    try {
        std::array<char, 64> header;
        const std::size_t headerSize = Encode(header);
        if (headerSize == 0) return false;
        // No writer thread to be had: the save is written here instead.
        if (!(background && HandOver(header, headerSize)) && !WriteHere({header.data(), headerSize})) return false;
        ++saveCount_;
        if (onSave_) onSave_();
        return true;
    } catch (const std::exception& e) {
        log_.Error("Progress store: cannot save " + file_.string() + ": " + e.what());
    } catch (...) {
        log_.Error("Progress store: cannot save " + file_.string());
    }
    return false;
}

bool ProgressStore::WriteHere(std::string_view head) {
    {
        std::unique_lock lock(mutex_);
        // What waits for the writer is older than this: it need not be written at all.
        pending_ = false;
        changed_.wait(lock, [this] { return !writing_; });
        writing_ = true;
    }
    const bool ok = Write(head, body_);
    {
        std::lock_guard lock(mutex_);
        writing_ = false;
        lastWriteOk_ = ok;
    }
    changed_.notify_all();
    return ok;
}

bool ProgressStore::HandOver(const std::array<char, 64>& head, std::size_t headSize) {
    {
        std::lock_guard lock(mutex_);
        // The thread is started on the first save that needs it: a run that never saves, or a
        // test's store, never has one.
        if (!writer_.joinable()) {
            if (!Background::HasThreads()) return false;
            try {
                writer_ = std::thread([this] { WriterLoop(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        // A save still waiting is replaced: only the newest values are worth the disk.
        pendingHead_ = head;
        pendingHeadSize_ = headSize;
        std::swap(pendingBody_, body_);
        pending_ = true;
    }
    changed_.notify_all();
    return true;
}

void ProgressStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (pending_ && !writing_); });
        if (!pending_ || writing_) return;  // stopping, with nothing left to write
        pending_ = false;
        writing_ = true;
        const std::array<char, 64> head = pendingHead_;
        const std::size_t headSize = pendingHeadSize_;
        std::swap(writtenBody_, pendingBody_);
        lock.unlock();
        const bool ok = Write({head.data(), headSize}, writtenBody_);
        if (onWritten_) onWritten_(ok);
        lock.lock();
        writing_ = false;
        lastWriteOk_ = ok;
        changed_.notify_all();
    }
}

bool ProgressStore::Flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
    return lastWriteOk_;
}

int ProgressStore::WriteCount() const {
    std::lock_guard lock(mutex_);
    return writeCount_;
}

std::string ProgressStore::WriteDurably(std::string_view head, std::string_view body) {
    // The new content goes to a file of its own and reaches the disk before it takes the main
    // file's name, and rename is atomic: a crash at any moment leaves the old or the new file.
    const std::string& temp = tempFile_;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp + ": " + ErrorText(errno);
    // Plain write() keeps no buffer of its own, so fsync alone is the flush.
    std::string error = WriteAll(fd, head, body);
    if (!error.empty()) error = "cannot write " + temp + ": " + error;
    if (error.empty() && ::fsync(fd) != 0) error = "cannot flush " + temp + ": " + ErrorText(errno);
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + temp + ": " + ErrorText(errno);
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }

    // The new file takes the main name, and the content it replaces becomes the last good copy.
    if (!(mainIsGood_ && ExchangeIntoPlace())) {
        if (mainIsGood_) RefreshBackup();
        if (::rename(temp.c_str(), file_.c_str()) != 0) {
            error = "cannot rename " + temp + " to " + file_.string() + ": " + ErrorText(errno);
            ::unlink(temp.c_str());
            return error;
        }
    }
    mainIsGood_ = true;

    // The renames live in the folder: until it is flushed they may not survive a power cut.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return "cannot open the folder " + folder_.string() + " to flush it: " + ErrorText(errno);
    FileCloser dirCloser(dir);
    if (::fsync(dir) != 0) return "cannot flush the folder " + folder_.string() + ": " + ErrorText(errno);
    return {};
}

bool ProgressStore::ExchangeIntoPlace() {
    if (!canExchange_) return false;
#ifdef __EMSCRIPTEN__
    // The browser's files live in the page's memory and reach its storage all at once, in the
    // one transaction of the sync that follows the save: two renames in a row are as whole
    // there as the exchange, and its file system has neither the exchange nor hard links.
    if (::rename(file_.c_str(), backupFile_.c_str()) != 0) return false;
    if (::rename(tempFile_.c_str(), file_.c_str()) != 0) {
        ::rename(backupFile_.c_str(), file_.c_str());
        return false;
    }
    return true;
#else
    // The main name holds a whole file at every moment: first the old one, then the new one.
    // The old content, now under the temporary name, is then renamed over the last good copy.
    if (::renameat2(AT_FDCWD, tempFile_.c_str(), AT_FDCWD, file_.c_str(), RENAME_EXCHANGE) != 0) {
        // Not every file system trades names; the link and rename do the same in three steps.
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) canExchange_ = false;
        return false;
    }
    if (::rename(tempFile_.c_str(), backupFile_.c_str()) != 0) {
        log_.Warning("Progress store: cannot keep " + file_.string() + " as the last good copy: " + ErrorText(errno));
        ::unlink(tempFile_.c_str());
    }
    return true;
#endif
}

void ProgressStore::PersistInBrowser() {
#ifdef __EMSCRIPTEN__
    // The page's script writes the data folder to IndexedDB (web/pre.js): the save is durable
    // once that sync completes. Syncs asked for while one is under way make one more.
    EM_ASM({
        if (Module.horrorPersist) Module.horrorPersist();
    });
#endif
}

void ProgressStore::RefreshBackup() {
    // A hard link costs no copy and the main file is never written in place, so the link keeps
    // the previous content whole after the new file takes the main name. The link is made under
    // a temporary name and renamed, so the old backup stays until the new one is in place.
    const std::string& backup = backupFile_;
    const std::string& temp = backupTempFile_;
    // Open clears a stale link; one left since by a save cut short is cleared here, on demand.
    bool linked = ::link(file_.c_str(), temp.c_str()) == 0;
    if (!linked && errno == EEXIST) linked = ::unlink(temp.c_str()) == 0 && ::link(file_.c_str(), temp.c_str()) == 0;
    if (!linked) {
        log_.Warning("Progress store: cannot keep " + file_.string() + " as the last good copy: " + ErrorText(errno));
        return;
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        log_.Warning("Progress store: cannot keep " + file_.string() + " as the last good copy: " + ErrorText(errno));
        ::unlink(temp.c_str());
    }
}

}  // namespace engine
