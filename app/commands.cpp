#include "app/commands.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/calc_commands.h"
#include "app/exchange_commands.h"
#include "app/menus.h"
#include "app/print_commands.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "app/view_commands.h"
#include "app/well_log_window.h"
#include "dialogs/cursor_readout.h"
#include "dialogs/new_sounding.h"
#include "dialogs/prompts.h"
#include "dialogs/tem_sweep_check.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "forward/forward_check.h"
#include "forward/segment_shifts.h"
#include "forward/tem_units.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// ---- Shorthands for the records the commands work on ----------------------------

SOUNDING& S() { return SHELL.S; }
SOUNDING& SM() { return SHELL.SM; }

void REFRESH() {
    integer status = 0;
    SHELLHOOKS.REFRESH1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, status);
}
void DATARESCALE() { SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
void MODELRESCALE() { SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME); }
void SHIFTSEGMENTS() { SHIFTP(SHELL.S); }

// BIOQVRES in one of its modes. Writing stores the model-on-data flag with
// the sounding; reading returns the stored one in STOREDMODONDAT.
void QVRFILEIO(const char* MODE) {
    const fstr<10> mode(MODE);
    const bool reading = mode == fstr<10>("OPEN") || mode == fstr<10>("RELOAD");
    BIOQVRES(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, SHELL.ITERSTOP, mode,
             reading ? SHELL.STOREDMODONDAT : VIEW.LMODONDAT);
}

// ---- File ---------------------------------------------------------------------

void FILEOPEN() {
    if (!SAVECHANGES()) return;
    // Only a complete read replaces the sounding and marks it saved; a
    // cancelled or failed Open leaves everything as it was.
    const logical was = S().LSAVED;
    S().LSAVED = false;
    QVRFILEIO("OPEN");
    if (!S().LSAVED) {
        S().LSAVED = was;
        return;
    }
    CLEARVIEWFLAGSOFKIND(S());
    RESCALEAFTERREAD();
    SETMENU1D(S(), 0);
    kit::WMenuSetState(CMD::OCCAM, kit::MenuChecked, SM().M.LOCCAM ? 1 : 0);
    SETMENUSTATES1D(S(), SM());
    SETCOMMANDENABLED(CMD::KEYDATA, false);
    MOUSE.BOXACTIVE = false;
    SOUNDODOMCLEAR();
    REFRESH();
    // A file Orrindel made from a database may lack a value the unit needs.
    TEMVALUESNOTICE();
}

void FILESAVEAS() {
    QVRFILEIO("SAVEAS");
    REFRESH();
}

void KEYDATA() { WINMSG("DATA KEYING IS DISABLED"); }

// ---- New Sounding -------------------------------------------------------------------

enum class NewKind { DC, DCIP, MAXMIN, EMC, MT, TEM };

// The data editor a new sounding of the kind opens with (DC kinds: by the
// voltage/current choice of the kind dialog).
DataEditor NEWEDITOR(NewKind kind, const SNDDATA& D) {
    switch (kind) {
        case NewKind::DC:
        case NewKind::DCIP: return D.LVI ? VIEDIT : RHOAEDIT;
        case NewKind::MAXMIN: return INQDEDIT;
        case NewKind::EMC: return EMSEDIT;
        case NewKind::MT: return MTEDIT;
        case NewKind::TEM: return TEMEDIT;
    }
    return nullptr;
}

// Per-sweep arrays of a TEM sounding for NSWEEP sweeps; each sweep gets its
// own pen.
void RESIZESWEEPS(SNDDATA& D) {
    if (!SWEEPRESIZE(D, D.NSWEEP)) return;
    for (integer k = 1; k <= D.NSWEEP; ++k) D.KCALC(k) = SWEEPPEN(k);
}

