#include "exchange/mt_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>

#include "exchange/flat_frame.h"
#include "graphics/data_panels.h"
#include "graphics/data_scale.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/numerics.h"
#include "lib/strings.h"
#include "resources/dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

MTREADERS MTIMPORTS;

// ---- Lines and words ------------------------------------------------------------

MTLINES::Result MTLINES::next(std::string& LINE) {
    ++NUMBER;
    LINE.clear();
    if (failed_) return FAILED;
    switch (lines_.next(LINE)) {
        case LINEREADER::LINE:
            break;
        case LINEREADER::END:
            return END;
        case LINEREADER::TOOLONG:
            WHY = "LINE " + std::to_string(NUMBER) + " IS LONGER THAN " + std::to_string(MAXLINEBYTES) +
                  " CHARACTERS";
            LINE.clear();
            failed_ = true;
            return FAILED;
        case LINEREADER::FAILED:
            failed_ = true;
            return FAILED;
    }
    NCHRCK(LINE.data(), integer(LINE.size()));
    return MTLINES::LINE;
}

std::vector<std::string> MTWORDS(std::string_view LINE) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < LINE.size()) {
        while (i < LINE.size() && LINE[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < LINE.size() && LINE[i] != ' ') ++i;
        if (i > start) words.emplace_back(LINE.substr(start, i - start));
    }
    return words;
}

bool MTINTEGER(std::string_view WORD, integer& VALUE) {
    integer v = 0;
    if (read_i(WORD, v) != ReadStatus::ok) return false;
    VALUE = v;
    return true;
}

std::string MTWORDFIELD(std::string_view WORD) {
    std::string w(WORD.substr(0, 20));
    w.resize(20, ' ');
    return w;
}

std::string MTLINEFIELD(integer N, int WIDTH) { return fmt_i(N, WIDTH); }

std::string MTTOOMANY(integer LINE, integer COUNT) {
    return "TOO MANY POINTS AT LINE " + std::to_string(LINE) + ": " + std::to_string(COUNT) + "\r\nAT MOST " +
           std::to_string(MTMAXFREQ) + " FREQUENCIES CAN BE IMPORTED";
}

bool MTMISSING(real V) { return !(V <= DRAWLIMIT); }

// ---- The curves --------------------------------------------------------------------

real MTQUADRANT(real PHASE) {
    if (MTMISSING(PHASE) || !std::isfinite(PHASE)) return PHASE;
    // The turns that bring it into [-135, 225), the window of 360 degrees
    // centred on the first quadrant.
    const double turns = std::floor((double(PHASE) + 135.0) / 360.0);
    return turns == 0 ? PHASE : real(double(PHASE) - 360.0 * turns);
}

void MTPHASERULE(real* P, integer N, MTPHASE RULE) {
    const real mean = AVGOF(P, N);
    const real add = !(mean < 0) ? 0.0f : RULE == MTPHASE::QUARTER && !(mean < -90) ? 90.0f : 180.0f;
    for (integer i = 0; i < N; ++i)
        if (!MTMISSING(P[i])) P[i] = MTQUADRANT(P[i] + add);
}

void INVARNT(const real* RXY, const real* RYX, const real* ERXY, const real* ERYX, const real* PXY, const real* PYX,
             const real* EPXY, const real* EPYX, real* RINV, real* ERINV, real* PINV, real* EPINV, integer N) {
    constexpr double RAD = std::numbers::pi / 180.0;
    auto kept = [](double v) { return std::isfinite(v) ? real(v) : MISSING; };
    for (integer i = 0; i < N; ++i) {
        if (MTMISSING(RXY[i]) || MTMISSING(RYX[i]) || MTMISSING(PXY[i]) || MTMISSING(PYX[i])) {
            RINV[i] = PINV[i] = MISSING;
        } else {
            const double rxy = RXY[i], ryx = RYX[i], pxy = PXY[i] * RAD, pyx = PYX[i] * RAD;
            const double x = std::sqrt(rxy) * std::cos(pxy) + std::sqrt(ryx) * std::cos(pyx);
            const double y = std::sqrt(rxy) * std::sin(pxy) + std::sqrt(ryx) * std::sin(pyx);
            RINV[i] = kept(0.25 * (rxy + ryx + 2.0 * std::sqrt(rxy * ryx) * std::cos(pxy - pyx)));
            PINV[i] = std::isfinite(x) && std::isfinite(y) ? kept(std::atan2(y, x) / RAD) : MISSING;
        }
        ERINV[i] = MTMISSING(ERXY[i]) || MTMISSING(ERYX[i]) ? MISSING : 0.5f * (ERXY[i] + ERYX[i]);
        EPINV[i] = MTMISSING(EPXY[i]) || MTMISSING(EPYX[i]) ? MISSING : 0.5f * (EPXY[i] + EPYX[i]);
    }
}

