// CGM writer: the drawing as a binary Computer Graphics Metafile (version 1,
// the default 16-bit integer coordinates, direct 8-bit colour): strokes as
// POLYLINE, fills as POLYGON, texts as TEXT with cap height, expansion,
// orientation and alignment.
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <string>

#include "kit/draw_file.h"
#include "kit/draw_text.h"
#include "kit/draw_writers.h"
#include "kit/kit_detail.h"

namespace kit {

namespace {

// Collects the parameter bytes of one metafile element in b, each value high byte first. render
// builds a fresh Params for every element and passes it to elem, which frames the bytes.
class Params {
public:
    std::string b;
    // Out-of-range values are clamped, not wrapped. For example, 40000 is written as 7F FF, and -1
    // is written as FF FF.
    void i16(int v) {
        v = std::clamp(v, -32768, 32767);
        auto u = uint16_t(int16_t(v));
        b += char(u >> 8);
        b += char(u & 0xFF);
    }
    // Enumerations and indexes take the same two-byte signed form as i16.
    void e(int v) { i16(v); }
    void ix(int v) { i16(v); }
    // Writes three bytes (red, green, blue) from a 0xRRGGBB value; any bits above the low 24 are
    // ignored.
    void cd(uint32_t rgb) {
        b += char(rgb >> 16 & 0xFF);
        b += char(rgb >> 8 & 0xFF);
        b += char(rgb & 0xFF);
    }
    // Fixed-point real: whole part (signed 16 bits), fraction (16 bits).
    void r(double v) {
        // A NaN or infinite value is written as 0, so the clamp and floor below always see a
        // number.
        if (!std::isfinite(v)) v = 0;
        v = std::clamp(v, -32768.0, 32767.0);
        // Flooring keeps the fraction non-negative. For example, -1.25 gives whole part -2 and
        // fraction 0.75, written as 49152.
        double w = std::floor(v);
        i16(int(w));
        // A fraction just below 1 would round to 65536, which does not fit in 16 bits, so it is
        // capped at 65535 instead of carrying into the whole part.
        auto f = uint16_t(std::min(65535.0, std::round((v - w) * 65536.0)));
        b += char(f >> 8);
        b += char(f & 0xFF);
    }
    // Writes a one-byte length followed by the bytes. Anything past 254 characters is dropped, so
    // the length always fits in the byte.
    void s(std::string_view t) {
        std::size_t n = std::min<std::size_t>(t.size(), 254);
        b += char(n);
        b.append(t.data(), n);
    }
};

// Builds the whole binary metafile in out_ from the recorded primitives each time render runs.
// scale_ is set at the start of render and then used by vx and vy.
class CgmWriter : public FileDevice {
public:
    using FileDevice::FileDevice;

protected:
    std::string out_;
    // Converts plot units to integer coordinates. It is valid only after render has set it from
    // the current plot units.
    double scale_ = 1;

    void word(unsigned w) {
        out_ += char(w >> 8 & 0xFF);
        out_ += char(w & 0xFF);
    }
    // The header word holds the class in the top 4 bits, the id in the next 7 bits and the byte
    // count in the low 5 bits. A count of 31 switches to long form, where 32766-byte partitions
    // carry the top bit set and a final word gives the rest. For example, 70000 bytes are written
    // as two flagged partitions, then a word of 4468 and the remaining bytes.
    void elem(int cls, int id, const Params& p = Params()) {
        const std::string& d = p.b;
        unsigned head = unsigned(cls) << 12 | unsigned(id) << 5;
        if (d.size() < 31) {
            word(head | unsigned(d.size()));
            out_ += d;
        } else {
            word(head | 31);
            std::size_t off = 0;
            while (d.size() - off > 32766) {
                word(0x8000u | 32766u);
                out_.append(d, off, 32766);
                off += 32766;
            }
            word(unsigned(d.size() - off));
            out_.append(d, off, std::string::npos);
        }
        // Odd-length parameters get a zero pad byte so the next element starts on an even byte.
        // Full partitions are even, so only the total length decides this.
        if (d.size() % 2) out_ += '\0';
    }
    // The lower-left corner of the plot units maps to 0. The result is clamped to the signed
    // 16-bit range before rounding, so points far outside cannot wrap.
    int vx(float x) const { return int(std::lround(std::clamp((double(x) - units_.x1) * scale_, -32768.0, 32767.0))); }
    int vy(float y) const { return int(std::lround(std::clamp((double(y) - units_.y1) * scale_, -32768.0, 32767.0))); }