// A new sounding starts from its kind's own header, not from the one shown
// before: lengths in metres (the MaxMin and TEM kind dialogs then ask),
// resistivities in ohm-m, location, azimuth, loop, receiver and dipole
// length 0, masked points left out, no instrument, date or texts of another
// sounding. What the kind dialog asks (the array, the data type, the IP and
// voltage units, what a MaxMin sounding varies, the sweeps) it offers as
// last chosen, as long as the sounding shown is of the same kind.
void NEWHEADER(SNDDATA& D, DATAKIND kind) {
    const DATAHEAD was = D.head();
    DATAHEAD& h = D.head();
    h = DATAHEAD();
    h.SNAME = was.SNAME;
    h.STYPE = was.STYPE;
    h.NCOMP = was.NCOMP;
    h.NPTS = was.NPTS;
    h.NCOL = was.NCOL;
    h.NSWEEP = was.NSWEEP;
    h.NSHIFT = was.NSHIFT;
    h.NPANEL = was.NPANEL;
    h.LVI = was.LVI;
    h.IPUNIT = was.IPUNIT;
    h.VUNIT = was.VUNIT;
    h.ISNDVAR = KINDOF(was.STYPE) == kind ? was.ISNDVAR : 1;
    h.RUNIT = UNITLABELS::OHMM;
    h.LUNIT = UNITLABELS::METERS;
    h.LMASKON = true;
    h.ISHIFTMATCH = 1;
    h.ISHIFTMODE = 2;
}

void SETLOGDAT(SNDDATA& D, bool on) {
    if (!HOLDS(*D.LOGDAT, D.NCOMP)) D.LOGDAT.allocate(D.NCOMP);
    for (integer i = 1; i <= D.NCOMP; ++i) D.LOGDAT(i) = on;
}

// The six New Sounding commands: a kind dialog (for DC, DC/IP, MaxMin and
// TEM), then the data editor of the kind on an empty sounding, then the model
// fitted to the new data. A Cancel anywhere leaves S as it was.
void NEWSOUNDING(NewKind kind) {
    SOUNDING& s = S();
    SOUNDING& sm = SM();
    SHELL.PROMPTNAME = s.SNAME.view();
    SHELL.PREVTYPE = s.STYPE;
    if (!SAVECHANGES()) return;

    // The whole data part, arrays included, to put back on a Cancel. What
    // the kind dialog chooses beyond the header (the MaxMin fixed values, the
    // TEM time unit) stays in CHOICE until the grid's OK makes it the new
    // sounding's; it opens on the sounding shown.
    SNDDATA before = s.data();
    before.unshare();
    auto put_back = [&] {
        s.data() = before;
        COPYDATAPART(sm, s);
    };
    KINDCHOICE choice = KINDCHOICEOF(s);
    SHELL.PREVNPTS = s.NPTS;
    SNDDATA& D = s.data();
    static constexpr DATAKIND KINDS[] = {DATAKIND::DC, DATAKIND::DC, DATAKIND::MAXMIN,
                                         DATAKIND::EMC, DATAKIND::MT, DATAKIND::TEM};
    NEWHEADER(D, KINDS[int(kind)]);
    logical IERR = false;
    const char* name = "";
    switch (kind) {
        case NewKind::DC:
            GETRESDATATYPE(D, IERR);
            D.NCOMP = 1;
            name = "New DC Data *";
            break;
        case NewKind::DCIP:
            SHELL.LIPDATA = false;
            GETRESIPDATATYPE(D, SHELL.LIPDATA, IERR);
            D.NCOMP = SHELL.LIPDATA ? 2 : 1;
            name = "New DC/IP Data *";
            break;
        case NewKind::MAXMIN:
            GETMAXMINDATATYPE(D, choice.MM, IERR);
            name = "New MaxMin Data *";
            break;
        case NewKind::EMC:
            D.STYPE = TYPENAMES::EMCONDUCTIVITY;
            name = "New EMS Data *";
            break;
        case NewKind::MT:
            D.STYPE = TYPENAMES::MAGNETOTELLURIC;
            name = "New MT Data *";
            break;
        case NewKind::TEM:
            GETTEMDATATYPE(D, true, choice.TEM, IERR);
            name = "New TEM Data *";
            break;
    }
    SHELL.IERR = IERR;
    if (IERR) {
        put_back();
        return;
    }
    D.NPTS = 0;
    D.SNAME = name;
    // Every sweep starts without the settings of the sounding shown before.
    if (kind == NewKind::TEM) RESIZESWEEPS(D);

    NEWDATAEDIT(SHELLHOOKS.EDITOR(NEWEDITOR(kind, D)), D, choice, IERR);
    SHELL.IERR = IERR;
    if (IERR) {
        put_back();
        return;
    }

    SHELLHOOKS.MODELREMAKE(s);
    CONDUCTIVITYSWITCH(SHELL.PREVTYPE);
    SYNTHRESIZE(s, s);
    SYNTHRESIZE(sm, s);

    CLEARVIEWFLAGSOFKIND(s);
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = s.LSAVED = false;
    // A new sounding has no file of its own until it is saved.
    QVRFILE.forget();
    s.LERRBAR = kind == NewKind::MT;
    if (kind == NewKind::DC || kind == NewKind::EMC) SETLOGDAT(D, true);
    if (kind == NewKind::MAXMIN) SETLOGDAT(D, false);
    // Every kind: a sounding without Schlumberger segments must not keep the
    // shifts of the one before it, whose points it does not have (its file
    // would not read back).
    SHIFTSEGMENTS();
    COPYDATAPART(sm, s);
    sm.LSYNTH = sm.LRESOLV = sm.LBOUNDS = sm.LSAVED = false;
    sm.LERRBAR = kind == NewKind::MT || kind == NewKind::TEM;
    sm.M.NPROP = (kind == NewKind::DCIP && SHELL.LIPDATA) ? 2 : 1;
    // Both plots show the new data: the model plot's depths of a half-space
    // and the MT depth curves come from the readings too.
    DATARESCALE();
    MODELRESCALE();
    MOUSE.BOXACTIVE = false;
    SOUNDODOMCLEAR();
    REFRESH();
    // After the results are cleared: a command offered now can run on the
    // new sounding (no equivalence analysis without an inversion of it).
    MENUSFORKIND();
}

