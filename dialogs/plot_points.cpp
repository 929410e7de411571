/*
 * Finds and describes the observed points of a sounding on the plot. PLOTPOINTS1D walks every
 * point of every component and hands its page position to a visitor. TESTPOINT1D runs that walk
 * and keeps the point nearest the mouse. SHOWPOINT1D then shows the line that POINTLINE lays out
 * for the point found. The search takes abscissae and values exactly as the panels draw them, so a
 * point is found where it appears.
 */
#include "dialogs/plot_points.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "graphics/data_panels.h"
#include "graphics/view_settings.h"
#include "guilib/plotter.h"
#include "kit/kit_app.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "lib/messages.h"
#include "forward/effective_depth.h"
#include "forward/tem_apparent.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Largest page distance at which a point still counts as under the mouse. The nearest-point test
// is strict, so a point exactly 0.1 away is not a hit.
constexpr real REACH = 0.1f;
// Width that POINTLINE pads or cuts every line to.
constexpr std::size_t LINELENGTH = 120;

// The abscissa column of the plot: MaxMin data by what they vary, else 1.
integer ABSCISSACOLUMN(const SNDDATA& D) {
    // ISNDVAR 2 or 3 picks the spacing or height column of TIME; frequency soundings and every
    // other kind use column 1. For example, a MaxMin sounding that varies height reads TIME(:,3).
    if (LISMAXMIN(D.STYPE) && (D.ISNDVAR == 2 || D.ISNDVAR == 3)) return D.ISNDVAR;
    return 1;
}

// The data arrays hold the points and columns the counts and the kind name.
bool ARRAYSHOLD(const SNDDATA& D, integer column) {
    // Checked before any indexing: TIME must hold NPTS rows up to the abscissa column asked for,
    // and VOLTS NPTS rows of NCOMP columns.
    return D.NPTS >= 1 && D.NCOMP >= 1 && HOLDS(*D.TIME, D.NPTS, column) && HOLDS(*D.VOLTS, D.NPTS, D.NCOMP);
}

// Apparent resistivities of all points of a loop TEM sounding.
void TEMRHOA(const SOUNDING& S, std::vector<real>& rho) {
    // Sized and zeroed to NPTS so that VTOPA_MAIN can write each point's value by index.
    rho.assign(std::size_t(S.NPTS), 0.0f);
    VTOPA_MAIN(S.TIME->data(), S.VOLTS->data(), rho.data(), S.LOOPX, S.NPTS, S);
}

}  // namespace

void PLOTPOINTS1D(const SOUNDING& S, const GNFRAME2& DATAFRAME,
                  const std::function<void(integer I, integer C, real X, real Y)>& VISIT) {
    const bool emc = LISEMC(S.STYPE);
    const integer column = ABSCISSACOLUMN(S);
    // EM conductivity points need column 3, because their abscissa is the effective depth from
    // columns 2 and 3. Nothing is visited when the arrays fall short.
    if (S.NPTS <= 0 || !ARRAYSHOLD(S, emc ? 3 : column)) return;
    std::vector<real> rho;
    // Loop TEM points are placed as drawn: as resistivities unless the voltage view is on.
    const bool resistivities = LISLOOPTEM(S.STYPE) && !VIEW.LVOLTVIEW;
    if (resistivities) TEMRHOA(S, rho);
    // Limiting to VOLTS' second extent keeps an NCOMP larger than the array from reading past it.
    const integer ncurve = std::min<integer>(S.NCOMP, S.VOLTS->extent2());
    for (integer c = 1; c <= ncurve; ++c) {
        // With more than one panel, every component after the first goes to the lower panel; with
        // one panel, all share it.
        const bool lower = c > 1 && S.NPANEL > 1;
        const GNFRAME& panel = DATAFRAME(lower ? 2 : 1);
        for (integer i = 1; i <= S.NPTS; ++i) {
            // For EM conductivity, component 1 takes the horizontal-dipole depth and the others
            // the vertical one.
            const real a = emc ? EFFDEPTH(S.TIME(i, 2), S.TIME(i, 3), c == 1 ? 'H' : 'V') : S.TIME(i, column);
            const real v = resistivities ? rho[std::size_t(i - 1)] : S.VOLTS(i, c);
            // A reading drawn just inside the edge it lies past is found
            // where it is drawn.
            const OBSERVEDPLACE at = OBSERVEDAT(panel, a, v);
            // Only a reading that the panel draws pinned at an edge (OFF nonzero) uses that drawn
            // position; any other reading is placed by PLOFY.
            const real y = at.DRAWN && at.OFF != 0 ? at.PY : PLOFY(v, panel);
            // X always comes from the first panel's frame, so all panels share one abscissa. Y is
            // shifted by the origin of the panel the component is on.
            VISIT(i, c, DATAFRAME(1).XORG + PLOFX(a, DATAFRAME(1)), panel.YORG + y);
        }
    }
}

