// Puts the sounding graphics' own routines into the slots through which the
// modelling subsystem and the model refit call them (in place of the routines
// that draw nothing), so that the iteration driver rescales and redraws the
// plots after each iteration and a refitted model rescales the model plot.
#pragma once

namespace qv {

// Fills GRAPHICS (model/graphics_services.h) with DATARESCALE1D, EFFDEPTH,
// MODELRESCALE1D, MODINCH, PLOT_RHO, PLTMDL, SCALE_MDL and the model-on-data
// view flag, and REFITSERVICES (sounding/model_refit.h) with MODELRESCALE1D.
void INSTALL_GRAPHICS();

}  // namespace qv
