#include "engine/ProgressStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/Gate.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::ProgressStore;
using ValueMap = std::map<std::string, ProgressStore::Value, std::less<>>;

constexpr std::uintmax_t kLimit = ProgressStore::kMaxFileBytes;

// A folder of its own for each test, removed afterwards.
struct TempFolder : testsupport::TempFolder {
    TempFolder() : testsupport::TempFolder("store") {}
    fs::path File() const { return Path() / ProgressStore::kFileName; }
    fs::path Backup() const { return Path() / (std::string(ProgressStore::kFileName) + ".bak"); }
    fs::path Aside(int n) const {
        return Path() / (std::string(ProgressStore::kFileName) + ".damaged-" + std::to_string(n));
    }
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bit by bit, apart from the store's table, so the two must agree on CRC-32 itself.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file as the store frames it, around any body: lets a table reach the checks past the frame.
std::string Frame(std::string_view body, int version = 1) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    return "horror-progress " + std::to_string(version) + " " + std::to_string(body.size()) + " " + crc + "\n" +
           std::string(body);
}

std::string Entries(std::string_view lines) { return "[\n" + std::string(lines) + "\n]\n"; }

const std::string kGoodBody = Entries(R"({"key":"gold","type":"int","value":120})");

// A sound file of exactly `total` bytes: the good body padded with JSON whitespace.
std::string FrameOfSize(std::size_t total) {
    std::string body = kGoodBody;
    body.append(total - Frame(body).size(), ' ');
    // The length field has grown by some digits; take as many spaces back.
    body.resize(body.size() - (Frame(body).size() - total));
    return Frame(body);
}

// One line per key with floats as bits, so equal texts mean bit-identical stores and a
// mismatch shows exactly which key differs.
std::string Describe(const ValueMap& values) {
    std::ostringstream out;
    for (const auto& [key, value] : values) {
        out << testing::PrintToString(key) << " = ";
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            out << "int " << *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            char bits[16];
            std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<std::uint32_t>(*f));
            out << "float 0x" << bits;
        } else {
            out << "string " << testing::PrintToString(std::get<std::string>(value));
        }
        out << '\n';
    }
    return out.str();
}

void Apply(ProgressStore& store, const ValueMap& values) {
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store.SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            store.SetFloat(key, *f);
        else
            store.SetString(key, std::get<std::string>(value));
    }
}

std::string LogText(const Log& log) {
    std::string text = "log:\n";
    for (const auto& entry : log.Entries())
        text += std::string(engine::LogLevelName(entry.level)) + ": " + entry.text + "\n";
    return text;
}

bool HasErrorLine(const Log& log, std::initializer_list<std::string> parts) {
    for (const auto& entry : log.Entries()) {
        if (entry.level != LogLevel::Error) continue;
        bool all = true;
        for (const auto& part : parts) all = all && entry.text.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

bool HasTrouble(const Log& log) { return log.Contains(LogLevel::Error, "") || log.Contains(LogLevel::Warning, ""); }

// Values that have broken stores before: range ends, floats that decimal text loses, and keys
// and strings with every kind of character that needs escaping.
ValueMap AwkwardValues() {
    return {
        {"int.zero", 0},
        {"int.minusOne", -1},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.minNormal", FLT_MIN},
        {"float.negativeZero", -0.0f},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.negativeInfinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.nanWithPayload", std::bit_cast<float>(0xFFC12345u)},
        {"float.signalingNan", std::bit_cast<float>(0x7F800001u)},
        {"string.empty", std::string()},
        {"", std::string("the empty key")},
        {"quote\"back\\slash/", std::string("\"quoted\" \\ /")},
        {"new\nline\ttab\rreturn", std::string("line one\nline two\r\n")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"\x01\x1f\x7f controls", std::string("\x1b[31m")},
        {"ключ", std::string("значение")},
        {"призрак 👻", std::string("日本語 \u2028\uFEFF")},
        {"utf8 edges \u0800\uD7FF\U0010FFFF", std::string("\u00A0\uE000\U00010000")},
        {R"({"looks":"like json"})", std::string(R"([{"key":"x","type":"int","value":1}])")},
        {"long", std::string(10000, 'x')},
    };
}

TEST(ProgressStoreValues, InMemoryReadsAndWrites) {
    Log log;
    ProgressStore store(log);
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("missing")), 0u);  // +0, not -0
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_FALSE(store.HasKey("missing"));

    // Values that would convert cleanly still read as zero under another type.
    store.SetInt("int", 7);
    store.SetFloat("float", 2.0f);
    store.SetString("string", "12");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("int")), 0u);
    EXPECT_EQ(store.GetString("int"), "");
    EXPECT_EQ(store.GetInt("float"), 0);
    EXPECT_EQ(store.GetString("float"), "");
    EXPECT_EQ(store.GetInt("string"), 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("string")), 0u);

    // A write replaces the type along with the value.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int"), 0);
    EXPECT_EQ(store.GetString("int"), "now text");
    store.SetInt("int", -3);
    EXPECT_EQ(store.GetInt("int"), -3);
    EXPECT_EQ(store.GetString("int"), "");

    // A stored zero is present; lookups match whole keys only.
    store.SetInt("zero", 0);
    EXPECT_TRUE(store.HasKey("zero"));
    EXPECT_FALSE(store.HasKey("zer"));
    EXPECT_FALSE(store.HasKey("zero "));
    EXPECT_EQ(store.Values().size(), 4u);

    // Without a folder the store lives in memory: saving succeeds and touches no file.
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_FALSE(HasTrouble(log)) << LogText(log);
}