// ---- New Model --------------------------------------------------------------------

// The user builds a model from scratch in the model editor; the data stay.
void NEWMODEL() {
    SOUNDING& s = S();
    SOUNDING& sm = SM();
    const MODEL model = s.M;
    const CTRLHEAD head = s.ctrl(), twin = sm.ctrl();
    s.M.NLAYER = 0;
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = false;
    sm.LSYNTH = sm.LRESOLV = sm.LBOUNDS = false;
    logical IERR = false;
    SHELLHOOKS.MODELEDIT(s, sm, SHELL.DATAFRAME, SHELL.MODELFRAME, SHELL.ITERSTOP, VIEW.LSMOOTH, IERR);
    SHELL.IERR = IERR;
    if (IERR) {
        s.M = model;
        s.ctrl() = head;
        sm.LSYNTH = twin.LSYNTH;
        sm.LRESOLV = twin.LRESOLV;
        sm.LBOUNDS = twin.LBOUNDS;
    } else {
        s.LSAVED = false;
    }
    MOUSE.BOXACTIVE = false;
    REFRESH();
}

// ---- Edit ---------------------------------------------------------------------------

void EDITDATA() {
    SOUNDING& s = S();
    SOUNDING& sm = SM();
    // An editor works on the record in place; a Cancel (or an OK on an
    // emptied grid) must leave the sounding as it was, arrays included.
    SNDDATA before = s.data();
    before.unshare();
    logical IERR = false;
    SHELLHOOKS.EDITOR(EDITOROF(s.data()))(s.data(), IERR);
    SHELL.IERR = IERR;
    if (IERR) {
        s.data() = before;
        COPYDATAPART(sm, s);
        return;
    }
    SYNTHRESIZE(s, s);
    SYNTHRESIZE(sm, s);
    // The fits stay weighted by the error bars as long as the data hold
    // some; in the MT grid, where the errors are typed, whenever a row holds
    // one. Both models weigh alike.
    const bool weighted = LHOLDSERRORBARS(s.data()) && (s.LERRBAR || LISLANDMT(s.STYPE));
    for (SOUNDING* r : {&s, &sm}) {
        r->LSYNTH = r->LRESOLV = r->LBOUNDS = r->LSAVED = false;
        r->LERRBAR = weighted;
    }
    SHIFTSEGMENTS();
    COPYDATAPART(sm, s);
    DATARESCALE();
    MODELRESCALE();
    MOUSE.BOXACTIVE = false;
    REFRESH();
}

