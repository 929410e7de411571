#include "exchange/well_log_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "exchange/flat_columns.h"
#include "exchange/flat_frame.h"
#include "exchange/flat_model.h"
#include "kit/kit_app.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

void GTCOLSLOG(integer& DEPTHCOL, integer& RESCOL, integer& IPCOL, integer& FIRSTROW, integer& LASTROW,
               const fstr<256>& FILENAME, logical& LX1000, const logical& LIP, logical& IERR) {
    bool x1000 = LX1000;
    auto more = [&](bool READ) {
        if (!READ) {
            kit::WDialogPutCheckBox(FLATDLG::X1000, x1000 ? 1 : 0);
            return;
        }
        int32_t ticked = 0;
        kit::WDialogGetCheckBox(FLATDLG::X1000, ticked);
        x1000 = ticked != 0;
    };
    IERR = !FLATLAYERCOLUMNS(FLATDLG::LOG, "GTCOLSLOG", FILENAME, "Depth", DEPTHCOL, "Resistivity", RESCOL,
                             IPCOL, FIRSTROW, LASTROW, LIP, more);
    if (!IERR) LX1000 = x1000;
}

namespace {

// The rows of a log: where a row's depth and resistivity are, and what one
// pass over the file has found.
struct LOGTABLE {
    integer DEPTH = 0, RES = 0;  // columns
    bool X1000 = false;

    // Pass state: the values last read (kept from line to line), the
    // samples found, the last sample's depth as read and as written.
    real D = 0, R = 0;
    integer n = 0;
    real lastD = 0;
    std::string lastWORD;
    // The line whose depth does not lie below the sample before it, with
    // what the user is told about it; 0 when there is none.
    integer BADLINE = 0;
    std::string BADWHY;
    // The line at which the log ended before the end of the file, and why.
    integer ENDLINE = 0;
    std::string ENDWHY;