TEST(ProgressStoreValues, RefusesTextThatIsNotUtf8) {
    // Such text could not be written to the file, so it must never get into the store.
    Log log;
    ProgressStore store(log);
    store.SetString("name", "Ada");
    const std::string bad[] = {"\xFF", "\xC0\xAF" /* overlong */, "\xED\xA0\x80" /* surrogate */,
                               "\xF4\x90\x80\x80" /* past U+10FFFF */, "cut short \xE2\x82"};
    for (const auto& text : bad) {
        store.SetInt(text, 1);
        EXPECT_FALSE(store.HasKey(text)) << testing::PrintToString(text);
        store.SetString("name", text);
        EXPECT_EQ(store.GetString("name"), "Ada") << testing::PrintToString(text);
    }
    EXPECT_EQ(log.Entries().size(), 2 * std::size(bad));
    EXPECT_TRUE(HasErrorLine(log, {"not valid UTF-8"}));
}

TEST(ProgressStoreFile, SavedValuesLoadBackExactly) {
    TempFolder dir;
    const fs::path folder = dir.Path() / "not" / "yet" / "made";
    const ValueMap values = AwkwardValues();
    {
        Log log;
        ProgressStore store(log);
        store.Open(folder);
        EXPECT_EQ(store.FilePath(), folder / ProgressStore::kFileName);
        Apply(store, values);
        ASSERT_TRUE(store.Save()) << LogText(log);
        EXPECT_EQ(store.SaveCount(), 1);
    }
    // The second pass saves what was loaded: decoding and encoding again must change nothing.
    for (int pass = 0; pass < 2; ++pass) {
        Log log;
        ProgressStore store(log);
        store.Open(folder);
        EXPECT_EQ(Describe(store.Values()), Describe(values)) << "pass " << pass;
        EXPECT_FALSE(HasTrouble(log)) << LogText(log);
        ASSERT_TRUE(store.Save());
    }
}

TEST(ProgressStoreFile, SizeLimitHoldsOnBothSides) {
    TempFolder dir;
    // A sound file of exactly the limit loads (the table below refuses one byte more).
    const std::string atLimit = FrameOfSize(kLimit);
    ASSERT_EQ(atLimit.size(), kLimit);
    WriteBytes(dir.File(), atLimit);
    Log log;
    ProgressStore store(log);
    store.Open(dir.Path());
    EXPECT_EQ(store.GetInt("gold"), 120);
    EXPECT_FALSE(HasTrouble(log)) << LogText(log);

    // A store too big for the limit is not saved: the next Open would refuse it and lose it all.
    store.SetString("journal", std::string(kLimit, 'x'));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(HasErrorLine(log, {dir.File().string(), "over the limit"})) << LogText(log);
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_EQ(store.GetString("journal").size(), kLimit);
    EXPECT_TRUE(ReadBytes(dir.File()) == atLimit);
}

