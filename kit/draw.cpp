// The kit's drawing front end: the graphics state (plot units, colours, plot
// mode, line width, font, text options, current point) and the choice of the
// device that receives the primitives.
#include "kit/draw.h"

#include <QColor>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "kit/draw_text.h"
#include "kit/draw_writers.h"
#include "kit/kit_detail.h"

namespace kit {

namespace {

// White is used for KitRectangleOp clears and for blanking canvases in DrawReset.
constexpr uint32_t kBackground = 0xFFFFFF;

// The kit's own colours before the program defines any: the sixteen colours
// of the classic PC palette, then a grey ramp.
void default_palette(uint32_t* pal) {
    static const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) pal[i] = vga[i];
    for (int i = 16; i < 256; ++i) {
        // Indexes 16..255 ramp from black to white. For example, 16 gives 0, 128 gives 112*255/239
        // = 119, and 255 gives 255.
        uint32_t g = uint32_t((i - 16) * 255 / 239);
        pal[i] = (g << 16) | (g << 8) | g;
    }
}

// The single graphics state behind every Kit call, reached only through st().
struct DrawState {
    PlotUnits units;
    // Bumped on each accepted KitPlotUnits so that cur() knows the units must be sent again.
    uint64_t units_gen = 1;
    uint32_t palette[256];
    DrawPen pen;
    float cx = 0, cy = 0;
    // A nonzero family_override, set by KitCharFont, takes precedence over family. WGrTextFont
    // clears it.
    int family = 102, style = 0, family_override = 0;
    // font_w and font_h are fractions of the plot-unit width and height; size_w and size_h
    // multiply them.
    float font_w = 0.012f, font_h = 0.032f, size_w = 1, size_h = 1;
    int justify = JustifyLeft;
    float angle = 0;
    int fill_style = FillSolid;
    int driver = HardcopyPrinter;
    bool portrait = false;
    int window = 0;
    DrawDevice* screen = nullptr;
    std::map<int, std::unique_ptr<Canvas>> canvases;
    std::unique_ptr<DrawDevice> hc;
    // True while a hard-copy page is open. Only then does drawing go to hc rather than the screen.
    bool hc_page = false;
    SaveResult hc_result = SaveResult::Saved;
    std::string hc_target;
    std::string pdf_path = "QVSN.pdf";
    bool pdf_force = false;
    // The device that last received the units and the generation it got; cleared wherever that
    // device may change or be destroyed.
    DrawDevice* pushed = nullptr;
    uint64_t pushed_gen = 0;
    // A device supplied by tests. When set, every new hard copy forwards to it instead of a real
    // driver.
    DrawDevice* hc_test = nullptr;

