#include "app/well_log_window.h"

#include <string>

#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/status_bar.h"
#include "app/view_commands.h"
#include "dialogs/well_log_view.h"
#include "exchange/well_log_file.h"
#include "graphics/view_settings.h"
#include "graphics/well_log_plot.h"
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "lib/messages.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "sounding/record_shape.h"
#include "sounding/well_log.h"

namespace qv {

namespace {

bool OPEN() { return SHELL.LOGWIN > 0 && kit::KitWindowOpenNow(SHELL.LOGWIN); }

// The window's caption: the log it shows.
std::string CAPTION() { return "Well Log [" + SHELL.WELLLOG.WLNAME.trimmed() + "]"; }

// The switches of the window's View menu.
const VIEWTOGGLE SWITCHES[] = {
    {CMD::VIEWLOG, &VIEWFLAGS::LVIEWLOG, false, 0, nullptr},
    {CMD::VIEWLOGLAYERED, &VIEWFLAGS::LVIEWLOGLAYERED, false, 0, nullptr},
    {CMD::VIEWCOND, &VIEWFLAGS::LVIEWCOND, false, 0, nullptr},
    {CMD::VIEWCONDSEG, &VIEWFLAGS::LVIEWCONDSEG, false, 0, nullptr},
    {CMD::MAJORLOG, &VIEWFLAGS::LGRIDJL, false, CMD::MINORLOG, &VIEWFLAGS::LGRIDNL},
    {CMD::MINORLOG, &VIEWFLAGS::LGRIDNL, true, CMD::MAJORLOG, &VIEWFLAGS::LGRIDJL},
    {CMD::MAJORCOND, &VIEWFLAGS::LGRIDJC, false, CMD::MINORCOND, &VIEWFLAGS::LGRIDNC},
    {CMD::MINORCOND, &VIEWFLAGS::LGRIDNC, true, CMD::MAJORCOND, &VIEWFLAGS::LGRIDJC},
};

void CHECK(integer id, bool on) { kit::WMenuSetState(id, kit::MenuChecked, on ? 1 : 0); }

// The check marks of a window just opened follow what the flags hold (they
// outlive the window), so that a mark never says a grid is off while it is
// drawn.
void MARKS() {
    for (const VIEWTOGGLE& s : SWITCHES) CHECK(s.id, VIEW.*s.flag);
    CHECK(CMD::ZOOM, VIEW.LZOOM);
}

void OPENWINDOW() {
    SHELLSTATE& H = SHELL;
    if (OPEN()) {
        kit::KitWindowSelect(H.LOGWIN);
        kit::WindowTitle(CAPTION());
        return;
    }
    const WINDOWPLACE& P = WINGEOM.WELLLOG;
    kit::WindowStyle style;
    style.flags = H.MAINSTYLE.flags;
    // Opened where it is then placed: a window moved once it shows would
    // stand by its client area, not its frame, and creep up by its title
    // bar at every restart.
    style.x = P.X;
    style.y = P.Y;
    style.width = P.W;
    style.height = P.H;
    style.menu = RES::LOGMENU;
    style.title = CAPTION();
    H.LOGWIN = kit::WindowOpenChild(style);
    if (H.LOGWIN <= 0) {
        H.LOGWIN = 0;
        WINMSG("THE WELL LOG WINDOW CANNOT BE OPENED");
        return;
    }
    // A window left minimised at the end of a run comes back to be seen:
    // it is opened to show a log.
    kit::KitWindowPlace(P.W, P.H, P.X, P.Y, P.STATE == kit::WinMinimised ? kit::WinNormal : P.STATE);
    MARKS();
}

}  // namespace

bool FROMWELLLOG() { return OPEN() && SHELL.MESSAGE.win == SHELL.LOGWIN; }

void WELLLOGIMPORT() {
    SHELLSTATE& H = SHELL;
    logical IERR = true;
    FLATWELLOG(H.WELLLOG, IERR);
    H.IERR = IERR;
    if (IERR) return;
    OPENWINDOW();
    if (!OPEN()) return;
    MOUSE.BOXACTIVE = false;
    SCALE_LOG(H.LOGFRAME, H.WELLLOG);
    WELLLOGREDRAW();
}

void WELLLOGREDRAW() {
    if (OPEN()) LOGREDRAW(SHELL.WELLLOG, SHELL.LOGFRAME, SHELL.LOGWIN);
}

void WELLLOGSETMODEL() {
    SHELLSTATE& H = SHELL;
    if (!OPEN()) return;
    SOUNDING& s = H.S;
    if (!WLMODEL(H.WELLLOG, s.M, NEXTRAPAR(s.STYPE), LISEMC(s.STYPE))) {
        WINMSG("NO LAYERED MODEL CAN BE MADE FROM WELL LOG " + H.WELLLOG.WLNAME.trimmed() +
               ":\r\nITS CONDUCTANCE DOES NOT GROW OVER ANY SEGMENT");
        return;
    }
    kit::KitWindowSelect(H.MAINWIN);
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = s.LSAVED = false;
    if (VIEW.LMODONDAT) SHELLHOOKS.DATARESCALE1D(s, H.SM, H.DATAFRAME, H.MODELFRAME);
    else SHELLHOOKS.MODELRESCALE1D(s, H.SM, H.DATAFRAME, H.MODELFRAME);
    MOUSE.BOXACTIVE = false;
    integer status = 0;
    SHELLHOOKS.REFRESH1D(s, H.SM, H.DATAFRAME, H.MODELFRAME, status);
    // The status bar counts the layers of the new model now, not after the
    // next message of the main window.
    SOUNDINGSTATUSBAR(s, H.SM);
}

void WELLLOGCLEARSEGMENTS() {
    if (!OPEN()) return;
    WLCLEARSEG(SHELL.WELLLOG);
    WELLLOGREDRAW();
}

void WELLLOGCLOSE() {
    SHELLSTATE& H = SHELL;
    if (!OPEN()) {
        H.LOGWIN = 0;
        return;
    }
    KEEPWELLLOGPLACE();
    kit::WindowCloseChild(H.LOGWIN);
    H.LOGWIN = 0;
    MOUSE.BOXACTIVE = false;
    kit::KitWindowSelect(H.MAINWIN);
}

void WELLLOGSWITCH(integer ID) {
    if (!OPEN()) return;
    for (const VIEWTOGGLE& s : SWITCHES) {
        if (s.id != ID) continue;
        kit::KitWindowSelect(SHELL.LOGWIN);
        VIEWTOGGLEFLIP(s);
        MOUSE.BOXACTIVE = false;
        WELLLOGREDRAW();
        return;
    }
}

void WELLLOGUNZOOM() {
    if (!OPEN()) return;
    kit::KitWindowSelect(SHELL.LOGWIN);
    SCALE_LOG(SHELL.LOGFRAME, SHELL.WELLLOG);
    WELLLOGREDRAW();
}

void WELLLOGCLICK(integer BUTTON, integer MX, integer MY) {
    SHELLSTATE& H = SHELL;
    if (!OPEN()) return;
    const real xp = real(MX) * 10.0f / 10000.0f, yp = real(10000 - MY) * 8.0f / 10000.0f;
    WELLLOGREC& W = H.WELLLOG;
    if (BUTTON == 1) {
        const integer k = LOGNEARSAMPLE(W, H.LOGFRAME, yp);
        if (k > 0) WLINSERTSEG(W, k);
        WELLLOGREDRAW();
    } else if (BUTTON == 3) {
        const integer j = LOGNEARBOUNDARY(W, H.LOGFRAME, xp, yp);
        if (j > 0) {
            WLREMOVESEG(W, j);
            WELLLOGREDRAW();
            return;
        }
        logical IERR = false;
        kit::KitWindowSelect(H.LOGWIN);
        VIEWLOGDLG(W, H.LOGFRAME, H.LOGWIN, IERR);
        H.IERR = IERR;
    }
}

void WELLLOGZOOMEND(integer MX1, integer MY1, integer MX2, integer MY2) {
    if (!OPEN()) return;
    kit::KitWindowSelect(SHELL.LOGWIN);
    LOGZOOM(SHELL.LOGFRAME, MX1, MY1, MX2, MY2);
    WELLLOGREDRAW();
}

}  // namespace qv
