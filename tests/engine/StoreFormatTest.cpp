#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ProgressStore.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::ProgressStore;
using Json = nlohmann::json;

// The store writes its entries itself, byte for byte as the JSON library would: the same file
// whichever wrote it. Every character that needs an escape, at every place within an eight-byte
// stretch (the writer looks at eight bytes at a time), in keys and in values.
std::vector<std::string> Texts() {
    std::vector<std::string> texts = {"", "plain", "ключ 👻 日本語", "slash / stays", "\x7f is not escaped"};
    for (int c = 0; c < 0x20; ++c) texts.push_back("control " + std::string(1, static_cast<char>(c)) + " inside");
    for (const std::string& special : std::vector<std::string>{"\"", "\\", "\n", std::string(1, '\0'), "\x1f"})
        for (std::size_t at = 0; at < 17; ++at) texts.push_back(std::string(at, 'a') + special + std::string(9, 'b'));
    return texts;
}

TEST(ProgressStoreFormat, EntriesAreWrittenAsTheJsonLibraryWritesThem) {
    testsupport::TempFolder folder("store-format");
    engine::Log log;
    ProgressStore store(log);
    store.Open(folder.Path());
    const std::vector<std::string> texts = Texts();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Keys sort by their number prefix, so the lines come in this order.
        const std::string key = std::to_string(100 + i) + texts[i];
        store.SetString(key, texts[i]);
        expected.push_back(Json{{"key", key}, {"type", "string"}, {"value", texts[i]}}.dump());
    }
    store.SetInt("9int", -2147483647 - 1);
    expected.push_back(Json{{"key", "9int"}, {"type", "int"}, {"value", -2147483647 - 1}}.dump());
    store.SetFloat("9float", 0.75f);
    expected.push_back(Json{{"key", "9float"}, {"type", "float"}, {"value", "3f400000"}}.dump());
    ASSERT_TRUE(store.Save());

    std::ifstream in(store.FilePath(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string body = file.substr(file.find('\n') + 1);
    std::string want = "[";
    std::sort(expected.begin(), expected.end());  // the file is sorted by key, as these are
    for (std::size_t i = 0; i < expected.size(); ++i) want += (i == 0 ? "\n" : ",\n") + expected[i];
    want += "\n]\n";
    EXPECT_EQ(body, want);
}

}  // namespace
