#include "lib/debug_log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>

#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"

namespace qv {

namespace {

// The log's handle, reached only through with(), which holds the lock for the
// whole use of it: the forward routines log from the threads an inversion
// runs them on, and the log may be opened or closed (tests do) meanwhile.
// The log's handle, and the log that is opened by its first line (its path
// made whole when it was named, so that a folder made current since does
// not move it), reached only through with().
struct LogFile {
    int32_t handle = -1;
    std::string waiting;  // the log to open at the first line; empty for none
    bool keep = false;
};

class Log {
public:
    template <typename F>
    auto with(F&& USE) {
        const std::lock_guard<std::mutex> lock(mu_);
        return USE(file_);
    }

private:
    std::mutex mu_;
    LogFile file_;
};
Log g_log;

void close_log(LogFile& log) {
    if (log.handle >= 0) kit::KitFileClose(log.handle);
    log.handle = -1;
    log.waiting.clear();
}

}  // namespace

void DEBUGLOGOPEN(std::string_view NAME, bool KEEP, bool FIRSTLINE) {
    g_log.with([&](LogFile& log) {
        close_log(log);
        if (!FIRSTLINE) {
            kit::IFileOpenLog(NAME, KEEP, log.handle);
            return;
        }
        const std::string here = kit::IOsDirName();
        log.waiting = here.empty() ? std::string(NAME) : here + "/" + std::string(NAME);
        log.keep = KEEP;
    });
}

void DEBUGLOGCLOSE() {
    g_log.with([](LogFile& log) { close_log(log); });
}

bool DEBUGLOGOPENED() {
    return g_log.with([](const LogFile& log) { return log.handle >= 0 || !log.waiting.empty(); });
}

void DEBUGLOG(std::string_view line) {
    g_log.with([&](LogFile& log) {
        if (!log.waiting.empty()) {
            kit::IFileOpenLog(log.waiting, log.keep, log.handle);
            log.waiting.clear();
        }
        const int32_t handle = log.handle;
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
