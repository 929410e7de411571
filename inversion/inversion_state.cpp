/*
 * Holds the inversion's shared run-time switches, its progress reporting and its work-storage
 * allocation. ProgressSink passes each report to whichever callback is set; for a command it shows
 * the dialog only once the command has run past SLOWCOMMAND, replaying the stage recorded in NOW.
 * ALLOCWORK turns a bad size or failed allocation into ISTAT_NOMEM.
 */
#include "inversion/inversion_state.h"

#include <exception>
#include <limits>

#include "kitbase/kit_message.h"
#include "kitbase/kit_prompts.h"
#include "forward/forward_reuse.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"

namespace qv {

void RESET_INVERSIONSTATE() {
    FWDTHREADS = 0;
    SIDEBYSIDEALWAYS = false;
    FWDREUSEOFF = false;
    RESET_SIDEBYSIDECOST();
}

void ProgressSink::start(PROGRESSKIND KIND, std::string_view TEXT, integer N) const {
    if (START) START(KIND, TEXT, N);
}
void ProgressSink::stage(PROGRESSKIND KIND, std::string_view TEXT, integer N) const {
    if (STAGE) STAGE(KIND, TEXT, N);
}
void ProgressSink::value(PROGRESSKIND KIND, integer V) const {
    if (VALUE) VALUE(KIND, V);
}
void ProgressSink::end(PROGRESSKIND KIND, logical COMPLETED) const {
    if (END) END(KIND, COMPLETED);
}

void ProgressSink::poll() {
    const PROGRESSSTATE& p = NOW;
    // Shows once per sink, only for a command with a stage recorded.
    if (SHOWN || !COMMAND || !p.ON) return;
    if (!(MODELSEAMS.CLOCK() - TCOMMAND > SLOWCOMMAND)) return;
    SHOWN = true;
    start(p.KIND, p.TEXT, p.N);
    if (p.VALUE > 0) value(p.KIND, p.VALUE);
}

bool ProgressSink::cancelled() {
    poll();
    // CANCELLED stays set once reported, so later calls return true without asking again.
    if (CANCEL && CANCEL()) CANCELLED = true;
    return CANCELLED;
}

bool WINDOWCANCEL() {
    int32_t type = kit::MsgNone;
    kit::Message message;
    kit::WINDOWHOOKS.MESSAGEPEEK(type, message);
    return type == kit::MsgPushButton;
}

namespace {
constexpr int64_t MAXEXTENT = std::numeric_limits<integer>::max();
}

integer ALLOCWORK(Array1<real>& A, int64_t N) {
    // The old storage goes first, so A is left empty on any failure.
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
    // The last test keeps N1 times N2 within integer range: with N1 = 4, an N2 above a quarter of
    // the largest integer is refused.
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
