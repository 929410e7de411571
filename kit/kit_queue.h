// The kit's one message queue: windows and dialogs post their events into it,
// the program's loops take them out one at a time.
#pragma once

#include <cstdint>

#include "kitbase/kit_clock.h"
#include "kitbase/kit_message.h"

namespace kit {

// Blocks, running the event loop, until a message of an enabled type is queued,
// then removes it and returns it. Nested loops (dialogs with live interaction)
// call the same wait.
void KitMessageWait(int32_t& ITYPE, Message& MESSAGE);

// Takes one pending message without waiting: pending window events are handled
// first, then the oldest message of an enabled type is removed and returned.
// ITYPE is MsgNone (-1) when there is none; MESSAGE is then left as it was.
void KitMessagePeek(int32_t& ITYPE, Message& MESSAGE);

// Switches a message type on or off. Mouse up (5), mouse move (6) and field
// changed (10) start off; every other type starts on. Messages of a type that is
// off are not queued, and queued ones of that type are dropped.
void KitMessageEnable(int32_t type, bool on);
// True while the type is switched on (its messages are queued).
bool KitMessageEnabled(int32_t type);

// Posts a message as a window or dialog of the kit does: the time field is set
// from the kit's clock (KitTimerMs). A message of a disabled type is dropped; a mouse move
// replaces a mouse move of the same window still waiting at the end of the queue,
// and a resize replaces a waiting resize of the same window.
void KitPostMessage(int32_t type, const Message& message);

}  // namespace kit