    void start() {
        D = R = 0;
        n = 0;
        lastD = 0;
        lastWORD.clear();
        BADLINE = 0;
        BADWHY.clear();
        ENDLINE = 0;
        ENDWHY.clear();
    }
    FLATVERDICT end(const FLATLINE& LINE, std::string WHY) {
        ENDLINE = LINE.NUMBER;
        ENDWHY = std::move(WHY);
        return {FLATVERDICT::END, {}};
    }
};

// A short line ends the log after this many samples.
constexpr integer SAMPLESBEFORESHORTEND = 2;

std::string TOOFEW(const FLATLINE& LINE, integer LAST) {
    return "ONLY " + std::to_string(LINE.words()) + (LINE.words() == 1 ? " WORD" : " WORDS") + ", COLUMN " +
           std::to_string(LAST) + " IS NEEDED";
}

// What LINE is to the log T. A full row holds words up to the larger of the
// two columns. Its resistivity must be a number above 0 (or the row is
// passed over); its depth a number (before the first sample the row is then
// passed over, after it the log ends there: a row without a depth of its own
// has no thickness) below the sample before it (or the log ends there and
// the file is refused). A short line ends the log once two samples are read
// and a resistivity above 0 has been, and is passed over before.
FLATVERDICT LOGLINE(LOGTABLE& T, const FLATLINE& LINE) {
    const integer cols[2] = {T.DEPTH, T.RES};
    real values[2] = {T.D, T.R};
    const integer last = std::max({1, T.DEPTH, T.RES});
    bool full = true, ok[2] = {true, true};
    integer bad[2] = {0, 0};
    for (integer k = 1; k <= last; ++k) {
        if (k > LINE.words()) {
            full = false;
            break;
        }
        for (integer q = 0; q < 2; ++q) {
            if (cols[q] != k) continue;
            if (!FLATREAL(LINE.word(k), values[q])) {
                ok[q] = false;
                bad[q] = k;
            }
            break;
        }
    }
    if (!ok[1]) return {FLATVERDICT::SKIP, FLATNOTANUMBER(LINE, bad[1])};
    if (!full) {
        if (T.n >= SAMPLESBEFORESHORTEND && values[1] > 0) return T.end(LINE, TOOFEW(LINE, last));
        return {FLATVERDICT::SKIP, TOOFEW(LINE, last)};
    }
    if (!ok[0]) {
        if (T.n == 0) return {FLATVERDICT::SKIP, FLATNOTANUMBER(LINE, bad[0])};
        return T.end(LINE, FLATNOTANUMBER(LINE, bad[0]));
    }
    if (T.X1000) values[0] *= 1000.0f;
    if (!std::isfinite(values[0]))
        return {FLATVERDICT::SKIP, "DEPTH " + std::string(LINE.word(T.DEPTH)) + " x 1000 IS TOO LARGE"};
    T.D = values[0];
    T.R = values[1];
    if (!(T.R > 0))
        return {FLATVERDICT::SKIP, "RESISTIVITY " + std::string(LINE.word(T.RES)) + " IS NOT ABOVE 0"};
    const std::string word(LINE.word(T.DEPTH));
    if (T.n > 0 && !(T.D > T.lastD)) {
        T.BADLINE = LINE.NUMBER;
        T.BADWHY = "LINE " + std::to_string(LINE.NUMBER) + ": DEPTH " + word + " AFTER " + T.lastWORD;
        return {FLATVERDICT::END, {}};
    }
    ++T.n;
    T.lastD = T.D;
    T.lastWORD = word;
    return {FLATVERDICT::USE, {}};
}

// The lines of IN after line AFTER (within the row limits) that hold a
// sample in the columns of T: a depth and a resistivity above 0.
integer SAMPLESAFTER(std::istream& IN, integer FIRSTROW, integer LASTROW, const LOGTABLE& T, integer AFTER) {
    integer count = 0;
    const integer last = std::max({1, T.DEPTH, T.RES});
    FLATPASS(IN, FIRSTROW, LASTROW, [&](const FLATLINE& LINE) {
        real d = 0, r = 0;
        if (LINE.NUMBER > AFTER && LINE.words() >= last && FLATREAL(LINE.word(T.DEPTH), d) &&
            FLATREAL(LINE.word(T.RES), r) && r > 0)
            ++count;
        return true;
    });
    return count;
}

// The sample arrays of W for N samples, values 0, one segment.
bool LOGRESIZE(WELLLOGREC& W, integer N) {
    if (N < 1 || N > MAXARRAYELEMENTS) return false;
    W.MAXSEG = WLMAXSEG;
    W.NSAMP = N;
    for (Array1<real>* a : {&W.WLRES, &W.WLDEPTH, &W.WLCOND, &W.WLTRES}) a->allocate(N, 0.0f);
    W.WLSEG.allocate(W.MAXSEG, 0);
    WLCLEARSEG(W);
    return true;
}

// The most numbers a line among the first the column dialog shows holds
// in the file NAME, counting only lines that hold nothing else (a title or
// a header holds words); 0 when none does or the file cannot be read, which
// the dialog then says.
integer NUMBERCOLUMNS(const fstr<256>& NAME) {
    std::ifstream in(NAME.trimmed(), std::ios::binary);
    if (!in) return 0;
    integer most = 0;
    FLATPASS(in, 0, FLATPREVIEWLINES, [&](const FLATLINE& LINE) {
        real v = 0;
        bool numbers = true;
        for (integer k = 1; k <= LINE.words() && numbers; ++k) numbers = FLATREAL(LINE.word(k), v);
        if (numbers) most = std::max(most, LINE.words());
        return true;
    });
    return most;
}

}  // namespace

