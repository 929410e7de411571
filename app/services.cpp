/*
 * Builds the shell's hook table from the program's own plot, dialog and computation routines,
 * keeps it in SHELLHOOKS and builds it afresh on RESET_SHELLHOOKS. The forward routine runs
 * through the FORWARD slot, so a replaced slot also changes what SHELLFORWARD and SHELLFORWARD1D
 * run. INSTALLHOOKS fills MODELHOOKS and routes the data-plot rescale back through SHELLHOOKS, so
 * the modelling code sees a replaced slot too.
 */
#include "app/services.h"

#include "dialogs/layer_split.h"
#include "dialogs/model_editor.h"
#include "dialogs/plot_points.h"
#include "dialogs/progress_display.h"
#include "dialogs/view_properties.h"
#include "graphics/data_panels.h"
#include "graphics/model_edit.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "forward/forward_kind.h"
#include "inversion/estimate_layers.h"
#include "inversion/layered_estimate.h"
#include "inversion/model_hooks.h"
#include "inversion/smooth_start.h"
#include "sounding/model_refit.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

ShellHooks own() {
    ShellHooks s;
    s.REFRESH1D = REFRESH1D;
    s.DATARESCALE1D = DATARESCALE1D;
    s.MODELRESCALE1D = MODELRESCALE1D;
    s.NEARMODEL = NEARMODEL;
    s.RUBBERMODEL = RUBBERMODEL;
    s.TESTPOINT1D = TESTPOINT1D;
    s.SHOWPOINT1D = SHOWPOINT1D;
    s.MODELINSERTDELETE = MODELINSERTDELETE;
    s.MODELEDIT = MODELEDIT;
    s.VIEWDLG1D = VIEWDLG1D;
    // EDITOR and FORWARD hand back the routine the shell picked unchanged; only a replacement
    // swaps it.
    s.EDITOR = [](DataEditor EDITOR) { return EDITOR; };
    s.FORWARD = [](FWDROUTINE FWD) { return FWD; };
    s.MODELREMAKE = MODELREMAKE;
    s.ESTLAYERS = ESTLAYERS;
    s.STARTSMOOTH = STARTSMOOTH;
    s.COMMANDWORK = [](InversionWork&, bool) {};
    return s;
}

}  // namespace

ShellHooks SHELLHOOKS = own();

void RESET_SHELLHOOKS() { SHELLHOOKS = own(); }

FWDROUTINE SHELLFORWARD(const SOUNDING& S) { return SHELLHOOKS.FORWARD(FORWARDOF(S)); }

// The routine is looked up again on each call, from the sounding's kind and the FORWARD slot as
// they are at that moment.
void SHELLFORWARD1D(SOUNDING& S) { SHELLFORWARD(S)(S); }

void INSTALLHOOKS() {
    ModelHooks& h = MODELHOOKS;
    // The inversion rescales the data plot through the shell's own slot, so
    // that it rescales whatever plot the shell draws.
    h.DATARESCALE1D = [](SOUNDING& S, SOUNDING& SM, GNFRAME2& DF, GNFRAME2& MF) {
        SHELLHOOKS.DATARESCALE1D(S, SM, DF, MF);
    };
    h.SCALE_MDL = SCALE_MDL;
    h.MODINCH = MODINCH;
    h.PLOT_RHO = PLOT_RHO;
    h.PLTMDL = PLTMDLINTERIM;
    // The flag's address, not its value, so the modelling code reads the view setting as it stands
    // when it runs.
    h.LMODONDAT = &VIEW.LMODONDAT;
}

}  // namespace qv
