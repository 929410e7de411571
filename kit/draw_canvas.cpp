#include "kit/draw_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "kit/draw_text.h"
#include "kit/kit_detail.h"

namespace kit {

namespace {

// Clips the segment to [lo, hi] in both coordinates. Returns false when
// nothing is left.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, double xlo, double xhi, double ylo,
                  double yhi) {
    double t0, t1, dx = x2 - x1, dy = y2 - y1;
    if (!ClipParams(x1, y1, x2, y2, xlo, xhi, ylo, yhi, t0, t1)) return false;
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

bool finite4(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

Canvas::Canvas(int width_px, int height_px)
    : img_(std::max(1, width_px), std::max(1, height_px), QImage::Format_RGB32) {
    img_.fill(0xFFFFFFFFu);
    remap();
}

Canvas::~Canvas() { end_painter(); }

void Canvas::resize(int width_px, int height_px) {
    width_px = std::max(1, width_px);
    height_px = std::max(1, height_px);
    if (width_px == img_.width() && height_px == img_.height()) return;
    end_painter();
    QImage n(width_px, height_px, QImage::Format_RGB32);
    n.fill(0xFFFFFFFFu);
    {
        QPainter p(&n);
        p.drawImage(0, 0, img_);
    }
    img_ = std::move(n);
    remap();
}

const QImage& Canvas::image() {
    end_painter();
    return img_;
}

void Canvas::set_units(const PlotUnits& u) {
    DrawDevice::set_units(u);
    remap();
}

void Canvas::remap() {
    const PlotUnits& u = units_;
    double w = std::max(1, img_.width() - 1), h = std::max(1, img_.height() - 1);
    double dx = u.x2 - u.x1, dy = u.y2 - u.y1;
    if (dx == 0 || !std::isfinite(dx)) dx = 1;
    if (dy == 0 || !std::isfinite(dy)) dy = 1;
    bx_ = w / dx;
    ax_ = 0.5 - u.x1 * bx_;
    by_ = -h / dy;
    ay_ = 0.5 - u.y2 * by_;
}

QPainter& Canvas::painter() {
    if (!p_) {
        p_ = std::make_unique<QPainter>(&img_);
        p_->setRenderHint(QPainter::Antialiasing, true);
        p_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *p_;
}

void Canvas::end_painter() {
    flush_lines();
    if (p_) {
        p_->end();
        p_.reset();
    }
}

void Canvas::touched() {
    // The computation that follows a redraw runs at full speed.
    detail::settleVectorRegisters();
    if (repaint_) repaint_();
}

void Canvas::clear(uint32_t rgb) {
    lines_.clear();
    end_painter();
    img_.fill(QRgb(0xFF000000u | rgb));
    touched();
}

static QPen qpen(const DrawPen& pen) {
    QPen q(QColor::fromRgb(QRgb(0xFF000000u | pen.rgb)));
    q.setWidthF(std::max(1, pen.screen_width));
    q.setCosmetic(true);
    // Up to two pixels wide a round end differs from a square one by less
    // than half a pixel at the corners, and square-ended lines take the
    // raster engine's direct line path: a redraw costs a third of what it
    // does with round ends.
    q.setCapStyle(pen.screen_width > 2 ? Qt::RoundCap : Qt::SquareCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

// Up to two pixels wide, each line is drawn alone whether it comes in one
// call or many, so gathering them changes no pixel.
static bool direct(const DrawPen& pen) { return !pen.xor_mode && pen.screen_width <= 2; }

void Canvas::flush_lines() {
    if (lines_.empty()) return;
    QPainter& p = painter();
    p.setPen(qpen(lines_pen_));
    p.drawLines(lines_.data(), int(lines_.size()));
    lines_.clear();
}

void Canvas::line(float x1, float y1, float x2, float y2, const DrawPen& pen) {
    double a = px(x1), b = py(y1), c = px(x2), d = py(y2);
    if (!finite4(a, b, c, d)) return;
    // Far-off ends are cut to a margin around the image first, so a point a
    // long way off neither overflows the rasteriser nor takes long to draw.
    double m = 4.0 + std::max(1, pen.screen_width);
    if (!clip_segment(a, b, c, d, -m, img_.width() + m, -m, img_.height() + m)) return;
    if (pen.xor_mode) {
        if (pen.screen_width <= 1) {
            xor_thin_line(a, b, c, d, pen.rgb);
        } else {
            double w = pen.screen_width;
            QRectF r = QRectF(QPointF(a, b), QPointF(c, d)).normalized().adjusted(-w, -w, w, w);
            QPen q = qpen(pen);
            xor_masked(r, [&](QPainter& p) {
                q.setColor(Qt::white);
                p.setPen(q);
                p.drawLine(QPointF(a, b), QPointF(c, d));
            }, pen.rgb);
        }
    } else if (direct(pen)) {
        if (!lines_.empty() && (pen.rgb != lines_pen_.rgb || pen.screen_width != lines_pen_.screen_width))
            flush_lines();
        lines_pen_ = pen;
        lines_.emplace_back(QPointF(a, b), QPointF(c, d));
    } else {
        flush_lines();
        QPainter& p = painter();
        p.setPen(qpen(pen));
        p.drawLine(QPointF(a, b), QPointF(c, d));
    }
    touched();
}

void Canvas::xor_thin_line(double x1, double y1, double x2, double y2, uint32_t rgb) {
    // Bresenham between the pixels of the two ends; the last pixel is left
    // out, so the corner a polyline shares between two strokes flips once.
    long i0 = long(std::floor(x1)), j0 = long(std::floor(y1));
    long i1 = long(std::floor(x2)), j1 = long(std::floor(y2));
    long di = std::labs(i1 - i0), dj = -std::labs(j1 - j0);
    long si = i0 < i1 ? 1 : -1, sj = j0 < j1 ? 1 : -1;
    long err = di + dj;
    const long w = img_.width(), h = img_.height();
    const uint32_t flip = rgb & 0xFFFFFFu;
    end_painter();
    while (!(i0 == i1 && j0 == j1)) {
        if (i0 >= 0 && i0 < w && j0 >= 0 && j0 < h) {
            auto* row = reinterpret_cast<uint32_t*>(img_.scanLine(int(j0)));
            row[i0] ^= flip;
        }
        long e2 = 2 * err;
        if (e2 >= dj) {
            err += dj;
            i0 += si;
        }
        if (e2 <= di) {
            err += di;
            j0 += sj;
        }
    }
}

void Canvas::xor_masked(QRectF bounds, const std::function<void(QPainter&)>& draw, uint32_t rgb) {
    QRect r = bounds.toAlignedRect().intersected(img_.rect());
    if (r.isEmpty()) return;
    QImage mask(r.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-r.left(), -r.top());
        draw(p);
    }
    end_painter();
    const uint32_t flip = rgb & 0xFFFFFFu;
    for (int j = 0; j < r.height(); ++j) {
        const uchar* m = mask.constScanLine(j);
        auto* row = reinterpret_cast<uint32_t*>(img_.scanLine(r.top() + j)) + r.left();
        for (int i = 0; i < r.width(); ++i)
            if (m[i] >= 128) row[i] ^= flip;
    }
}

void Canvas::fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) {
    if (pts.size() < 3) return;
    QPolygonF poly;
    poly.reserve(qsizetype(pts.size()));
    for (const PlotPoint& q : pts) {
        double a = px(q.x), b = py(q.y);
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        // Keep the rasteriser's coordinates sane for far-off corners.
        a = std::clamp(a, -1e6, 1e6);
        b = std::clamp(b, -1e6, 1e6);
        poly << QPointF(a, b);
    }
    if (pen.xor_mode) {
        xor_masked(poly.boundingRect().adjusted(-1, -1, 1, 1), [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(poly);
        }, pen.rgb);
    } else {
        flush_lines();
        QPainter& p = painter();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(QRgb(0xFF000000u | pen.rgb)));
        p.drawPolygon(poly);
    }
    touched();
}

void Canvas::text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) {
    if (s.empty()) return;
    double a = px(x), b = py(y);
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 1e6 || std::fabs(b) > 1e6) return;
    if (pen.xor_mode) {
        drawtext::Placement pl = drawtext::place(x, y, s, font);
        double reach = (std::fabs(pl.width) + 2 * std::fabs(pl.em)) * std::max(std::fabs(bx_), std::fabs(by_));
        QRectF r(a - reach, b - reach, 2 * reach, 2 * reach);
        xor_masked(r, [&](QPainter& p) {
            QTransform keep = p.transform();
            drawtext::paint(p, ax_ + keep.dx(), bx_, ay_ + keep.dy(), by_, x, y, s, font, 0xFFFFFF);
        }, pen.rgb);
    } else {
        flush_lines();
        drawtext::paint(painter(), ax_, bx_, ay_, by_, x, y, s, font, pen.rgb);
    }
    touched();
}

}  // namespace kit
