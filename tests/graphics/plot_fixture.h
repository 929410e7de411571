// Test support for the sounding plots: a recorder in place of the main
// window, every program-wide drawing state put back before and after each
// test, and readers of what was drawn: pen-down runs, the data symbols by
// kind and position, the texts.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "lib/graph_frame.h"
#include "inversion/model_hooks.h"

namespace qv::gt {

struct Pt {
    float x, y;
};

// A pen-down run: strokes joined end to start in one colour.
struct PenRun {
    std::vector<Pt> pts;
    int colour;
};

inline std::vector<PenRun> runs(const kit::Recorder& rec) {
    std::vector<PenRun> out;
    bool open = false;
    for (const kit::DrawPrim& p : rec.prims) {
        if (p.kind != kit::DrawPrim::Line) {
            if (p.kind == kit::DrawPrim::Move || p.kind == kit::DrawPrim::Clear) open = false;
            continue;
        }
        if (p.x1 == p.x2 && p.y1 == p.y2) continue;
        const bool joins = open && out.back().colour == p.pen.colour && out.back().pts.back().x == p.x1 &&
                           out.back().pts.back().y == p.y1;
        if (!joins) out.push_back({{{p.x1, p.y1}}, p.pen.colour});
        out.back().pts.push_back({p.x2, p.y2});
        open = true;
    }
    return out;
}

// A data symbol as drawn: kind 1 square, 2 diamond, 3 plus, 4 cross, centre
// in page units, colour number.
struct Symbol {
    int kind;
    float x, y;
    int colour;
};

inline bool near(float a, float b, float tol = 2e-4f) { return std::fabs(a - b) <= tol; }

// The symbols of half-size 0.03 among the recorded strokes.
inline std::vector<Symbol> symbols(const kit::Recorder& rec) {
    constexpr float S = 0.06f;
    std::vector<Symbol> out;
    struct Stroke {
        char kind;  // 'h' horizontal, 'v' vertical, 'd' diagonal
        float x, y;
        int colour;
        bool used = false;
    };
    std::vector<Stroke> singles;
    for (const PenRun& r : runs(rec)) {
        if (r.pts.size() == 5 && near(r.pts[0].x, r.pts[4].x) && near(r.pts[0].y, r.pts[4].y)) {
            float xl = 1e9f, xh = -1e9f, yl = 1e9f, yh = -1e9f;
            for (const Pt& p : r.pts) xl = std::min(xl, p.x), xh = std::max(xh, p.x), yl = std::min(yl, p.y), yh = std::max(yh, p.y);
            if (!near(xh - xl, S) || !near(yh - yl, S)) continue;
            const bool square = near(r.pts[0].x, r.pts[1].x) || near(r.pts[0].y, r.pts[1].y);
            out.push_back({square ? 1 : 2, (xl + xh) / 2, (yl + yh) / 2, r.colour});
        } else if (r.pts.size() == 2) {
            const float dx = std::fabs(r.pts[1].x - r.pts[0].x), dy = std::fabs(r.pts[1].y - r.pts[0].y);
            const float mx = (r.pts[0].x + r.pts[1].x) / 2, my = (r.pts[0].y + r.pts[1].y) / 2;
            if (near(dx, S) && near(dy, 0)) singles.push_back({'h', mx, my, r.colour});
            else if (near(dx, 0) && near(dy, S)) singles.push_back({'v', mx, my, r.colour});
            else if (near(dx, S) && near(dy, S)) singles.push_back({'d', mx, my, r.colour});
        }
    }
    for (std::size_t i = 0; i < singles.size(); ++i) {
        if (singles[i].used) continue;
        for (std::size_t j = i + 1; j < singles.size(); ++j) {
            if (singles[j].used || !near(singles[i].x, singles[j].x) || !near(singles[i].y, singles[j].y)) continue;
            const char a = singles[i].kind, b = singles[j].kind;
            int kind = 0;
            if ((a == 'h' && b == 'v') || (a == 'v' && b == 'h')) kind = 3;
            else if (a == 'd' && b == 'd') kind = 4;
            if (!kind) continue;
            singles[i].used = singles[j].used = true;
            out.push_back({kind, singles[i].x, singles[i].y, singles[i].colour});
            break;
        }
    }
    return out;
}

inline std::vector<std::string> texts(const kit::Recorder& rec) {
    std::vector<std::string> out;
    for (const kit::DrawPrim& p : rec.prims)
        if (p.kind == kit::DrawPrim::Text) out.push_back(p.text);
    return out;
}

// The recorded text primitive holding exactly TEXT, or nullptr.
inline const kit::DrawPrim* text_prim(const kit::Recorder& rec, const std::string& text) {
    for (const kit::DrawPrim& p : rec.prims)
        if (p.kind == kit::DrawPrim::Text && p.text == text) return &p;
    return nullptr;
}

// Every drawing state of the program back to the start of a run, and
// drawing into the recorder.
inline void reset_drawing_state() {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    CLIPSTATE.reset();
    GRIDSTATE.reset();
    RESET_VIEWSETTINGS();
    MDLRANGE.reset();
    MDLAUTO.reset();
    RESET_MODELHOOKS();
}

class Plot : public ::testing::Test {
protected:
    void SetUp() override {
        reset_drawing_state();
        kit::DrawScreenDevice(&rec);
    }
    void TearDown() override {
        kit::DrawScreenDevice(nullptr);
        reset_drawing_state();
    }
    // Both plots rescaled, then the main window redrawn into the recorder.
    integer rescale_and_draw(SOUNDING& S, SOUNDING& SM) {
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        rec.reset();
        integer istat = -1;
        REFRESH1D(S, SM, DF, MF, istat);
        return istat;
    }

    kit::Recorder rec;
    GNFRAME2 DF, MF;
};

}  // namespace qv::gt
