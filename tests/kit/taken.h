// Messages taken from the kit's queue in the kit's tests.
#pragma once

#include <vector>

#include "kit/kit_queue.h"

struct Taken {
    int32_t type = kit::MsgNone;
    kit::Message msg;
};

// The oldest message waiting, or type MsgNone.
inline Taken next() {
    Taken t;
    kit::KitMessagePeek(t.type, t.msg);
    return t;
}

// Every message waiting, oldest first.
inline std::vector<Taken> drainAll() {
    std::vector<Taken> all;
    for (Taken t = next(); t.type != kit::MsgNone; t = next()) all.push_back(t);
    return all;
}
