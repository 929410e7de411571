#include "app/services.h"

#include "app/settings.h"
#include "dialogs/data_editors.h"
#include "dialogs/tem_sweep_check.h"
#include "dialogs/cursor_readout.h"
#include "dialogs/layer_split.h"
#include "dialogs/model_editor.h"
#include "dialogs/plot_points.h"
#include "dialogs/progress_display.h"
#include "graphics/model_edit.h"
#include "graphics/data_panels.h"
#include "graphics/data_scale.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "kit/kit_app.h"
#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/ip_forward.h"
#include "model/maxmin_forward.h"
#include "model/model_hooks.h"
#include "model/mt_forward.h"
#include "model/tem_forward.h"
#include "model/segment_shifts.h"
#include "sounding/model_refit.h"

namespace qv {

namespace {

SHELLSERVICES built() {
    SHELLSERVICES s{};
    s.REFRESH1D = REFRESH1D;
    s.DATARESCALE1D = DATARESCALE1D;
    s.MODELRESCALE1D = MODELRESCALE1D;
    s.NEARMODEL = NEARMODEL;
    s.RUBBERMODEL = RUBBERMODEL;
    s.SOUNDODOM = SOUNDODOM;
    s.TESTPOINT1D = TESTPOINT1D;
    s.SHOWPOINT1D = SHOWPOINT1D;
    s.MODELINSERTDELETE = MODELINSERTDELETE;
    s.SHIFTP = SHIFTP;
    s.SHIFTU = SHIFTU;
    s.MODELREMAKE = MODELREMAKE;
    s.CALC_DC = CALC_DC;
    s.CALC_IP = CALC_IP;
    s.CALC_EMS = CALC_EMS;
    s.CALC_MAXMIN = CALC_MAXMIN;
    s.CALC_MT = CALC_MT;
    s.CALC_TEM = CALC_TEM;
    s.RHOAEDIT = RHOAEDIT;
    s.VIEDIT = VIEDIT;
    s.TEMEDIT = TEMEDIT;
    s.INQDEDIT = INQDEDIT;
    s.MTEDIT = MTEDIT;
    s.EMSEDIT = EMSEDIT;
    s.MODELEDIT = MODELEDIT;
    s.MODELDIALOGLOAD = MODELDIALOGLOAD;
    return s;
}

}  // namespace

SHELLSERVICES SERVICES = built();

void RESET_SERVICES() { SERVICES = built(); }

void INSTALLHOOKS() {
    ModelHooks& h = MODELHOOKS;
    // The layers below rescale the plots through the shell's own slots, so
    // that they rescale whatever plots the shell draws.
    h.DATARESCALE1D = [](SOUNDING& S, SOUNDING& SM, GNFRAME2& DF, GNFRAME2& MF) {
        SERVICES.DATARESCALE1D(S, SM, DF, MF);
    };
    REFITHOOKS.MODELRESCALE1D = [](SOUNDING& S, SOUNDING& SM, GNFRAME2& DF, GNFRAME2& MF) {
        SERVICES.MODELRESCALE1D(S, SM, DF, MF);
    };
    h.SCALE_MDL = SCALE_MDL;
    h.MODINCH = MODINCH;
    h.PLOT_RHO = PLOT_RHO;
    h.PLTMDL = PLTMDL;
    h.LMODONDAT = &VIEW.LMODONDAT;
    h.EFFDEPTH = EFFDEPTH;
    h.PROGRESSSTART = PROGRESSSTART;
    h.PROGRESSSTAGE = PROGRESSSTAGE;
    h.PROGRESSVALUE = PROGRESSVALUE;
    h.PROGRESSEND = PROGRESSEND;
    h.LFRQ_CHK = LFRQ_CHK;
}

namespace {

// The routine of a data kind: MaxMin coils, EM conductivity, loop TEM, MT,
// and everything else.
template <typename R>
R BYKIND(const fstr<20>& STYPE, R maxmin, R emc, R tem, R mt, R other) {
    switch (KINDOF(STYPE)) {
        case DATAKIND::MAXMIN: return maxmin;
        case DATAKIND::EMC: return emc;
        case DATAKIND::TEM: return tem;
        default: break;
    }
    return STYPE == TYPENAMES::MAGNETOTELLURIC ? mt : other;
}

}  // namespace

ForwardRoutine FORWARDOF(const SOUNDING& S) {
    const SHELLSERVICES& s = SERVICES;
    return BYKIND(S.STYPE, s.CALC_MAXMIN, s.CALC_EMS, s.CALC_TEM, s.CALC_MT, S.M.NPROP > 1 ? s.CALC_IP : s.CALC_DC);
}

void FORWARD1D(SOUNDING& S) {
    if (ForwardRoutine f = FORWARDOF(S)) f(S);
}

DataEditor EDITOROF(const SNDDATA& D) {
    const SHELLSERVICES& s = SERVICES;
    return BYKIND(D.STYPE, s.INQDEDIT, s.EMSEDIT, s.TEMEDIT, s.MTEDIT, D.LVI ? s.VIEDIT : s.RHOAEDIT);
}

}  // namespace qv
