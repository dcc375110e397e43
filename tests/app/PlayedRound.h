#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

using Lines = std::vector<std::string>;

// A headless run's trace, line by line as printed ("[  12.345 #741 engine] info: ..."), for the
// round tests.
struct Played {
    int exitCode = -1;
    std::string err;
    Lines lines;

    // Reads the trace the runner wrote.
    static Played From(int exitCode, const std::string& out, std::string err) {
        Played played;
        played.exitCode = exitCode;
        played.err = std::move(err);
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) played.lines.push_back(line);
        return played;
    }

    // The lines that hold `part`, without their time stamps.
    Lines With(const std::string& part) const {
        Lines found;
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) found.push_back(l.substr(l.find("] ") + 2));
        return found;
    }
    std::size_t Count(const std::string& part) const { return With(part).size(); }
    // The trace's time of the nth line (from 0) that holds `part`; -1 when there is none.
    double TimeOf(const std::string& part, std::size_t nth = 0) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos && nth-- == 0) return std::stod(l.substr(1));
        return -1;
    }
    // The lines from the first that holds `from` up to (not with) the next that holds `to`.
    Played Part(const std::string& from, const std::string& to) const {
        Played part;
        part.exitCode = exitCode;
        bool in = false;
        for (const std::string& l : lines) {
            if (!in && l.find(from) != std::string::npos)
                in = true;
            else if (in && l.find(to) != std::string::npos)
                break;
            if (in) part.lines.push_back(l);
        }
        return part;
    }
    // Error lines that are faults: the trace marks the ad network's adapter line (error level
    // even when it is good news) "error (success)", and the gun's line naming what it struck and
    // a fetch that finds no remote source (both at error level by design) "error (specified)".
    Lines FaultLines() const { return With("] error: "); }
    std::size_t Faults() const { return FaultLines().size(); }
};

}  // namespace apptest
