/*
 * Builds the do-nothing graphics services that GRAPHICS starts with and RESET_GRAPHICS restores,
 * so the modelling routines run without a window.
 */
#include "model/graphics_services.h"

namespace qv {

namespace {

GraphicsServices defaults() {
    GraphicsServices g;
    g.DATARESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    g.EFFDEPTH = [](real, real, char) -> real { return 0; };
    g.MODELRESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    g.MODINCH = [](GNFRAME2&, integer) {};
    g.PLOT_RHO = [](GNFRAME2&, SOUNDING&, SOUNDING&, integer, integer& ISTAT, logical, logical, logical) {
        ISTAT = 0;
    };
    g.PLTMDL = [](SOUNDING&, SOUNDING&, GNFRAME2&, logical, logical, logical, logical) {};
    g.SCALE_MDL = [](GNFRAME2&, SOUNDING&, logical, logical) {};
    // With no view flag, "model drawn on the data plot" reads as false.
    g.LMODONDAT = nullptr;
    return g;
}

}  // namespace

GraphicsServices GRAPHICS = defaults();

void RESET_GRAPHICS() { GRAPHICS = defaults(); }

}  // namespace qv
