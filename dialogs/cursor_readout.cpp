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

std::string PADDED(const std::string& s) {
    std::string field = s.substr(0, FIELD);
    field.append(FIELD - field.size(), ' ');
    return field;
}
// The number moved to the start of the field.
std::string LEFT(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return PADDED(first == std::string::npos ? std::string() : s.substr(first));
}

// The arrays whose abscissa is the dimensionless n-spacing.
bool ISDIPOLE(const fstr<20>& t) { return t == TYPENAMES::DIPOLEDIPOLE || t == TYPENAMES::POLEDIPOLE; }

void PUT(const std::string& x, const std::string& y) {
    kit::KitStatusBarText(6, x);
    kit::KitStatusBarText(7, y);
}

// Data panel 1, by kind.
void DATAPANEL1(real x, real y, const SOUNDING& S) {
    const fstr<20>& t = S.STYPE;
    if (LISMAXMIN(t)) {
        PUT(LEFT(fmt_f(x, 8, 1) + (S.ISNDVAR == 1 ? " Hz" : " m")), LEFT(fmt_f(y, 8, 1) + " %"));
    } else if (LISLANDMT(t)) {
        PUT(LEFT(fmt_f(x, 10, 4) + " Hz"), LEFT(fmt_f(y, 10, 3) + " o-m"));
    } else if (LISLOOPTEM(t)) {
        PUT(LEFT(fmt_f(x, 10, 5) + " mS"),
            LEFT(VIEW.LVOLTVIEW ? fmt_f(y, 10, 1) + " nV/Am2" : fmt_f(y, 10, 3) + " o-m"));
    } else if (LISEMC(t)) {
        // Effective penetration against apparent conductivity.
        PUT(LEFT(fmt_f(x, 8, 2) + " m"), LEFT(fmt_f(y, 10, 3) + " mS/m"));
    } else if (ISDIPOLE(t)) {
        PUT(LEFT(fmt_f(x, 8, 2) + " n"), LEFT(fmt_f(y, 10, 3) + " o-m"));
    } else {
        PUT(PADDED(fmt_f(x, 8, 2) + "m"), LEFT(fmt_f(y, 10, 3) + " o-m"));
    }
}

void DATAPANEL2(real x, real y, const SOUNDING& S) {
    const fstr<20>& t = S.STYPE;
    if (LISLANDMT(t)) PUT(LEFT(fmt_f(x, 10, 4) + " Hz"), LEFT(fmt_f(y, 8, 2) + " deg"));
    else if (ISDIPOLE(t)) PUT(LEFT(fmt_f(x, 8, 1) + " n"), LEFT(fmt_f(y, 8, 2) + " ip"));
    else PUT(LEFT(fmt_f(x, 8, 1) + " m"), LEFT(fmt_f(y, 8, 2) + " ip"));
}

}  // namespace

void SOUNDODOM(const real& X, const real& Y, SOUNDING& S, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME) {
    struct World {
        real x = 0, y = 0;
    };
    auto world = [&](const GNFRAME& G) { return World{XOFPL(X, G), YOFPL(Y, G)}; };
    auto inside = [](const World& w, const GNFRAME& G) { return LINGRAPH(w.x, w.y, G); };
    const World d1 = world(DATAFRAME(1)), m1 = world(MODELFRAME(1));
    const World d2 = S.NPANEL > 1 ? world(DATAFRAME(2)) : World{};
    const World m2 = S.M.NPROP > 1 ? world(MODELFRAME(2)) : World{};

    if (inside(d1, DATAFRAME(1))) {
        DATAPANEL1(d1.x, d1.y, S);
    } else if (inside(m1, MODELFRAME(1))) {
        const bool emc = LISEMC(S.STYPE);
        PUT(LEFT(fmt_f(m1.x, 10, 2) + (emc ? " mS/m" : " o-m")), LEFT(fmt_f(m1.y, 10, 1) + " m"));
    } else if (S.M.NPROP > 1 && inside(m2, MODELFRAME(2))) {
        PUT(LEFT(fmt_f(m2.x, 8, 2) + " ip"), LEFT(fmt_f(m2.y, 8, 1) + " m"));
    } else if (S.NPANEL > 1 && inside(d2, DATAFRAME(2))) {
        DATAPANEL2(d2.x, d2.y, S);
    } else {
        SOUNDODOMCLEAR();
    }
}

void SOUNDODOMCLEAR() { PUT(PADDED(""), PADDED("")); }

}  // namespace qv