namespace {

using CURVES = std::array<bool, 3>;
constexpr integer BUTTONS[3] = {MTDLG::XY, MTDLG::YX, MTDLG::INVARIANT};

// The scratch record for a file NAME: three curves of MTMAXFREQ points, all
// missing, one sweep in pen 2, resistivities in log10 and phases linear.
bool PREPARE(SOUNDING& C, const fstr<256>& NAME) {
    C = SOUNDING();
    if (!DATARESIZE(C, MTMAXFREQ, 1, 6, false) || !SWEEPRESIZE(C, 1)) return false;
    C.SNAME = FLATSNAME(NAME);
    C.STYPE = TYPENAMES::MTPREVIEW;
    C.NPTS = 0;
    C.VOLTS.fill(MISSING);
    for (integer k = 1; k <= 6; ++k) C.LOGDAT(k) = k % 2 == 1;
    C.KCALC(1) = 2;
    C.NPANEL = 2;
    C.LERRBAR = true;
    return true;
}

// The values of the record once the file is read.
void READDONE(SOUNDING& C) {
    C.NCOMP = 6;
    C.NPANEL = 2;
    C.NSWEEP = 1;
    C.NCOL = 1;
    C.NSET(1) = C.NPTS;
    C.LSYNTH = C.LRESOLV = C.LBOUNDS = false;
}

void INVARIANTOF(SOUNDING& C) {
    Array2<real>& V = *C.VOLTS;
    Array2<real>& U = *C.UVOLTS;
    INVARNT(V.column(1), V.column(3), U.column(1), U.column(3), V.column(2), V.column(4), U.column(2), U.column(4),
            V.column(5), U.column(5), V.column(6), U.column(6), C.NPTS);
    for (integer k = 1; k <= C.NPTS; ++k) V(k, 6) = MTQUADRANT(V(k, 6));
}

// The curves that hold at least one apparent resistivity.
CURVES AVAILABLE(const SOUNDING& C) {
    CURVES have{};
    for (integer c = 1; c <= 3; ++c)
        for (integer k = 1; k <= C.NPTS && !have[std::size_t(c - 1)]; ++k)
            have[std::size_t(c - 1)] = !MTMISSING(C.VOLTS(k, 2 * c - 1));
    return have;
}

// The curve whose button is selected in the dialog (1 to 3; 0 none).
integer SELECTED() {
    int32_t c = 0;
    kit::WDialogGetRadioButton(MTDLG::XY, c);
    return c;
}

// Which symbol and pen stand for which curve, in the page's right margin
// beside the resistivity panel: each name in its curve's pen.
void PREVIEWKEY(MTCHOICE& C) {
    constexpr const char* NAMES[3] = {"xy", "yx", "inv"};
    GNFRAME G = C.FRAME(1);
    const real h = PLOTSET.HIDATH;
    PLOTXY(0, 0, -3);
    for (integer c = 1; c <= 3; ++c) {
        const real y = 7.0f - 0.3f * real(c - 1);
        G.ISYMBOL = c;
        SETPEN(PLOTPENS.MTCURVES[std::size_t(c - 1)]);
        BOX(9.48f, y, 0.03f, 0.03f, false, G);
        SYMBOL(9.6f, y - 0.5f * h, h, NAMES[c - 1], 0, integer(std::char_traits<char>::length(NAMES[c - 1])));
    }
    SETPEN(PLOTPENS.FRAME);
    PLOTXY(0, 0, 3);
}

// "Choose MT Rotation" beside the preview, until OK or Cancel. The buttons
// of the curves the file lacks are greyed; the one remembered is selected
// when it can be chosen. Each change of button is remembered at once, as OK
// remembers it. Only this dialog's buttons end it; messages of other kinds
// are dropped, but a redraw the main window asked for meanwhile is asked
// for again afterwards, and the enables of push-button and field-changed
// messages are put back as they were.
bool CHOOSE(MTCHOICE& C, const CURVES& have) {
    using namespace MTDLG;
    kit::WDialogLoad(ROTATION);
    integer pick = C.IROTATION >= 1 && C.IROTATION <= 3 ? C.IROTATION : 1;
    if (!have[std::size_t(pick - 1)]) pick = have[0] ? 1 : have[1] ? 2 : 3;
    kit::WDialogPutRadioButton(BUTTONS[pick - 1]);
    for (integer c = 1; c <= 3; ++c)
        if (!have[std::size_t(c - 1)]) kit::WDialogFieldState(BUTTONS[c - 1], kit::FieldDisabled);
    if (kit::WDialogSelectDrawing(PREVIEW)) {
        MTPREVIEW(C);
        kit::KitWindowSelect(0);
    }

    const bool buttons = kit::KitMessageEnabled(kit::MsgPushButton);
    const bool changes = kit::KitMessageEnabled(kit::MsgFieldChanged);
    kit::WDialogSelect(ROTATION);
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    kit::KitMessageEnable(kit::MsgPushButton, true);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    bool ok = false;
    int32_t redraw = kit::MsgNone;
    kit::Message redrawn;
    for (;;) {
        int32_t type = 0;
        kit::Message m;
        kit::KitMessageWait(type, m);
        kit::WDialogSelect(ROTATION);
        const bool ours = m.value3 == ROTATION;
        if (type == kit::MsgPushButton && ours && m.value1 == DLG::OK) {
            const integer c = SELECTED();
            if (c < 1 || c > 3 || !have[std::size_t(c - 1)]) continue;
            C.IROTATION = c;
            ok = true;
            break;
        }
        // Closing the dialog is a Cancel, and so is closing the main window
        // while it is open.
        if ((type == kit::MsgPushButton && ours && m.value1 == DLG::CANCEL) ||
            (type == kit::MsgCloseRequest && (m.win == -ROTATION || m.win == 0)))
            break;
        if (type == kit::MsgFieldChanged && ours) {
            const integer c = SELECTED();
            if (c >= 1 && c <= 3) C.IROTATION = c;
        }
        if ((type == kit::MsgExpose || type == kit::MsgResize) && m.win == 0) {
            redraw = redraw == kit::MsgResize ? redraw : type;
            if (type == redraw) redrawn = m;
        }
    }
    kit::KitMessageEnable(kit::MsgPushButton, buttons);
    kit::KitMessageEnable(kit::MsgFieldChanged, changes);
    kit::WDialogSelect(ROTATION);
    kit::WDialogHide();
    kit::WDialogUnload(ROTATION);
    if (redraw != kit::MsgNone) kit::KitPostMessage(redraw, redrawn);
    return ok;
}

// NAME with the suffix of curve c appended after its last non-blank
// character, when the whole suffix fits.
fstr<24> SUFFIXED(const fstr<24>& NAME, integer c) {
    const std::string_view suffix = MTCURVESUFFIX(c);
    const integer n = INDSTR(NAME);
    if (n + integer(suffix.size()) > 24) return NAME;
    return fstr<24>(NAME.trimmed() + std::string(suffix));
}

// S takes the chosen curve of C in one step: its data part is made anew for
// the curve's points (nothing of the sounding before it stays but its units
// and instrument), and its model stays. False, with S as it was, when the arrays cannot be had.
bool COPY(SOUNDING& S, const MTCHOICE& C, const MTPARSE& R) {
    const SOUNDING& X = C.S;
    const integer c = C.IROTATION, n = X.NPTS;
    SNDDATA D = IMPORTDATA(S.data());
    if (!DATARESIZE(D, n, 1, 2, false) || !SWEEPRESIZE(D, 1) || !SYNTHRESIZE(S, D)) {
        WINMSG("CANNOT ALLOCATE ARRAYS FOR " + std::to_string(n) + " FREQUENCIES");
        return false;
    }
    for (integer k = 1; k <= n; ++k) {
        D.TIME(k, 1) = X.TIME(k, 1);
        for (integer j = 1; j <= 2; ++j) {
            D.VOLTS(k, j) = X.VOLTS(k, 2 * c - 2 + j);
            D.UVOLTS(k, j) = X.UVOLTS(k, 2 * c - 2 + j);
            D.LMASK(k, j) = X.LMASK(k, 2 * c - 2 + j);
        }
    }
    D.STYPE = TYPENAMES::MAGNETOTELLURIC;
    D.NPANEL = 2;
    D.LOGDAT(1) = true;
    D.LOGDAT(2) = false;
    D.NSET(1) = n;
    D.KCALC(1) = 2;
    D.SNAME = SUFFIXED(X.SNAME, c);
    if (R.ROTATION) D.MTROT = X.MTROT;
    if (R.STATIC) D.STATSHIFT = X.STATSHIFT;
    S.data() = D;
    S.LERRBAR = true;
    return true;
}

}  // namespace

