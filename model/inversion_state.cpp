/*
 * Defines the inversion's program-wide state, together with its reset, the interrupt-time progress
 * check and the zero-filled work-array allocators. PROGRESSPOLL reads the shell-set LCOMMAND and
 * TCOMMAND and the stage kept in PROGRESSNOW. It raises LPROGRESS so that later polls leave the
 * display alone.
 */
#include "model/inversion_state.h"

#include <exception>
#include <limits>

#include "model/forward_reuse.h"
#include "model/model_hooks.h"
#include "model/side_by_side.h"

namespace qv {

InversionWork INVWORK;
real TSTART = 0;
logical LPROGRESS;
logical LCOMMAND;
real TCOMMAND = 0;
PROGRESSSTATE PROGRESSNOW;

void RESET_INVERSIONSTATE() {
    INVWORK = InversionWork();
    TSTART = 0;
    LPROGRESS = false;
    LCOMMAND = false;
    TCOMMAND = 0;
    PROGRESSNOW = PROGRESSSTATE();
    // The reset also clears the forward-run thread count, the side-by-side setting and cost, and
    // the reuse switch.
    FWDTHREADS = 0;
    SIDEBYSIDEALWAYS = false;
    FWDREUSEOFF = false;
    RESET_SIDEBYSIDECOST();
}

void PROGRESSPOLL() {
    const PROGRESSSTATE& p = PROGRESSNOW;
    if (LPROGRESS || !LCOMMAND || !p.ON) return;
    if (!(MODELSEAMS.CLOCK() - TCOMMAND > SLOWCOMMAND)) return;
    LPROGRESS = true;
    MODELHOOKS.PROGRESSSTART(p.KIND, p.TEXT, p.N);
    // A display still at its start (VALUE 0) is not moved.
    if (p.VALUE > 0) MODELHOOKS.PROGRESSVALUE(p.KIND, p.VALUE);
}

namespace {
constexpr int64_t MAXEXTENT = std::numeric_limits<integer>::max();
}

integer ALLOCWORK(Array1<real>& A, int64_t N) {
    // Freed first, so every failure return leaves A empty.
    A.deallocate();
    if (N < 0 || N > MAXEXTENT) return ISTAT_NOMEM;
    try {
        A.allocate(integer(N), 0.0f);
    } catch (const std::exception&) {
        return ISTAT_NOMEM;
    }
    return 0;
}

integer ALLOCWORK(Array2<real>& A, int64_t N1, int64_t N2) {
    A.deallocate();
    // The last test rejects a product N1*N2 above the 32-bit extent. For example, with N1 = N2 =
    // 70000, MAXEXTENT/N1 is 30678, so the request is refused.
    if (N1 < 0 || N2 < 0 || N1 > MAXEXTENT || N2 > MAXEXTENT || (N1 > 0 && N2 > MAXEXTENT / N1))
        return ISTAT_NOMEM;
    try {
        A.allocate(integer(N1), integer(N2), 0.0f);
    } catch (const std::exception&) {
        return ISTAT_NOMEM;
    }
    return 0;
}

}  // namespace qv
