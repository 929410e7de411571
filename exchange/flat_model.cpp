#include "exchange/flat_model.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "exchange/flat_columns.h"
#include "exchange/flat_frame.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

void GTCOLSMOD(integer& DISTCOL, integer& RESCOL, integer& IPCOL, integer& FIRSTROW, integer& LASTROW,
               const fstr<256>& FILENAME, logical& LDEPTH, const logical& LIP, const logical& LCOND,
               logical& IERR) {
    using namespace FLATDLG;
    // A model of one property has no IP column.
    if (!LIP) IPCOL = 0;
    integer dist = DISTCOL, res = RESCOL, ip = IPCOL;
    bool depth = LDEPTH;
    auto fill = [&] {
        kit::WDialogPutInteger(DISTANCE, dist);
        kit::WDialogPutInteger(RESIST, res);
        if (LCOND) kit::WDialogPutString(RESISTLABEL, "Column for Conductivity:");
        for (integer f : {IPLABEL, MODELIP}) kit::WDialogFieldState(f, LIP ? kit::FieldEnabled : kit::FieldHidden);
        FLATPUTCOLUMN(MODELIP, ip);
        kit::WDialogPutRadioButton(depth ? DEPTH : THICKNESS);
    };
    auto read = [&] {
        dist = FLATGETCOLUMN(DISTANCE);
        res = FLATGETCOLUMN(RESIST);
        if (LIP) ip = FLATGETCOLUMN(MODELIP);
        int32_t mode = 0;
        kit::WDialogGetRadioButton(THICKNESS, mode);
        depth = mode == 2;
        std::vector<FLATQUANTITY> q = {{"Distance", dist, DISTANCE},
                                       {LCOND ? "Conductivity" : "Resistivity", res, RESIST}};
        if (LIP) q.push_back({"IP Data", ip, MODELIP});
        return q;
    };
    IERR = !FLATCOLUMNDLG(FLATDLG::MODEL, "GTCOLSMOD", FILENAME, FIRSTROW, LASTROW, fill, read);
    if (IERR) return;
    DISTCOL = dist;
    RESCOL = res;
    IPCOL = ip;
    LDEPTH = depth;
}

namespace {

// The rows of a model table: where the distance, resistivity and IP values
// of a row are, and what one pass over the file has found.
struct TABLE {
    integer DIST = 0, RES = 0, IP = 0;  // columns; IP 0 when not read
    bool DEPTH = false;

    // Pass state: the values last read (kept from line to line), the rows
    // found, the last counted row's distance.
    real D = 0, R = 0, P = 0;
    integer n = 0;
    real lastD = 0;

    void start() {
        D = R = P = 0;
        n = 0;
    }
};

// A half-space row may follow this many full rows.
constexpr integer FULLROWSBEFOREHALFSPACE = 1;

// What a line does to the table.
enum class ROW { SKIP, FULL, HALFSPACE, LAST };

// What LINE is to the table T, its values taken into T unless it is passed
// over (WHY then tells why). A full row holds words up to the largest column.
// It is the last row (the half-space) when its distance is not a number while
// its other values are (a distance too wide for the writer's field), or, in
// depth mode, when its depth does not exceed the row's before. A short row
// after a full one is the half-space row when a resistivity above 0 has been
// read (the writers end their tables so); its IP value is the one it holds,
// or 0. A line whose resistivity or IP is
// not a number, or whose distance is not one before the first row, is passed
// over.
ROW LINEOF(TABLE& T, const FLATLINE& LINE, std::string& WHY) {
    const integer cols[3] = {T.DIST, T.RES, T.IP};
    real values[3] = {T.D, T.R, T.P};
    const integer last = std::max({1, T.DIST, T.RES, T.IP});
    bool dok = true, rpok = true, full = true, ipread = false;
    integer bad = 0;
    for (integer k = 1; k <= last && full; ++k) {
        full = k <= LINE.words();
        for (integer q = 0; q < 3 && full; ++q) {
            if (cols[q] != k) continue;
            if (!FLATREAL(LINE.word(k), values[q])) {
                if (bad == 0) bad = k;
                (q == 0 ? dok : rpok) = false;
            } else if (q == 2) {
                ipread = true;
            }
            break;
        }
    }
    if (!rpok || (!dok && T.n == 0)) {
        WHY = "WORD " + std::to_string(bad) + " (" + LINE.WORDS[std::size_t(bad - 1)].trimmed() +
              ") IS NOT A NUMBER";
        return ROW::SKIP;
    }
    if (!full && !(T.n >= FULLROWSBEFOREHALFSPACE && values[1] > 0)) {
        WHY = "ONLY " + std::to_string(LINE.words()) + (LINE.words() == 1 ? " WORD" : " WORDS") + ", COLUMN " +
              std::to_string(last) + " IS NEEDED";
        return ROW::SKIP;
    }
    T.D = values[0];
    T.R = values[1];
    // The half-space row's IP value where the row has one (the writers
    // write it), else none.
    T.P = full || ipread ? values[2] : 0.0f;
    if (!full) return ROW::HALFSPACE;
    const bool deeper = !T.DEPTH || T.n == 0 || T.D > T.lastD;
    T.lastD = T.D;
    return !dok || !deeper ? ROW::LAST : ROW::FULL;
}

}  // namespace