    DrawState() {
        default_palette(palette);
        // Drawing starts in colour number 15 of the default palette.
        pen.rgb = palette[15];
        pen.colour = 15;
    }
};

DrawState& st() {
    // Created on first use and shared by all calls.
    static DrawState s;
    return s;
}

DrawDevice& raw_current() {
    DrawState& s = st();
    // An open hard-copy page takes priority, then an explicit screen device, then the selected
    // window's canvas.
    if (s.hc && s.hc_page) return *s.hc;
    if (s.screen) return *s.screen;
    return WindowCanvas(s.window);
}

// The current device with the plot units in force.
DrawDevice& cur() {
    DrawState& s = st();
    DrawDevice& d = raw_current();
    // Units are pushed only when the device or the units generation has changed. For example,
    // after KitPlotUnits raises the generation from 1 to 2, the next call sends the units once to
    // the same device.
    if (&d != s.pushed || s.pushed_gen != s.units_gen) {
        d.set_units(s.units);
        s.pushed = &d;
        s.pushed_gen = s.units_gen;
    }
    return d;
}

DrawFont current_font() {
    const DrawState& s = st();
    DrawFont f;
    f.family = s.family_override ? s.family_override : s.family;
    f.style = s.style;
    // Converts fractions into plot units; fabs keeps sizes positive on reversed axes. For example,
    // a width span of 1000 with font_w 0.012 and size 1 gives 12.
    f.char_width = std::fabs(s.font_w * s.size_w * (s.units.x2 - s.units.x1));
    f.char_height = std::fabs(s.font_h * s.size_h * (s.units.y2 - s.units.y1));
    f.justify = s.justify;
    f.angle = s.angle;
    return f;
}

// Every space is removed, not just the ends, and letters are uppercased. For example, " h c"
// becomes "HC".
std::string upper_trim(std::string_view v) {
    std::string t;
    for (char c : v)
        if (c != ' ') t += char(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// An open page is ended before finish. The result and target are saved before reset, and pushed is
// cleared so no stale pointer is compared later.
void finish_hardcopy() {
    DrawState& s = st();
    if (!s.hc) return;
    if (s.hc_page) s.hc->end_page();
    s.hc_result = s.hc->finish();
    s.hc_target = s.hc->target();
    if (s.pushed == s.hc.get()) s.pushed = nullptr;
    s.hc.reset();
    s.hc_page = false;
}

// Every driver except the printer writes a file.
bool driver_is_file(int driver) { return driver != HardcopyPrinter; }

// Hands everything to a device that someone else owns (a test's recorder).
class Forward : public DrawDevice {
public:
    explicit Forward(DrawDevice& d) : d_(d) {}
    void set_units(const PlotUnits& u) override {
        // Both the wrapper's own units and the target's are updated, so either reads the same
        // units.
        DrawDevice::set_units(u);
        d_.set_units(u);
    }
    void clear(uint32_t rgb) override { d_.clear(rgb); }
    void move(float x, float y) override { d_.move(x, y); }
    void line(float x1, float y1, float x2, float y2, const DrawPen& pen) override { d_.line(x1, y1, x2, y2, pen); }
    void fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) override { d_.fill(pts, pen); }
    void text(float x, float y, std::string_view t, const DrawFont& f, const DrawPen& pen) override {
        d_.text(x, y, t, f, pen);
    }
    int width_px() const override { return d_.width_px(); }
    int height_px() const override { return d_.height_px(); }
    void begin_page(bool portrait) override { d_.begin_page(portrait); }
    void end_page() override { d_.end_page(); }
    SaveResult finish() override { return d_.finish(); }
    std::string target() const override { return d_.target(); }

private:
    // Not owned; the test's device must outlive every Forward made from it.
    DrawDevice& d_;
};

// Empty names get default file names. The printer goes to a file when the set-up forces it or a
// name is given; otherwise it uses pdf_path without forcing.
std::unique_ptr<DrawDevice> make_hardcopy(int driver, const std::string& name) {
    DrawState& s = st();
    if (s.hc_test) return std::make_unique<Forward>(*s.hc_test);
    switch (driver) {
    case HardcopyDxf: return MakeDxfWriter(name.empty() ? "QVSN.DXF" : name);
    case HardcopyCgm: return MakeCgmWriter(name.empty() ? "QVSN.CGM" : name);
    case HardcopyWmf: return MakeWmfWriter(name.empty() ? "QVSN.WMF" : name);
    default: return MakePrinterDevice(name.empty() ? s.pdf_path : name, s.pdf_force || !name.empty());
    }
}

// Requires s.hc to be set. Clearing pushed makes the next drawing send the units to the hard-copy
// device.
void begin_hardcopy_page() {
    DrawState& s = st();
    s.hc->begin_page(s.portrait);
    s.hc_page = true;
    s.pushed = nullptr;
}

}  // namespace

// ---- devices -------------------------------------------------------------

Canvas& WindowCanvas(int win) {
    // Off the window thread, a per-thread 1×1 canvas is returned, so callers always get a
    // reference.
    if (!detail::onWindowThread(__func__)) {
        // A canvas of the thread's own that no window shows.
        thread_local Canvas spare(1, 1);
        return spare;
    }
    auto& m = st().canvases;
    auto it = m.find(win);
    // Canvases are made lazily, one per window number, after making sure the GUI application
    // exists.
    if (it == m.end()) {
        drawtext::ensure_gui_app();
        it = m.emplace(win, std::make_unique<Canvas>()).first;
    }
    return *it->second;
}

void DropWindowCanvas(int win) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    auto it = s.canvases.find(win);
    if (it == s.canvases.end()) return;
    // pushed is cleared before erasing, so cur() never compares against a freed canvas.
    if (s.pushed == it->second.get()) s.pushed = nullptr;
    s.canvases.erase(it);
}

