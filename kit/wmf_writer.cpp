// WMF writer: the drawing as a placeable Windows metafile. One plot unit is
// one inch of 1000 logical units, y downward from the top of the page; pens,
// brushes and fonts are created as needed and deleted when replaced.
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/draw_file.h"
#include "kit/draw_text.h"
#include "kit/draw_writers.h"
#include "kit/kit_detail.h"

namespace kit {

namespace {

// Windows metafile record function numbers, written by record() as the third word of each record.
enum : uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_TEXTOUT = 0x0521,
};

// Logical units per plot unit; the placeable header also gives it as units per inch, which makes
// one plot unit one inch.
constexpr double kUnitsPerPlot = 1000.0;

// Collects a record's parameters as 16-bit words, the unit in which the whole file is built and
// finally written low byte first.
class Words {
public:
    std::vector<uint16_t> w;
    void u(unsigned v) { w.push_back(uint16_t(v)); }
    // Signed values are clamped to the 16-bit range first, so 40000 is written as 32767 rather
    // than wrapping.
    void s(int v) { w.push_back(uint16_t(int16_t(std::clamp(v, -32768, 32767)))); }
    void colorref(uint32_t rgb) {  // 0x00BBGGRR
        // Takes 0xRRGGBB: 0x123456 becomes the words 0x3412 and 0x0056, which written low byte
        // first give the bytes 12 34 56 00.
        u((rgb >> 16 & 0xFF) | (rgb >> 8 & 0xFF) << 8);
        u(rgb & 0xFF);
    }
    void bytes(const std::string& b) {
        // Packs two characters per word, the first in the low byte; an odd last character gets a
        // zero high byte, so "abc" gives 0x6261 and 0x0063.
        for (std::size_t i = 0; i < b.size(); i += 2)
            u(uint8_t(b[i]) | (i + 1 < b.size() ? uint8_t(b[i + 1]) : 0) << 8);
    }
};

class WmfWriter : public FileDevice {
public:
    using FileDevice::FileDevice;

protected:
    // Records written so far as words; render() clears it and builds the headers in front of it
    // only at the end.
    std::vector<uint16_t> body_;
    // Largest record size in words, which the metafile header needs.
    uint32_t max_record_ = 0;
    // Object table occupancy: true where a created pen, brush or font still holds the slot; its
    // size becomes the object count of the header.
    std::vector<bool> slots_;
    // Slots of the selected pen, brush and font, -1 before the first of each is created.
    int pen_ = -1, brush_ = -1, font_ = -1;
    uint32_t pen_rgb_ = 0, brush_rgb_ = 0;
    int pen_width_ = -1;
    std::string font_key_;
    // Last text colour recorded; a text whose colour matches it adds no SETTEXTCOLOR record.
    uint32_t text_rgb_ = 0xFFFFFFFF;
    // Starts at -1, below any alignment render() computes, so the first text always records one.
    int text_align_ = -1;

