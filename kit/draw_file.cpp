/*
 * Writes a graphics file from the primitives a FileDevice recorded, and gives the writers two
 * helpers: one joins line primitives into polylines and the other cuts polygons into triangles.
 * finish calls the subclass's render and hands the bytes to KitSaveBytes only on its first call.
 * take_run walks prims from an index, skips moves that land on the run's current end, and stops at
 * any other break in the chain. Triangulate turns the outline anticlockwise, clips ears while it
 * can find them, then fans whatever is left.
 */
#include "kit/draw_file.h"

#include <algorithm>
#include <cmath>

#include "kitbase/kit_fileio.h"

namespace kit {

SaveResult FileDevice::finish() {
    // Later calls return the first result without rendering or saving again.
    if (done_) return result_;
    done_ = true;
    return result_ = KitSaveBytes(path_, render());
}

// Takes prims[i] as a line whatever its kind, so callers start a run on a Line; e.g. lines
// (0,0)-(1,0) then (1,0)-(1,1) with one pen give the run (0,0),(1,0),(1,1), and i ends past both.
FileDevice::Run FileDevice::take_run(std::size_t& i) const {
    Run r;
    const DrawPrim& first = prims[i];
    r.pen = first.pen;
    r.pts = {{first.x1, first.y1}, {first.x2, first.y2}};
    ++i;
    while (i < prims.size()) {
        const DrawPrim& p = prims[i];
        if (p.kind == DrawPrim::Move) {
            if (p.x1 == r.pts.back().x && p.y1 == r.pts.back().y) {
                ++i;
                continue;
            }
            break;
        }
        // Only rgb and hardcopy_width are compared, so pens differing in colour number, screen
        // width or exclusive-or mode still join one run.
        if (p.kind != DrawPrim::Line || p.pen.rgb != r.pen.rgb || p.pen.hardcopy_width != r.pen.hardcopy_width ||
            p.x1 != r.pts.back().x || p.y1 != r.pts.back().y)
            break;
        r.pts.push_back({p.x2, p.y2});
        ++i;
    }
    return r;
}

namespace {

double cross(const PlotPoint& a, const PlotPoint& b, const PlotPoint& c) {
    return double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
}

bool inside_triangle(const PlotPoint& p, const PlotPoint& a, const PlotPoint& b, const PlotPoint& c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

std::vector<std::array<PlotPoint, 3>> Triangulate(const std::vector<PlotPoint>& poly) {
    std::vector<std::array<PlotPoint, 3>> out;
    std::vector<PlotPoint> v = poly;
    if (v.size() < 3) return out;
    double area = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const PlotPoint &a = v[i], &b = v[(i + 1) % v.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The shoelace sum is negative for a clockwise outline; reversing it makes every convex corner
    // give a positive cross product, which the ear test relies on.
    if (area < 0) std::reverse(v.begin(), v.end());
    std::size_t guard = 0;
    // The guard bounds the passes: for 5 points it is 4*25+16 = 116.
    while (v.size() > 3 && guard < 4 * poly.size() * poly.size() + 16) {
        ++guard;
        bool cut = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const PlotPoint& a = v[(i + v.size() - 1) % v.size()];
            const PlotPoint& b = v[i];
            const PlotPoint& c = v[(i + 1) % v.size()];
            // Reflex and collinear corners are never taken as ears.
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (std::size_t k = 0; k < v.size() && empty; ++k) {
                // A point lying on an edge of the candidate triangle counts as inside, so it also
                // blocks the ear.
                if (k == i || k == (i + 1) % v.size() || k == (i + v.size() - 1) % v.size()) continue;
                if (inside_triangle(v[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({a, b, c});
            v.erase(v.begin() + std::ptrdiff_t(i));
            cut = true;
            break;
        }
        // With no ear left, the remaining outline is handed to the fan below.
        if (!cut) break;
    }
    // What is left (a triangle, or an outline that crosses itself) as a fan.
    for (std::size_t i = 1; i + 1 < v.size(); ++i) out.push_back({v[0], v[i], v[i + 1]});
    return out;
}

}  // namespace kit
