#include "app/menus.h"

#include <vector>

#include "app/commands.h"
#include "app/settings.h"
#include "kit/kit_app.h"
#include "kit/kit_menu.h"
#include "resources/resources.h"

namespace qv {

namespace {

bool is_mt(const fstr<20>& t) { return t == TYPENAMES::MAGNETOTELLURIC; }
bool is_emc(const fstr<20>& t) { return t == TYPENAMES::EMCONDUCTIVITY; }
bool is_tem(const fstr<20>& t) {
    return t == TYPENAMES::FIXEDLOOP || t == TYPENAMES::CENTRALLOOP || t == TYPENAMES::COINCIDENTLOOP;
}
bool is_maxmin(const fstr<20>& t) {
    return t == TYPENAMES::VERTCOAXIAL || t == TYPENAMES::HORIZCOPLANAR || t == TYPENAMES::VERTCOPLANAR;
}

void check(integer id, bool on) { kit::WMenuSetState(id, kit::MenuChecked, on ? 1 : 0); }

}  // namespace

integer TOOLBAROF(const fstr<20>& STYPE) {
    if (is_mt(STYPE)) return RES::TOOLBAR_MT;
    if (is_emc(STYPE)) return RES::TOOLBAR_EMC;
    if (is_tem(STYPE)) return RES::TOOLBAR_TEM;
    if (is_maxmin(STYPE)) return RES::TOOLBAR_MAXMIN;
    return RES::TOOLBAR_RES;
}

void SETMENU1D(const SOUNDING& S, integer WIN) {
    kit::KitWindowSelect(WIN);
    kit::WMenu(RES::MAINMENU, WIN);
    const fstr<20>& t = S.STYPE;
    // The restricted inversions need IP data.
    const std::vector<integer> restricted = {40089, 40091, 40092, 40093};
    std::vector<integer> deleted;
    bool separator = true;
    if (is_mt(t)) {
        deleted = {40001, 40042, 40027, 40071, 40072};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (is_emc(t)) {
        deleted = {40001, 30106, 40061, 40050, 40071, 40072};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (is_tem(t)) {
        deleted = {40001, 30106, 40061, 40042, 40050, 40027};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else if (is_maxmin(t)) {
        // Nothing is left between View > Equivalence and the next separator.
        separator = false;
        deleted = {40001, 30106, 40061, 40042, 40050, 40027, 40071, 40072};
        deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    } else {
        // Only Schlumberger soundings have segments to shift.
        deleted = {30106, 40061, 40050, 40071, 40072};
        if (!(t == TYPENAMES::SCHLUMBERGER)) deleted.push_back(40001);
        if (S.NCOMP <= 1) deleted.insert(deleted.end(), restricted.begin(), restricted.end());
    }
    kit::WMenuToolbar(TOOLBAROF(t), WIN, 1);
    if (separator) kit::WMenuItemInsert(40012, 2, 0, "");
    for (integer id : deleted) kit::WMenuItemDelete(id);
    DISABLEUNREADY();
}

void SETMENUSTATES1D(const SOUNDING& S, const SOUNDING& SM) {
    const fstr<20>& t = S.STYPE;
    VIEWFLAGS& V = VIEW;
    kit::KitWindowSelect(0);
    check(40014, SM.M.LOCCAM);
    // Equivalence analysis needs a resolution matrix.
    SETCOMMANDENABLED(40004, S.LRESOLV);
    check(40024, V.LZOOM);
    check(40012, V.LEQUIV);
    check(40019, V.LSMOOTH);
    if (is_mt(t)) {
        check(30106, V.LBOSTICK);
        check(40061, V.LNIBLETT);
        check(40050, V.LREDLINE);
    }
    check(40026, V.LAYERED);
    // A linear time axis is drawn for voltages only.
    V.LVOLTVIEW = V.LVOLTVIEW || V.LLINTIME;
    if (is_tem(t)) {
        check(40071, V.LVOLTVIEW);
        check(40072, V.LLINTIME);
    }
    if (!is_tem(t) && !is_mt(t) && !is_maxmin(t)) check(40042, V.LMODONDAT);
    // A minor grid is drawn between major grid lines.
    if (V.LGRIDND) V.LGRIDJD = true;
    check(40054, V.LGRIDND);
    if (V.LGRIDNM) V.LGRIDJM = true;
    check(40055, V.LGRIDNM);
    check(40053, V.LGRIDJD);
    check(40056, V.LGRIDJM);
}

}  // namespace qv
