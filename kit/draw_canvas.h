// The window canvas: a raster image behind a drawing window. Everything drawn
// on the screen lands in the image, and the window shows the image whenever
// it is exposed. Exclusive-or drawing flips pixel bits exactly, so a figure
// drawn twice leaves the image as it was.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "kit/draw_device.h"

class QPainter;

namespace kit {

// The screen's drawing device: draws into a raster image of its own, which the window shows.
class Canvas : public DrawDevice {
public:
    explicit Canvas(int width_px = 1000, int height_px = 800);
    ~Canvas() override;

    // New size in pixels; what was drawn stays where it fits (the program
    // redraws after a resize).
    void resize(int width_px, int height_px);
    // The picture as drawn so far.
    const QImage& image();
    // Called after each drawing so that the window can ask for a repaint.
    void set_repaint(std::function<void()> cb) { repaint_ = std::move(cb); }

    // Takes new plot units and the pixel transform they give for the image's size.
    void set_units(const PlotUnits& u) override;
    // Fills the whole image with rgb.
    void clear(uint32_t rgb) override;
    // Draws a line in plot units with the pen (flipping the pixels' bits in exclusive-or mode).
    void line(float x1, float y1, float x2, float y2, const DrawPen& pen) override;
    // Fills the polygon through pts with the pen's colour.
    void fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) override;
    // Writes s at (x, y) in the font, justified and turned as the font says.
    void text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) override;
    // The image's width in pixels.
    int width_px() const override { return img_.width(); }
    // The image's height in pixels.
    int height_px() const override { return img_.height(); }

    // Plot units to pixel coordinates (pixel centres at whole numbers + 0.5).
    double px(float x) const { return ax_ + bx_ * x; }
    // Plot units to the pixel row (down the image).
    double py(float y) const { return ay_ + by_ * y; }

private:
    QPainter& painter();
    // Draws the lines gathered so far; before anything else is drawn and
    // before the image is read.
    void flush_lines();
    void end_painter();
    void remap();
    void xor_thin_line(double x1, double y1, double x2, double y2, uint32_t rgb);
    // Flips the bits of rgb in every pixel that draw() covers, drawn without
    // smoothing into a mask over bounds (pixels).
    void xor_masked(QRectF bounds, const std::function<void(QPainter&)>& draw, uint32_t rgb);
    void touched();

    QImage img_;
    std::unique_ptr<QPainter> p_;
    // Lines of one pen that the raster engine draws one by one anyway, handed
    // to it together: each separate call costs more than the line it draws.
    std::vector<QLineF> lines_;
    DrawPen lines_pen_;
    std::function<void()> repaint_;
    double ax_ = 0, bx_ = 1, ay_ = 0, by_ = -1;
};

// The canvas of window win (0 the main window), made at 1000 by 800 pixels the
// first time it is asked for.
Canvas& WindowCanvas(int win);
// Forgets the canvas of a closed window.
void DropWindowCanvas(int win);

}  // namespace kit
