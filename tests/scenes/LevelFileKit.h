#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/LevelData.h"

// What the level-file tests of both kinds break a file with and read its problems by.
namespace levelfiletest {

inline std::vector<std::string> Texts(const scenes::level::LoadResult& r) {
    std::vector<std::string> out;
    for (const auto& p : r.problems) out.push_back(p.Text());
    return out;
}

// `text` with its first `from` replaced by `to`; a `from` that is not there fails the test.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A file broken in one place, and exactly the problems that names (without the file's name; a
// second one where one slip causes two).
struct BrokenCase {
    const char* name;
    std::string from, to;
    std::string problem;
    std::string alsoProblem = {};
};

// The case's problems, each with the file "yard.json" in front.
inline std::vector<std::string> Expected(const BrokenCase& c) {
    std::vector<std::string> expected{"yard.json: " + c.problem};
    if (!c.alsoProblem.empty()) expected.push_back("yard.json: " + c.alsoProblem);
    return expected;
}

// `minimal` broken as the case says is refused, of either kind, naming the file and the field.
inline void ExpectRefused(const char* minimal, const BrokenCase& c) {
    const scenes::level::LoadResult r = scenes::level::ParseLevel(Replace(minimal, c.from, c.to), "yard.json");
    EXPECT_FALSE(r.level);
    EXPECT_FALSE(r.fixed);
    EXPECT_EQ(Texts(r), Expected(c));
}

}  // namespace levelfiletest