void FLATMODLIN(SOUNDING& S, logical& IERR) {
    IERR = true;
    const bool cond = LISEMC(S.STYPE);
    const integer nprop = S.M.NPROP == 2 ? 2 : 1;
    const char* kind = cond ? "Conductivity" : nprop == 2 ? "Resistivity/IP" : "Resistivity";
    const std::string title = std::string("Flat ASCII ") + kind + " Model File";
    fstr<256> NAME;
    if (!FLATCHOOSE(title + "|*.MDL|", title, NAME)) return;

    FLATCOLUMNS& F = FLATCOLS;
    logical depth = S.M.LDEPTH;
    GTCOLSMOD(F.DISTANCE, F.MODELRESIST, FLATRUN.MODELIPCOLUMN, F.FIRSTROW, F.LASTROW, NAME, depth, nprop == 2, cond,
              IERR);
    if (IERR) return;
    IERR = true;
    const std::string file = NAME.trimmed();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WINMSG("CANNOT OPEN FILE: " + file);
        return;
    }
    TABLE T;
    T.DIST = F.DISTANCE;
    T.RES = F.MODELRESIST;
    T.IP = nprop == 2 ? FLATRUN.MODELIPCOLUMN : 0;
    T.DEPTH = depth;

    // Counting pass: the rows of the table.
    FLATSKIPPED skipped;
    T.start();
    const bool counted = FLATPASS(in, F.FIRSTROW, F.LASTROW, [&](const FLATLINE& L) {
        std::string why;
        const ROW row = LINEOF(T, L, why);
        if (row == ROW::SKIP) {
            skipped.skipped(L, std::move(why));
            return true;
        }
        ++T.n;
        skipped.used();
        return row == ROW::FULL;
    });
    if (!counted) {
        WINMSG("READ ERROR IN FILE: " + file);
        return;
    }
    const integer NL = T.n;
    if (NL < 1) {
        WINMSG(skipped.text("NO MODEL LAYERS IN FILE: " + file));
        return;
    }
    MODEL M = S.M;
    if (!MODELRESIZE(M, NL, nprop)) {
        WINMSG("CANNOT ALLOCATE A MODEL OF " + std::to_string(NL) + " LAYERS FROM FILE: " + file);
        return;
    }
    M.LDEPTH = depth;

    // Filling pass: the same rows, no more than were counted; the last is
    // the half-space, whose distance is not kept.
    T.start();
    const bool filled = FLATPASS(in, F.FIRSTROW, F.LASTROW, [&](const FLATLINE& L) {
        std::string why;
        const ROW row = LINEOF(T, L, why);
        if (row == ROW::SKIP) return true;
        const integer n = ++T.n;
        if (n > NL) return false;
        M.PAR(n) = T.R;
        if (nprop == 2) M.PAR(n + NL) = T.P;
        if (row == ROW::HALFSPACE || n == NL) return false;
        M.PAR(NL * nprop + n) = T.D;
        return true;
    });
    if (!filled) {
        WINMSG("READ ERROR IN FILE: " + file);
        return;
    }
    if (T.n != NL) {
        WINMSG("FILE CHANGED WHILE IT WAS READ: " + file);
        return;
    }
    S.M = std::move(M);
    IERR = false;
    skipped.show(NAME);
}

}  // namespace qv
