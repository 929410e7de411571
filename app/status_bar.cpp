#include "app/status_bar.h"

#include <string>

#include "kit/kit_app.h"
#include "lib/fortran_format.h"
#include "forward/error_weights.h"

namespace qv {

namespace {

// A count too large for its usual field is shown whole rather than as
// asterisks: the status bar has room for it.
std::string whole(const std::string& text, const std::string& all) {
    return text.find('*') == std::string::npos ? text : all;
}

// A misfit too large for F8.2 (a smooth start far from the readings) keeps
// the field's eight columns in the exponent form.
std::string rms(real pct) { return fmt_fit(pct, 8, 2); }

// The fit of R as the status bar shows it: weighted by the error bars where
// R's fits are (their figure may differ from the plain fit several times).
std::string fit(const SOUNDING& R) {
    if (!LWEIGHTED(R)) return rms(R.RMSPCT) + "% RMS";
    std::string number = rms(R.RMSPCT);
    number.erase(0, number.find_first_not_of(' '));
    return number + "% RMS weighted";
}

}  // namespace

void SOUNDINGSTATUSBAR(const SOUNDING& S, const SOUNDING& SM) {
    const int32_t current = kit::KitWindowCurrent();
    kit::KitWindowSelect(0);
    // The name without the blanks that pad it to its 24 characters.
    kit::WindowTitle("Tessaron 1-D Sounding Inversion [" + S.SNAME.trimmed() + "]");
    kit::KitWindowSelect(current);
    kit::KitStatusBarText(1, whole(fmt_i(S.NPTS, 4), std::to_string(S.NPTS)) + " Points");
    kit::KitStatusBarText(2, fmt_i(S.M.NLAYER, 3) + " Layers");
    kit::KitStatusBarText(3, S.LSYNTH ? fit(S) : std::string());
    if (SM.LSYNTH) {
        kit::KitStatusBarText(4, fmt_i(SM.M.NLAYER, 3) + " Smooth Layers");
        kit::KitStatusBarText(5, fit(SM));
    } else {
        kit::KitStatusBarText(4, "");
        kit::KitStatusBarText(5, "");
    }
}

}  // namespace qv
