#include "dialogs/progress_display.h"

#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "resources/progress_dialogs.h"

namespace qv {

integer PROGDLGPOS[2] = {-1, -1};

void RESET_PROGDLGPOS() { PROGDLGPOS[0] = PROGDLGPOS[1] = -1; }

namespace {

// KitDialogInfo: the current dialog's screen x and y.
constexpr integer DIALOG_INFO_X = 6;
constexpr integer DIALOG_INFO_Y = 7;

struct Display {
    integer dialog, text;
};

Display display(PROGRESSKIND KIND) {
    if (KIND == PROGRESSKIND::EQUIVALENCE) return {IDD_EQUIVALENCE_PROGRESS, IDF_EQUIVALENCE_TEXT};
    return {IDD_INVERSION_PROGRESS, IDF_INVERSION_TEXT};
}

// The holds alive, and the dialogs a hold keeps up (by kind: inversion, equivalence).
integer HOLDS = 0;
bool KEPT[2] = {false, false};

bool& kept(PROGRESSKIND KIND) { return KEPT[KIND == PROGRESSKIND::EQUIVALENCE ? 1 : 0]; }

// Selects the dialog; false when it is not loaded (the selection is then as it was).
bool select(integer dialog) {
    kit::WDialogSelect(dialog);
    return kit::KitDialogCurrent() == dialog;
}

}  // namespace

void PROGRESSSTART(PROGRESSKIND KIND, std::string_view TEXT, integer N) {
    const Display d = display(KIND);
    // Kept up from an earlier stage of the command: it stays where it is.
    if (kept(KIND) && select(d.dialog)) {
        if (!TEXT.empty()) kit::WDialogPutString(d.text, TEXT);
        kit::WDialogRangeProgressBar(IDF_PROGRESS_BAR, 1, N);
        kit::WDialogPutProgressBar(IDF_PROGRESS_BAR, 0);
        return;
    }
    kit::WDialogLoad(d.dialog);
    if (!TEXT.empty()) kit::WDialogPutString(d.text, TEXT);
    if (KIND == PROGRESSKIND::INVERSION)
        kit::WDialogShow(PROGDLGPOS[0], PROGDLGPOS[1], 0, kit::DlgModeless);
    else
        kit::WDialogShow(-1, -1, 0, kit::DlgModeless);
    kit::WDialogRangeProgressBar(IDF_PROGRESS_BAR, 1, N);
    kept(KIND) = HOLDS > 0;
}

void PROGRESSSTAGE(PROGRESSKIND KIND, std::string_view TEXT, integer N) {
    const Display d = display(KIND);
    kit::WDialogSelect(d.dialog);
    kit::WDialogPutString(d.text, TEXT);
    kit::WDialogRangeProgressBar(IDF_PROGRESS_BAR, 1, N);
    kit::WDialogPutProgressBar(IDF_PROGRESS_BAR, 0);
}

void PROGRESSVALUE(PROGRESSKIND KIND, integer VALUE) {
    kit::WDialogSelect(display(KIND).dialog);
    kit::WDialogPutProgressBar(IDF_PROGRESS_BAR, VALUE);
}

void PROGRESSEND(PROGRESSKIND KIND, logical COMPLETED) {
    if (!select(display(KIND).dialog)) return;
    if (KIND == PROGRESSKIND::INVERSION && COMPLETED) {
        PROGDLGPOS[0] = kit::KitDialogInfo(DIALOG_INFO_X);
        PROGDLGPOS[1] = kit::KitDialogInfo(DIALOG_INFO_Y);
    }
    if (!kept(KIND)) kit::WDialogHide();
}

ProgressSink WINDOWSINK() {
    ProgressSink sink;
    sink.START = PROGRESSSTART;
    sink.STAGE = PROGRESSSTAGE;
    sink.VALUE = PROGRESSVALUE;
    sink.END = PROGRESSEND;
    sink.CANCEL = WINDOWCANCEL;
    return sink;
}

PROGRESSHOLD::PROGRESSHOLD(InversionWork& W) : W_(W), before_(W.PROGRESS), sink_(WINDOWSINK()) {
    // The command's clock starts with its first hold: its iterations show
    // their progress once the whole command has run long enough.
    const bool outer = HOLDS++ == 0;
    if (!outer && W.PROGRESS) return;
    sink_.TCOMMAND = MODELSEAMS.CLOCK();
    sink_.COMMAND = true;
    W.PROGRESS = &sink_;
    gave_ = true;
}

PROGRESSHOLD::~PROGRESSHOLD() {
    if (gave_) W_.PROGRESS = before_;
    if (--HOLDS > 0) return;
    const integer current = kit::KitDialogCurrent();
    for (PROGRESSKIND KIND : {PROGRESSKIND::INVERSION, PROGRESSKIND::EQUIVALENCE}) {
        if (!kept(KIND)) continue;
        kept(KIND) = false;
        if (select(display(KIND).dialog)) kit::WDialogHide();
    }
    if (current != 0) kit::WDialogSelect(current);
}

void INVERSIONSTART(InversionWork& W) {
    if (ProgressSink* p = W.PROGRESS) {
        p->TSTART = MODELSEAMS.CLOCK();
        p->SHOWN = false;
        p->CANCELLED = false;
    }
}

bool ITERATEONCE(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT, InversionWork& W) {
    INVERSIONSTART(W);
    ONE_ITER(S, FWD, IMODE, ISTAT, W);
    ProgressSink* p = W.PROGRESS;
    if (!p) return false;
    // The iteration has stopped at a Cancel, which the sink keeps until it is
    // cleared; one more look takes a press after its last poll.
    const bool cancelled = (p->CANCEL && p->CANCEL()) || p->CANCELLED;
    p->CANCELLED = false;
    return cancelled;
}

}  // namespace qv
