#include "dialogs/data_editors.h"

#include "model/forward_kind.h"

namespace qv {

DataEditor EDITOROF(const SNDDATA& D) {
    return BYKIND<DataEditor>(D.STYPE, INQDEDIT, EMSEDIT, TEMEDIT, MTEDIT, D.LVI ? VIEDIT : RHOAEDIT);
}

}  // namespace qv
