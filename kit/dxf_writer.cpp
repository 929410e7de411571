// DXF writer: the drawing as a release 12 text DXF file: lines as LINE
// entities, fills as SOLID triangles, texts as TEXT entities with height,
// width factor, angle and justification, colours as the nearest AutoCAD
// colour index. Drawing units are the plot units, origin at the lower left.
#include <QString>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <QByteArray>

#include "kit/draw_file.h"
#include "kit/draw_text.h"
#include "kit/draw_writers.h"
#include "kit/kit_detail.h"

namespace kit {

namespace {

// The AutoCAD colour index table: 1-9 the named colours, 10-249 24 hues in
// 15 degree steps at five brightness levels, each full and half saturated,
// 250-255 greys.
std::array<uint32_t, 256> aci_table() {
    // Each slot is filled below; index 0 gets black from the named list but is never returned by
    // DxfColourIndex.
    std::array<uint32_t, 256> t{};
    const uint32_t named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i) t[i] = named[i];
    const double level[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        // Ten entries per hue: g picks the 15-degree hue, j/2 the brightness level, and an odd j
        // gives half saturation. Index 11, for example, is hue 0 at full brightness and half
        // saturation.
        int g = (i - 10) / 10, j = (i - 10) % 10;
        double h = g * 15.0, v = level[j / 2], s = (j % 2) ? 0.5 : 1.0;
        // HSV to RGB: c is the chroma, x the second-largest component, and m the offset added to
        // all three channels.
        double c = v * s, hp = h / 60.0, x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1)), m = v - c;
        double r = 0, gg = 0, b = 0;
        if (hp < 1) r = c, gg = x;
        else if (hp < 2) r = x, gg = c;
        else if (hp < 3) gg = c, b = x;
        else if (hp < 4) gg = x, b = c;
        else if (hp < 5) r = x, b = c;
        else r = c, b = x;
        // For index 11: c = 0.5 and m = 0.5, so red gives lround(255) = 255 and the others
        // lround(127.5) = 128, which is 0xFF8080.
        auto q = [&](double u) { return uint32_t(std::lround((u + m) * 255.0)); };
        t[std::size_t(i)] = (q(r) << 16) | (q(gg) << 8) | q(b);
    }
    const uint32_t greys[6] = {51, 91, 132, 173, 214, 255};
    // Multiplying by 0x010101 copies the level into all three bytes, so 51 gives 0x333333.
    for (int i = 0; i < 6; ++i) t[std::size_t(250 + i)] = greys[i] * 0x010101u;
    return t;
}

}  // namespace

// Nearest colour index; black (and near black) becomes 7, the colour shown
// as black on a white sheet and white on a dark screen.
int DxfColourIndex(uint32_t rgb) {
    static const std::array<uint32_t, 256> t = aci_table();
    int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
    // When every channel is below 40 the colour counts as black and goes straight to 7.
    if (r < 40 && g < 40 && b < 40) return 7;
    int best = 7;
    long bestd = -1;
    // Squared RGB distance over indices 1 to 255, skipping 7. Strict < keeps the lowest index
    // among equal distances, so pure red returns 1 rather than the same colour at 10.
    for (int i = 1; i < 256; ++i) {
        if (i == 7) continue;
        int dr = r - int(t[std::size_t(i)] >> 16 & 255), dg = g - int(t[std::size_t(i)] >> 8 & 255),
            db = b - int(t[std::size_t(i)] & 255);
        long d = long(dr) * dr + long(dg) * dg + long(db) * db;
        if (bestd < 0 || d < bestd) bestd = d, best = i;
    }
    return best;
}

namespace {

// Collects primitives through FileDevice and turns them into one DXF string in render.
class DxfWriter : public FileDevice {
public:
    using FileDevice::FileDevice;

protected:
    std::string out_;

    // Each DXF group is two lines: the group code, then its value.
    void g(int code, const std::string& v) {
        out_ += std::to_string(code);
        out_ += '\n';
        out_ += v;
        out_ += '\n';
    }
    void g(int code, int v) { g(code, std::to_string(v)); }
    // Reals are written with six decimals, and NaN or infinity is written as 0.
    void gr(int code, double v) {
        if (!std::isfinite(v)) v = 0;
        char b[40];
        std::snprintf(b, sizeof b, "%.6f", v);
        g(code, b);
    }
    // Subtracting the units' x1 and y1 puts that corner at the origin, matching the zero $EXTMIN.
    double X(float x) const { return double(x) - units_.x1; }
    double Y(float y) const { return double(y) - units_.y1; }

    // Text goes through Qt to Latin-1 to agree with the header's code page. Bytes below 32 become
    // spaces, because a newline inside a value would break the pairing of code and value lines.
    static std::string dxf_text(std::string_view s) {
        QByteArray l = drawtext::to_qstring(s).toLatin1();
        std::string t;
        for (char c : l) {
            auto u = static_cast<unsigned char>(c);
            t += u < 32 ? ' ' : c;  // Latin-1, as the header's code page says
        }
        return t;
    }