void EDITMODEL() {
    logical IERR = false;
    SHELLHOOKS.MODELEDIT(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME, SHELL.ITERSTOP, VIEW.LSMOOTH,
                         IERR);
    SHELL.IERR = IERR;
    // A cancelled editor has given back the model and the plots as they were
    // when it opened: they are drawn as they stand.
    if (!IERR) {
        if (VIEW.LMODONDAT) DATARESCALE();
        else MODELRESCALE();
    }
    MOUSE.BOXACTIVE = false;
    REFRESH();
    // The editor's calculations may have made results (an inversion's) or
    // shown the layered model: the commands and marks that follow them.
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
    MOUSE.PRESSBUTTON = 0;
    kit::KitWindowSelect(0);
}

void NEWPAGE() { PLOTXY(1.0f, 0.0f, 1); }

void SHIFTDATASEGMENTS() {
    SOUNDING& s = S();
    if (!(s.STYPE == TYPENAMES::SCHLUMBERGER)) {
        WINMSG("Segment shifting only available for Schlumberger array");
        return;
    }
    const integer match = s.ISHIFTMATCH, mode = s.ISHIFTMODE;
    logical IERR = false;
    GETSHIFTTYPE(s.data(), IERR);
    SHELL.IERR = IERR;
    if (IERR) return;
    if (s.ISHIFTMATCH != match || s.ISHIFTMODE != mode) {
        s.LSYNTH = s.LRESOLV = s.LBOUNDS = s.LSAVED = false;
        if (s.ISHIFTMATCH == 3 || s.ISHIFTMODE == 2) {
            NEWPAGE();
            REFRESH();
        }
    }
    if (s.ISHIFTMATCH != 3 && s.ISHIFTMODE != 2) {
        SHIFTU(s, s.ISHIFTMODE == 1, s.ISHIFTMATCH == 2);
        for (SOUNDING* r : {&s, &SM()}) r->LSYNTH = r->LRESOLV = r->LBOUNDS = false;
        // The data themselves changed.
        s.LSAVED = false;
        COPYDATAPART(SM(), s);
        MOUSE.BOXACTIVE = false;
        NEWPAGE();
        REFRESH();
    }
}

// Delete Layer (split false) and Split Layer from the layer popup.
void LAYERPOPUP(bool split) {
    SOUNDING& s = S();
    const integer L = MOUSE.POPUPLAYER;
    MOUSE.POPUPLAYER = 0;
    if (L < 1 || L > s.M.NLAYER) return;
    SHELLHOOKS.MODELINSERTDELETE(s, split ? L : -L);
    s.LSYNTH = s.LRESOLV = s.LBOUNDS = false;
    s.LSAVED = false;
    EDITFORWARD();
    REFRESH();
}

void POINTPOPUP(bool mask) {
    SOUNDING& s = S();
    const integer point = MOUSE.POPUPPOINT[0], curve = MOUSE.POPUPPOINT[1];
    if (point < 1 || point > s.NPTS || curve < 1 || curve > s.NCOMP) return;
    if (!HOLDS(*s.LMASK, point, curve)) return;
    s.LMASK(point, curve) = mask;
    // The masks are kept in the sounding file.
    s.LSAVED = false;
    REFRESH();
}

