#include "exchange/flat_model.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "exchange/flat_columns.h"
#include "exchange/flat_frame.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

bool FLATLAYERCOLUMNS(integer DIALOG, std::string_view ROUTINE, const fstr<256>& NAME, std::string_view DISTNAME,
                      integer& DISTCOL, std::string_view RESNAME, integer& RESCOL, integer& IPCOL, integer& FIRSTROW,
                      integer& LASTROW, bool LIP, const std::function<void(bool READ)>& MORE) {
    using namespace FLATDLG;
    if (!LIP) IPCOL = 0;
    integer dist = DISTCOL, res = RESCOL, ip = IPCOL;
    auto fill = [&] {
        kit::WDialogPutInteger(DISTANCE, dist);
        kit::WDialogPutInteger(RESIST, res);
        for (integer f : {IPLABEL, MODELIP}) kit::WDialogFieldState(f, LIP ? kit::FieldEnabled : kit::FieldHidden);
        FLATPUTCOLUMN(MODELIP, ip);
        MORE(false);
    };
    auto read = [&] {
        dist = FLATGETCOLUMN(DISTANCE);
        res = FLATGETCOLUMN(RESIST);
        if (LIP) ip = FLATGETCOLUMN(MODELIP);
        MORE(true);
        std::vector<FLATQUANTITY> q = {{DISTNAME, dist, DISTANCE}, {RESNAME, res, RESIST}};
        if (LIP) q.push_back({"IP Data", ip, MODELIP});
        return q;
    };
    if (!FLATCOLUMNDLG(DIALOG, ROUTINE, NAME, FIRSTROW, LASTROW, fill, read)) return false;
    DISTCOL = dist;
    RESCOL = res;
    IPCOL = ip;
    return true;
}

void GTCOLSMOD(integer& DISTCOL, integer& RESCOL, integer& IPCOL, integer& FIRSTROW, integer& LASTROW,
               const fstr<256>& FILENAME, logical& LDEPTH, const logical& LIP, const logical& LCOND,
               logical& IERR) {
    using namespace FLATDLG;
    bool depth = LDEPTH;
    auto more = [&](bool READ) {
        if (READ) {
            int32_t mode = 0;
            kit::WDialogGetRadioButton(THICKNESS, mode);
            depth = mode == 2;
            return;
        }
        if (LCOND) kit::WDialogPutString(RESISTLABEL, "Column for Conductivity:");
        kit::WDialogPutRadioButton(depth ? DEPTH : THICKNESS);
    };
    IERR = !FLATLAYERCOLUMNS(FLATDLG::MODEL, "GTCOLSMOD", FILENAME, "Distance", DISTCOL,
                             LCOND ? "Conductivity" : "Resistivity", RESCOL, IPCOL, FIRSTROW, LASTROW, LIP, more);
    if (!IERR) LDEPTH = depth;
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

// What a line does to the table.
enum class ROW { SKIP, FULL, HALFSPACE, LAST };

// What LINE is to the table T, its values taken into T unless it is passed
// over (WHY then tells why). A full row holds words up to the largest column.
// It is the last row (the half-space) when its distance is not a number while
// its other values are (a distance too wide for the writer's field), or, in
// depth mode, when its depth does not exceed the row's before. A short row is
// the half-space row when a resistivity above 0 has been read, on that line
// or, after a full row, before it (the writers end their tables so, and a
// model of one layer is that row alone); its IP value is the one it holds,
// or 0. A line whose resistivity or IP is not a number, or whose distance is
// not one before the first row, is passed over.
ROW LINEOF(TABLE& T, const FLATLINE& LINE, std::string& WHY) {
    const integer cols[3] = {T.DIST, T.RES, T.IP};
    real values[3] = {T.D, T.R, T.P};
    const integer last = std::max({1, T.DIST, T.RES, T.IP});
    bool dok = true, rpok = true, full = true, ipread = false, resread = false;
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
            } else if (q == 1) {
                resread = true;
            }
            break;
        }
    }
    if (!rpok || (!dok && T.n == 0)) {
        WHY = FLATNOTANUMBER(LINE, bad);
        return ROW::SKIP;
    }
    if (!full && !((T.n >= 1 || resread) && values[1] > 0)) {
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
    std::ifstream in;
    if (!FLATOPEN(NAME, in)) return;
    TABLE T;
    T.DIST = F.DISTANCE;
    T.RES = F.MODELRESIST;
    T.IP = nprop == 2 ? FLATRUN.MODELIPCOLUMN : 0;
    T.DEPTH = depth;

    // The rows of the table; the last is the half-space, whose distance is
    // not kept.
    FLATSKIPPED skipped;
    MODEL M = S.M;
    integer NL = 0;
    auto take = [&](const FLATLINE& L) -> FLATVERDICT {
        std::string why;
        const ROW row = LINEOF(T, L, why);
        if (row == ROW::SKIP) return {FLATVERDICT::SKIP, why};
        ++T.n;
        return {row == ROW::FULL ? FLATVERDICT::USE : FLATVERDICT::LAST, {}};
    };
    // NL is the count of rows once the first pass is done.
    auto store = [&](integer k) {
        M.PAR(k) = T.R;
        if (nprop == 2) M.PAR(k + NL) = T.P;
        if (k < NL) M.PAR(NL * nprop + k) = T.D;
    };
    const FLATREAD R = FLATTWOPASS(
        in, F.FIRSTROW, F.LASTROW, [&] { T.start(); }, take, [&](integer n) { return MODELRESIZE(M, n, nprop); },
        store, NL, skipped);
    if (R == FLATREAD::NOREADINGS) {
        WINMSG(skipped.text("NO MODEL LAYERS IN FILE: " + file));
        return;
    }
    if (R != FLATREAD::DONE) {
        WINMSG(FLATREADMESSAGE(R, file, NL, skipped));
        return;
    }
    M.LDEPTH = depth;
    S.M = std::move(M);
    IERR = false;
    skipped.show(NAME);
}

}  // namespace qv
