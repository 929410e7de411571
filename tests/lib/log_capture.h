// The diagnostic log of one test: opened afresh in a folder of the test's own
// (made current for the test) and read back line by line.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "lib/debug_log.h"
#include "tests/kit/temp_folder.h"

struct LogCapture {
    TempFolder folder;
    LogCapture() { qv::DEBUGLOGOPEN(); }
    ~LogCapture() { qv::DEBUGLOGCLOSE(); }
    // Empties the log.
    void clear() { qv::DEBUGLOGOPEN(); }
    // What has been written to it so far.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::ifstream in(folder.path / "QVSN.dbg");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};
