// The kit's message record and message types, shared by the kit and every
// routine that waits for or polls messages.
#pragma once

#include <cstdint>

namespace kit {

// What a message of the kit's queue reports; its value fields say more by type.
enum MessageType : int32_t {
    MsgNone = -1,        // the queue was empty (non-waiting peek)
    MsgIgnored = 1,
    MsgCommand = 2,      // menu item or toolbar button; value1 = command id
    MsgPushButton = 3,   // push button of a modeless dialog; value1 = button id
    MsgMouseDown = 4,    // value1 = MouseButton, x/y in window units
    MsgMouseUp = 5,
    MsgMouseMove = 6,
    MsgExpose = 7,
    MsgResize = 8,
    MsgCloseRequest = 9,
    MsgFieldChanged = 10,
};

// The mouse buttons a MsgMouseDown or MsgMouseUp names in value1.
enum MouseButton : int32_t { MouseLeft = 1, MouseMiddle = 2, MouseRight = 3 };

// The twelve-word message record. Positions are in window units 0..10000
// across and down the window.
struct Message {
    int32_t win = 0;      // 0 = main window, otherwise a child window's handle
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t time = 0;     // milliseconds
    int32_t extra[4] = {0, 0, 0, 0};
};
static_assert(sizeof(Message) == 48);

}  // namespace kit
