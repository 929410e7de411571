#include "graphics/print_report.h"

#include <algorithm>
#include <string>

#include "graphics/page_layout.h"
#include "graphics/report_tables.h"
#include "graphics/view_settings.h"
#include "guilib/page_text.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "lib/fortran_format.h"
#include "forward/forward_check.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr real PAGEWIDE = 7.5f, PAGEHIGH = 12.0f, CENTRE = 3.5f;
// Where the graphics page's number ends, in the plot units of the picture.
constexpr real GRAPHPAGENUMBERX = 9.75f, GRAPHPAGENUMBERY = 0.15f;

void TEXTPAGE() { kit::KitPlotUnits(0, 0, PAGEWIDE, PAGEHIGH); }

// "Page " and the page number PAGE, ending at X on the line at Y.
void PAGENUMBER(integer PAGE, real Y, real X) {
    const std::string number = "Page " + fmt_i(PAGE, 2);
    RIGHTSTRING(Y, X, number.data(), integer(number.size()));
}

// The report font scaled by FACTOR, in STYLE.
void REPORTFONT(integer STYLE, real FACTOR) {
    const PRINTFONTSETTINGS& F = PRINTFONT;
    kit::WGrTextFont(F.IFONT, STYLE, F.FWIDTH * FACTOR, F.FHEIGHT * FACTOR);
}

void CENTRED(real Y, const std::string& TEXT) { CENTSTRING(Y, CENTRE, TEXT.data(), integer(TEXT.size())); }

// A model section: its heading on a line of its own, then the model. The
// heading goes to a new page with the model's start, not stay alone at the
// foot of a page, and a model that fits on a page goes on one page whole.
void MODELSECTION(SOUNDING& NAMED, SOUNDING& R, const char* HEADING, integer N, integer& PAGE, real& Y) {
    if ((2 + MODELSTARTLINES()) * PRINTLINE() > Y) Y = 0;
    KEEPTOGETHER(Y, 2 + MODELTABLELINES(R));
    logical brk = false;
    PAGECHECK(NAMED.SNAME, Y, PRINTLINE(), PAGE, brk);
    CENTSTRING(Y, CENTRE, HEADING, N);
    PAGECHECK(NAMED.SNAME, Y, PRINTLINE(), PAGE, brk);
    PRINTMODEL(R, PAGE, Y);
}

// The fixed acquisition values of a MaxMin sounding (its points' own), or
// the dipole length of a dipole array; empty for other kinds.
std::string ACQUISITIONLINE(const SOUNDING& S) {
    const MMFIXEDVALUES F = MMFIXEDOF(S);
    if (LISMAXMIN(S.STYPE)) {
        if (S.ISNDVAR == 3)
            return "Coil Spacing: " + fmt_f(F.SPACING, 8, 1) + " Frequency (Hz): " + fmt_f(F.FREQUENCY, 8, 1);
        if (S.ISNDVAR == 2)
            return "Frequency (Hz): " + fmt_f(F.FREQUENCY, 8, 1) + " Instrument Height: " + fmt_f(F.HEIGHT, 8, 1);
        return "Coil Spacing: " + fmt_f(F.SPACING, 8, 1) + " Instrument Height: " + fmt_f(F.HEIGHT, 8, 1);
    }
    if (LDIPOLEARRAY(S.STYPE)) return "Dipole length: " + fmt_f(S.DIPLEN, 8, 1);
    return {};
}

// The title block of the first text page: name, type, location and the
// acquisition line.
void TITLEBLOCK(const SOUNDING& S, real& Y) {
    const PRINTFONTSETTINGS& F = PRINTFONT;
    REPORTFONT(F.ISTYLE, 1.0f);
    Y = PAGEHIGH - PRINTLINE();
    CENTRED(Y, S.SNAME.trimmed());
    Y -= PRINTLINE();
    REPORTFONT(0, 0.8f);
    CENTRED(Y, S.STYPE.trimmed());
    Y -= PRINTLINE();
    kit::KitCharSize(0.7f, 0.55f);
    REPORTBODYFONT(1);
    char line[120];
    std::fill(line, line + 120, ' ');
    put_field(line, 120, 1,
              "Northing: " + fmt_f(S.YNORTH, 9, 1) + " Easting: " + fmt_f(S.XEAST, 8, 1) +
                  " Elevation: " + fmt_f(S.ZELEV, 7, 1));
    CENTRED(Y, fstr<120>(std::string_view(line, 120)).trimmed());
    Y -= PRINTLINE();
    const std::string acquisition = ACQUISITIONLINE(S);
    if (!acquisition.empty()) {
        CENTRED(Y, acquisition);
        Y -= PRINTLINE();
    }
}

}  // namespace