void MTPREVIEW(MTCHOICE& C) {
    SOUNDING& X = C.S;
    // Frequencies on a logarithmic axis and apparent resistivities, whatever
    // the sounding in the main window is viewed as.
    const VIEWFLAGS keep = VIEW;
    VIEW.LVOLTVIEW = VIEW.LLINTIME = VIEW.LMODONDAT = false;
    auto cycles = [](integer n) { return real(std::max<integer>(n, 1)); };
    integer status = 0;
    GNFRAME& F1 = C.FRAME(1);
    SCALE_X(F1, X, X);
    F1.LXAXIS = false;
    F1.LYAXIS = true;
    F1.LYAXIS2 = false;
    SCALE_Y(F1, X, X, 1, 5, 2, status);
    F1.XORG = 9.25f;
    F1.YORG = 3.25f;
    F1.XCLIPLO = 0;
    F1.XCLIPHI = 8;
    F1.YCLIPLO = 0;
    F1.YCLIPHI = 3;
    // Frequency falls to the right.
    F1.XLEN = -8.0f / cycles(F1.NDIVX);
    F1.YLEN = 4.0f / cycles(F1.NDIVY);
    C.FRAME(2) = F1;
    GNFRAME& F2 = C.FRAME(2);
    SCALE_Y(F2, X, X, 2, 6, 2, status);
    F2.YLEN = 2.0f / cycles(F2.NDIVY);
    F2.YORG = 1.25f;
    F2.LLOGY = false;
    F2.LXAXIS = true;
    F2.LYAXIS = true;
    F2.LYAXIS2 = false;
    PLOT_RHO(C.FRAME, X, X, 2, status, false, false, false);
    PREVIEWKEY(C);
    VIEW = keep;
}

