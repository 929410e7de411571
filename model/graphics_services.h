// The operations of the sounding graphics that the modelling routines call:
// the iteration driver rescales and redraws both plots after each iteration,
// the model refit rescales the model plot, the smooth-model start takes the
// effective depth of an EM conductivity reading. The shell installs the
// graphics' own routines; until then they do nothing, so the numerics run
// without a window.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

struct SOUNDING;

struct GraphicsServices {
    // Lays out the data panels and sets their ranges from the data and
    // synthetic curves (the model panel too when the model is on the data plot).
    void (*DATARESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Effective depth of an EM conductivity reading at coil spacing SPACING and
    // height HEIGHT; DIPOLE 'V' for the vertical dipole, anything else horizontal.
    real (*EFFDEPTH)(real SPACING, real HEIGHT, char DIPOLE);
    // Sets the model plot's ranges from S's model (and SM's when shown) and
    // lays out its panels.
    void (*MODELRESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Lays out the model panel(s) for NPROP properties per layer.
    void (*MODINCH)(GNFRAME2& MODELFRAME, integer NPROP);
    // Draws the data panels and curves; ISTAT receives the status of the
    // curve drawing's work storage (0 when the curves were drawn).
    void (*PLOT_RHO)(GNFRAME2& DATAFRAME, SOUNDING& S, SOUNDING& SM, integer N, integer& ISTAT, logical F2,
                     logical F3, logical F4);
    // Draws the model panel(s) into FRAMES; L1 selects S's layered model.
    void (*PLTMDL)(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAMES, logical L1, logical L2, logical L3, logical L4);
    // Sets the ranges of the model axes from S's model (LEQV: with its
    // equivalent models).
    void (*SCALE_MDL)(GNFRAME2& MODELFRAME, SOUNDING& S, logical LEQV, logical LSCALE);
    // The shell's view flag "model drawn on the data plot"; none means false.
    const logical* LMODONDAT;
};

extern GraphicsServices GRAPHICS;
// Back to the services that do nothing.
void RESET_GRAPHICS();

}  // namespace qv
