/*
 * Blanks, in place, the characters of a fixed-length text outside codes 32 to 168 except 225, and
 * counts them.
 */
#include "converter/orr_strings.h"

namespace qv::orrindel {

integer NCHRCK(char* STR, integer N) {
    integer n = 0;
    for (integer i = 0; i < N; ++i) {
        // Read unsigned, so that a byte above 127 compares as 128 to 255 rather than as a negative
        // value.
        const auto c = static_cast<unsigned char>(STR[i]);
        if ((c < 32 || c > 168) && c != 225) {
            STR[i] = ' ';
            ++n;
        }
    }
    return n;
}

}  // namespace qv::orrindel