void TESTPOINT1D(const integer& MX, const integer& MY, SOUNDING& S, GNFRAME2& DATAFRAME, integer& IPOINT,
                 integer& ICURVE) {
    const bool emc = LISEMC(S.STYPE);
    const integer column = ABSCISSACOLUMN(S);
    real x = 0, y = 0;
    mouse_to_page(MX, MY, x, y);
    real best = REACH;
    IPOINT = 0;
    ICURVE = 0;
    // A sounding without points returns here, before the cursor is touched.
    if (S.NPTS <= 0) return;
    if (!ARRAYSHOLD(S, emc ? 3 : column)) {
        kit::KitCursor(0);
        return;
    }
    // Only a strictly smaller distance replaces the best, so on a tie the first point visited
    // wins: the lower component, then the lower index.
    PLOTPOINTS1D(S, DATAFRAME, [&](integer i, integer c, real px, real py) {
        const real d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        if (d < best) {
            best = d;
            IPOINT = i;
            ICURVE = c;
        }
    });
    kit::KitCursor(IPOINT > 0 ? 3 : 0);
}

std::string POINTLINE(integer IPOINT, integer ICURVE, const SOUNDING& S) {
    // Any index out of range gives an empty line, which SHOWPOINT1D treats as nothing to show.
    if (S.NPTS <= 0 || IPOINT < 1 || IPOINT > S.NPTS || ICURVE < 1 || ICURVE > S.NCOMP) return {};
    const bool tem = LISLOOPTEM(S.STYPE);
    const bool maxmin = LISMAXMIN(S.STYPE);
    const bool emc = LISEMC(S.STYPE);
    const bool mt = LISLANDMT(S.STYPE);
    const bool schlumberger = S.STYPE == TYPENAMES::SCHLUMBERGER;
    const bool ip = S.M.NPROP > 1;
    // What the layout reads must be there.
    const integer columns = (maxmin || emc) ? 3 : 1;
    // MaxMin and EM data need VOLTS column 2 only for the second component. MT data, and IP data
    // of any kind except TEM, need two value columns. For example, a Schlumberger sounding with
    // NPROP 2 needs VOLTS(:,2) for its IP figure.
    const integer values = (maxmin || emc) ? (ICURVE == 1 ? 1 : 2) : (mt || (ip && !tem)) ? 2 : 1;
    if (!HOLDS(*S.TIME, S.NPTS, columns) || !HOLDS(*S.VOLTS, S.NPTS, values)) return {};

    const integer i = IPOINT;
    auto t = [&](integer k) { return S.TIME(i, k); };
    auto v = [&](integer k) { return S.VOLTS(i, k); };
    std::string line = "Point: " + fmt_i(i, 4);
    if (maxmin || emc) {
        line += " Freq: " + fmt_f(t(1), 9, 1) + " Spacing: " + fmt_f(t(2), 7, 1) + " Height: " + fmt_f(t(3), 7, 1);
        if (maxmin) line += ICURVE == 1 ? " In-Phase: " + fmt_f(v(1), 6, 1) : " Quad: " + fmt_f(v(2), 6, 1);
        else line += ICURVE == 1 ? " HMD: " + fmt_f(v(1), 6, 1) : " VMD: " + fmt_f(v(2), 6, 1);
    } else if (schlumberger) {
        line += " AB/2: " + fmt_f(t(1), 7, 1);
        // A sounding with one abscissa column has no MN to show.
        if (S.NCOL > 1 && S.TIME->extent2() > 1) line += " MN: " + fmt_f(t(2), 7, 1);
        line += " Rho-A: " + fmt_f(v(1), 8, 2);
        if (ip) line += " IP: " + fmt_f(v(2), 8, 2);
    } else if (mt) {
        line += " Frequency: " + fmt_f(t(1), 7, 1) + " Rho-A: " + fmt_f(v(1), 8, 2) + " Phase: " + fmt_f(v(2), 8, 2);
    } else if (tem) {
        // The sweep is the first k whose NSET(k) is at or past the point; a point past every
        // listed value keeps NSWEEP. For example, NSET 10, 25 puts point 12 in sweep 2.
        integer sweep = S.NSWEEP;
        for (integer k = 1; k <= S.NSWEEP && k <= S.NSET.size(); ++k)
            if (i <= S.NSET(k)) {
                sweep = k;
                break;
            }
        line += " Time: " + fmt_f(t(1), 10, 7) + " nV/A-m**2: " + fmt_f(v(1), 12, 2);
        std::vector<real> rho;
        if (!VIEW.LVOLTVIEW) {
            // Every point's resistivity is computed in order to read this one.
            TEMRHOA(S, rho);
            line += " Rho-A: " + fmt_f(rho[std::size_t(i - 1)], 8, 2);
        }
        line += " Sweep: " + fmt_i(sweep, 4);
    } else {
        line += " Spacing: " + fmt_f(t(1), 7, 1) + " Rho-A: " + fmt_f(v(1), 8, 2);
        if (ip) line += " IP: " + fmt_f(v(2), 8, 2);
    }
    // Pads a short line with blanks and cuts a long one, so every line is LINELENGTH characters.
    line.resize(LINELENGTH, ' ');
    return line;
}

void SHOWPOINT1D(const integer& IPOINT, const integer& ICURVE, SOUNDING& S) {
    const std::string line = POINTLINE(IPOINT, ICURVE, S);
    if (line.empty()) return;
    WINMSG(line);
    kit::KitCursor(0);
}

}  // namespace qv
