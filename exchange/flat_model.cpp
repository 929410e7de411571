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
