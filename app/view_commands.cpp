#include "app/view_commands.h"

#include <string>

#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/well_log_window.h"
#include "kit/kit_app.h"
#include "kit/kit_help.h"
#include "kit/kit_menu.h"
#include "kit/kit_resdialog.h"
#include "kitbase/kit_files.h"
#include "lib/messages.h"
#include "forward/tem_units.h"
#include "resources/command_ids.h"
#include "resources/view_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// A switch of the View menu and the plots it rescales before the redraw.
struct Switch {
    VIEWTOGGLE toggle;
    bool data, model;  // rescale the data plot, then the model plot
    bool drawnon = false;  // rescale the plot the model is drawn on
};

// The smooth and equivalent models and the MT depth curves change what the
// model is drawn over: its axes are chosen again to take them in (or leave
// them out), on the model plot or, with the model on the data, the data plot.
const Switch SWITCHES[] = {
    {{CMD::LAYERED, &VIEWFLAGS::LAYERED, false, 0, nullptr}, false, false},
    {{CMD::SMOOTH, &VIEWFLAGS::LSMOOTH, false, 0, nullptr}, false, false, true},
    {{CMD::EQUIVALENT, &VIEWFLAGS::LEQUIV, false, 0, nullptr}, false, false, true},
    {{CMD::BOSTICK, &VIEWFLAGS::LBOSTICK, false, 0, nullptr}, false, false, true},
    {{CMD::NIBLETT, &VIEWFLAGS::LNIBLETT, false, 0, nullptr}, false, false, true},
    {{CMD::REDLINE, &VIEWFLAGS::LREDLINE, false, 0, nullptr}, false, false},
    // The data panels change width when the model moves onto them.
    {{CMD::MODELONDATA, &VIEWFLAGS::LMODONDAT, false, 0, nullptr}, true, true},
    {{CMD::VOLTAGE, &VIEWFLAGS::LVOLTVIEW, false, CMD::LINEARTIME, &VIEWFLAGS::LLINTIME}, true, false},
    {{CMD::LINEARTIME, &VIEWFLAGS::LLINTIME, true, CMD::VOLTAGE, &VIEWFLAGS::LVOLTVIEW}, true, false},
    {{CMD::MAJORDATA, &VIEWFLAGS::LGRIDJD, false, CMD::MINORDATA, &VIEWFLAGS::LGRIDND}, false, false},
    {{CMD::MINORDATA, &VIEWFLAGS::LGRIDND, true, CMD::MAJORDATA, &VIEWFLAGS::LGRIDJD}, false, false},
    {{CMD::MAJORMODEL, &VIEWFLAGS::LGRIDJM, false, CMD::MINORMODEL, &VIEWFLAGS::LGRIDNM}, false, false},
    {{CMD::MINORMODEL, &VIEWFLAGS::LGRIDNM, true, CMD::MAJORMODEL, &VIEWFLAGS::LGRIDJM}, false, false},
};

const Switch* switch_of(integer id) {
    for (const Switch& s : SWITCHES)
        if (s.toggle.id == id) return &s;
    return nullptr;
}

void CHECK(integer id, bool on) {
    kit::KitWindowSelect(0);
    kit::WMenuSetState(id, kit::MenuChecked, on ? 1 : 0);
}

void REFRESH() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}
void DATARESCALE() { SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
void MODELRESCALE() { SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }

// The model is drawn over the data only where both share the abscissa of a
// depth: not over TEM gate times, MT frequencies or MaxMin readings.
bool MODELONDATAREFUSED() {
    const fstr<20>& t = SHELL.S.STYPE;
    if (!LISLOOPTEM(t) && !LISLANDMT(t) && !LISMAXMIN(t)) return false;
    WINMSG("Model cannot be displayed on data display for " + std::string(t.view()));
    VIEW.LMODONDAT = false;
    CHECK(CMD::MODELONDATA, false);
    return true;
}

void FLIP(const Switch& s) {
    if (s.toggle.id == CMD::MODELONDATA && MODELONDATAREFUSED()) return;
    kit::KitWindowSelect(0);
    VIEWTOGGLEFLIP(s.toggle);
    // A box still drawn goes with the redraw.
    MOUSE.BOXACTIVE = false;
    if (s.data || (s.drawnon && VIEW.LMODONDAT)) DATARESCALE();
    if (s.model || (s.drawnon && !VIEW.LMODONDAT)) MODELRESCALE();
    REFRESH();
    // Back to apparent resistivity: readings whose unit lacks a value to
    // convert them with are not drawn, and the user is told why.
    if (s.toggle.id == CMD::VOLTAGE && !VIEW.LVOLTVIEW) {
        if (const std::string t = TEMMISSINGTEXT(SHELL.S, false); !t.empty()) WINMSG(t);
    }
}

}  // namespace

void VIEWTOGGLEFLIP(const VIEWTOGGLE& T) {
    VIEWFLAGS& V = VIEW;
    V.*T.flag = !(V.*T.flag);
    const bool on = V.*T.flag;
    kit::WMenuSetState(T.id, kit::MenuChecked, on ? 1 : 0);
    if (T.companion && on == T.companion_when_on) {
        V.*T.companion = on;
        kit::WMenuSetState(T.companion_id, kit::MenuChecked, on ? 1 : 0);
    }
}

// One switch for both windows: each menu shows it.
void VIEWZOOM() {
    VIEW.LZOOM = !VIEW.LZOOM;
    const int32_t current = kit::KitWindowCurrent();
    if (SHELL.LOGWIN > 0) {
        kit::KitWindowSelect(SHELL.LOGWIN);
        kit::WMenuSetState(CMD::ZOOM, kit::MenuChecked, VIEW.LZOOM ? 1 : 0);
    }
    CHECK(CMD::ZOOM, VIEW.LZOOM);
    kit::KitWindowSelect(current);
}

// Both plots of the sounding back to the ranges their curves and models ask
// for; from the well-log window, its log's ranges. Other windows have no
// plots to rescale.
void VIEWUNZOOM() {
    MOUSE.BOXACTIVE = false;
    if (FROMWELLLOG()) {
        WELLLOGUNZOOM();
        return;
    }
    if (SHELL.MESSAGE.win != 0) return;
    kit::KitWindowSelect(0);
    DATARESCALE();
    MODELRESCALE();
    REFRESH();
}

void VIEWPROPERTIES() {
    if (SHELL.MESSAGE.win != 0) return;
    logical IERR = false;
    SHELLHOOKS.VIEWDLG1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, IERR);
    SHELL.IERR = IERR;
}

void HELPCONTENTS() {
    const std::string file = HELPFILE();
    if (kit::KitFileExists(file)) kit::WHelpFile(file);
    else WINMSG("HELP FILE NOT FOUND:\r\n" + file);
}

void HELPABOUT() {
    kit::WDialogLoad(VIEWDLG::ABOUT);
    kit::WDialogShow(-1, -1, 0, kit::DlgModal);
    kit::WDialogUnload(VIEWDLG::ABOUT);
}

void VIEWSWITCH(integer ID) {
    if (const Switch* s = switch_of(ID)) FLIP(*s);
}

std::string HELPFILE() { return PROGRAMFOLDER() + "/qvsn-help.html"; }

}  // namespace qv