void FLOATINGMENU(integer menu) {
    kit::KitWindowSelect(0);
    kit::WMenuFloating(menu, SHELL.MESSAGE.x, SHELL.MESSAGE.y);
}

// ---- The table --------------------------------------------------------------------

bool always() { return true; }

struct Command {
    integer id;
    void (*run)();
    bool (*ready)();
};

const Command COMMANDS[] = {
    // New sounding, model and file commands.
    {CMD::NEWDC, [] { NEWSOUNDING(NewKind::DC); }, always},
    {CMD::NEWDCIP, [] { NEWSOUNDING(NewKind::DCIP); }, always},
    {CMD::NEWMAXMIN, [] { NEWSOUNDING(NewKind::MAXMIN); }, always},
    {CMD::NEWEMC, [] { NEWSOUNDING(NewKind::EMC); }, always},
    {CMD::NEWMT, [] { NEWSOUNDING(NewKind::MT); }, always},
    {CMD::NEWTEM, [] { NEWSOUNDING(NewKind::TEM); }, always},
    {CMD::NEWMODEL, NEWMODEL, always},
    {CMD::OPEN, FILEOPEN, always},
    {CMD::SAVE, FILESAVE, always},
    {CMD::SAVEAS, FILESAVEAS, always},
    {CMD::KEYDATA, KEYDATA, always},
    {CMD::EXIT, FILEEXIT, always},
    // Print, the graphics exports and the report's font.
    {CMD::PRINT, PRINTCOMMAND, always},
    {CMD::EXPORTDXF, [] { GRAPHICSEXPORT(kit::HardcopyDxf); }, always},
    {CMD::EXPORTCGM, [] { GRAPHICSEXPORT(kit::HardcopyCgm); }, always},
    {CMD::EXPORTWMF, [] { GRAPHICSEXPORT(kit::HardcopyWmf); }, always},
    {CMD::FONT, FONTTYPE, always},
    // Editing and the popups.
    {CMD::EDITDATA, EDITDATA, always},
    {CMD::EDITMODEL, EDITMODEL, always},
    {CMD::SHIFTDATA, SHIFTDATASEGMENTS, always},
    {CMD::DELETELAYER, [] { LAYERPOPUP(false); }, always},
    {CMD::SPLITLAYER, [] { LAYERPOPUP(true); }, always},
    {CMD::MASK, [] { POINTPOPUP(true); }, always},
    {CMD::UNMASK, [] { POINTPOPUP(false); }, always},
    // Imports and exports of exchange files.
    {CMD::IMPORTDC, [] { DATAIMPORT(CMD::IMPORTDC); }, always},
    {CMD::IMPORTDCIP, [] { DATAIMPORT(CMD::IMPORTDCIP); }, always},
    {CMD::IMPORTMAXMIN, [] { DATAIMPORT(CMD::IMPORTMAXMIN); }, always},
    {CMD::IMPORTMT, [] { DATAIMPORT(CMD::IMPORTMT); }, always},
    {CMD::IMPORTEMC, [] { DATAIMPORT(CMD::IMPORTEMC); }, always},
    {CMD::IMPORTTEM, [] { DATAIMPORT(CMD::IMPORTTEM); }, always},
    {CMD::IMPORTEDI, [] { DATAIMPORT(CMD::IMPORTEDI); }, always},
    {CMD::IMPORTEMI, [] { DATAIMPORT(CMD::IMPORTEMI); }, always},
    {CMD::IMPORTTBL, [] { DATAIMPORT(CMD::IMPORTTBL); }, always},
    {CMD::IMPORTVOKRA, [] { DATAIMPORT(CMD::IMPORTVOKRA); }, always},
    {CMD::IMPORTUSF, [] { DATAIMPORT(CMD::IMPORTUSF); }, always},
    {CMD::IMPORTMODEL, MODELIMPORT, always},
    {CMD::IMPORTWELL, WELLLOGIMPORT, always},
    {CMD::EXPORTDATA, [] { DATAEXPORT(CMD::EXPORTDATA); }, always},
    {CMD::EXPORTSYNTH, [] { DATAEXPORT(CMD::EXPORTSYNTH); }, [] { return bool(SHELL.S.LSYNTH); }},
    {CMD::EXPORTSMSYNTH, [] { DATAEXPORT(CMD::EXPORTSMSYNTH); }, [] { return bool(SHELL.SM.LSYNTH); }},
    {CMD::EXPORTMODEL, [] { MODELEXPORT(CMD::EXPORTMODEL); }, always},
    {CMD::EXPORTSMOOTH, [] { MODELEXPORT(CMD::EXPORTSMOOTH); }, always},
    {CMD::EXPORTEQUIV, [] { MODELEXPORT(CMD::EXPORTEQUIV); }, always},
    {CMD::EXPORTUSF, [] { DATAEXPORT(CMD::EXPORTUSF); }, always},
    {CMD::NEWSOUNDING, [] { FLOATINGMENU(RES::NEWMENU); },
     [] {
         for (integer id : MENUCOMMANDS(RES::NEWMENU))
             if (COMMANDREADY(id)) return true;
         return false;
     }},
    {CMD::IMPORTDATA, [] { FLOATINGMENU(RES::IMPORTMENU); },
     [] {
         for (integer id : MENUCOMMANDS(RES::IMPORTMENU))
             if (COMMANDREADY(id)) return true;
         return false;
     }},
    // View and Help.
    {CMD::ZOOM, VIEWZOOM, always},
    {CMD::UNZOOM, VIEWUNZOOM, always},
    {CMD::LAYERED, [] { VIEWSWITCH(CMD::LAYERED); }, always},
    {CMD::SMOOTH, [] { VIEWSWITCH(CMD::SMOOTH); }, always},
    {CMD::EQUIVALENT, [] { VIEWSWITCH(CMD::EQUIVALENT); }, always},
    {CMD::BOSTICK, [] { VIEWSWITCH(CMD::BOSTICK); }, always},
    {CMD::NIBLETT, [] { VIEWSWITCH(CMD::NIBLETT); }, always},
    {CMD::MODELONDATA, [] { VIEWSWITCH(CMD::MODELONDATA); }, always},
    {CMD::VOLTAGE, [] { VIEWSWITCH(CMD::VOLTAGE); }, always},
    {CMD::LINEARTIME, [] { VIEWSWITCH(CMD::LINEARTIME); }, always},
    {CMD::MAJORDATA, [] { VIEWSWITCH(CMD::MAJORDATA); }, always},
    {CMD::MINORDATA, [] { VIEWSWITCH(CMD::MINORDATA); }, always},
    {CMD::MAJORMODEL, [] { VIEWSWITCH(CMD::MAJORMODEL); }, always},
    {CMD::MINORMODEL, [] { VIEWSWITCH(CMD::MINORMODEL); }, always},
    {CMD::REDLINE, [] { VIEWSWITCH(CMD::REDLINE); }, always},
    {CMD::PROPERTIES, VIEWPROPERTIES, always},
    {CMD::CONTENTS, HELPCONTENTS, always},
    {CMD::ABOUT, HELPABOUT, always},
    // The well-log window's own.
    {CMD::SETLAYERED, WELLLOGSETMODEL, always},
    {CMD::CLOSELOG, WELLLOGCLOSE, always},
    {CMD::CLEARSEGMENTS, WELLLOGCLEARSEGMENTS, always},
    {CMD::VIEWLOG, [] { WELLLOGSWITCH(CMD::VIEWLOG); }, always},
    {CMD::VIEWLOGLAYERED, [] { WELLLOGSWITCH(CMD::VIEWLOGLAYERED); }, always},
    {CMD::VIEWCOND, [] { WELLLOGSWITCH(CMD::VIEWCOND); }, always},
    {CMD::VIEWCONDSEG, [] { WELLLOGSWITCH(CMD::VIEWCONDSEG); }, always},
    {CMD::MAJORLOG, [] { WELLLOGSWITCH(CMD::MAJORLOG); }, always},
    {CMD::MINORLOG, [] { WELLLOGSWITCH(CMD::MINORLOG); }, always},
    {CMD::MAJORCOND, [] { WELLLOGSWITCH(CMD::MAJORCOND); }, always},
    {CMD::MINORCOND, [] { WELLLOGSWITCH(CMD::MINORCOND); }, always},
};

