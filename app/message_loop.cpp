// The main program's message loop: the title and status bar, then one message
// dispatched by type. The mouse drives the graphical model drag, the zoom box,
// the quick clicks (point values, popups, View Properties) and the hover
// read-out and cursor.
#include "app/commands.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "app/well_log_window.h"
#include "dialogs/cursor_readout.h"
#include "dialogs/model_editor.h"
#include "guilib/plotter.h"
#include "guilib/zoombox.h"
#include "kit/kit_app.h"
#include "kit/kit_grid.h"
#include "kit/kit_menu.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "lib/debug_log.h"
#include "lib/graph_frame.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/resources.h"

namespace qv {

namespace {

// A click is a release this soon after its press (milliseconds).
constexpr integer CLICKTIME = 300;

void REFRESHLOGGED() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
    DEBUGLOGERROR(status);
}

void REFRESH() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}

// The zoom box as stored, drawn again in exclusive-or mode (which removes
// it), in the window it was drawn in; the window selected stays so.
void DRAWBOX() {
    const integer* b = MOUSE.RUBBERBOXPOS;
    const int32_t current = kit::KitWindowCurrent();
    kit::KitWindowSelect(MOUSE.BOXWIN);
    RUBBERBOX(b[0], b[1], b[2], b[3]);
    kit::KitWindowSelect(current);
}

void ERASEBOX() {
    if (!MOUSE.BOXACTIVE) return;
    DRAWBOX();
    MOUSE.BOXACTIVE = false;
}

void PAGEOF(integer MX, integer MY, real& X, real& Y) {
    X = real(MX) * 10.0f / 10000.0f;
    Y = real(10000 - MY) * 8.0f / 10000.0f;
}

// The panel a drag works in: a data panel when the model is drawn on the
// data, else a model panel.
integer DRAGPANEL() { return MOUSE.DRAGPANEL == 2 ? 2 : 1; }
GNFRAME& DRAGFRAME() {
    return VIEW.LMODONDAT ? SHELL.DATAFRAME(DRAGPANEL()) : SHELL.MODELFRAME(DRAGPANEL());
}

void DRAGORIGIN() {
    const GNFRAME& g = DRAGFRAME();
    PLOTXY(g.XORG, g.YORG, -3);
}

// The outline of the dragged element at the end corner of RUBBERBOXPOS.
void RUBBEROUTLINE() {
    SHELLHOOKS.RUBBERMODEL(SHELL.S, MOUSE.DRAGELEMENT, MOUSE.RUBBERBOXPOS[2], MOUSE.RUBBERBOXPOS[3],
                         SHELL.DATAFRAME(DRAGPANEL()), SHELL.MODELFRAME(DRAGPANEL()));
}

// The model element under the mouse and the cursor that shows what a drag of
// it does: values of the model panel move sideways (8) and its boundaries up
// and down (7); on the data panel it is the reverse.
void HOVERMODEL(integer MX, integer MY, bool ondata) {
    SOUNDING& S = SHELL.S;
    SHELLHOOKS.NEARMODEL(MX, MY, SHELL.DATAFRAME, SHELL.MODELFRAME, S, MOUSE.HOVERELEMENT, MOUSE.HOVERPANEL);
    const integer e = MOUSE.HOVERELEMENT;
    const integer values = S.M.NPROP * S.M.NLAYER;
    integer cursor = 0;
    if (e >= 1 && e <= values) cursor = ondata ? 7 : 8;
    else if (e > values && e <= S.M.NPAR) cursor = ondata ? 8 : 7;
    kit::KitCursor(cursor);
}

void HITTEST(integer MX, integer MY) {
    SHELLHOOKS.TESTPOINT1D(MX, MY, SHELL.S, SHELL.DATAFRAME, MOUSE.HITPOINT[0], MOUSE.HITPOINT[1]);
    if (VIEW.LMODONDAT) HOVERMODEL(MX, MY, true);
    // A model element left behind on the model panel is not under the mouse.
    else MOUSE.HOVERELEMENT = 0;
}

