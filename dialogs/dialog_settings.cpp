#include "dialogs/dialog_settings.h"

namespace qv {

DIALOGPOSITION MODDLGPOS;

}  // namespace qv