void DrawScreenDevice(DrawDevice* dev) {
    if (!detail::onWindowThread(__func__)) return;
    // A null device sends drawing back to the selected window's canvas.
    st().screen = dev;
    st().pushed = nullptr;
}

void DrawSelectWindow(int win) {
    if (!detail::onWindowThread(__func__)) return;
    // pushed is not reset here because cur() compares device addresses, so a different canvas gets
    // the units on its next use.
    st().window = win;
}
int DrawSelectedWindow() {
    if (!detail::onWindowThread(__func__)) return 0;
    return st().window;
}

void DrawPrinterToPdf(const std::string& path, bool to_file) {
    if (!detail::onWindowThread(__func__)) return;
    // The path is used by printer jobs started without a file name; to_file forces writing into
    // it.
    st().pdf_path = path;
    st().pdf_force = to_file;
}

void DrawShutdown() {
    if (!detail::onWindowThread(__func__)) return;
    finish_hardcopy();
}

// Reports the last finished hard copy; Saved before any has finished.
SaveResult DrawHardcopyResult() {
    if (!detail::onWindowThread(__func__)) return SaveResult::NotWritten;
    return st().hc_result;
}

std::string DrawHardcopyTarget() {
    if (!detail::onWindowThread(__func__)) return {};
    return st().hc_target;
}

namespace test {
void DrawHardcopyTo(DrawDevice* dev) { st().hc_test = dev; }

void DrawReset() {
    DrawState& s = st();
    // An open hard copy is written out before the state is replaced. pushed returns to null with
    // the fresh state.
    finish_hardcopy();
    DrawState fresh;
    // Canvases may be shown by live widgets; keep them but blank them.
    fresh.canvases = std::move(s.canvases);
    s = std::move(fresh);
    for (auto& [w, c] : s.canvases) c->clear(kBackground);
    ResetPrinterSetup();
}
}  // namespace test

// ---- recorder ------------------------------------------------------------

void Recorder::clear(uint32_t rgb) {
    DrawPrim p;
    p.kind = DrawPrim::Clear;
    p.pen.rgb = rgb;
    prims.push_back(std::move(p));
}

void Recorder::move(float x, float y) {
    DrawPrim p;
    p.kind = DrawPrim::Move;
    // A move stores the point as both ends of the primitive; text does the same with its position.
    p.x1 = p.x2 = x;
    p.y1 = p.y2 = y;
    prims.push_back(std::move(p));
}

void Recorder::line(float x1, float y1, float x2, float y2, const DrawPen& pen) {
    DrawPrim p;
    p.kind = DrawPrim::Line;
    p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
    p.pen = pen;
    prims.push_back(std::move(p));
}

void Recorder::fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) {
    DrawPrim p;
    p.kind = DrawPrim::Fill;
    p.pts = pts;
    p.pen = pen;
    prims.push_back(std::move(p));
}

void Recorder::text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) {
    DrawPrim p;
    p.kind = DrawPrim::Text;
    p.x1 = p.x2 = x;
    p.y1 = p.y2 = y;
    p.text = std::string(s);
    p.font = font;
    p.pen = pen;
    prims.push_back(std::move(p));
}

