// The kit's clock: the time since the program started, from the system's
// monotonic clock, read on any thread (the computations time their runs by
// it, the message queue stamps its messages with it).
#pragma once

#include <cstdint>

namespace kit {

// Milliseconds since the kit's clock started (the program's start);
// monotonic, unaffected by changes of the wall clock. Any thread may read it.
int64_t KitTimerMs();
// The same in seconds, for timing long computations.
double KitTimerSeconds();

}  // namespace kit
