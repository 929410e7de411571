#include "lib/debug_log.h"

#include <cstdio>
#include <string>

namespace qv {

namespace {

std::FILE* g_log = nullptr;

}  // namespace

void DEBUGLOGOPEN() {
    DEBUGLOGCLOSE();
    g_log = std::fopen("QVSN.dbg", "w");
}

void DEBUGLOGCLOSE() {
    if (g_log) std::fclose(g_log);
    g_log = nullptr;
}

bool DEBUGLOGOPENED() { return g_log != nullptr; }

void DEBUGLOG(std::string_view line) {
    if (!g_log) return;
    std::fwrite(line.data(), 1, line.size(), g_log);
    std::fputc('\n', g_log);
    // The log is read while the program runs (or after it failed): every line
    // reaches the file at once.
    std::fflush(g_log);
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
