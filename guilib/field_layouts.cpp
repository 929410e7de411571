#include "guilib/field_layouts.h"

#include <cmath>

#include "lib/fortran_format.h"

namespace qv {

namespace {

constexpr real kMissing = 1.0e10f;

// Decimals for a fixed layout, or -1 for the exponent form.
int cell_decimals(real v) {
    real a = std::fabs(v);
    if (a > 10000 || v == 0) return 0;
    if (a > 1000) return 1;
    if (a > 100) return 2;
    if (a > 10) return 3;
    if (a > 1) return 4;
    if (a > 0.1f) return 5;
    return -1;
}

// Width and decimals of a dialog field's fixed layout; decimals -1 for the
// exponent form.
void field_layout(real v, int& w, int& d) {
    real a = std::fabs(v);
    w = 8;
    if (a >= 100000 || v == 0) w = 9, d = 0;
    else if (a >= 10000) d = 0;
    else if (a >= 1000) d = 1;
    else if (a >= 100) d = 2;
    else if (a >= 10) d = 3;
    else if (a >= 1) d = 4;
    else if (a >= 0.1f) d = 5;
    else d = -1;
}

std::string layout(int w, int d) {
    return d < 0 ? "(1PE8.1)" : "(F" + std::to_string(w) + "." + std::to_string(d) + ")";
}

// A number too wide for its fixed layout is shown in the exponent form
// rather than as asterisks.
std::string text(real v, int w, int d) {
    if (d >= 0) {
        std::string t = fmt_f(v, w, d);
        if (t.find('*') == std::string::npos) return t;
    }
    return fmt_e(v, 8, 1, 0, 1);
}

}  // namespace

std::string GRIDCELLLAYOUT(const real& VALUE) { return layout(8, cell_decimals(VALUE)); }

std::string DIALOGFIELDTEXT(const real& VALUE) {
    if (VALUE > kMissing) return "Unknown";
    int w, d;
    field_layout(VALUE, w, d);
    return text(VALUE, w, d);
}

}  // namespace qv
