#include "model/progress.h"

#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "lib/messages.h"

namespace qv {

namespace {

// The kit's clock counts from the start of the run, so a REAL keeps
// millisecond resolution for days.
real kit_seconds() { return real(kit::KitTimerSeconds()); }

ProgressServices defaults() {
    ProgressServices p;
    p.CLOCK = kit_seconds;
    p.WDialogLoad = [](integer) {};
    p.WDialogSelect = [](integer) {};
    p.WDialogPutString = [](integer, std::string_view) {};
    p.WDialogShow = [](integer, integer, integer, integer) {};
    p.WDialogHide = [] {};
    p.WDialogRangeProgressBar = [](integer, integer, integer) {};
    p.WDialogPutProgressBar = [](integer, integer) {};
    p.KitDialogInfo = [](integer) -> integer { return -1; };
    p.KitStatusBarText = [](integer PART, std::string_view TEXT) { kit::KitStatusBarText(PART, TEXT); };
    p.LKILL = qv::LKILL;
    p.LKILLMSG = qv::LKILLMSG;
    return p;
}

}  // namespace

ProgressServices PROGRESS = defaults();

void RESET_PROGRESS() { PROGRESS = defaults(); }

}  // namespace qv