    std::string render() override {
        out_.clear();
        double w = std::fabs(units_.x2 - units_.x1), h = std::fabs(units_.y2 - units_.y1);
        // The longer side of the plot units spans 32000 coordinate units. The 1e-6 floor prevents
        // division by zero. For example, units 0..100 by 0..50 give scale 320 and an extent of
        // 32000 by 16000.
        scale_ = 32000.0 / std::max({w, h, 1e-6});
        Params p;
        p.s("QVSN");
        elem(0, 1, p);  // BEGIN METAFILE
        p = Params();
        p.i16(1);
        elem(1, 1, p);  // METAFILE VERSION
        p = Params();
        p.s("QVSN graphics");
        elem(1, 2, p);  // METAFILE DESCRIPTION
        p = Params();
        p.i16(1), p.ix(-1), p.ix(1);
        elem(1, 11, p);  // METAFILE ELEMENT LIST: the drawing set
        p = Params();
        p.s("Helvetica"), p.s("Courier"), p.s("Times-Roman");
        elem(1, 13, p);  // FONT LIST
        p = Params();
        p.s("Page 1");
        elem(0, 3, p);  // BEGIN PICTURE
        p = Params();
        p.e(1);
        elem(2, 2, p);  // COLOUR SELECTION MODE: direct
        p = Params();
        // The extent runs from (0,0) to the scaled width and height, matching the origin that vx
        // and vy produce.
        p.i16(0), p.i16(0), p.i16(int(std::lround(w * scale_))), p.i16(int(std::lround(h * scale_)));
        elem(2, 6, p);  // VDC EXTENT
        p = Params();
        p.cd(0xFFFFFF);
        elem(2, 7, p);  // BACKGROUND COLOUR
        elem(0, 4);     // BEGIN PICTURE BODY
        p = Params();
        p.e(1);
        // The interior style is set once; every POLYGON written afterwards relies on it.
        elem(5, 22, p);  // INTERIOR STYLE: solid
        // Line primitives consume a whole run and skip the ++i at the bottom. Fills with fewer
        // than three points, empty texts, and every other kind (Clear, Move) produce nothing and
        // just advance by one.
        for (std::size_t i = 0; i < prims.size();) {
            const DrawPrim& d = prims[i];
            if (d.kind == DrawPrim::Line) {
                // The continue below bypasses ++i, so moving the index past the run's primitives
                // is left to take_run.
                Run r = take_run(i);
                p = Params();
                p.cd(r.pen.rgb);
                elem(5, 4, p);  // LINE COLOUR
                p = Params();
                // The hard-copy width is divided by 5 with a minimum of 1. For example, the
                // default 5 for screen width 1 gives 1.0, and 25 gives 5.0.
                p.r(std::max(1.0, r.pen.hardcopy_width / 5.0));
                elem(5, 3, p);  // LINE WIDTH (scaled)
                // Chunks hold up to 4001 points and start 4000 apart, so consecutive POLYLINEs
                // share a point and the stroke stays unbroken. For example, 9000 points give
                // chunks 0–4000, 4000–8000 and 8000–8999. A run of one point writes nothing.
                for (std::size_t k = 0; k + 1 < r.pts.size(); k += 4000) {
                    p = Params();
                    std::size_t end = std::min(r.pts.size(), k + 4001);
                    for (std::size_t q = k; q < end; ++q) p.i16(vx(r.pts[q].x)), p.i16(vy(r.pts[q].y));
                    elem(4, 1, p);  // POLYLINE
                }
                continue;
            }
            if (d.kind == DrawPrim::Fill && d.pts.size() >= 3) {
                p = Params();
                p.cd(d.pen.rgb);
                elem(5, 23, p);  // FILL COLOUR
                p = Params();
                // All points go into a single POLYGON however many there are; elem's long form
                // carries parameters of 31 bytes or more.
                for (const PlotPoint& q : d.pts) p.i16(vx(q.x)), p.i16(vy(q.y));
                elem(4, 7, p);  // POLYGON
            } else if (d.kind == DrawPrim::Text && !d.text.empty()) {
                drawtext::Placement pl = drawtext::place(d.x1, d.y1, d.text, d.font);
                p = Params();
                // Family 101 maps to index 2 and 103 to 3; any other family, 102 included, maps to
                // 1. This follows the order of the FONT LIST written above, counted from 1.
                p.ix(d.font.family == 101 ? 2 : d.font.family == 103 ? 3 : 1);
                elem(5, 10, p);  // TEXT FONT INDEX
                p = Params();
                p.cd(d.pen.rgb);
                elem(5, 14, p);  // TEXT COLOUR
                p = Params();
                // The cap height from the placement is scaled to coordinate units and kept at
                // least 1.
                p.i16(std::max(1, int(std::lround(pl.cap * scale_))));
                elem(5, 15, p);  // CHARACTER HEIGHT
                p = Params();
                p.r(pl.sx);
                elem(5, 12, p);  // CHARACTER EXPANSION FACTOR
                double a = d.font.angle * M_PI / 180.0;
                p = Params();
                // The up vector is (-sin, cos) and the base vector is (cos, sin), both times 1000
                // for integer precision. At 90° this gives up (-1000, 0) and base (0, 1000).
                p.i16(int(std::lround(-std::sin(a) * 1000))), p.i16(int(std::lround(std::cos(a) * 1000)));
                p.i16(int(std::lround(std::cos(a) * 1000))), p.i16(int(std::lround(std::sin(a) * 1000)));
                elem(5, 16, p);  // CHARACTER ORIENTATION: up and base vectors
                p = Params();
                // Justify 0, 1 and 2 become 1, 2 and 3; any other value falls back to 1. The
                // vertical value 3 is the half position, and both continuous offsets are 0.
                p.e(d.font.justify == 1 ? 2 : d.font.justify == 2 ? 3 : 1), p.e(3), p.r(0), p.r(0);
                elem(5, 18, p);  // TEXT ALIGNMENT: left/centre/right, half
                p = Params();
                // The reference point is the primitive's (x1, y1), followed by the final flag. The
                // text then goes through Latin-1 and Params::s, so text longer than 254 bytes is
                // cut.
                p.i16(vx(d.x1)), p.i16(vy(d.y1)), p.e(1);
                QByteArray l = drawtext::to_qstring(d.text).toLatin1();
                p.s(std::string_view(l.constData(), std::size_t(l.size())));
                elem(4, 4, p);  // TEXT, final
            }
            ++i;
        }
        elem(0, 5);  // END PICTURE
        elem(0, 2);  // END METAFILE
        return out_;
    }
};

}  // namespace

std::unique_ptr<DrawDevice> MakeCgmWriter(const std::string& path) {
    // Called off the window thread, this returns null and creates no writer.
    if (!detail::onWindowThread(__func__)) return nullptr;
    drawtext::ensure_gui_app();
    return std::make_unique<CgmWriter>(path);
}

}  // namespace kit