// Off the data panels no data point is under the mouse.
void NOHIT() { MOUSE.HITPOINT[0] = MOUSE.HITPOINT[1] = 0; }

// ---- Mouse ---------------------------------------------------------------------

void MOUSEDOWN(const kit::Message& M) {
    MOUSESTATE& m = MOUSE;
    const integer NPAR = SHELL.S.M.NPAR;
    m.PRESSTIME = M.time;
    m.RUBBERBOXPOS[0] = M.x;
    m.RUBBERBOXPOS[1] = M.y;
    m.PRESSBUTTON = M.value1;
    m.DRAGGING = false;
    // Only the main window's plots hold model elements to drag.
    if (M.win != 0) m.HOVERELEMENT = 0;
    if (m.HOVERELEMENT >= 1 && m.HOVERELEMENT <= NPAR) {
        if (m.POPUPLAYER > 0) {
            m.POPUPLAYER = 0;
            m.ARMED = false;
        } else {
            m.DRAGELEMENT = m.HOVERELEMENT;
            m.DRAGPANEL = m.HOVERPANEL;
            m.ARMED = M.value1 != 3;
        }
    } else if (m.HOVERELEMENT == 0) {
        if (!VIEW.LZOOM) {
            m.DRAGELEMENT = m.HOVERELEMENT;
            m.DRAGPANEL = m.HOVERPANEL;
        }
        m.ARMED = false;
    }
    if (!m.ARMED && VIEW.LZOOM) kit::KitMessageEnable(kit::MsgMouseMove, true);
}

void MOUSEMOVE(const kit::Message& M) {
    MOUSESTATE& m = MOUSE;
    SOUNDING& S = SHELL.S;
    real xp = 0, yp = 0;
    PAGEOF(M.x, M.y, xp, yp);
    const real wx = XOFPL(xp, SHELL.DATAFRAME(1));
    const real wy = YOFPL(yp, SHELL.DATAFRAME(1));
    const real wy2 = S.NPANEL > 1 ? YOFPL(yp, SHELL.DATAFRAME(2)) : 0.0f;
    const bool mainwin = M.win == 0;
    if (mainwin) SOUNDODOM(xp, yp, S, SHELL.DATAFRAME, SHELL.MODELFRAME);

    if (m.PRESSBUTTON == 1 && (m.ARMED || M.time - m.PRESSTIME > CLICKTIME)) {
        if (m.ARMED) {
            if (m.DRAGGING) {
                DRAGORIGIN();
                RUBBEROUTLINE();  // the previous outline goes
            } else {
                // The synthetics no longer belong to the model being moved.
                S.LRESOLV = S.LBOUNDS = S.LSYNTH = false;
                REFRESH();
            }
            if (m.DRAGELEMENT >= 0 && m.DRAGELEMENT <= S.M.NPAR) {
                m.RUBBERBOXPOS[2] = M.x;
                m.RUBBERBOXPOS[3] = M.y;
                DRAGORIGIN();
                RUBBEROUTLINE();
                m.DRAGGING = true;
            } else {
                m.DRAGGING = false;
            }
        } else if (VIEW.LZOOM) {
            if (m.BOXACTIVE) {
                DRAWBOX();
            } else {
                m.BOXWIN = M.win;
                kit::KitWindowSelect(M.win);
                SETPEN(13);
            }
            m.RUBBERBOXPOS[2] = M.x;
            m.RUBBERBOXPOS[3] = M.y;
            m.BOXACTIVE = true;
            DRAWBOX();
        }
        return;
    }

    // The data panels are the main window's: over the same place of the
    // well-log window no point and no model element lies under the mouse (a
    // press there must not drag the sounding's model).
    if (mainwin && LINGRAPH(wx, wy, SHELL.DATAFRAME(1))) {
        HITTEST(M.x, M.y);
    } else if (mainwin && S.NPANEL > 1 && LINGRAPH(wx, wy2, SHELL.DATAFRAME(2))) {
        HITTEST(M.x, M.y);
    } else if (mainwin) {
        NOHIT();
        HOVERMODEL(M.x, M.y, VIEW.LMODONDAT);
    } else {
        NOHIT();
        m.HOVERELEMENT = 0;
        kit::KitCursor(0);
    }
}

