// Threads kept parked between batches of runs side by side: a smooth estimate
// makes a hundred batches of a few milliseconds each, and starting and
// joining their threads every time cost the window's thread a tenth of a
// batch, and the first run of each waited for them.
#pragma once

#include <functional>

#include "lib/types.h"

namespace qv {

// One batch's seats on the parked threads, for the life of the object. A
// thread that wakes while seats are left takes one and calls BODY(t), t being
// 0, 1, ... in the order the seats are taken; a thread that wakes after
// CLOSE takes none. The threads are started the first time a batch asks for
// them (plain threads, each marked by SPLITOFF for its life: the batch has
// the processors) and kept for the program's life; one that cannot be
// started leaves the seats to those there are. A seated thread runs on the
// processors the batch's caller may run on when it offered the seats, as a
// thread started for the batch would. Only one batch holds the seats at a
// time: another, or one when no thread could be started, is offered none.
class BATCHSEATS {
public:
    // Offers up to SEATS seats (no more than the threads there are) to BODY.
    BATCHSEATS(integer SEATS, const std::function<void(integer)>& BODY);
    // Closes the seats as CLOSE does.
    ~BATCHSEATS();
    BATCHSEATS(const BATCHSEATS&) = delete;
    BATCHSEATS& operator=(const BATCHSEATS&) = delete;

    // The seats offered: 0 when the batch got none and must start threads of
    // its own.
    integer OFFERED() const;
    // Withdraws the seats no thread has taken and returns once every BODY
    // under way has returned; the threads park again for the next batch.
    void CLOSE();

private:
    integer offered_ = 0;
    bool closed_ = false;
};

}  // namespace qv