// Makes a folder refuse new files. Permission bits do not bind root (CI runs as root), so there
// the folder is swapped for a plain file of the same name, which refuses them for anyone.
class BlockedFolder {
public:
    explicit BlockedFolder(fs::path folder) : folder_(std::move(folder)) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        const fs::path probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return;
        ::close(fd);
        fs::remove(probe);
        fs::permissions(folder_, fs::perms::owner_all);
        swapped_ = true;
        fs::rename(folder_, Away());
        WriteBytes(folder_, "not a folder");
    }
    ~BlockedFolder() {
        if (swapped_) {
            fs::remove(folder_);
            fs::rename(Away(), folder_);
        } else {
            fs::permissions(folder_, fs::perms::owner_all);
        }
    }
    BlockedFolder(const BlockedFolder&) = delete;
    BlockedFolder& operator=(const BlockedFolder&) = delete;

private:
    fs::path Away() const { return fs::path(folder_.string() + ".away"); }
    fs::path folder_;
    bool swapped_ = false;
};

TEST(ProgressStoreFile, UnwritableFolderFailsSaveAndKeepsMemory) {
    TempFolder dir;
    const fs::path folder = dir.Path() / "data";
    Log log;
    ProgressStore store(log);
    store.Open(folder);
    store.SetInt("chapter", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("chapter", 2);
    {
        BlockedFolder blocked(folder);
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(HasErrorLine(log, {"cannot save", store.FilePath().string()})) << LogText(log);
        EXPECT_EQ(store.SaveCount(), 1);
        EXPECT_EQ(store.GetInt("chapter"), 2);
    }
    // Once the folder takes files again, the values kept in memory reach the disk.
    EXPECT_TRUE(store.Save()) << LogText(log);
    Log reopenLog;
    ProgressStore reopened(reopenLog);
    reopened.Open(folder);
    EXPECT_EQ(reopened.GetInt("chapter"), 2);

    // A data folder that cannot be made at all: Open says so and Save fails rather than pretends.
    WriteBytes(dir.Path() / "file", "x");
    Log orphanLog;
    ProgressStore orphan(orphanLog);
    orphan.Open(dir.Path() / "file" / "data");
    EXPECT_TRUE(HasErrorLine(orphanLog, {"cannot create the data folder"})) << LogText(orphanLog);
    orphan.SetInt("chapter", 1);
    EXPECT_FALSE(orphan.Save());
    EXPECT_EQ(orphan.GetInt("chapter"), 1);
}

struct DamagedCase {
    const char* name;
    std::string (*bytes)();
    const char* reason;  // part of the error line saying what was wrong
};

void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

const DamagedCase kDamagedCases[] = {
    {"Garbage", [] { return std::string("\x89PNG\r\n\x1a\n\0\xFF\xFE", 11); }, "not a progress store file"},
    {"Empty", [] { return std::string(); }, "empty file"},
    {"ForeignJson",
     [] {
         return std::string(R"({"level":3,"player":"Ada"})"
                            "\n");
     },
     "not a progress store file"},
    {"NewerVersion", [] { return Frame(kGoodBody, 2); }, "unsupported format version 2"},
    {"TruncatedMidBody",
     [] {
         const auto f = Frame(kGoodBody);
         return f.substr(0, f.size() - 20);
     },
     "truncated"},
    // What is left still parses as JSON; only the length in the header tells.
    {"TruncatedStillParses",
     [] {
         const auto f = Frame(kGoodBody);
         return f.substr(0, f.size() - 1);
     },
     "truncated"},
    {"StrayBytesAfterBody", [] { return Frame(kGoodBody) + "{}"; }, "stray bytes"},
    // Still valid JSON of the right shape; only the checksum tells.
    {"FlippedByte",
     [] {
         auto f = Frame(kGoodBody);
         f[f.find("120") + 1] = '3';
         return f;
     },
     "checksum mismatch"},
    {"BodyNotJson", [] { return Frame(R"([{"key":)"); }, "not valid JSON"},
    {"BodyNotAList", [] { return Frame(R"({"gold":120})"); }, "not a list of entries"},
    {"EntryMissingField", [] { return Frame(Entries(R"({"key":"gold","value":120})")); }, "is not {key, type, value}"},
    {"UnknownType", [] { return Frame(Entries(R"({"key":"gold","type":"double","value":120})")); },
     "unknown type \"double\""},
    {"DuplicateKey",
     [] {
         return Frame(Entries(R"({"key":"gold","type":"int","value":1},)"
                              "\n"
                              R"({"key":"gold","type":"int","value":2})"));
     },
     "key \"gold\" appears more than once"},
    {"DuplicateField", [] { return Frame(Entries(R"({"key":"gold","type":"int","value":1,"value":2})")); },
     "repeats a field"},
    {"IntAboveRange", [] { return Frame(Entries(R"({"key":"gold","type":"int","value":2147483648})")); },
     "2147483648 is not a 32-bit integer"},
    {"IntBelowRange", [] { return Frame(Entries(R"({"key":"gold","type":"int","value":-2147483649})")); },
     "-2147483649 is not a 32-bit integer"},
    {"IntNotWhole", [] { return Frame(Entries(R"({"key":"gold","type":"int","value":1.5})")); },
     "not a 32-bit integer"},
    {"FloatAsDecimal", [] { return Frame(Entries(R"({"key":"speed","type":"float","value":0.1})")); },
     "float value is not 8 lowercase hex digits"},
    {"NestedValue", [] { return Frame(Entries(R"({"key":"gold","type":"string","value":[["x"]]})")); },
     "nested deeper"},
    {"Oversized", [] { return FrameOfSize(kLimit + 1); }, "over the limit"},
};

class ProgressStoreDamagedFile : public testing::TestWithParam<std::tuple<DamagedCase, bool>> {};

TEST_P(ProgressStoreDamagedFile, IsSetAsideAndLastGoodCopyUsed) {
    const auto& [damaged, withBackup] = GetParam();
    TempFolder dir;
    ValueMap expected;
    if (withBackup) {
        // Two saves: the first one's content becomes the last good copy.
        Log log;
        ProgressStore store(log);
        store.Open(dir.Path());
        store.SetInt("chapter", 3);
        store.SetString("checkpoint", "cellar");
        ASSERT_TRUE(store.Save());
        expected = store.Values();
        store.SetInt("chapter", 4);
        ASSERT_TRUE(store.Save());
    }
    const std::string bytes = damaged.bytes();
    WriteBytes(dir.File(), bytes);

    Log log;
    ProgressStore store(log);
    store.Open(dir.Path());
    EXPECT_TRUE(HasErrorLine(log, {dir.File().string(), damaged.reason})) << LogText(log);
    EXPECT_FALSE(fs::exists(dir.File()));
    EXPECT_TRUE(ReadBytes(dir.Aside(1)) == bytes) << "the damaged file must be kept as it was";
    EXPECT_EQ(Describe(store.Values()), Describe(expected)) << LogText(log);

    // The folder is sound again: what is saved now loads without complaint.
    ASSERT_TRUE(store.Save()) << LogText(log);
    Log reopenLog;
    ProgressStore reopened(reopenLog);
    reopened.Open(dir.Path());
    EXPECT_FALSE(HasTrouble(reopenLog)) << LogText(reopenLog);
    EXPECT_EQ(Describe(reopened.Values()), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressStoreDamagedFile,
                         testing::Combine(testing::ValuesIn(kDamagedCases), testing::Bool()),
                         [](const testing::TestParamInfo<ProgressStoreDamagedFile::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithBackup" : "NoBackup");
                         });

TEST(ProgressStoreRecovery, DamagedCopiesAreNumberedAndNeverOverwritten) {
    TempFolder dir;
    for (int n = 1; n <= 3; ++n) {
        const std::string bytes = "damaged " + std::to_string(n);
        WriteBytes(dir.File(), bytes);
        Log log;
        ProgressStore store(log);
        store.Open(dir.Path());
        EXPECT_TRUE(HasErrorLine(log, {dir.Aside(n).string()})) << LogText(log);
        for (int earlier = 1; earlier <= n; ++earlier)
            EXPECT_EQ(ReadBytes(dir.Aside(earlier)), "damaged " + std::to_string(earlier));
    }
}

// Both ways of keeping the last good copy: the exchanging rename, and the link and rename of
// file systems without it.
class ProgressStoreNameExchange : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Both, ProgressStoreNameExchange, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Exchange" : "LinkAndRename";
                         });

