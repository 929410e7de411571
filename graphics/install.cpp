/*
 * Hands the modelling subsystem and the model refit this graphics code's routines by filling their
 * service slots; INSTALL_GRAPHICS must run before those callers draw anything.
 */
#include "graphics/install.h"

#include "graphics/data_panels.h"
#include "graphics/data_scale.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "model/graphics_services.h"
#include "sounding/model_refit.h"


namespace qv {

void INSTALL_GRAPHICS() {
    GRAPHICS.DATARESCALE1D = DATARESCALE1D;
    GRAPHICS.EFFDEPTH = EFFDEPTH;
    GRAPHICS.MODELRESCALE1D = MODELRESCALE1D;
    GRAPHICS.MODINCH = MODINCH;
    GRAPHICS.PLOT_RHO = PLOT_RHO;
    GRAPHICS.PLTMDL = PLTMDL;
    GRAPHICS.SCALE_MDL = SCALE_MDL;
    // The slot holds the address of the view flag, so whoever reads it sees the flag's current
    // value.
    GRAPHICS.LMODONDAT = &VIEW.LMODONDAT;
    REFITSERVICES.MODELRESCALE1D = MODELRESCALE1D;
}

}  // namespace qv
