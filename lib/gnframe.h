// One plot panel of the graph frame: its place on the page, axis divisions,
// world ranges, the world-to-plot transform and the drawing switches. The 144
// bytes are stored whole in the sounding file, so the layout is fixed.
#pragma once

#include <cstddef>

#include "lib/types.h"

namespace qv {

// One plot panel: origin and axis lengths on the page, world minimum and step of each axis, the
// world-to-plot offsets and scales, clip limits, divisions and the drawing switches, in the file's
// 144-byte layout.
struct GNFRAME {
    real XORG = 0, YORG = 0;
    real XLEN = 0, YLEN = 0;
    real XMIN = 0, YMIN = 0;
    real XSTEP = 0, YSTEP = 0;
    real XOFF = 0, YOFF = 0;
    real XSCL = 0, YSCL = 0;
    real TICKMAX = 0;
    real XLEFT = 0, XRIGHT = 0, YBELOW = 0;
    real XCLIPLO = 0, XCLIPHI = 0, YCLIPLO = 0, YCLIPHI = 0;
    integer NDIVX = 0, NDIVY = 0;
    integer IEXPX = 0, IEXPY = 0;
    integer ISYMBOL = 0;
    unsigned char RESERVE1[4] = {0, 0, 0, 0};
    unsigned char RESERVE2[4] = {0, 0, 0, 0};
    logical LLOGX, LLOGY, LTICKMAX, LALTSYM, LNOBREAK, LTHIN, LXAXIS, LYAXIS, LYAXIS2;
};

static_assert(sizeof(GNFRAME) == 144);
static_assert(offsetof(GNFRAME, XOFF) == 32);
static_assert(offsetof(GNFRAME, TICKMAX) == 48);
static_assert(offsetof(GNFRAME, XCLIPLO) == 64);
static_assert(offsetof(GNFRAME, NDIVX) == 80);
static_assert(offsetof(GNFRAME, ISYMBOL) == 96);
static_assert(offsetof(GNFRAME, RESERVE1) == 100);
static_assert(offsetof(GNFRAME, LLOGX) == 108);
static_assert(offsetof(GNFRAME, LYAXIS2) == 140);

// Frames come in pairs (main panel and second panel), indexed 1 and 2.
struct GNFRAME2 {
    GNFRAME f[2];
    GNFRAME& operator()(integer i) {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > 2) index_fault("frame", i, 1, 2);
#endif
        return f[i - 1];
    }
    const GNFRAME& operator()(integer i) const { return const_cast<GNFRAME2&>(*this)(i); }
};

}  // namespace qv
