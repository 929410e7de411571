/*
 * Finds the first failing TEM sweep through TEMSWEEPFAULT and shows a two-line message naming the
 * sweep, its frequency and the limit.
 */
#include "dialogs/tem_sweep_check.h"

#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "forward/tem_sweeps.h"

namespace qv {

std::string LFRQ_CHK_TEXT(integer K, real FREQ, real FMAX) {
    return "FOR SWEEP " + fmt_i(K, 5) + ", REPETITION FREQUENCY " + fmt_f(FREQ, 10, 3) + "\r\n" +
           " IS GREATER THAN " + "MAX ALLOWABLE FREQUENCY " + fmt_f(FMAX, 10, 3);
}

bool LFRQ_CHK(SNDDATA& SD) {
    integer k = 0;
    real fmax = 0;
    // k and fmax are read only when a fault was reported; otherwise nothing is shown.
    if (!TEMSWEEPFAULT(SD, k, fmax)) return false;
    WINMSG(LFRQ_CHK_TEXT(k, SD.FREQ(k), fmax));
    return true;
}

}  // namespace qv