const Command* find(integer id) {
    for (const Command& c : COMMANDS)
        if (c.id == id) return &c;
    return nullptr;
}

// The commands that run the forward routine: the Calculate commands (the
// smooth-model switch aside) and the model editor (the layer popups say it in
// their run, EDITFORWARD).
bool computes(integer id) {
    switch (id) {
        case CMD::EDITMODEL:
        case CMD::NEWMODEL: return true;
        case CMD::OCCAM: return false;
        default: return !find(id) && CALCREADY(id);
    }
}

}  // namespace

bool COMMANDREADY(integer ID) {
    const Command* c = find(ID);
    return c ? c->ready() : CALCREADY(ID);
}

void TEMSWEEPCHECK(bool VALUES) {
    if (!LISLOOPTEM(S().STYPE)) return;
    (void)LFRQ_CHK(S().data());
    if (!VALUES) return;
    if (const std::string t = TEMMISSINGTEXT(S()); !t.empty()) WINWRN(t);
}

void EDITFORWARD() {
    SOUNDING& s = S();
    // The transient's forward routine leaves a sounding it cannot compute
    // without synthetics itself.
    if (LISLOOPTEM(s.STYPE)) {
        TEMSWEEPCHECK();
    } else if (const FORWARDFAULT f = FORWARDCHECK(s, false)) {
        WINWRN(f.TEXT);
        s.LSYNTH = false;
        return;
    }
    SHELLFORWARD1D(s);
}

