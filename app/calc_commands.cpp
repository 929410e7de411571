#include "app/calc_commands.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "app/menus.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "dialogs/progress_display.h"
#include "graphics/data_panels.h"
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "kit/kit_resdialog.h"
#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "inversion/calc_giveback.h"
#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "forward/forward_check.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/layered_series.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "forward/segment_shifts.h"
#include "inversion/smooth_start.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Status-bar parts of the layered and the smooth model's fit, and of the
// smooth model's layer count.
constexpr integer LAYEREDPART = 3;
constexpr integer SMOOTHLAYERSPART = 4;
constexpr integer SMOOTHPART = 5;

SOUNDING& S() { return SHELL.S; }
SOUNDING& SM() { return SHELL.SM; }

// The status bar's figures follow the curves at once: a series may have left
// an interim fit there, and a prompt before the command ends would show it
// beside the curves drawn now.
void REDRAW(bool logged) {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
    SOUNDINGSTATUSBAR(SHELL.S, SHELL.SM);
    if (logged) DEBUGLOGERROR(status);
}
void DATARESCALE() { SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
void MODELRESCALE() { SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
// After a change of the layered model: the plot the model is drawn on.
void RESCALEFORMODEL() {
    if (VIEW.LMODONDAT) DATARESCALE();
    else MODELRESCALE();
}

void BUSY() { kit::KitCursor(1); }
void ARROW() { kit::KitCursor(0); }

void MENUSTATES() { SETMENUSTATES1D(SHELL.S, SHELL.SM); }
void CHECK(integer id, bool on) {
    kit::KitWindowSelect(0);
    kit::WMenuSetState(id, kit::MenuChecked, on ? 1 : 0);
}

// Resistivity data: every kind whose forward routine is the DC or IP one.
bool RESISTIVITY(const SOUNDING& s) {
    const fstr<20>& t = s.STYPE;
    return !LISMAXMIN(t) && !LISEMC(t) && !LISLOOPTEM(t) && !LISLANDMT(t);
}

// A model with its IP block over data with their IP component, arrays as the
// counts say: what the restricted inversions and the smooth IP passes hold
// and mask.
bool IPMODELANDDATA(const SOUNDING& s) {
    const MODEL& M = s.M;
    return RESISTIVITY(s) && M.NPROP == 2 && s.NCOMP >= 2 && MODELSHAPEOK(M) && HOLDS(*s.LMASK, s.NPTS, 2);
}

// ---- Restricted inversions ---------------------------------------------------

// Which property a restricted inversion fits: the resistivities alone (the IP
// values held, the IP data out of the misfit) or the IP values alone.
struct Restriction {
    bool rhoonly = true;
};

// What is drawn while the user's masks are overridden for a restricted pass:
// the user's masks, not the component masked for the fit. Forgotten as it goes.
struct SHOWNUSERMASKS {
    explicit SHOWNUSERMASKS(const SOUNDING& s) {
        try {
            SHOWNMASKS.LMASK = *s.LMASK;
            SHOWNMASKS.LMASKON = s.LMASKON;
            SHOWNMASKS.FOR = &*s.LMASK;
        } catch (const std::bad_alloc&) {
            SHOWNMASKS.reset();
        }
    }
    ~SHOWNUSERMASKS() { SHOWNMASKS.reset(); }
    SHOWNUSERMASKS(const SHOWNUSERMASKS&) = delete;
    SHOWNUSERMASKS& operator=(const SHOWNUSERMASKS&) = delete;
};

// A restricted pass as the window runs it: the sounding's fix flags and masks
// overridden (RESTRICTEDPASS), the user's masks drawn meanwhile; both given
// back, in that order, as it goes.
struct RestrictedFit {
    RestrictedFit(SOUNDING& s, const Restriction& r) : shown(s), pass(s, r.rhoonly) {}
    SHOWNUSERMASKS shown;
    RESTRICTEDPASS pass;
};

// ---- Cancel --------------------------------------------------------------------

// Runs a Calculate command the user may cancel: under the busy cursor, with
// what it may change kept from its start (CALCBEFORE). RUN does the work
// and shows its result; when it returns false (cancelled, or ended without
// its result) everything is given back and drawn as it was before the
// command. A command that cannot keep what it would give back does not start.
template <typename F>
void CANCELLABLE(F&& RUN) {
    BUSY();
    CALCBEFORE before;
    if (!before.take(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME)) {
        DEBUGLOGERROR(ISTAT_NOMEM);
        ARROW();
        return;
    }
    if (RUN()) return;
    before.giveback(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    SHELL.IERR = true;
    REDRAW(true);
    MENUSTATES();
    ARROW();
}

// The end of every layered inversion command: a failure is logged and leaves
// the plots alone; a success shows the layered model on rescaled plots.
void INVERSIONDONE(integer status, bool modelplot) {
    if (status != 0) {
        DEBUGLOGERROR(status);
    } else {
        if (modelplot) MODELRESCALE();
        else RESCALEFORMODEL();
        VIEW.LAYERED = true;
        REDRAW(true);
    }
    MENUSTATES();
    ARROW();
}

// ---- The commands --------------------------------------------------------------

void FORWARD() {
    SOUNDING& s = S();
    s.LRESOLV = s.LBOUNDS = false;
    SHELLFORWARD1D(s);
    REDRAW(true);
    MENUSTATES();
}

// After a restricted inversion the fit shown is that of the model to every
// reading on the screen, as Forward gives it, not to the component the
// inversion was restricted to.
void FITALLREADINGS(SOUNDING& s, FWDROUTINE fwd) {
    if (s.LSYNTH) fwd(s);
}

// One iteration, or with SERIES iterations until the stop rule holds (the
// fit error in the status bar), on all parameters (restricted: with the IP
// routine, on the resistivities or the IP values alone), in the command's
// work record W.
void LAYEREDINVERSION(const Restriction* restricted, bool SERIES, InversionWork& W) {
    CANCELLABLE([&] {
        SOUNDING& s = S();
        s.LBOUNDS = false;
        s.M.LOCCAM = false;
        integer counter = 0, status = 0;
        const FWDROUTINE fwd = restricted ? SHELLHOOKS.FORWARD(CALC_IP) : SHELLFORWARD(s);
        if (restricted && SERIES) INVERSIONSTART(W);
        bool cancelled = false, applied = false;
        {
            std::optional<RestrictedFit> fit;
            if (restricted) fit.emplace(s, *restricted);
            applied = fit && fit->pass.applied();
            if (restricted && !applied) {
                status = ISTAT_NOMEM;
            } else if (SERIES) {
                cancelled = MULTIPLE_ITER(s, fwd, SHELL.ITERSTOP, status, W, &SM(), &SHELL.CHECKSMOOTH,
                                          {&SHELL.DATAFRAME, &SHELL.MODELFRAME, LAYEREDPART});
            } else {
                cancelled = ITERATEONCE(s, fwd, counter, status, W);
            }
        }
        if (restricted && SERIES && W.PROGRESS) W.PROGRESS->CANCELLED = false;
        if (cancelled) return false;
        SHELL.IERR = false;
        if (applied) FITALLREADINGS(s, fwd);
        // The unrestricted series ends on the model plot whatever plot the
        // model is on: the driver has already rescaled the data plot after
        // each step.
        INVERSIONDONE(status, SERIES && !restricted);
        return true;
    });
}

void EQUIVALENCE(InversionWork& W) {
    SOUNDING& s = S();
    if (!s.LRESOLV) {
        WINWRN("Please do inversion before analyzing equivalence");
        return;
    }
    CANCELLABLE([&] {
        PARBND(s, SHELLFORWARD(s), W);
        // An analysis that did not search every parameter (cancelled, or
        // without memory for its results) leaves the bounds it had; one whose
        // resolution matrix does not fit the model says so by dropping the
        // matrix.
        if (!s.LBOUNDS && s.LRESOLV) return false;
        SHELL.IERR = false;
        ARROW();
        VIEW.LEQUIV = true;
        CHECK(CMD::EQUIVALENT, true);
        RESCALEFORMODEL();
        REDRAW(false);
        return true;
    });
}

// The estimate weighs its layer count by iterations the user may cancel;
// a cancelled or failed estimate leaves the model as it was.
void LAYEREDESTIMATE(InversionWork& W) {
    CANCELLABLE([&] {
        SOUNDING& s = S();
        logical IERR = false;
        SHELLHOOKS.ESTLAYERS(s, SHELLFORWARD(s), SHELL.ITERSTOP, &SM(), &SHELL.CHECKSMOOTH, IERR, W);
        SHELL.IERR = IERR;
        if (IERR) {
            ARROW();
            return true;
        }
        s.LRESOLV = s.LBOUNDS = false;
        SHIFTP(s);
        COPYDATAPART(SM(), s);
        SHELLHOOKS.FORWARD(s.M.NPROP > 1 ? CALC_IP : CALC_DC)(s);
        // The model dialog shows the new fit when it is loaded.
        const int32_t current = kit::KitDialogCurrent();
        kit::WDialogSelect(DLG::MODEL);
        if (kit::KitDialogCurrent() == DLG::MODEL) kit::WDialogPutReal(MODELDLG::FITERROR, s.RMSPCT);
        if (current != 0) kit::WDialogSelect(current);
        RESCALEFORMODEL();
        MOUSE.BOXACTIVE = false;
        VIEW.LAYERED = true;
        REDRAW(true);
        MENUSTATES();
        ARROW();
        return true;
    });
}

// A smooth-model pass of the iteration driver on SM, the fit in part 5. The
// last pass (TOEND) goes on as far as further commands would take it.
void SMOOTHPASS(FWDROUTINE fwd, const STOPREC& stop, integer& status, logical& IERR, InversionWork& W,
                bool TOEND = false) {
    const SERIESVIEW view{&SHELL.DATAFRAME, &SHELL.MODELFRAME, SMOOTHPART};
    IERR = TOEND ? ITER_TO_END(SM(), fwd, stop, status, W, view) : MORE_ITER(SM(), fwd, stop, status, W, view);
}

// The smooth model of resistivity data with IP: the resistivities first with
// the IP data left out, then the IP values against both components, then
// everything. False when a pass was interrupted or failed.
bool SMOOTHIPPASSES(integer& status, logical& IERR, InversionWork& W) {
    SOUNDING& sm = SM();
    MODEL& M = sm.M;
    const integer NL = M.NLAYER;
    const FWDROUTINE fwd = SHELLHOOKS.FORWARD(CALC_IP);
    {
        const RestrictedFit rho(sm, Restriction{true});
        if (!rho.pass.applied()) {
            status = ISTAT_NOMEM;
            return false;
        }
        SMOOTHPASS(fwd, SMOOTHSTOP, status, IERR, W);
    }
    for (integer j = NL + 1; j <= M.NPROP * NL; ++j) M.LFIX(j) = false;
    if (IERR || status != 0) return false;

    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = true;
    REDRAW(true);
    sm.LSYNTH = false;
    SMOOTHPASS(fwd, SMOOTHSTOP, status, IERR, W);
    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = false;
    if (IERR || status != 0) return false;

    REDRAW(true);
    sm.LSYNTH = false;
    SMOOTHPASS(fwd, SHELL.ITERSTOP, status, IERR, W, true);
    return !IERR && status == 0;
}

// A smooth model is kept only when every step of it ended: a Cancel (in the
// pre-fit or any pass) or a failure leaves the smooth model the sounding had.
void SMOOTHESTIMATE(InversionWork& W) {
    CANCELLABLE([&W] {
        SOUNDING& s = S();
        SOUNDING& sm = SM();
        sm.M.NPROP = s.M.NPROP;
        integer status = 0;
        // The start falls back on what the session's last one found.
        SmoothStartState& SMOOTHSTATE = SHELL.SMOOTHSTATE;
        SHELLHOOKS.STARTSMOOTH(sm, SHELL.ITERSTOP, SHELL.DATAFRAME, SHELL.MODELFRAME, status, SMOOTHSTATE, W);
        if (status != 0) return false;
        kit::KitStatusBarText(SMOOTHLAYERSPART, fmt_i(sm.M.NLAYER, 3) + " Smooth Layers");
        logical IERR = false;
        bool done;
        if (IPMODELANDDATA(sm)) {
            done = SMOOTHIPPASSES(status, IERR, W);
        } else {
            const FWDROUTINE fwd = SHELLFORWARD(sm);
            SMOOTHPASS(fwd, SHELL.ITERSTOP, status, IERR, W, true);
            const auto series = [&]() -> integer {
                integer again = 0;
                SMOOTHPASS(fwd, SHELL.ITERSTOP, again, IERR, W, true);
                return IERR ? ISTAT_CANCELLED : again;
            };
            done = !IERR && status == 0 &&
                   SMOOTHOTHERSTARTS(sm, SHELL.ITERSTOP, series, SMOOTHSTATE, W);
        }
        if (!done) {
            DEBUGLOGERROR(status);
            return false;
        }
        SHELL.IERR = false;
        VIEW.LSMOOTH = true;
        CHECK(CMD::SMOOTH, true);
        s.LSAVED = false;
        DATARESCALE();
        MODELRESCALE();
        MOUSE.BOXACTIVE = false;
        REDRAW(true);
        // A smooth model still at its uniform start is no result: say so.
        SMOOTHNOTIMPROVED(sm, SHELL.ITERSTOP, SMOOTHSTATE, W.RULES);
        ARROW();
        MENUSTATES();
        return true;
    });
}

void OCCAM() {
    SOUNDING& sm = SM();
    sm.M.LOCCAM = !sm.M.LOCCAM;
    CHECK(CMD::OCCAM, sm.M.LOCCAM);
    MOUSE.BOXACTIVE = false;
    // The smooth synthetics belong to the other smoothing.
    sm.LSYNTH = false;
    REDRAW(true);
}

const Restriction RHOONLY{true};
const Restriction IPONLY{false};

// A sounding the forward routine cannot compute is named to the user once,
// before the command changes anything. The estimates make their own model,
// so only the data are asked of them; the smooth model shares S's data.
bool CALCUSABLE(integer ID) {
    switch (ID) {
        case CMD::OCCAM: return true;
        case CMD::ESTLAYERED:
        case CMD::ESTSMOOTH: return FORWARDUSABLE(SHELL.S, false);
        default: return FORWARDUSABLE(SHELL.S);
    }
}

}  // namespace

bool CALCREADY(integer ID) {
    const SOUNDING& s = SHELL.S;
    switch (ID) {
        case CMD::FORWARD:
        case CMD::ITERATE:
        case CMD::MULTIPLE:
        case CMD::ANALYZE:
        case CMD::ESTLAYERED:
        case CMD::ESTSMOOTH:
        case CMD::OCCAM: return true;
        case CMD::ITERATERHO:
        case CMD::ITERATEIP:
        case CMD::MULTIPLERHO:
        case CMD::MULTIPLEIP: return IPMODELANDDATA(s);
        default: return false;
    }
}

void CALCRUN(integer ID) {
    if (!CALCREADY(ID)) return;
    if (!CALCUSABLE(ID)) return;
    // The command's own work record, with the window's progress display for
    // its sink: nothing of one command's iterations reaches the next (what a
    // command leaves for a later one is the sounding's, or the shell's:
    // SMOOTHSTATE, CHECKSMOOTH).
    InversionWork W;
    const PROGRESSHOLD hold(W);
    SHELLHOOKS.COMMANDWORK(W, false);
    switch (ID) {
        case CMD::FORWARD: FORWARD(); break;
        case CMD::ITERATE: LAYEREDINVERSION(nullptr, false, W); break;
        case CMD::ITERATERHO: LAYEREDINVERSION(&RHOONLY, false, W); break;
        case CMD::ITERATEIP: LAYEREDINVERSION(&IPONLY, false, W); break;
        case CMD::MULTIPLE: LAYEREDINVERSION(nullptr, true, W); break;
        case CMD::MULTIPLERHO: LAYEREDINVERSION(&RHOONLY, true, W); break;
        case CMD::MULTIPLEIP: LAYEREDINVERSION(&IPONLY, true, W); break;
        case CMD::ANALYZE: EQUIVALENCE(W); break;
        case CMD::ESTLAYERED: LAYEREDESTIMATE(W); break;
        case CMD::ESTSMOOTH: SMOOTHESTIMATE(W); break;
        case CMD::OCCAM: OCCAM(); break;
        default: break;
    }
    SHELLHOOKS.COMMANDWORK(W, true);
}

}  // namespace qv