TEST_P(ProgressStoreNameExchange, LastGoodCopyIsUsedOnlyWhenSound) {
    TempFolder dir;
    ValueMap first;
    {
        Log log;
        ProgressStore store(log);
        store.UseNameExchange(GetParam());
        store.Open(dir.Path());
        store.SetInt("chapter", 1);
        ASSERT_TRUE(store.Save());
        first = store.Values();
        store.SetInt("chapter", 2);
        ASSERT_TRUE(store.Save());
    }
    // Main file gone: the last good copy stands in, with a warning but no error.
    fs::remove(dir.File());
    {
        Log log;
        ProgressStore store(log);
        store.Open(dir.Path());
        EXPECT_EQ(Describe(store.Values()), Describe(first));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, dir.Backup().string())) << LogText(log);
        EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << LogText(log);
    }
    // Both damaged: both set aside, and the store starts empty.
    WriteBytes(dir.File(), "bad main");
    WriteBytes(dir.Backup(), "bad backup");
    Log log;
    ProgressStore store(log);
    store.Open(dir.Path());
    EXPECT_TRUE(store.Values().empty());
    EXPECT_TRUE(HasErrorLine(log, {dir.File().string(), "not a progress store file"})) << LogText(log);
    EXPECT_TRUE(HasErrorLine(log, {dir.Backup().string(), "not a progress store file"})) << LogText(log);
    EXPECT_EQ(ReadBytes(dir.Aside(1)), "bad main");
    EXPECT_EQ(ReadBytes(dir.Backup().string() + ".damaged-1"), "bad backup");
}

