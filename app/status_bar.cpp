#include "app/status_bar.h"

#include <string>

#include "kit/kit_app.h"
#include "lib/fortran_format.h"

namespace qv {

void SOUNDINGSTATUSBAR(const SOUNDING& S, const SOUNDING& SM) {
    const int32_t current = kit::KitWindowCurrent();
    kit::KitWindowSelect(0);
    kit::WindowTitle("Tessaron 1-D Sounding Inversion [" + std::string(S.SNAME.view()) + "]");
    kit::KitWindowSelect(current);
    kit::KitStatusBarText(1, fmt_i(S.NPTS, 4) + " Points");
    kit::KitStatusBarText(2, fmt_i(S.M.NLAYER, 3) + " Layers");
    kit::KitStatusBarText(3, S.LSYNTH ? fmt_f(S.RMSPCT, 8, 2) + "% RMS" : std::string());
    if (SM.LSYNTH) {
        kit::KitStatusBarText(4, fmt_i(SM.M.NLAYER, 3) + " Smooth Layers");
        kit::KitStatusBarText(5, fmt_f(SM.RMSPCT, 8, 2) + "% RMS");
    } else {
        kit::KitStatusBarText(4, "");
        kit::KitStatusBarText(5, "");
    }
}

}  // namespace qv