void MTIMPORT(SOUNDING& S, logical& IERR, MTCHOICE& C, std::string_view FILTER, std::string_view TITLE,
              const std::function<bool()>& ASK, const MTPARSER& PARSE) {
    IERR = true;
    fstr<256> NAME;
    if (!FLATCHOOSE(FILTER, TITLE, NAME)) return;
    const std::string file = NAME.trimmed();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        WINMSG("CANNOT OPEN FILE: " + file);
        return;
    }
    if (ASK && !ASK()) return;
    // The scratch record's arrays live only while the import runs.
    struct Release {
        SOUNDING& R;
        ~Release() { R = SOUNDING(); }
    } release{C.S};
    if (!PREPARE(C.S, NAME)) {
        WINMSG("CANNOT ALLOCATE ARRAYS FOR " + std::to_string(MTMAXFREQ) + " FREQUENCIES");
        return;
    }
    MTLINES lines(in);
    MTPARSE R;
    if (!PARSE(lines, C.S, R, file)) return;
    READDONE(C.S);
    if (C.S.NPTS <= 0) {
        WINMSG("NO DATA POINTS READ FROM FILE: " + file);
        return;
    }
    if (R.INVARIANT) INVARIANTOF(C.S);
    const CURVES have = AVAILABLE(C.S);
    if (!have[0] && !have[1] && !have[2]) {
        WINMSG("NO APPARENT RESISTIVITIES OF THE XY, YX OR INVARIANT CURVE IN FILE: " + file);
        return;
    }
    if (!CHOOSE(C, have)) return;
    if (!COPY(S, C, R)) return;
    IERR = false;
}

}  // namespace qv