// The zoom box's centre decides the panel it zooms; the other panel of the
// pair keeps the same axis (one depth axis for the model panels, one x range
// for the data panels).
void ZOOMEND() {
    MOUSESTATE& m = MOUSE;
    const integer* b = m.RUBBERBOXPOS;
    real x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PAGEOF(b[0], b[1], x1, y1);
    PAGEOF(b[2], b[3], x2, y2);
    const real xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
    kit::KitWindowSelect(0);
    GNFRAME2& MF = SHELL.MODELFRAME;
    GNFRAME2& DF = SHELL.DATAFRAME;
    if (xm >= MF(1).XORG) {
        const integer k = (SHELL.S.M.NPROP > 1 && xm >= MF(2).XORG) ? 2 : 1;
        ZOOMBOX(b[0], b[1], b[2], b[3], MF(k));
        COPYYAXIS(MF(3 - k), MF(k));
        FINDASY(MF(3 - k));
    } else {
        const integer k = ym <= DF(1).YORG ? 2 : 1;
        ZOOMBOX(b[0], b[1], b[2], b[3], DF(k));
        COPYXAXIS(DF(3 - k), DF(k));
        FINDASX(DF(3 - k));
    }
    REFRESH();
}

void MOUSEUP(const kit::Message& M) {
    MOUSESTATE& m = MOUSE;
    SOUNDING& S = SHELL.S;
    m.PRESSBUTTON = 0;
    const bool box = m.BOXACTIVE;
    const bool drag = m.DRAGGING;
    if (box) {
        DRAWBOX();
        const integer* b = m.RUBBERBOXPOS;
        if (m.BOXWIN == 0) ZOOMEND();
        else if (m.BOXWIN == SHELL.LOGWIN) WELLLOGZOOMEND(b[0], b[1], b[2], b[3]);
        m.BOXACTIVE = false;
    }
    if (drag) {
        DRAGORIGIN();
        RUBBEROUTLINE();
        S.LRESOLV = S.LBOUNDS = false;
        // The model was edited on the plot.
        S.LSAVED = false;
        EDITFORWARD();
        REFRESHLOGGED();
        m.DRAGGING = false;
        m.DRAGELEMENT = 0;
    }
    if (box || drag || M.time - m.PRESSTIME >= CLICKTIME) return;
    if (M.win != 0) {
        if (M.win == SHELL.LOGWIN) WELLLOGCLICK(M.value1, m.RUBBERBOXPOS[0], m.RUBBERBOXPOS[1]);
        return;
    }

    if (M.value1 == kit::MouseRight) {
        if (m.DRAGELEMENT >= 1 && m.DRAGELEMENT <= S.M.NLAYER) {
            m.POPUPLAYER = m.DRAGELEMENT;
            m.DRAGELEMENT = 0;
            m.ARMED = m.DRAGGING = false;
            kit::KitWindowSelect(0);
            kit::WMenuFloating(RES::LAYERMENU, M.x, M.y);
        } else if (m.HITPOINT[0] >= 1 && m.HITPOINT[0] <= S.NPTS) {
            m.POPUPPOINT[0] = m.HITPOINT[0];
            m.POPUPPOINT[1] = m.HITPOINT[1];
            m.HITPOINT[0] = 0;
            m.DRAGGING = false;
            kit::KitWindowSelect(0);
            kit::WMenuFloating(RES::POINTMENU, M.x, M.y);
        } else {
            logical IERR = false;
            SHELLHOOKS.VIEWDLG1D(S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, IERR);
            SHELL.IERR = IERR;
        }
    } else if (M.value1 == kit::MouseLeft) {
        if (m.HITPOINT[0] >= 1) SHELLHOOKS.SHOWPOINT1D(m.HITPOINT[0], m.HITPOINT[1], S);
    }
}