REPORTPAGESTATE REPORTPAGE;

real PRINTLINE() { return kit::KitGraphicsInfo(kit::InfoLineSpacing); }

void REPORTBODYFONT(integer PAGE) { REPORTFONT(PAGE > 1 ? PRINTFONT.ISTYLE : 0, 0.55f); }

bool LREPORTSYNTH(const SOUNDING& R) {
    return R.LSYNTH && R.NPTS >= 0 && HOLDS(R.SVOLT, R.NPTS, std::clamp<integer>(R.NCOMP, 1, 2));
}

bool LREPORTBOUNDS(const SOUNDING& R) {
    const integer n = R.M.NPAR;
    return R.LBOUNDS && LREPORTSYNTH(R) && MODELVALUESOK(R.M) && HOLDS(R.PARMIN, n) && HOLDS(R.PARMAX, n);
}

bool LREPORTRESOLV(const SOUNDING& R) {
    const int64_t n = R.M.NPAR;
    return R.LRESOLV && LREPORTSYNTH(R) && MODELVALUESOK(R.M) && HOLDS(R.M.LFIX, R.M.NPAR) &&
           int64_t(R.RESOLV.size()) >= n * (n + 1) / 2;
}

void PAGECHECK(const fstr<24>& NAME, real& Y, const real& H, integer& PAGE, logical& LBREAK) {
    LBREAK = false;
    Y -= H;
    if (Y >= 1.5f * H) return;
    kit::KitCharFont(" ");
    kit::KitHardcopy("S");
    PLOTXY(0.0f, 1.0f, 1);
    TEXTPAGE();
    ++PAGE;
    REPORTBODYFONT(PAGE);
    Y = PAGEHIGH - H;
    const std::string name = NAME.trimmed();
    LEFTSTRING(Y, 0.0f, name.data(), integer(name.size()));
    PAGENUMBER(PAGE, Y, 7.2f);
    Y -= 1.5f * H;
    // The advance that began the page lands on its first line.
    REPORTPAGE.TOP = Y + H;
    LBREAK = true;
}

void PRINTSOUND(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, const logical& LPRINTTEXT) {
    const PRINTSELECTION& P = PRINTSEL;
    // Every page of the job is numbered in order, the picture's too, so that
    // the pages of a printout are put together again whatever they show.
    integer page = 0;
    if (P.LPGRAPH) {
        // The picture is the screen's, wider than high: it goes across the
        // page whatever orientation the text pages of a job before left.
        kit::KitHardcopyOption(5, 1);
        PLOTXY(0.0f, 1.0f, 1);
        integer status = 0;
        REFRESH1D(S, SM, DATAFRAME, MODELFRAME, status);
        // Below the plots' captions, at the right edge of the model panel.
        kit::KitColourName("BLACK");
        PAGENUMBER(++page, GRAPHPAGENUMBERY, GRAPHPAGENUMBERX);
        kit::KitHardcopy("S");
    }
    if (!LPRINTTEXT) return;

    kit::KitHardcopyOption(5, 2);
    PLOTXY(0.0f, 1.0f, 1);
    TEXTPAGE();
    kit::KitColourName("BLACK");
    ++page;
    // Where the pages after it have their number, in their font.
    REPORTBODYFONT(1);
    PAGENUMBER(page, PAGEHIGH - PRINTLINE(), 7.2f);
    REPORTFONT(PRINTFONT.ISTYLE, 1.0f);
    real Y = 0;
    TITLEBLOCK(S, Y);
    REPORTPAGE.TOP = Y;

    if (P.LPWORK && S.LVI) WORKOUT(S, page, Y);
    if (P.LPDATA) PRINTDATA(S, SM, page, Y);
    // The heading is the text "Layered Model:" without its colon.
    if (P.LPMODEL) MODELSECTION(S, S, "Layered Model:", 13, page, Y);
    if (P.LPBOUND && LREPORTBOUNDS(S)) PARBOUNDOUT(S, page, Y);
    if (P.LPRESOLV && LREPORTRESOLV(S)) RESOUT(S, page, Y);
    if (P.LPMODELS && LREPORTSYNTH(SM))
        MODELSECTION(S, SM, SM.M.LOCCAM ? "Smooth Model: Occam's Inversion" : "Smooth Model: Ridge Regression ", 31,
                     page, Y);
    if (P.LPBOUNDS && LREPORTBOUNDS(SM)) PARBOUNDOUT(SM, page, Y);
    if (P.LPRESOLVS && LREPORTRESOLV(SM)) RESOUT(SM, page, Y);
    kit::KitHardcopy("S");
    REPORTPAGE.reset();
}

}  // namespace qv
