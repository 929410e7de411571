/*
 * Turns a page position into world coordinates of the plot panel under it and writes them, with
 * units, as two 20-character fields into status-bar parts 6 and 7. SOUNDODOM converts the position
 * once per panel, tests the panels in a fixed order and hands data panels to formatters chosen by
 * sounding kind. Every path ends in PUT, directly or through SOUNDODOMCLEAR, so both parts are
 * written together.
 */
#include "dialogs/cursor_readout.h"

#include <string>

#include "graphics/view_settings.h"
#include "kit/kit_app.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr std::size_t FIELD = 20;

// Cuts to FIELD characters or pads with blanks, so a shorter read-out overwrites all of the one
// before; "12.5 m" becomes those 6 characters plus 14 blanks.
std::string PADDED(const std::string& s) {
    std::string field = s.substr(0, FIELD);
    field.append(FIELD - field.size(), ' ');
    return field;
}
// The number moved to the start of the field.
std::string LEFT(const std::string& s) {
    // An all-blank text gives an empty string, which PADDED turns into 20 blanks.
    const std::size_t first = s.find_first_not_of(' ');
    return PADDED(first == std::string::npos ? std::string() : s.substr(first));
}

// The arrays whose abscissa is the dimensionless n-spacing.
bool ISDIPOLE(const fstr<20>& t) { return t == TYPENAMES::DIPOLEDIPOLE || t == TYPENAMES::POLEDIPOLE; }

void PUT(const std::string& x, const std::string& y) {
    kit::KitStatusBarText(6, x);
    kit::KitStatusBarText(7, y);
}

// " " and the unit of axis caption WHICH for S: what the axis's values are
// in, so that the read-out never names another unit than the axis does.
std::string UNIT(integer WHICH, const SOUNDING& S) { return " " + AXISUNIT(WHICH, S); }

// Data panel 1, by kind.
void DATAPANEL1(real x, real y, const SOUNDING& S) {
    using A = AXISCAPTIONS;
    const fstr<20>& t = S.STYPE;
    if (LISMAXMIN(t)) {
        // The MaxMin abscissa follows the variable the sounding varies in: 3 height, 2 spacing,
        // anything else frequency.
        const integer across = S.ISNDVAR == 3 ? A::CLHITE : S.ISNDVAR == 2 ? A::CLSPACE : A::CLFREQ;
        PUT(LEFT(fmt_f(x, 8, 1) + UNIT(across, S)), LEFT(fmt_f(y, 8, 1) + " %"));
    } else if (LISLANDMT(t)) {
        PUT(LEFT(fmt_f(x, 10, 4) + UNIT(A::CLFREQ, S)), LEFT(fmt_f(y, 10, 3) + UNIT(A::CLRES, S)));
    } else if (LISLOOPTEM(t)) {
        PUT(LEFT(fmt_f(x, 10, 5) + UNIT(A::CLTIME, S)),
            LEFT(VIEW.LVOLTVIEW ? fmt_f(y, 10, 1) + UNIT(A::CLVOLT, S) : fmt_f(y, 10, 3) + UNIT(A::CLRES, S)));
    } else if (LISEMC(t)) {
        // Effective penetration against apparent conductivity.
        PUT(LEFT(fmt_f(x, 8, 2) + UNIT(A::EFFDEPTH, S)), LEFT(fmt_f(y, 10, 3) + UNIT(A::APPCOND, S)));
    } else if (ISDIPOLE(t)) {
        PUT(LEFT(fmt_f(x, 8, 2) + " n"), LEFT(fmt_f(y, 10, 3) + UNIT(A::CLRES, S)));
    } else {
        // Unlike the other branches, this keeps fmt_f's leading blanks and puts the unit straight
        // after the digits, with no separating blank.
        PUT(PADDED(fmt_f(x, 8, 2) + AXISUNIT(A::CLSPACE, S)), LEFT(fmt_f(y, 10, 3) + UNIT(A::CLRES, S)));
    }
}

void DATAPANEL2(real x, real y, const SOUNDING& S) {
    const fstr<20>& t = S.STYPE;
    if (LISLANDMT(t)) PUT(LEFT(fmt_f(x, 10, 4) + UNIT(AXISCAPTIONS::CLFREQ, S)), LEFT(fmt_f(y, 8, 2) + " deg"));
    else if (ISDIPOLE(t)) PUT(LEFT(fmt_f(x, 8, 1) + " n"), LEFT(fmt_f(y, 8, 2) + " ip"));
    else PUT(LEFT(fmt_f(x, 8, 1) + UNIT(AXISCAPTIONS::CLSPACE, S)), LEFT(fmt_f(y, 8, 2) + " ip"));
}

}  // namespace

void SOUNDODOM(const real& X, const real& Y, SOUNDING& S, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME) {
    struct World {
        real x = 0, y = 0;
    };
    auto world = [&](const GNFRAME& G) { return World{XOFPL(X, G), YOFPL(Y, G)}; };
    auto inside = [](const World& w, const GNFRAME& G) { return LINGRAPH(w.x, w.y, G); };
    const World d1 = world(DATAFRAME(1)), m1 = world(MODELFRAME(1));
    // A panel that does not exist gets a zero position; it is never tested, because the checks
    // below look at NPANEL and NPROP first.
    const World d2 = S.NPANEL > 1 ? world(DATAFRAME(2)) : World{};
    const World m2 = S.M.NPROP > 1 ? world(MODELFRAME(2)) : World{};

    // The first panel that holds the point wins, so overlapping frames show data panel 1 before
    // any other.
    if (inside(d1, DATAFRAME(1))) {
        DATAPANEL1(d1.x, d1.y, S);
    } else if (inside(m1, MODELFRAME(1))) {
        // EM conductivity models are read in conductivity, all others in resistivity.
        const integer value = LISEMC(S.STYPE) ? AXISCAPTIONS::COND : AXISCAPTIONS::CLRESM;
        PUT(LEFT(fmt_f(m1.x, 10, 2) + UNIT(value, S)), LEFT(fmt_f(m1.y, 10, 1) + UNIT(AXISCAPTIONS::CLDEPT, S)));
    } else if (S.M.NPROP > 1 && inside(m2, MODELFRAME(2))) {
        PUT(LEFT(fmt_f(m2.x, 8, 2) + " ip"), LEFT(fmt_f(m2.y, 8, 1) + UNIT(AXISCAPTIONS::CLDEPT, S)));
    } else if (S.NPANEL > 1 && inside(d2, DATAFRAME(2))) {
        DATAPANEL2(d2.x, d2.y, S);
    } else {
        SOUNDODOMCLEAR();
    }
}

void SOUNDODOMCLEAR() { PUT(PADDED(""), PADDED("")); }

}  // namespace qv