// Example: the segment from (-5,0) to (5,0) against x 0..10 and y -1..1 gives t0 = 0.5 and t1 = 1,
// so the visible part runs from x = 0 to 5. Returns false when a segment parallel to an edge lies
// outside it, or when the range empties.
bool ClipParams(double x1, double y1, double x2, double y2, double xlo, double xhi, double ylo, double yhi,
                double& t0, double& t1) {
    // Liang-Barsky: each edge narrows the parameter range of the segment.
    t0 = 0, t1 = 1;
    double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

std::vector<DrawPrim> Recorder::of(DrawPrim::Kind k) const {
    std::vector<DrawPrim> r;
    // Copies of the matching primitives are returned in recorded order.
    for (const DrawPrim& p : prims)
        if (p.kind == k) r.push_back(p);
    return r;
}

// ---- output control --------------------------------------------------------

void KitGraphicsInit(std::string_view option) {
    if (!detail::onWindowThread(__func__)) return;
    std::string o = upper_trim(option);
    // Any other option, an empty one included, finishes an open hard copy.
    if (!o.empty() && o[0] == 'H') return;  // the next KitHardcopy(" ") begins the page
    finish_hardcopy();
}

void KitHardcopyDevice(int option, int driver) {
    if (!detail::onWindowThread(__func__)) return;
    if (option != 1) return;
    if (driver != HardcopyDxf && driver != HardcopyCgm && driver != HardcopyPrinter && driver != HardcopyWmf)
        return;
    DrawState& s = st();
    // Choosing the same driver keeps an open hard copy; a different one finishes it first. Unknown
    // drivers and options other than 1 change nothing.
    if (s.hc && driver != s.driver) finish_hardcopy();
    s.driver = driver;
}

void KitHardcopyOption(int option, int value) {
    if (!detail::onWindowThread(__func__)) return;
    if (option == 5 && (value == 1 || value == 2)) st().portrait = (value == 2);
}

void KitHardcopy(std::string_view arg) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    std::string a = upper_trim(arg);
    if (a == "S") {
        if (!s.hc) return;
        // A file driver finishes the whole file. The printer only ends the page, and its job stays
        // open until finish_hardcopy.
        if (driver_is_file(s.driver)) {
            finish_hardcopy();
        } else if (s.hc_page) {
            s.hc->end_page();
            s.hc_page = false;
            s.pushed = nullptr;
        }
        return;
    }
    if (a.empty()) {
        // A page already open is left as it is. Otherwise the open device is reused, or one is
        // made with the default name.
        if (s.hc && s.hc_page) return;
        if (!s.hc) s.hc = make_hardcopy(s.driver, std::string());
        begin_hardcopy_page();
        return;
    }
    // A file name: output of the chosen driver begins into it.
    finish_hardcopy();
    // Only the outer spaces are trimmed and case is kept; upper_trim would uppercase the name and
    // drop inner spaces.
    std::string name(arg);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    s.hc = make_hardcopy(s.driver, name);
    begin_hardcopy_page();
}

// ---- state -----------------------------------------------------------------

void KitPlotUnits(float x1, float y1, float x2, float y2) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    // Degenerate or non-finite units are rejected whole. Reversed ranges are accepted.
    if (x1 == x2 || y1 == y2 || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) ||
        !std::isfinite(y2))
        return;
    s.units = PlotUnits{x1, y1, x2, y2};
    ++s.units_gen;
}

void WGrTextFont(int family, int style, float width, float height) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    s.family = family;
    s.style = style;
    // Non-positive or non-finite sizes keep the previous value, while the relative size and the
    // name override are always reset.
    if (width > 0 && std::isfinite(width)) s.font_w = width;
    if (height > 0 && std::isfinite(height)) s.font_h = height;
    s.size_w = s.size_h = 1;
    s.family_override = 0;
}

void KitCharSize(float width, float height) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    if (width > 0 && std::isfinite(width)) s.size_w = width;
    if (height > 0 && std::isfinite(height)) s.size_h = height;
}

void KitCharFont(std::string_view name) {
    if (!detail::onWindowThread(__func__)) return;
    std::string n = upper_trim(name);
    int f = 0;
    // Matching is by prefix of the uppercased, space-free name. For example, "Times New Roman"
    // gives 103. An unknown or blank name gives 0, which falls back to the WGrTextFont family.
    if (n.rfind("COURIER", 0) == 0 || n.rfind("MONO", 0) == 0) f = 101;
    else if (n.rfind("HELVETICA", 0) == 0 || n.rfind("ARIAL", 0) == 0 || n.rfind("SANS", 0) == 0) f = 102;
    else if (n.rfind("TIMES", 0) == 0 || n.rfind("SERIF", 0) == 0) f = 103;
    st().family_override = f;
}

void KitColourHLS(int index, int hue, int lightness, int saturation) {
    if (!detail::onWindowThread(__func__)) return;
    if (index < 0 || index > 255) return;
    // Hue wraps into 0..360. For example, -30 becomes 330 and 725 becomes 5.
    double h = std::fmod(double(hue), 360.0);
    if (h < 0) h += 360.0;
    double l = std::clamp(lightness, 0, 100) / 100.0, sat = std::clamp(saturation, 0, 100) / 100.0;
    QColor c = QColor::fromHslF(float(h / 360.0), float(sat), float(l));
    DrawState& s = st();
    // The alpha bits of the colour are dropped.
    s.palette[index] = uint32_t(c.rgb()) & 0xFFFFFFu;
    // A pen drawing in this colour number changes at once. A pen chosen by name or RGB has colour
    // -1 and never matches.
    if (s.pen.colour == index) s.pen.rgb = s.palette[index];
}

