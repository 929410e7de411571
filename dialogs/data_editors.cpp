/*
 * Chooses the data editor for a sounding's kind and runs a new sounding's editor with its kind
 * dialog's choice.
 */
#include "dialogs/data_editors.h"

#include "forward/forward_kind.h"

namespace qv {

DataEditor EDITOROF(const SNDDATA& D) {
    return BYKIND<DataEditor>(D.STYPE, INQDEDIT, EMSEDIT, TEMEDIT, MTEDIT, D.LVI ? VIEDIT : RHOAEDIT);
}

void NEWDATAEDIT(DataEditor EDITOR, SNDDATA& D, const KINDCHOICE& CHOICE, logical& IERR) {
    // The casts pick the two-argument overloads, so only those two editors are called with the
    // choice.
    if (EDITOR == static_cast<DataEditor>(INQDEDIT)) INQDEDIT(D, CHOICE.MM, IERR);
    else if (EDITOR == static_cast<DataEditor>(TEMEDIT)) TEMEDIT(D, CHOICE.TEM, IERR);
    else EDITOR(D, IERR);
}

}  // namespace qv
