// The converter's own build of the library's text routines where it differs
// from QVSN's; every other text routine the converter calls is the library's.
#pragma once

#include "lib/types.h"

namespace qv::orrindel {

// Blanks every character of STR(1:N) below code 32 or above 168, except 225,
// and returns how many were blanked. Unlike QVSN's build it keeps 127 and
// blanks 224-252 but 225: the converter tells data-set names of the DOS
// databases by it.
integer NCHRCK(char* STR, integer N);

}  // namespace qv::orrindel
