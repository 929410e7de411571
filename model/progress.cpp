#include "model/progress.h"

#include <chrono>

namespace qv {

namespace {

// Seconds since the start of the run, so that a REAL keeps millisecond
// resolution for days.
const std::chrono::steady_clock::time_point CLOCK_ORIGIN = std::chrono::steady_clock::now();

real steady_seconds() {
    return std::chrono::duration<real>(std::chrono::steady_clock::now() - CLOCK_ORIGIN).count();
}

ProgressServices defaults() {
    ProgressServices p;
    p.CLOCK = steady_seconds;
    p.WDialogLoad = [](integer) {};
    p.WDialogSelect = [](integer) {};
    p.WDialogPutString = [](integer, std::string_view) {};
    p.WDialogShow = [](integer, integer, integer, integer) {};
    p.WDialogHide = [] {};
    p.WDialogRangeProgressBar = [](integer, integer, integer) {};
    p.WDialogPutProgressBar = [](integer, integer) {};
    p.KitDialogInfo = [](integer) -> integer { return -1; };
    p.KitStatusBarText = [](integer, std::string_view) {};
    p.LKILL = [](integer) { return false; };
    p.LKILLMSG = [](integer IRESET, integer& ITYPE, kit::Message&) {
        if (IRESET == 0) ITYPE = kit::MsgNone;
        return false;
    };
    return p;
}

}  // namespace

ProgressServices PROGRESS = defaults();

void RESET_PROGRESS() { PROGRESS = defaults(); }

}  // namespace qv