    // Size in words counts the three header words, so a SETMAPMODE with one parameter has size 4,
    // stored as two words with the low half first.
    void record(uint16_t fn, const Words& p = Words()) {
        uint32_t size = 3 + uint32_t(p.w.size());
        body_.push_back(uint16_t(size & 0xFFFF));
        body_.push_back(uint16_t(size >> 16));
        body_.push_back(fn);
        body_.insert(body_.end(), p.w.begin(), p.w.end());
        max_record_ = std::max(max_record_, size);
    }
    // A created object takes the lowest free slot of the object table.
    int take_slot() {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (!slots_[i]) {
                slots_[i] = true;
                return int(i);
            }
        // No free slot: the table grows by one.
        slots_.push_back(true);
        return int(slots_.size() - 1);
    }
    // Selects the new object before deleting the old one, which stays selected until then; the old
    // slot is freed only afterwards, so fresh never reuses it.
    void replace(int& cur, int fresh) {
        Words p;
        p.u(unsigned(fresh));
        record(META_SELECTOBJECT, p);
        if (cur >= 0) {
            Words d;
            d.u(unsigned(cur));
            record(META_DELETEOBJECT, d);
            slots_[std::size_t(cur)] = false;
        }
        cur = fresh;
    }
    void use_pen(uint32_t rgb, int width, bool none = false) {
        // A null pen is cached under colour 0xFFFFFFFF and width 0, so repeated null pens add no
        // records.
        if (none) rgb = 0xFFFFFFFF, width = 0;
        if (pen_ >= 0 && rgb == pen_rgb_ && width == pen_width_) return;
        Words p;
        p.u(none ? 5 : 0);  // PS_NULL or PS_SOLID
        // The pen width is a point: x is the width in logical units and y is 0.
        p.s(width), p.s(0);
        p.colorref(none ? 0 : rgb);
        record(META_CREATEPENINDIRECT, p);
        int s = take_slot();
        pen_rgb_ = rgb, pen_width_ = width;
        replace(pen_, s);
    }
    void use_brush(uint32_t rgb) {
        if (brush_ >= 0 && rgb == brush_rgb_) return;
        Words p;
        p.u(0);  // BS_SOLID
        p.colorref(rgb);
        // Hatch word, written as 0 for the solid brush.
        p.u(0);
        record(META_CREATEBRUSHINDIRECT, p);
        int s = take_slot();
        brush_rgb_ = rgb;
        replace(brush_, s);
    }
    void use_font(const DrawFont& f, double em, double avg) {
        // A negative height asks for the character height rather than the cell height: em 0.2 plot
        // gives -200, and never less than 1 unit.
        int height = -std::max(1, int(std::lround(em * kUnitsPerPlot)));
        int width = std::max(1, int(std::lround(avg * kUnitsPerPlot)));
        // Escapement and orientation in tenths of a degree: 30.5 degrees gives 305; fmod keeps it
        // within one turn.
        int esc = int(std::lround(std::fmod(double(f.angle), 360.0) * 10));
        const char* face = f.family == 101 ? "Courier New" : f.family == 103 ? "Times New Roman" : "Arial";
        // The key holds every value that varies in the record below, so an unchanged font is not
        // created again.
        std::string key = std::to_string(height) + "/" + std::to_string(width) + "/" + std::to_string(esc) + "/" +
                          face + std::to_string(f.style);
        if (font_ >= 0 && key == font_key_) return;
        Words p;
        p.s(height), p.s(width), p.s(esc), p.s(esc);
        // Bit 1 of style selects bold (weight 700), bit 2 italic.
        p.s((f.style & 1) ? 700 : 400);
        p.u(((f.style & 2) ? 1 : 0) | 0 << 8);  // italic, underline
        p.u(0 | 0 << 8);                        // strike-out, ANSI character set
        p.u(0 | 0 << 8);                        // output and clip precision
        p.u(0 | 0 << 8);                        // quality, pitch and family
        std::string name(face);
        // The face name field is 32 bytes, zero-padded.
        name.resize(32, '\0');
        p.bytes(name);
        record(META_CREATEFONTINDIRECT, p);
        int s = take_slot();
        font_key_ = key;
        replace(font_, s);
    }
    // Plot x is measured from units_.x1, times 1000, clamped to 16 bits: with x1 = 1, x = 2.5
    // gives 1500.
    int lx(float x) const { return int(std::lround(std::clamp((double(x) - units_.x1) * kUnitsPerPlot, -32768.0, 32767.0))); }
    // Plot y is measured down from units_.y2, so the top of the page is 0: with y2 = 8, y = 7.5
    // gives 500.
    int ly(float y) const { return int(std::lround(std::clamp((double(units_.y2) - y) * kUnitsPerPlot, -32768.0, 32767.0))); }

