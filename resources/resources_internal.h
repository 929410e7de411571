// The parts of the resource registration, one per resource file.
#pragma once

namespace qv {

void REGISTERMENUS();
void REGISTERTOOLBARS();
void REGISTERDIALOGS();

}  // namespace qv
