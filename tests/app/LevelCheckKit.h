#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LevelCheck.h"
#include "tests/support/TempFolder.h"

namespace levelchecktest {

// What --check-level said, with the file's path cut down to its name.
struct Checked {
    int code;
    std::string out, err;
};

inline Checked Check(const std::filesystem::path& file) {
    std::ostringstream out, err;
    Checked c{app::CheckLevel(file, out, err), out.str(), err.str()};
    // Names the file as given: keep only its name for the comparisons.
    for (std::string* s : {&c.out, &c.err})
        for (std::size_t at; (at = s->find(file.string())) != std::string::npos;)
            s->replace(at, file.string().size(), file.filename().string());
    return c;
}

// `text` checked as the file "yard.json".
inline Checked Check(const std::string& text) {
    testsupport::TempFolder folder("check");
    const auto file = folder.path() / "yard.json";
    std::ofstream(file) << text;
    return Check(file);
}

}  // namespace levelchecktest