void TEMVALUESNOTICE() {
    // A loop side or receiver position beyond every sounding's reach was
    // named, with its value, where the sounding came from (the file's own
    // note at Open, which names each such value; an import refuses it): a
    // second box would name it again. What is said here is what else the
    // sounding lacks.
    SOUNDING s = S();
    for (real* v : {&s.LOOPX, &s.LOOPY})
        if (!LGEOMETRYOK(*v, GEOMETRYREACH)) *v = 1;
    for (real* v : {&s.COILX, &s.COILY})
        if (!LGEOMETRYOK(*v, GEOMETRYREACH)) *v = 0;
    // What the forward routine lacks includes what the conversion of the
    // readings lacks, but for a side of the loop that only the conversion
    // uses.
    std::string t = TEMMISSINGTEXT(s);
    if (t.empty()) t = TEMMISSINGTEXT(s, false);
    // What the forward routine takes a stand-in for is said here alone, in
    // the same box: the commands that compute the sounding do so without a
    // word.
    if (const std::string a = TEMASSUMEDTEXT(S()); !a.empty()) t += (t.empty() ? "" : "\r\n\r\n") + a;
    if (!t.empty()) WINMSG(t);
}

void DOCOMMAND(integer ID) {
    const Command* c = find(ID);
    // The Calculate commands name a missing value themselves, and so does
    // the layer popup's run (EDITFORWARD).
    if (computes(ID)) TEMSWEEPCHECK(c != nullptr);
    if (c && c->ready()) c->run();
    if (!c) CALCRUN(ID);
}

void SETCOMMANDENABLED(integer ID, bool ON) {
    const int32_t current = kit::KitWindowCurrent();
    kit::KitWindowSelect(0);
    kit::WMenuSetState(ID, kit::MenuEnabled, ON && COMMANDREADY(ID) ? 1 : 0);
    kit::KitWindowSelect(current);
}

