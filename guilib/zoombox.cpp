/*
 * Zooms a plot frame: mouse positions become page and then world values, each affected axis is
 * re-chosen to span the dragged range, and FINDASX/FINDASY then run on the changed frame. Each
 * axis keeps its page length, its division count times its division length, which is read before
 * rechoose overwrites both.
 */
#include "guilib/zoombox.h"

#include <algorithm>
#include <cmath>

#include "guilib/plotter.h"
#include "lib/graph_frame.h"

namespace qv {

namespace {

// One axis re-chosen to cover v1..v2 (any order), keeping its total length
// L on the page; turn_round keeps an axis that runs from high to low values
// running that way.
void rechoose(real v1, real v2, bool log, bool turn_round, real L, real& MIN, real& STEP, integer& NDIV,
              integer& IEXP, real& LEN) {
    if (v1 > v2) std::swap(v1, v2);
    // Read before LINNX overwrites STEP: a negative step marks an axis drawn from high to low
    // values.
    bool backwards = STEP < 0;
    if (!log) {
        LINNX(v1, v2, MIN, STEP, NDIV, IEXP);
        if (backwards && turn_round) {
            // Moves MIN to the top end so the axis still runs downward; for example MIN 0, STEP 2,
            // NDIV 5 gives MIN 10, STEP -2.
            MIN = MIN + real(NDIV) * STEP;
            STEP = -std::fabs(STEP);
        }
    } else {
        integer upper = 0;
        LOGNX(v1, v2, IEXP, upper);
        // The decades between the two exponents, at least one.
        NDIV = std::max<integer>(upper - IEXP, 1);
    }
    // The kept page length shared evenly, so L 10 over 4 divisions gives LEN 2.5.
    LEN = L / real(std::max<integer>(NDIV, 1));
}

}  // namespace

void ZOOMBOX(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2, GNFRAME& G) {
    real Lx = real(G.NDIVX) * G.XLEN, Ly = real(G.NDIVY) * G.YLEN;
    real x1, y1, x2, y2;
    LINEBACK(MX1, MY1, MX2, MY2, x1, y1, x2, y2, G);
    rechoose(x1, x2, G.LLOGX, true, Lx, G.XMIN, G.XSTEP, G.NDIVX, G.IEXPX, G.XLEN);
    rechoose(y1, y2, G.LLOGY, true, Ly, G.YMIN, G.YSTEP, G.NDIVY, G.IEXPY, G.YLEN);
    FINDASX(G);
    FINDASY(G);
}

void ZOOMBOXX(const integer& MX1, const integer& MX2, GNFRAME& G) {
    real Lx = real(G.NDIVX) * G.XLEN;
    real p1, p2, unused;
    mouse_to_page(MX1, 0, p1, unused);
    mouse_to_page(MX2, 0, p2, unused);
    rechoose(XOFPL(p1, G), XOFPL(p2, G), G.LLOGX, false, Lx, G.XMIN, G.XSTEP, G.NDIVX, G.IEXPX, G.XLEN);
    FINDASX(G);
}

void ZOOMBOXZ(const integer& MY1, const integer& MY2, GNFRAME& G) {
    real Ly = real(G.NDIVY) * G.YLEN;
    real p1, p2, unused;
    mouse_to_page(0, MY1, unused, p1);
    mouse_to_page(0, MY2, unused, p2);
    rechoose(YOFPL(p1, G), YOFPL(p2, G), G.LLOGY, false, Ly, G.YMIN, G.YSTEP, G.NDIVY, G.IEXPY, G.YLEN);
    FINDASY(G);
}

void LINEBACK(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2, real& X1, real& Y1,
              real& X2, real& Y2, const GNFRAME& G) {
    real px1, py1, px2, py2;
    mouse_to_page(MX1, MY1, px1, py1);
    mouse_to_page(MX2, MY2, px2, py2);
    X1 = XOFPL(px1, G);
    Y1 = YOFPL(py1, G);
    X2 = XOFPL(px2, G);
    Y2 = YOFPL(py2, G);
}

}  // namespace qv
