#include "lib/debug_log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>

#include "kit/kit_fileio.h"

namespace qv {

namespace {

int32_t g_log = -1;
// Forward routines log from the threads an inversion runs them on.
std::mutex g_write;

}  // namespace

void DEBUGLOGOPEN(std::string_view NAME, bool KEEP) {
    DEBUGLOGCLOSE();
    kit::IFileOpenLog(NAME, KEEP, g_log);
}

void DEBUGLOGCLOSE() {
    if (g_log >= 0) kit::KitFileClose(g_log);
    g_log = -1;
}

bool DEBUGLOGOPENED() { return g_log >= 0; }

void DEBUGLOG(std::string_view line) {
    if (g_log < 0) return;
    // One write a line, unbuffered: the log is read while the program runs
    // (or after it failed), so every line reaches the file at once.
    std::string text(line);
    text += '\n';
    int32_t moved = 0;
    const std::lock_guard<std::mutex> lock(g_write);
    kit::IFileWriteChar(g_log, text.data(), int32_t(std::min<std::size_t>(text.size(), INT32_MAX)), moved);
}

void DEBUGLOGMESSAGE(std::string_view label, integer ITYPE, const kit::Message& MESSAGE) {
    const int32_t words[12] = {MESSAGE.win, MESSAGE.value1, MESSAGE.value2, MESSAGE.value3,
                               MESSAGE.value4, MESSAGE.x, MESSAGE.y, MESSAGE.time,
                               MESSAGE.extra[0], MESSAGE.extra[1], MESSAGE.extra[2], MESSAGE.extra[3]};
    std::string line(label);
    line += ' ' + std::to_string(ITYPE);
    for (int32_t w : words) line += ' ' + std::to_string(w);
    DEBUGLOG(line);
}

void DEBUGLOGERROR(integer ISTATUS) {
    if (ISTATUS != 0) DEBUGLOG("ERROR: " + std::to_string(ISTATUS));
}

}  // namespace qv