void KitColourN(int index) {
    if (!detail::onWindowThread(__func__)) return;
    if (index < 0 || index > 255) return;
    DrawState& s = st();
    s.pen.colour = index;
    s.pen.rgb = s.palette[index];
}

void KitColourName(std::string_view name) {
    if (!detail::onWindowThread(__func__)) return;
    static const std::pair<const char*, uint32_t> names[] = {
        {"BLACK", 0x000000}, {"WHITE", 0xFFFFFF}, {"RED", 0xFF0000},    {"GREEN", 0x00FF00},
        {"BLUE", 0x0000FF},  {"CYAN", 0x00FFFF},  {"MAGENTA", 0xFF00FF}, {"YELLOW", 0xFFFF00},
        {"GREY", 0x808080},  {"GRAY", 0x808080}};
    std::string n = upper_trim(name);
    for (const auto& [k, v] : names)
        if (n == k) {
            st().pen.rgb = v;
            // Colour -1 unties the pen from the palette, so later KitColourHLS calls leave it
            // alone.
            st().pen.colour = -1;
            return;
        }
}

int KitRGB(int red, int green, int blue) {
    // Each channel is clamped on its own. For example, KitRGB(300, -5, 16) gives 0xFF0010.
    return (std::clamp(red, 0, 255) << 16) | (std::clamp(green, 0, 255) << 8) | std::clamp(blue, 0, 255);
}

void KitColourRGB(int rgb) {
    if (!detail::onWindowThread(__func__)) return;
    st().pen.rgb = uint32_t(rgb) & 0xFFFFFFu;
    st().pen.colour = -1;
}

void KitPlotMode(std::string_view mode) {
    if (!detail::onWindowThread(__func__)) return;
    std::string m = upper_trim(mode);
    // Any mode other than "E" or "N" changes nothing.
    if (m == "E") st().pen.xor_mode = true;
    else if (m == "N") st().pen.xor_mode = false;
}

void KitLineStyle(int screen_width, int hardcopy_width, int style) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    s.pen.screen_width = std::clamp(screen_width, 1, 64);
    // For example, (3, 0) gives a hard-copy width of 15, and (2, 5000) gives 1000. The style
    // argument is ignored.
    s.pen.hardcopy_width = hardcopy_width > 0 ? std::min(hardcopy_width, 1000) : 5 * s.pen.screen_width;
}

void KitTextOptions(int justify, float angle) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    if (justify >= 0 && justify <= 2) s.justify = justify;
    // An out-of-range justify is ignored while the angle is still applied; a non-finite angle
    // becomes 0.
    s.angle = std::isfinite(angle) ? angle : 0.0f;
}

void KitTextOptions(int justify) {
    if (!detail::onWindowThread(__func__)) return;
    if (justify >= 0 && justify <= 2) st().justify = justify;
}

void KitFillStyle(int style) {
    if (!detail::onWindowThread(__func__)) return;
    if (style == FillOutline || style == FillSolid) st().fill_style = style;
}

// ---- drawing ---------------------------------------------------------------

void KitMoveTo(float x, float y) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    s.cx = x;
    s.cy = y;
    cur().move(x, y);
}

void KitLineTo(float x, float y) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    // The line starts at the current point, and the point moves only after the line is drawn.
    cur().line(s.cx, s.cy, x, y, s.pen);
    s.cx = x;
    s.cy = y;
}

void KitRectangleOp(int op) {
    if (!detail::onWindowThread(__func__)) return;
    // Any op other than -1 does nothing.
    if (op == -1) cur().clear(kBackground);
}