// Two contents with the same keys (no key is ever deleted) but different values, sizes and,
// for one key, a different type.
ValueMap Content(bool second) {
    ValueMap values;
    for (int i = 0; i < 40; ++i) {
        const std::string key = "room." + std::to_string(i);
        switch (i % 3) {
            case 0: values[key] = second ? -1000 * i - 1 : i; break;
            case 1: values[key] = second ? 1.0f / static_cast<float>(i) : static_cast<float>(i) * 0.1f; break;
            default: values[key] = second ? std::string(40 + i, 'b') : "a" + std::to_string(i); break;
        }
    }
    values["shape"] = second ? ProgressStore::Value(std::string("text")) : ProgressStore::Value(7);
    return values;
}

// Equal down to the bits of every float, NaNs included.
bool SameValues(const ValueMap& left, const ValueMap& right) {
    if (left.size() != right.size()) return false;
    for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
        if (l->first != r->first || l->second.index() != r->second.index()) return false;
        const auto* lf = std::get_if<float>(&l->second);
        if (lf ? std::bit_cast<std::uint32_t>(*lf) != std::bit_cast<std::uint32_t>(std::get<float>(r->second))
               : l->second != r->second)
            return false;
    }
    return true;
}

struct OpenedStore {
    explicit OpenedStore(const fs::path& folder) { store.Open(folder); }
    Log log;
    ProgressStore store{log};
};

// What is wrong with a freshly opened store, if anything: it must load without a complaint and
// hold exactly A or exactly B.
std::string Problem(const OpenedStore& opened, const ValueMap& a, const ValueMap& b, int& which) {
    if (HasTrouble(opened.log)) return LogText(opened.log);
    if (SameValues(opened.store.Values(), a))
        which = 0;
    else if (SameValues(opened.store.Values(), b))
        which = 1;
    else
        return "loaded neither A nor B:\n" + Describe(opened.store.Values());
    return {};
}

// A save in the background hands its bytes to the writer thread. While one write is under way,
// every further save replaces the one waiting: a hundred saves cost one more write, of the
// newest values, and the write before it becomes the last good copy as a save always makes it.
// A store that goes writes what it was handed first.
TEST(ProgressStoreBackground, SavesDuringAWriteInFlightCoalesceIntoOneWriteOfTheNewest) {
    TempFolder dir;
    Log log;
    auto store = std::make_unique<ProgressStore>(log);
    store->Open(dir.Path());
    testsupport::Gate slowDisk;  // a disk slow to finish the first write
    std::atomic<int> written{0};
    store->SetWrittenObserver([&](bool ok) {
        EXPECT_TRUE(ok);
        if (written++ == 0) slowDisk.Wait();
    });
    store->SetInt("generation", 0);
    ASSERT_TRUE(store->SaveInBackground());
    while (written.load() == 0) std::this_thread::yield();  // the first write is in flight
    for (int generation = 1; generation <= 100; ++generation) {
        store->SetInt("generation", generation);
        ASSERT_TRUE(store->SaveInBackground());
    }
    EXPECT_EQ(store->SaveCount(), 101);
    slowDisk.Open();
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->WriteCount(), 2);
    EXPECT_EQ(written.load(), 2);
    EXPECT_EQ(ReadBytes(dir.File()), Frame(Entries(R"({"key":"generation","type":"int","value":100})")));
    EXPECT_EQ(ReadBytes(dir.Backup()), Frame(Entries(R"({"key":"generation","type":"int","value":0})")));

    store->SetInt("generation", 101);
    ASSERT_TRUE(store->SaveInBackground());
    store.reset();
    EXPECT_EQ(ReadBytes(dir.File()), Frame(Entries(R"({"key":"generation","type":"int","value":101})")));
    EXPECT_FALSE(HasTrouble(log)) << LogText(log);
}