    std::string render() override {
        body_.clear();
        slots_.clear();
        // Page width and height in logical units, used for the window extent and the placeable
        // bounding box.
        double w = std::fabs(units_.x2 - units_.x1) * kUnitsPerPlot, h = std::fabs(units_.y2 - units_.y1) * kUnitsPerPlot;
        Words p;
        p.u(8);  // MM_ANISOTROPIC
        record(META_SETMAPMODE, p);
        p = Words();
        p.s(0), p.s(0);
        record(META_SETWINDOWORG, p);
        p = Words();
        // Parameters go in reverse order: height first, then width.
        p.s(int(std::lround(h))), p.s(int(std::lround(w)));
        record(META_SETWINDOWEXT, p);
        p = Words();
        p.u(1);  // TRANSPARENT
        record(META_SETBKMODE, p);
        p = Words();
        p.u(2);  // WINDING
        record(META_SETPOLYFILLMODE, p);
        // Primitives of other kinds, fills outside 3 to 7999 points and empty texts produce no
        // record.
        for (std::size_t i = 0; i < prims.size();) {
            const DrawPrim& d = prims[i];
            if (d.kind == DrawPrim::Line) {
                // The continue below skips the ++i, so i moves past a line run only as take_run
                // moves it.
                Run r = take_run(i);
                use_pen(r.pen.rgb, std::max(1, r.pen.hardcopy_width));
                // Chunks of up to 4001 points that share their end point, so the line stays
                // joined: 10000 points give 0–4000, 4000–8000 and 8000–9999; a run of one point
                // writes nothing.
                for (std::size_t k = 0; k + 1 < r.pts.size(); k += 4000) {
                    std::size_t end = std::min(r.pts.size(), k + 4001);
                    p = Words();
                    p.s(int(end - k));
                    for (std::size_t q = k; q < end; ++q) p.s(lx(r.pts[q].x)), p.s(ly(r.pts[q].y));
                    record(META_POLYLINE, p);
                }
                continue;
            }
            if (d.kind == DrawPrim::Fill && d.pts.size() >= 3 && d.pts.size() < 8000) {
                // Fills are drawn with a null pen so that only the brush colour shows.
                use_pen(0, 0, true);
                use_brush(d.pen.rgb);
                p = Words();
                p.s(int(d.pts.size()));
                for (const PlotPoint& q : d.pts) p.s(lx(q.x)), p.s(ly(q.y));
                record(META_POLYGON, p);
            } else if (d.kind == DrawPrim::Text && !d.text.empty()) {
                drawtext::Placement pl = drawtext::place(d.x1, d.y1, d.text, d.font);
                const drawtext::Metrics& m = drawtext::metrics(d.font.family, d.font.style);
                // Average character width: the metrics' average scaled from the reference size to
                // em and by the horizontal stretch.
                use_font(d.font, pl.em, pl.sx * m.avg / drawtext::kRefSize * pl.em);
                if (text_rgb_ != d.pen.rgb) {
                    p = Words();
                    p.colorref(d.pen.rgb);
                    record(META_SETTEXTCOLOR, p);
                    text_rgb_ = d.pen.rgb;
                }
                // 24 is baseline alignment; justify 1 adds 6 (centre) and 2 adds 2 (right); any
                // other value leaves the text left-aligned.
                int align = 24 | (d.font.justify == 1 ? 6 : d.font.justify == 2 ? 2 : 0);  // baseline
                if (align != text_align_) {
                    p = Words();
                    p.u(unsigned(align));
                    record(META_SETTEXTALIGN, p);
                    text_align_ = align;
                }
                // The reference point moved down to the baseline, half the
                // capital height across the text's direction.
                double a = d.font.angle * M_PI / 180.0;
                float bx = float(d.x1 + 0.5 * pl.cap * std::sin(a));
                float by = float(d.y1 - 0.5 * pl.cap * std::cos(a));
                // The text is written as Latin-1 bytes, one per character.
                QByteArray l = drawtext::to_qstring(d.text).toLatin1();
                std::string t(l.constData(), std::size_t(l.size()));
                p = Words();
                p.s(int(t.size()));
                p.bytes(t);
                // TEXTOUT parameters: count, padded string, then y before x.
                p.s(ly(by)), p.s(lx(bx));
                record(META_TEXTOUT, p);
            }
            ++i;
        }
        record(META_EOF);

        // Placeable header, then the metafile header, then the records.
        std::vector<uint16_t> head;
        auto push32 = [&](uint32_t v) {
            head.push_back(uint16_t(v & 0xFFFF));
            head.push_back(uint16_t(v >> 16));
        };
        // Placeable header: key, handle, bounding box left, top, right, bottom, units per inch, a
        // reserved word pair, then the XOR of those ten words as checksum.
        push32(0x9AC6CDD7u);
        head.push_back(0);
        head.push_back(0), head.push_back(0);
        head.push_back(uint16_t(std::lround(w))), head.push_back(uint16_t(std::lround(h)));
        head.push_back(uint16_t(kUnitsPerPlot));
        push32(0);
        uint16_t sum = 0;
        for (uint16_t v : head) sum ^= v;
        head.push_back(sum);
        head.push_back(1);       // memory metafile
        head.push_back(9);       // header words
        head.push_back(0x0300);  // version
        // File size in words: the 9 header words plus all records.
        push32(uint32_t(9 + body_.size()));
        // Object count taken from the slots ever used, at least 1.
        head.push_back(uint16_t(std::max<std::size_t>(slots_.size(), 1)));
        push32(max_record_);
        // Parameter count, written as 0.
        head.push_back(0);
        std::string out;
        out.reserve(2 * (head.size() + body_.size()));
        // Every word goes out low byte first, the placeable and metafile headers before the
        // records.
        for (const auto* v : {&head, &body_})
            for (uint16_t x : *v) {
                out += char(x & 0xFF);
                out += char(x >> 8);
            }
        return out;
    }
};

}  // namespace

std::unique_ptr<DrawDevice> MakeWmfWriter(const std::string& path) {
    // Returns null when detail::onWindowThread refuses the call; otherwise
    // drawtext::ensure_gui_app runs before the writer is constructed.
    if (!detail::onWindowThread(__func__)) return nullptr;
    drawtext::ensure_gui_app();
    return std::make_unique<WmfWriter>(path);
}

}  // namespace kit
