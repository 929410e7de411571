// A program of the computation and the record's files alone, linked with
// every object of their libraries (inversion/, forward/, sounding/, lib/,
// kitbase/): it
// links only while none of them calls into the GUI kit, and the no_gui test
// (check_no_gui.cmake) finds no Qt library among those it needs and runs it.
// It runs what a program without a window runs: Default Data's forward run,
// and the library's boxes and interrupt poll, which then reach no window.
#include <cmath>
#include <cstdio>

#include "lib/messages.h"
#include "forward/forward_kind.h"
#include "forward/segment_shifts.h"
#include "sounding/default_sounding.h"

namespace {

int fails(const char* what) {
    std::fprintf(stderr, "no_gui: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    using namespace qv;
    SOUNDING S;
    DEFAULTSOUNDING(S);
    SHIFTP(S);
    FORWARD1D(S);
    if (!S.LSYNTH || !std::isfinite(S.RMSLOG)) return fails("Default Data's forward run gave no synthetics");
    // Without a window a question gets the cautious answer and nothing is
    // discarded.
    logical yes = true;
    WINQUE("Replace the file?", yes);
    if (yes) return fails("a question without a window was answered Yes");
    logical save = true, cancel = false;
    SAVEFILEDLG("Save the changes?", save, cancel);
    if (!cancel) return fails("a save question without a window did not cancel");
    if (LKILL(0)) return fails("the interrupt poll without a window found a Cancel");
    return 0;
}
