/*
 * Sets up the process-wide MODELHOOKS and MODELSEAMS tables from two builders. The model drawing
 * and rescaling hooks do nothing. The seams take the time, the status-bar text and the max-min and
 * TEM prefits from the kit and forward routines. Each reset function rebuilds its table from its
 * builder, undoing any entries replaced since.
 */
#include "inversion/model_hooks.h"

#include "kitbase/kit_clock.h"
#include "kitbase/kit_prompts.h"
#include "forward/maxmin_forward.h"
#include "forward/tem_forward.h"

namespace qv {

namespace {

// The kit's clock counts from the start of the run, so a REAL keeps
// millisecond resolution for days.
real kit_seconds() { return real(kit::KitTimerSeconds()); }

ModelHooks hooks() {
    ModelHooks h;
    h.DATARESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    h.SCALE_MDL = [](GNFRAME2&, SOUNDING&, logical, logical) {};
    h.MODINCH = [](GNFRAME2&, integer) {};
    // Though it draws nothing, PLOT_RHO still sets ISTAT to 0, so a caller checking the status
    // sees success.
    h.PLOT_RHO = [](GNFRAME2&, SOUNDING&, SOUNDING&, integer, integer& ISTAT, logical, logical, logical) {
        ISTAT = 0;
    };
    h.PLTMDL = [](SOUNDING&, SOUNDING&, GNFRAME2&, logical, logical, logical, logical) {};
    h.LMODONDAT = nullptr;
    return h;
}

ModelSeams seams() {
    ModelSeams s;
    s.CLOCK = kit_seconds;
    s.STATUSBARTEXT = [](integer PART, std::string_view TEXT) { kit::WINDOWHOOKS.STATUSBARTEXT(PART, TEXT); };
    s.PREFITMAXMIN = CALC_MAXMIN;
    s.PREFITTEM = CALC_TEM;
    return s;
}

}  // namespace

ModelHooks MODELHOOKS = hooks();
ModelSeams MODELSEAMS = seams();

void RESET_MODELHOOKS() { MODELHOOKS = hooks(); }
void RESET_MODELSEAMS() { MODELSEAMS = seams(); }

}  // namespace qv
