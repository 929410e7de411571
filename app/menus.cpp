#include "app/menus.h"

#include <vector>

#include "app/commands.h"
#include "app/settings.h"
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "inversion/layered_estimate.h"
#include "resources/command_ids.h"
#include "resources/resources.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

void check(integer id, bool on) { kit::WMenuSetState(id, kit::MenuChecked, on ? 1 : 0); }

}  // namespace

integer TOOLBAROF(const fstr<20>& STYPE) {
    if (LISLANDMT(STYPE)) return RES::TOOLBAR_MT;
    if (LISEMC(STYPE)) return RES::TOOLBAR_EMC;
    if (LISLOOPTEM(STYPE)) return RES::TOOLBAR_TEM;
    if (LISMAXMIN(STYPE)) return RES::TOOLBAR_MAXMIN;
    return RES::TOOLBAR_RES;
}

void SETMENU1D(const SOUNDING& S, integer WIN) {
    // A view switch that the kind's menu does not offer is not applied to it
    // (TEM voltages drawn as DC resistivities, say), whichever command brought
    // the kind in.
    CLEARVIEWFLAGSOFKIND(S);
    kit::KitWindowSelect(WIN);
    kit::WMenu(RES::MAINMENU, WIN);
    const fstr<20>& t = S.STYPE;
    // The restricted inversions need IP data.
    const std::vector<integer> restricted = {CMD::ITERATERHO, CMD::ITERATEIP, CMD::MULTIPLERHO,
                                             CMD::MULTIPLEIP};
    std::vector<integer> deleted;
    bool separator = true;
    if (LISLANDMT(t)) {
        deleted = {CMD::SHIFTDATA, CMD::MODELONDATA, CMD::ESTLAYERED, CMD::VOLTAGE, CMD::LINEARTIME};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (LISEMC(t)) {
        deleted = {CMD::SHIFTDATA, CMD::BOSTICK, CMD::NIBLETT, CMD::REDLINE, CMD::VOLTAGE, CMD::LINEARTIME};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (LISLOOPTEM(t)) {
        deleted = {CMD::SHIFTDATA,   CMD::BOSTICK, CMD::NIBLETT,
                   CMD::MODELONDATA, CMD::REDLINE, CMD::ESTLAYERED};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (LISMAXMIN(t)) {
        // Nothing is left between View > Equivalence and the next separator.
        separator = false;
        deleted = {CMD::SHIFTDATA, CMD::BOSTICK,    CMD::NIBLETT, CMD::MODELONDATA,
                   CMD::REDLINE,   CMD::ESTLAYERED, CMD::VOLTAGE, CMD::LINEARTIME};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else {
        // Only Schlumberger soundings have segments to shift.
        deleted = {CMD::BOSTICK, CMD::NIBLETT, CMD::REDLINE, CMD::VOLTAGE, CMD::LINEARTIME};
        if (!(t == TYPENAMES::SCHLUMBERGER)) deleted.push_back(CMD::SHIFTDATA);
        if (S.NCOMP <= 1) deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    }
    kit::WMenuToolbar(TOOLBAROF(t), WIN, 1);
    if (separator) kit::WMenuItemInsert(CMD::EQUIVALENT, 2, 0, "");
    for (integer id : deleted) kit::WMenuItemDelete(id);
    DISABLEUNREADY();
}

void SETMENUSTATES1D(const SOUNDING& S, const SOUNDING& SM) {
    const fstr<20>& t = S.STYPE;
    VIEWFLAGS& V = VIEW;
    kit::KitWindowSelect(0);
    check(CMD::OCCAM, SM.M.LOCCAM);
    // Equivalence analysis needs a resolution matrix.
    SETCOMMANDENABLED(CMD::ANALYZE, S.LRESOLV);
    check(CMD::ZOOM, V.LZOOM);
    check(CMD::EQUIVALENT, V.LEQUIV);
    check(CMD::SMOOTH, V.LSMOOTH);
    if (LISLANDMT(t)) {
        check(CMD::BOSTICK, V.LBOSTICK);
        check(CMD::NIBLETT, V.LNIBLETT);
        check(CMD::REDLINE, V.LREDLINE);
    }
    check(CMD::LAYERED, V.LAYERED);
    // A linear time axis is drawn for voltages only.
    V.LVOLTVIEW = V.LVOLTVIEW || V.LLINTIME;
    if (LISLOOPTEM(t)) {
        check(CMD::VOLTAGE, V.LVOLTVIEW);
        check(CMD::LINEARTIME, V.LLINTIME);
    }
    if (!LISLOOPTEM(t) && !LISLANDMT(t) && !LISMAXMIN(t)) {
        check(CMD::MODELONDATA, V.LMODONDAT);
        // The layered estimate works from a resistivity curve only: EM
        // conductivity readings keep the item, greyed.
        real factor = 0;
        SETCOMMANDENABLED(CMD::ESTLAYERED, ESTFACTOR(S, factor));
    }
    // A minor grid is drawn between major grid lines.
    if (V.LGRIDND) V.LGRIDJD = true;
    check(CMD::MINORDATA, V.LGRIDND);
    if (V.LGRIDNM) V.LGRIDJM = true;
    check(CMD::MINORMODEL, V.LGRIDNM);
    check(CMD::MAJORDATA, V.LGRIDJD);
    check(CMD::MAJORMODEL, V.LGRIDJM);
}

}  // namespace qv