// A write that fails on the writer thread says why there, and Flush reports it; the values stay,
// and the next save writes them. A blocking save waits for the write under way.
TEST(ProgressStoreBackground, AFailedWriteIsLoggedAndReportedByFlush) {
    TempFolder dir;
    const fs::path folder = dir.Path() / "data";
    Log log;
    ProgressStore store(log);
    store.Open(folder);
    store.SetInt("chapter", 1);
    {
        BlockedFolder blocked(folder);
        EXPECT_TRUE(store.SaveInBackground()) << "handed over: the disk is the writer's business";
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(HasErrorLine(log, {"cannot save", store.FilePath().string()})) << LogText(log);
        EXPECT_FALSE(store.Flush()) << "still nothing newer on the disk";
    }
    store.SetInt("chapter", 2);
    ASSERT_TRUE(store.SaveInBackground());
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(OpenedStore(folder).store.GetInt("chapter"), 2);
}

// A process that keeps saving is killed at varied moments: with either way of keeping the last
// good copy, and with the saves made as the game makes them, on the store's writer thread.
struct KillCase {
    const char* name;
    bool exchange;
    bool background;
};
class ProgressStoreKilled : public testing::TestWithParam<KillCase> {};
INSTANTIATE_TEST_SUITE_P(Ways, ProgressStoreKilled,
                         testing::Values(KillCase{"Exchange", true, false}, KillCase{"LinkAndRename", false, false},
                                         KillCase{"ExchangeInTheBackground", true, true}),
                         [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_P(ProgressStoreKilled, DuringSavesLeavesOldOrNewWhole) {
    const KillCase way = GetParam();
    constexpr int kRounds = 200;
    constexpr unsigned kMaxDelayMicros = 3000;
    TempFolder dir;
    const fs::path copyFolder = dir.Path() / "backup-check";
    fs::create_directories(copyFolder);
    const ValueMap contentA = Content(false);
    const ValueMap contentB = Content(true);
    auto current = std::make_unique<OpenedStore>(dir.Path());
    current->store.UseNameExchange(way.exchange);
    Apply(current->store, contentA);
    ASSERT_TRUE(current->store.Save());

    std::uint32_t seed = 20240611u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int seen[2] = {0, 0};
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves through the store just opened from disk, as the game would after
            // starting up, and leaves by _exit, never through the test runner.
            ::close(pipeFds[0]);
            ProgressStore& store = current->store;
            for (unsigned i = 0;; ++i) {
                Apply(store, i % 2 == 0 ? contentB : contentA);
                if (!(way.background ? store.SaveInBackground() : store.Save())) ::_exit(3);
                const char saved = 1;
                if (::write(pipeFds[1], &saved, 1) != 1) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // Let the child complete no save or one, then kill it a pseudo-random moment later:
        // the moments spread over whole saves, a save's time being about the largest delay.
        const unsigned savesFirst = next() % 2;
        bool running = true;
        for (unsigned i = 0; i < savesFirst && running; ++i) {
            char saved;
            running = ::read(pipeFds[0], &saved, 1) == 1;
        }
        if (running) ::usleep(next() % kMaxDelayMicros);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child stopped by itself, status " << status;

        current = std::make_unique<OpenedStore>(dir.Path());
        current->store.UseNameExchange(way.exchange);
        int which = 0;
        ASSERT_EQ(Problem(*current, contentA, contentB, which), "") << "round " << round << ", main file";
        ++seen[which];
        // The last good copy must be whole too: it is what a damaged main file falls back to.
        if (fs::exists(dir.Backup())) {
            fs::copy_file(dir.Backup(), copyFolder / ProgressStore::kFileName, fs::copy_options::overwrite_existing);
            int backupWhich = 0;
            ASSERT_EQ(Problem(OpenedStore(copyFolder), contentA, contentB, backupWhich), "")
                << "round " << round << ", last good copy";
        }
    }
    // Both contents came back at some point, so the kills did land between and during saves.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
}

}  // namespace