    // Extents use the absolute size of the unit range, so $EXTMAX and $LIMMAX are positive
    // whichever way the units run. The tables define only the CONTINUOUS line type, layer 0 and
    // the STANDARD text style, and the BLOCKS section stays empty.
    void header() {
        double w = std::fabs(units_.x2 - units_.x1), h = std::fabs(units_.y2 - units_.y1);
        g(0, "SECTION");
        g(2, "HEADER");
        g(9, "$ACADVER");
        g(1, "AC1009");
        g(9, "$DWGCODEPAGE");
        g(3, "ANSI_1252");
        g(9, "$INSBASE");
        gr(10, 0), gr(20, 0), gr(30, 0);
        g(9, "$EXTMIN");
        gr(10, 0), gr(20, 0), gr(30, 0);
        g(9, "$EXTMAX");
        gr(10, w), gr(20, h), gr(30, 0);
        g(9, "$LIMMIN");
        gr(10, 0), gr(20, 0);
        g(9, "$LIMMAX");
        gr(10, w), gr(20, h);
        g(0, "ENDSEC");
        g(0, "SECTION");
        g(2, "TABLES");
        g(0, "TABLE");
        g(2, "LTYPE");
        g(70, 1);
        g(0, "LTYPE");
        g(2, "CONTINUOUS");
        g(70, 0);
        g(3, "Solid line");
        g(72, 65);
        g(73, 0);
        gr(40, 0);
        g(0, "ENDTAB");
        g(0, "TABLE");
        g(2, "LAYER");
        g(70, 1);
        g(0, "LAYER");
        g(2, "0");
        g(70, 0);
        g(62, 7);
        g(6, "CONTINUOUS");
        g(0, "ENDTAB");
        g(0, "TABLE");
        g(2, "STYLE");
        g(70, 1);
        g(0, "STYLE");
        g(2, "STANDARD");
        g(70, 0);
        gr(40, 0);
        gr(41, 1);
        gr(50, 0);
        g(71, 0);
        gr(42, 0.2);
        g(3, "txt");
        g(4, "");
        g(0, "ENDTAB");
        g(0, "ENDSEC");
        g(0, "SECTION");
        g(2, "BLOCKS");
        g(0, "ENDSEC");
    }

    // Every entity goes on layer 0 with an explicit colour index taken from its pen.
    void entity(const char* kind, const DrawPen& pen) {
        g(0, kind);
        g(8, "0");
        g(62, DxfColourIndex(pen.rgb));
    }

    std::string render() override {
        // Cleared first, so rendering again does not append a second copy of the file.
        out_.clear();
        header();
        g(0, "SECTION");
        g(2, "ENTITIES");
        for (std::size_t i = 0; i < prims.size();) {
            const DrawPrim& p = prims[i];
            if (p.kind == DrawPrim::Line) {
                // A run of n points becomes n - 1 LINE entities, so a single point gives none. The
                // loop continues without its own ++i and relies on take_run moving i past the run.
                Run r = take_run(i);
                for (std::size_t k = 0; k + 1 < r.pts.size(); ++k) {
                    entity("LINE", r.pen);
                    gr(10, X(r.pts[k].x)), gr(20, Y(r.pts[k].y)), gr(30, 0);
                    gr(11, X(r.pts[k + 1].x)), gr(21, Y(r.pts[k + 1].y)), gr(31, 0);
                }
                continue;
            }
            if (p.kind == DrawPrim::Fill) {
                for (const auto& t : Triangulate(p.pts)) {
                    // A SOLID's third and fourth corners are taken crosswise;
                    // a triangle repeats its last corner.
                    entity("SOLID", p.pen);
                    gr(10, X(t[0].x)), gr(20, Y(t[0].y)), gr(30, 0);
                    gr(11, X(t[1].x)), gr(21, Y(t[1].y)), gr(31, 0);
                    gr(12, X(t[2].x)), gr(22, Y(t[2].y)), gr(32, 0);
                    gr(13, X(t[2].x)), gr(23, Y(t[2].y)), gr(33, 0);
                }
            } else if (p.kind == DrawPrim::Text) {
                // The TEXT's first point is the baseline start from place, and its alignment point
                // is the unjustified reference point. Group 72 (0, 1 or 2) with 73 = 2 asks for
                // left, centre or right at the vertical middle. The height is the cap height, so
                // it agrees with place.
                drawtext::Placement pl = drawtext::place(p.x1, p.y1, p.text, p.font);
                entity("TEXT", p.pen);
                gr(10, X(pl.bx)), gr(20, Y(pl.by)), gr(30, 0);
                gr(40, pl.cap);
                g(1, dxf_text(p.text));
                gr(50, p.font.angle);
                // The width factor is the squeeze from place.
                gr(41, pl.sx);
                g(72, p.font.justify == 1 ? 1 : p.font.justify == 2 ? 2 : 0);
                gr(11, X(p.x1)), gr(21, Y(p.y1)), gr(31, 0);
                g(73, 2);
            }
            ++i;
        }
        g(0, "ENDSEC");
        g(0, "EOF");
        return out_;
    }
};

}  // namespace

std::unique_ptr<DrawDevice> MakeDxfWriter(const std::string& path) {
    // Off the window thread the call is refused with nullptr. Otherwise the GUI application must
    // exist before render measures fonts through place.
    if (!detail::onWindowThread(__func__)) return nullptr;
    drawtext::ensure_gui_app();
    return std::make_unique<DxfWriter>(path);
}

}  // namespace kit
