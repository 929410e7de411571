#include "graphics/view_settings.h"

namespace qv {

PLOTPENSET PLOTPENS;

void RESET_VIEWSETTINGS() {
    VIEW.reset();
    AXIS_CAPTIONS.reset();
    PLOTSET.reset();
    PLOTPENS.reset();
}

}  // namespace qv