void FLATWELLOG(WELLLOGREC& W, logical& IERR) {
    IERR = true;
    fstr<256> NAME;
    if (!FLATCHOOSE("Flat ASCII Well Log File|*.LOG|", "Flat ASCII Well Log File", NAME)) return;

    FLATCOLUMNS& F = FLATCOLS;
    integer ipcol = 4;
    // The dialog proposes columns the file has: the resistivity in column 3
    // of a log of depth and resistivity alone would be refused line by line.
    integer depth = F.WELLDEPTH, res = F.WELLRESIST;
    if (const integer n = NUMBERCOLUMNS(NAME); n >= 2) {
        if (depth > n) depth = res == 1 ? 2 : 1;
        if (res > n) res = depth == n ? n - 1 : n;
    }
    GTCOLSLOG(depth, res, ipcol, F.FIRSTROW, F.LASTROW, NAME, F.LX1000, false, IERR);
    if (IERR) return;
    F.WELLDEPTH = depth;
    F.WELLRESIST = res;
    IERR = true;
    const std::string file = NAME.trimmed();
    std::ifstream in;
    if (!FLATOPEN(NAME, in)) return;
    LOGTABLE T;
    T.DEPTH = F.WELLDEPTH;
    T.RES = F.WELLRESIST;
    T.X1000 = F.LX1000;

    // The log is read into a record of its own and takes W's place only when
    // the whole file has been read.
    WELLLOGREC L;
    FLATSKIPPED skipped;
    // The running sums are kept in double: in single precision a step small
    // beside the sum (a resistive bed under a conductive column) would be
    // rounded at every sample.
    double cond = 0, tres = 0;
    auto store = [&](integer k) {
        L.WLRES(k) = T.R;
        L.WLDEPTH(k) = T.D;
        if (k == 1) {
            cond = tres = 0;
            return;
        }
        const double dz = double(T.D) - double(L.WLDEPTH(k - 1));
        cond += dz / T.R;
        tres += dz * T.R;
        L.WLCOND(k) = real(cond);
        L.WLTRES(k) = real(tres);
    };
    integer N = 0;
    kit::WCursorShape(1);
    const FLATREAD R = FLATTWOPASS(
        in, F.FIRSTROW, F.LASTROW, [&] { T.start(); }, [&](const FLATLINE& line) { return LOGLINE(T, line); },
        [&](integer n) { return LOGRESIZE(L, n); }, store, N, skipped);
    // A log that ended before samples further down the file says so: a
    // comment or a row without its depth in the middle of a log would
    // otherwise cut it short unseen.
    const integer after = R == FLATREAD::DONE && T.ENDLINE > 0
                              ? SAMPLESAFTER(in, F.FIRSTROW, F.LASTROW, T, T.ENDLINE)
                              : 0;
    in.close();
    kit::WCursorShape(0);

    if (R == FLATREAD::NOREADINGS) {
        std::string text = skipped.text("NO WELL LOG SAMPLES IN FILE: " + file);
        if (skipped.LINES.empty()) text += "\r\nNO LINE HOLDS NUMBERS IN THE COLUMNS CHOSEN";
        WINMSG(text);
        return;
    }
    if (R != FLATREAD::DONE) {
        WINMSG(FLATREADMESSAGE(R, file, N, skipped));
        return;
    }
    // A depth that does not lie below the one before it gives a layer no
    // thickness or a negative one.
    if (T.BADLINE > 0) {
        WINMSG("THE DEPTHS DO NOT INCREASE DOWN THE LOG IN FILE: " + file + "\r\n" + T.BADWHY);
        return;
    }
    if (N < 2) {
        WINMSG(skipped.text("ONLY ONE WELL LOG SAMPLE IN FILE: " + file + "\r\nA LOG NEEDS TWO OR MORE"));
        return;
    }
    L.WLNAME = FLATSNAME(NAME);
    W = std::move(L);
    IERR = false;
    if (after > 0)
        skipped.CLOSING.push_back({T.ENDLINE, "THE LOG ENDS HERE (" + T.ENDWHY +
                                                  "): " + std::to_string(after) +
                                                  (after == 1 ? " LINE OF SAMPLES AFTER IT IS NOT READ"
                                                              : " LINES OF SAMPLES AFTER IT ARE NOT READ")});
    skipped.show(NAME);
}

}  // namespace qv