// ---- The model dialog's buttons ----------------------------------------------------

// Forward: the model as the dialog's grid holds it (read back as the model
// editor reads it), then its forward response.
void MODELDIALOGFORWARD() {
    SOUNDING& S = SHELL.S;
    kit::WDialogSelect(DLG::MODEL);
    logical IERR = false;
    IGRIDGETMODEL(S, IERR);
    if (IERR) return;
    S.LBOUNDS = S.LRESOLV = false;
    S.LSAVED = false;
    EDITFORWARD();
    REFRESHLOGGED();
}

void PUSHBUTTON(const kit::Message& M) {
    if (M.value3 != DLG::MODEL) return;
    if (M.value1 == DLG::OK) {
        kit::WDialogSelect(DLG::MODEL);
        kit::WDialogHide();
    } else if (M.value1 == MODELDLG::FORWARD) {
        MODELDIALOGFORWARD();
    }
}

void CLOSEREQUEST(const kit::Message& M) {
    ERASEBOX();
    if (M.win == 0) {
        MAINCLOSE();
    } else if (M.win == SHELL.LOGWIN) {
        WELLLOGCLOSE();
    } else if (M.win > 0) {
        kit::WindowCloseChild(M.win);
    } else {
        // A dialog's frame: the dialog is put away.
        kit::WDialogSelect(-M.win);
        if (kit::KitDialogCurrent() == -M.win) kit::WDialogHide();
    }
}

}  // namespace

void QVSN_LOOPHEAD() {
    SHELLSTATE& H = SHELL;
    if (H.LASTMSGWIN != 0) return;
    SOUNDINGSTATUSBAR(H.S, H.SM);
    // The synthetic exports have something to write only after a forward run.
    SETCOMMANDENABLED(CMD::EXPORTSYNTH, H.S.LSYNTH);
    SETCOMMANDENABLED(CMD::EXPORTSMSYNTH, H.SM.LSYNTH);
}

bool QVSN_STEP() {
    SHELLSTATE& H = SHELL;
    if (H.ENDED) return false;
    QVSN_LOOPHEAD();
    kit::KitMessageWait(H.ITYPE, H.MESSAGE);
    const kit::Message& M = H.MESSAGE;
    H.LASTMSGWIN = M.win;
    if (MOUSE.DRAGGING) DEBUGLOGMESSAGE("Rubber Model:", H.ITYPE, M);
    if (MOUSE.BOXACTIVE) DEBUGLOGMESSAGE("Rubber Box:", H.ITYPE, M);
    // A press during a drag ends the drag; a press while the box is drawn
    // removes the box.
    if (H.ITYPE == kit::MsgMouseDown && MOUSE.DRAGGING) H.ITYPE = kit::MsgMouseUp;
    if (H.ITYPE == kit::MsgMouseDown) ERASEBOX();

    switch (H.ITYPE) {
        case kit::MsgCommand:
            // A command of the main window works there (its dialogs stand over
            // it), whichever window was worked in before.
            if (M.win == 0) kit::KitWindowSelect(0);
            DOCOMMAND(M.value1);
            break;
        case kit::MsgPushButton: PUSHBUTTON(M); break;
        case kit::MsgMouseDown: MOUSEDOWN(M); break;
        case kit::MsgMouseUp: MOUSEUP(M); break;
        case kit::MsgMouseMove: MOUSEMOVE(M); break;
        case kit::MsgExpose:
        case kit::MsgResize:
            ERASEBOX();
            if (M.win == 0) {
                kit::KitWindowSelect(0);
                REFRESH();
            } else if (M.win == H.LOGWIN) {
                WELLLOGREDRAW();
            }
            break;
        case kit::MsgCloseRequest: CLOSEREQUEST(M); break;
        case kit::MsgFieldChanged: ERASEBOX(); break;
        default: break;
    }
    return !H.ENDED;
}

}  // namespace qv
