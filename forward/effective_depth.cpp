#include "forward/effective_depth.h"

#include <cmath>

namespace qv {

real EFFDEPTH(real SPACING, real HEIGHT, char DIPOLE) {
    if (!(SPACING > 0) || !std::isfinite(SPACING) || !std::isfinite(HEIGHT)) return NODEPTH;
    const real r = HEIGHT / SPACING;
    real d;
    if (DIPOLE == 'V') {
        // 1 / sqrt(4 z^2 + 1) falls to 1/e of its value at r.
        d = SPACING * std::sqrt((4 * r * r + 1 - 0.135335f) / 0.5413398f) - HEIGHT;
    } else {
        // sqrt(4 z^2 + 1) - 2 z falls to 1/e of its value at r; written as
        // 1 / (sqrt(4 r^2 + 1) + 2 r), since the difference loses its digits
        // when the coils are carried several spacings above the ground.
        const real c = 0.367879f / (std::sqrt(4 * r * r + 1) + 2 * r);
        d = (1 - c * c) * SPACING / (4 * c) - HEIGHT;
    }
    if (!std::isfinite(d) || !(d > 0)) return NODEPTH;
    return d;
}

}  // namespace qv
