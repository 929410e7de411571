// Test support for the drawing routines: a recorder in place of the screen,
// fresh plotter, clipping and grid state, and the recorded strokes read back
// as polylines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "lib/graph_frame.h"

namespace qv::testing {

struct Pt {
    float x, y;
};
using Polyline = std::vector<Pt>;

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        kit::test::DrawReset();
        PLOTSTATE.reset();
        CLIPSTATE.reset();
        GRIDSTATE.reset();
        kit::DrawScreenDevice(&rec);
        PLOTXY(1.0f, 0.0f, 1);
        rec.reset();
    }
    void TearDown() override {
        kit::DrawScreenDevice(nullptr);
        kit::test::DrawReset();
        PLOTSTATE.reset();
        CLIPSTATE.reset();
        GRIDSTATE.reset();
    }
    // The strokes as pen-down runs: a move or a jump starts a new run.
    std::vector<Polyline> polylines() const {
        std::vector<Polyline> out;
        bool have = false;
        Pt at{0, 0};
        for (const kit::DrawPrim& p : rec.prims) {
            if (p.kind == kit::DrawPrim::Move) {
                at = {p.x1, p.y1};
                have = false;
            } else if (p.kind == kit::DrawPrim::Line) {
                if (p.x1 == p.x2 && p.y1 == p.y2) continue;  // zero-length strokes draw nothing
                if (!have || out.back().back().x != p.x1 || out.back().back().y != p.y1) {
                    out.push_back({{p.x1, p.y1}});
                    have = true;
                }
                out.back().push_back({p.x2, p.y2});
                at = {p.x2, p.y2};
            }
        }
        return out;
    }
    std::vector<kit::DrawPrim> lines() const {
        std::vector<kit::DrawPrim> out;
        for (const kit::DrawPrim& p : rec.prims)
            if (p.kind == kit::DrawPrim::Line && !(p.x1 == p.x2 && p.y1 == p.y2)) out.push_back(p);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const kit::DrawPrim& p : rec.prims)
            if (p.kind == kit::DrawPrim::Text) out.push_back(p.text);
        return out;
    }
    kit::Recorder rec;
};

// A frame with its transform derived. Linear axes take start and step, log
// axes (step 0) take the first decade's exponent.
inline GNFRAME make_frame(real xlen, integer ndivx, real xmin, real xstep, integer iexpx, real ylen, integer ndivy,
                          real ymin, real ystep, integer iexpy) {
    GNFRAME G;
    G.XLEN = xlen, G.NDIVX = ndivx, G.XMIN = xmin, G.XSTEP = xstep, G.IEXPX = iexpx, G.LLOGX = xstep == 0;
    G.YLEN = ylen, G.NDIVY = ndivy, G.YMIN = ymin, G.YSTEP = ystep, G.IEXPY = iexpy, G.LLOGY = ystep == 0;
    FINDASX(G);
    FINDASY(G);
    return G;
}
// World x and y equal plot units: 8 by 6 divisions of one unit from 0.
inline GNFRAME unit_frame() { return make_frame(1, 8, 0, 1, 5, 1, 6, 0, 1, 5); }

inline void expect_polyline(const Polyline& got, const Polyline& want, float tol = 1e-4f) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

}  // namespace qv::testing