void DISABLEUNREADY() {
    std::set<integer> ids;
    for (integer menu : {RES::MAINMENU, RES::IMPORTMENU, RES::LAYERMENU, RES::NEWMENU, RES::POINTMENU})
        for (integer id : MENUCOMMANDS(menu)) ids.insert(id);
    for (integer tb : {RES::TOOLBAR_RES, RES::TOOLBAR_MAXMIN, RES::TOOLBAR_MT, RES::TOOLBAR_TEM, RES::TOOLBAR_EMC})
        for (integer id : TOOLBARCOMMANDS(tb))
            if (id != 0) ids.insert(id);
    for (integer id : ids)
        if (!COMMANDREADY(id)) kit::WMenuSetState(id, kit::MenuEnabled, 0);
}

bool SAVECHANGES() {
    SOUNDING& s = S();
    if (s.LSAVED) return true;
    SHELL.PROMPTNAME = s.SNAME.view();
    logical save = false, cancel = false;
    SAVEFILEDLGQVRES(SHELL.PROMPTNAME.view(), save, cancel);
    SHELL.IERR = cancel;
    if (cancel) return false;
    if (save) {
        FILESAVE();
        // The user asked for the work to be kept: when it was not saved (the
        // file selector cancelled, the file not written) nothing is discarded.
        if (!s.LSAVED) return false;
    }
    return true;
}

void FILESAVE() {
    const SOUNDING& s = S();
    const fstr<24> name = s.SNAME;
    QVRFILEIO(IFNDPT(s.SNAME.data(), 24, "*", 1) > 0 ? "SAVEAS" : "SAVE");
    // A file the user may not write is saved under another name: the plot
    // is titled with it.
    if (!(s.SNAME == name)) REFRESH();
}

void FILEEXIT() {
    kit::KitWindowSelect(0);
    if (!SAVECHANGES()) return;
    if (SHELL.LOGWIN > 0) WELLLOGCLOSE();
    QVSN_EXITPATH();
}

void MAINCLOSE() {
    if (!SAVECHANGES()) return;
    QVSN_EXITPATH();
}

void MENUSFORKIND() {
    SETMENU1D(SHELL.S, 0);
    SETCOMMANDENABLED(CMD::KEYDATA, false);
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
}

void CONDUCTIVITYSWITCH(const fstr<20>& PREVTYPE) {
    SOUNDING& s = S();
    if (LISEMC(PREVTYPE) == LISEMC(s.STYPE)) return;
    for (integer i = 1; i <= s.M.NLAYER && i <= s.M.PAR.size(); ++i)
        if (s.M.PAR(i) > 0) s.M.PAR(i) = 1000.0f / s.M.PAR(i);
    MODELRESCALE();
}

void CLEARVIEWFLAGSOFKIND(const SOUNDING& s) {
    VIEWFLAGS& V = VIEW;
    if (LISMAXMIN(s.STYPE)) {
        V.LVOLTVIEW = V.LLINTIME = V.LMODONDAT = false;
        return;
    }
    if (LISLOOPTEM(s.STYPE)) {
        V.LMODONDAT = false;
        return;
    }
    if (LISLANDMT(s.STYPE)) V.LVOLTVIEW = V.LLINTIME = V.LMODONDAT = false;
    else V.LVOLTVIEW = V.LLINTIME = false;
}

void RESCALEAFTERREAD() {
    // Every panel the sounding shows must have been laid out: a file may
    // store only the first of two (a second panel never used when it was
    // written), and a panel without lengths draws every point on its edge.
    auto unlaid = [](const GNFRAME2& pair, integer panels) {
        for (integer i = 1; i <= std::clamp<integer>(panels, 1, 2); ++i)
            if (pair(i).XLEN == 0 || pair(i).YLEN == 0) return true;
        return false;
    };
    if (unlaid(SHELL.DATAFRAME, S().NPANEL) || unlaid(SHELL.MODELFRAME, S().M.NPROP)) {
        SHIFTSEGMENTS();
        DATARESCALE();
        MODELRESCALE();
    } else if (bool(SHELL.STOREDMODONDAT) != bool(VIEW.LMODONDAT)) {
        DATARESCALE();
        MODELRESCALE();
    }
}

}  // namespace qv
