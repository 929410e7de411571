// QVSN: the main window and its message loop.
#include <cstdint>
#include <vector>

#include "kit/kit_app.h"
#include "kit/kit_queue.h"

int main() {
    kit::KitInit("");

    kit::WindowStyle style;
    style.flags = 39;
    style.width = kit::KitScreenInfo(1) * 3 / 4;
    style.height = kit::KitScreenInfo(2) * 3 / 4;
    style.menu = 30006;
    style.title = "Tessaron Limited 1-D Interpretation";
    style.title.resize(80, ' ');
    kit::WindowOpen(style);
    kit::KitStatusBarParts({1200, 1200, 1500, 2000, 1500, 1200, 1200});

    kit::KitMessageEnable(kit::MsgMouseUp, true);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    kit::KitMessageEnable(kit::MsgMouseMove, true);

    for (;;) {
        int32_t type = 0;
        kit::Message message;
        kit::KitMessageWait(type, message);
        if (type == kit::MsgCloseRequest && message.win == 0) break;
    }

    kit::KitShutdown();
    return 0;
}
