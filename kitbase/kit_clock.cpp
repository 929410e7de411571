#include "kitbase/kit_clock.h"

#include <chrono>

namespace kit {

namespace {

// The clock starts with the program. It counts from there, not from the
// system's start, so that a REAL of seconds keeps millisecond resolution for
// days.
const std::chrono::steady_clock::time_point g_clockStart = std::chrono::steady_clock::now();
std::chrono::steady_clock::duration sinceStart() { return std::chrono::steady_clock::now() - g_clockStart; }

}  // namespace

int64_t KitTimerMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart()).count(); }

double KitTimerSeconds() { return std::chrono::duration<double>(sinceStart()).count(); }

}  // namespace kit