void KitRectangleOp(float x1, float y1, float x2, float y2, int op) {
    if (!detail::onWindowThread(__func__)) return;
    DrawState& s = st();
    // The corners are listed in order around the rectangle, so op 0 draws the four edges and
    // closes back to the start.
    std::vector<PlotPoint> pts = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    if (op == 0) {
        for (int i = 0; i < 4; ++i) cur().line(pts[i].x, pts[i].y, pts[(i + 1) % 4].x, pts[(i + 1) % 4].y, s.pen);
    } else if (op == 1) {
        cur().fill(pts, s.pen);
    } else if (op == -1) {
        DrawPen bg = s.pen;
        bg.rgb = kBackground;
        // Exclusive-or is turned off so that the clear really paints the background and does not
        // toggle it.
        bg.xor_mode = false;
        cur().fill(pts, bg);
    }
}

void KitPolygonFill(const float* x, const float* y, int n) {
    if (!detail::onWindowThread(__func__)) return;
    // Outline mode closes back to the first point, so two points give a line there and back. A
    // solid fill of two points is still passed to the device.
    if (n < 2 || !x || !y) return;
    DrawState& s = st();
    if (s.fill_style == FillOutline) {
        for (int i = 0; i < n; ++i) cur().line(x[i], y[i], x[(i + 1) % n], y[(i + 1) % n], s.pen);
        return;
    }
    std::vector<PlotPoint> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) pts[std::size_t(i)] = {x[i], y[i]};
    cur().fill(pts, s.pen);
}

void KitTextOut(float x, float y, std::string_view text) {
    if (!detail::onWindowThread(__func__)) return;
    if (text.empty()) return;
    cur().text(x, y, text, current_font(), st().pen);
}

float KitTextWidth(std::string_view text) {
    if (!detail::onWindowThread(__func__)) return 0;
    if (text.empty()) return 0;
    return float(drawtext::width_chars(text, current_font()));
}

void KitPixelToPlot(int kx, int ky, float& x, float& y) {
    if (!detail::onWindowThread(__func__)) return;
    DrawDevice& d = cur();
    const PlotUnits& u = st().units;
    // Dividing by size minus one maps pixel 0 to x1 and the last pixel to x2, with the y axis
    // flipped. The max with 1 prevents division by zero.
    double w = std::max(1, d.width_px() - 1), h = std::max(1, d.height_px() - 1);
    x = float(u.x1 + kx * double(u.x2 - u.x1) / w);
    y = float(u.y2 - ky * double(u.y2 - u.y1) / h);
}

void KitPlotToPixel(float x, float y, int& kx, int& ky) {
    if (!detail::onWindowThread(__func__)) return;
    DrawDevice& d = cur();
    const PlotUnits& u = st().units;
    double w = std::max(1, d.width_px() - 1), h = std::max(1, d.height_px() - 1);
    // Adding 0.5 and flooring rounds to the nearest pixel. For example, units 0..100 on 101 pixels
    // map x = 37.4 to pixel 37. Non-finite results become 0.
    double px = 0.5 + (x - u.x1) * w / double(u.x2 - u.x1);
    double py = 0.5 + (u.y2 - y) * h / double(u.y2 - u.y1);
    px = std::clamp(px, -1e9, 1e9);
    py = std::clamp(py, -1e9, 1e9);
    kx = int(std::floor(std::isfinite(px) ? px : 0.0));
    ky = int(std::floor(std::isfinite(py) ? py : 0.0));
}

float KitGraphicsInfo(int code) {
    if (!detail::onWindowThread(__func__)) return 0;
    DrawFont f = current_font();
    switch (code) {
    case InfoLineSpacing: {
        const drawtext::Metrics& m = drawtext::metrics(f.family, f.style);
        // Font metrics are relative to kRefSize and are scaled to the current character height.
        return float(m.line_spacing / drawtext::kRefSize * f.char_height);
    }
    case InfoCharWidth: return f.char_width;
    case InfoCharHeight: return f.char_height;
    case InfoCapHeight: {
        const drawtext::Metrics& m = drawtext::metrics(f.family, f.style);
        return float(m.cap / drawtext::kRefSize * f.char_height);
    }
    case InfoDescent: {
        const drawtext::Metrics& m = drawtext::metrics(f.family, f.style);
        return float(m.descent / drawtext::kRefSize * f.char_height);
    }
    // Pixel counts come from the current device, which cur() selects as in drawing.
    case InfoPixelsX: return float(cur().width_px());
    case InfoPixelsY: return float(cur().height_px());
    default: return 0;
    }
}

}  // namespace kit
