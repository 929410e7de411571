// The progress dialogs of the long computations ("Inversion Progress",
// "Equivalence Analysis Progress"), and their connection to the kit.
#pragma once

namespace qv {

// Registers the two progress dialogs with the kit and lets the inversion and
// the equivalence analysis show them through the kit's modeless dialogs.
void USE_PROGRESS_DIALOGS();

}  // namespace qv
