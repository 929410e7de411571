// Drawing devices behind the kit's drawing operations, the choice of the
// current device, and the recorder that keeps what was drawn for tests.
// Free of Qt: devices that need Qt live in their own headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kitbase/kit_fileio.h"

namespace kit {

// A point in plot units, as the devices take polygons.
struct PlotPoint {
    float x = 0, y = 0;
};

// The plot-unit rectangle of the drawing area.
struct PlotUnits {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};

// What a stroke or fill is drawn with.
struct DrawPen {
    uint32_t rgb = 0;          // 0xRRGGBB
    int colour = -1;           // colour number, -1 when chosen by name or value
    bool xor_mode = false;
    int screen_width = 1;      // pixels
    int hardcopy_width = 5;    // thousandths of an inch
};

// What a text is drawn with. Sizes are in plot units.
struct DrawFont {
    int family = 102;
    int style = 1;
    float char_width = 0.12f;
    float char_height = 0.256f;
    int justify = 0;           // TextJustify
    float angle = 0;           // degrees anticlockwise
};

// One drawing surface. The front end keeps the graphics state and hands each
// device finished primitives in plot units of the current PlotUnits.
class DrawDevice {
public:
    virtual ~DrawDevice() = default;
    // The plot units changed (also called once when the device is made current).
    virtual void set_units(const PlotUnits& u) { units_ = u; }
    // The plot units in force.
    const PlotUnits& units() const { return units_; }
    // Clears the whole drawing area to rgb.
    virtual void clear(uint32_t rgb) = 0;
    // Pen moves carry no ink; devices that keep paths may use them.
    virtual void move(float x, float y) {}
    // A straight stroke from (x1, y1) to (x2, y2) in plot units.
    virtual void line(float x1, float y1, float x2, float y2, const DrawPen& pen) = 0;
    // Solid polygon.
    virtual void fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) = 0;
    // A text s at (x, y) in the font, justified and turned as the font says.
    virtual void text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) = 0;
    // Size in pixels for the pixel/plot conversion.
    virtual int width_px() const = 0;
    // Height in pixels for the pixel/plot conversion.
    virtual int height_px() const = 0;
    // A hard-copy page begins or ends; portrait is the orientation asked for.
    virtual void begin_page(bool portrait) {}
    // A hard-copy page ends (see begin_page).
    virtual void end_page() {}
    // Everything drawn is complete: files are written, jobs sent. Returns how
    // the output ended: for a file, what the save routine says of it; for a
    // printer, Saved when it took the job and NotWritten when it did not.
    virtual SaveResult finish() { return SaveResult::Saved; }
    // The file the output goes to; empty for a printer.
    virtual std::string target() const { return {}; }

protected:
    PlotUnits units_;
};

// The part t0..t1 (0 <= t0 <= t1 <= 1) of the segment from (x1, y1) to
// (x2, y2) that lies in the rectangle; false when none does.
bool ClipParams(double x1, double y1, double x2, double y2, double xlo, double xhi, double ylo, double yhi,
                double& t0, double& t1);

// A primitive as the recorder keeps it.
struct DrawPrim {
    // Which drawing operation the primitive records.
    enum Kind { Clear, Move, Line, Fill, Text };
    Kind kind = Move;
    float x1 = 0, y1 = 0;     // line start; position of a move or a text
    float x2 = 0, y2 = 0;     // line end
    std::vector<PlotPoint> pts;
    DrawPen pen;
    DrawFont font;
    std::string text;
};

// Keeps every primitive it is given; for tests.
class Recorder : public DrawDevice {
public:
    explicit Recorder(int width_px = 1000, int height_px = 800) : w_(width_px), h_(height_px) {}
    // Records a clear of the area to rgb.
    void clear(uint32_t rgb) override;
    // Records a pen move to (x, y).
    void move(float x, float y) override;
    // Records a line with its pen.
    void line(float x1, float y1, float x2, float y2, const DrawPen& pen) override;
    // Records a filled polygon with its pen.
    void fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) override;
    // Records a text with its font and pen.
    void text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) override;
    // The width in pixels it was made with.
    int width_px() const override { return w_; }
    // The height in pixels it was made with.
    int height_px() const override { return h_; }

    std::vector<DrawPrim> prims;
    // Forgets every primitive recorded so far.
    void reset() { prims.clear(); }
    // The primitives of one kind, in order.
    std::vector<DrawPrim> of(DrawPrim::Kind k) const;
    // The lines recorded, in order.
    std::vector<DrawPrim> lines() const { return of(DrawPrim::Line); }
    // The texts recorded, in order.
    std::vector<DrawPrim> texts() const { return of(DrawPrim::Text); }

private:
    int w_, h_;
};

// The device that stands for the screen, in place of the selected window's
// canvas; nullptr goes back to the canvas. The program never sets it: it is
// for tests and benchmarks, which put a Recorder or a canvas of their own
// here to read back what the program drew.
void DrawScreenDevice(DrawDevice* dev);
// Drawing goes to the canvas of window win (0 the main window) from now on.
// The kit's window selection calls this.
void DrawSelectWindow(int win);
// The window whose canvas drawing goes to while the screen is the device.
int DrawSelectedWindow();
// Where printer output goes when no printer is set up, or always when
// to_file is true: a PDF file ("QVSN.pdf" unless set). The program never
// sets it: tests send print jobs into a file of their own to read them back.
void DrawPrinterToPdf(const std::string& path, bool to_file);
// Ends any open hard copy (writes files, sends printer jobs). The kit calls it
// at shutdown.
void DrawShutdown();
// How the last hard-copy output ended (DrawDevice::finish): a file not in
// place (SaveInPlace false) or a job the printer did not take failed.
SaveResult DrawHardcopyResult();
// The file the last hard-copy output went to (a graphics file, or the PDF of
// a printer job printed into a file); empty when it went to a printer.
std::string DrawHardcopyTarget();

namespace test {
// Puts the drawing layer's state back to the start of a run (palette, units,
// font, mode, selection, devices, the printer set-up).
void DrawReset();
// Hard-copy output of every driver goes to dev (which the caller keeps)
// instead of a printer or file; nullptr goes back to the drivers' own.
void DrawHardcopyTo(DrawDevice* dev);
}  // namespace test

}  // namespace kit
