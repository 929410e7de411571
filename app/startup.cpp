// Start-up and the exit path of the main program.
#include <cmath>

#include "app/commands.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "dialogs/model_editor.h"
#include "dialogs/new_sounding.h"
#include "dialogs/progress_display.h"
#include "dialogs/view_properties.h"
#include "exchange/flat_writers.h"
#include "exchange/mt_readers.h"
#include "exchange/usf_readers.h"
#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "lib/debug_log.h"
#include "lib/strings.h"
#include "inversion/model_hooks.h"
#include "forward/segment_shifts.h"
#include "sounding/default_sounding.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"

namespace qv {

SHELLSTATE SHELL;
MOUSESTATE MOUSE;

namespace {

// Style flags of the main and well-log windows: resizable, with a title bar,
// system menu and minimise / maximise boxes.
constexpr int32_t WINDOWFLAGS = 39;

integer rounded(double v) { return integer(std::lround(v)); }

// Window places from the screen size, before the settings are read.
void DEFAULTGEOMETRY() {
    const double W0 = kit::KitScreenInfo(1), H0 = kit::KitScreenInfo(2);
    WINGEOM.MAIN.X = rounded(0.05 * W0);
    WINGEOM.MAIN.Y = -1;
    WINGEOM.MAIN.W = rounded(0.6 * W0);
    WINGEOM.MAIN.H = rounded(0.6 * H0);
    WINGEOM.WELLLOG.W = WINGEOM.MAIN.W;
    WINGEOM.WELLLOG.H = WINGEOM.MAIN.H;
    MODDLGPOS.X = rounded(0.72 * W0);
    MODDLGPOS.Y = -1;
}

void REFRESH(integer& status) {
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}

}  // namespace

void RESET_SHELL() {
    SHELL.reset();
    MOUSE.reset();
    RESET_SETTINGS();
    RESET_SAVEDNAME();
    QVRFILE.reset();
    FLATWRITER.reset();
    MTIMPORTS.reset();
    USFIMPORT.reset();
    RESET_MODELHOOKS();
    RESET_PROGDLGPOS();
    VIEWPROPS.reset();
    DEBUGLOGCLOSE();
}

void QVSN_START() {
    SHELLSTATE& H = SHELL;
    kit::KitInit("");
    REGISTERRESOURCES();
    INSTALLHOOKS();
    H.MAINSTYLE.flags = WINDOWFLAGS;

    DEFAULTGEOMETRY();
    VIEW.LZOOM = false;
    VIEW.LEQUIV = true;
    VIEW.LEQUIVSM = true;
    VIEW.LAYERED = true;
    VIEW.LSMOOTH = false;
    VIEW.LBOSTICK = VIEW.LNIBLETT = VIEW.LREDLINE = false;
    SAVEDNAME = "";

    INIIN(H.LASTFILE);

    H.MAINSTYLE.x = WINGEOM.MAIN.X;
    H.MAINSTYLE.y = WINGEOM.MAIN.Y;
    H.MAINSTYLE.width = WINGEOM.MAIN.W;
    H.MAINSTYLE.height = WINGEOM.MAIN.H;
    H.MAINSTYLE.menu = RES::MAINMENU;
    H.MAINSTYLE.title = MAINCAPTION;
    H.MAINSTYLE.title.resize(80, ' ');
    kit::WindowOpen(H.MAINSTYLE);
    kit::KitWindowPlace(WINGEOM.MAIN.W, WINGEOM.MAIN.H, WINGEOM.MAIN.X, WINGEOM.MAIN.Y, WINGEOM.MAIN.STATE);
    // The height kept for the next run is that of the normal window's client
    // area; a window that opens maximised keeps the height it was given. The
    // window is laid out before it is measured.
    kit::KitProcessEvents();
    const integer client = kit::KitWindowInfo(2);
    if (WINGEOM.MAIN.STATE == kit::WinNormal) WINGEOM.MAIN.H = client;
    kit::KitStatusBarParts({1200, 1200, 1500, 2000, 1500, 1200, 1200});

    DEFAULTSOUNDING(H.S);
    SHIFTP(H.S);
    COPYDATAPART(H.SM, H.S);
    H.SM.M.NPROP = 1;
    H.SM.M.LOCCAM = true;
    H.SM.LSYNTH = H.SM.LRESOLV = H.SM.LBOUNDS = H.SM.LSAVED = H.SM.LERRBAR = false;
    SYNTHRESIZE(H.SM, H.S);

    SETMENU1D(H.S, 0);
    SETMENUSTATES1D(H.S, H.SM);
    kit::KitProcessEvents();
    H.TOOLBARHEIGHT = client - kit::KitWindowInfo(2);

    DEBUGLOGOPEN();
    SHELLHOOKS.DATARESCALE1D(H.S, H.SM, H.DATAFRAME, H.MODELFRAME);
    SHELLHOOKS.MODELRESCALE1D(H.S, H.SM, H.DATAFRAME, H.MODELFRAME);
    MODELDIALOGLOAD();

    // The name is reopened byte for byte; only a complete read names the
    // sounding after it and marks it saved, so a last file that is gone
    // leaves the start-up sounding under its own name.
    if (!H.LASTFILE.empty()) {
        BIOQVRES(H.S, H.SM, H.DATAFRAME, H.MODELFRAME, H.ITERSTOP, fstr<10>("RELOAD"), H.STOREDMODONDAT,
                 H.LASTFILE);
        CLEARVIEWFLAGSOFKIND(H.S);
        RESCALEAFTERREAD();
        SETMENU1D(H.S, 0);
        SETMENUSTATES1D(H.S, H.SM);
    }
    integer status = 0;
    REFRESH(status);
    // A reloaded TEM sounding that lacks a value its unit needs (a coil
    // area its file left out) is named once, over the window that shows
    // it, as File > Open names it: its plot has no readings to show.
    if (!H.LASTFILE.empty()) TEMVALUESNOTICE();

    kit::KitMessageEnable(kit::MsgMouseUp, true);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    SETCOMMANDENABLED(CMD::KEYDATA, false);
    kit::KitMessageEnable(kit::MsgMouseMove, true);
    H.LASTMSGWIN = 0;
    H.ENDED = false;
}

void KEEPWELLLOGPLACE() {
    const integer win = SHELL.LOGWIN;
    if (win <= 0 || !kit::KitWindowOpenNow(win)) return;
    kit::KitWindowSelect(win);
    WINGEOM.WELLLOG.STATE = kit::KitWindowInfo(9);
    if (WINGEOM.WELLLOG.STATE == kit::WinNormal) {
        WINGEOM.WELLLOG.X = kit::KitWindowInfo(5);
        WINGEOM.WELLLOG.Y = kit::KitWindowInfo(6);
        WINGEOM.WELLLOG.W = kit::KitWindowInfo(1);
        WINGEOM.WELLLOG.H = kit::KitWindowInfo(2);
    }
}

void QVSN_EXITPATH() {
    SHELLSTATE& H = SHELL;
    KEEPWELLLOGPLACE();
    kit::KitWindowSelect(0);
    WINGEOM.MAIN.STATE = kit::KitWindowInfo(9);
    if (WINGEOM.MAIN.STATE == kit::WinNormal) {
        WINGEOM.MAIN.X = kit::KitWindowInfo(5);
        WINGEOM.MAIN.Y = kit::KitWindowInfo(6);
        WINGEOM.MAIN.W = kit::KitWindowInfo(1);
        WINGEOM.MAIN.H = kit::KitWindowInfo(2) + H.TOOLBARHEIGHT;
    }
    LASTDIR(QVRFILE.LAST);
    H.ENDED = true;
}

void QVSN_LOOP() {
    while (QVSN_STEP()) {
    }
}

int QVSN_MAIN() {
    QVSN_START();
    QVSN_LOOP();
    DEBUGLOGCLOSE();
    kit::KitShutdown();
    return 0;
}

}  // namespace qv
