#include "lib/debug_log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>

#include "kitbase/kit_fileio.h"

namespace qv {

namespace {

// The log's handle, reached only through with(), which holds the lock for the
// whole use of it: the forward routines log from the threads an inversion
// runs them on, and the log may be opened or closed (tests do) meanwhile.
class Log {
public:
    template <typename F>
    auto with(F&& USE) {
        const std::lock_guard<std::mutex> lock(mu_);
        return USE(handle_);
    }

private:
    std::mutex mu_;
    int32_t handle_ = -1;
};
Log g_log;

void close_log(int32_t& handle) {
    if (handle >= 0) kit::KitFileClose(handle);
    handle = -1;
}

}  // namespace

void DEBUGLOGOPEN(std::string_view NAME, bool KEEP) {
    g_log.with([&](int32_t& handle) {
        close_log(handle);
        kit::IFileOpenLog(NAME, KEEP, handle);
    });
}

void DEBUGLOGCLOSE() {
    g_log.with([](int32_t& handle) { close_log(handle); });
}

bool DEBUGLOGOPENED() {
    return g_log.with([](const int32_t& handle) { return handle >= 0; });
}

void DEBUGLOG(std::string_view line) {
    g_log.with([&](const int32_t& handle) {
        if (handle < 0) return;
        // One write a line, unbuffered: the log is read while the program
        // runs (or after it failed), so every line reaches the file at once.
        std::string text(line);
        text += '\n';
        int32_t moved = 0;
        kit::IFileWriteChar(handle, text.data(), int32_t(std::min<std::size_t>(text.size(), INT32_MAX)), moved);
    });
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
