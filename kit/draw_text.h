// Text of the drawing layer: the font behind each family and style, its
// metrics, and where a text lands for a given reference point, justification
// and angle. Every device places text with these, so texts measure and sit
// alike on the screen, on paper and in graphics files.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "kit/draw_device.h"

class QPainter;

namespace kit::drawtext {

// Makes sure a GUI application object exists (fonts need one); a program
// that initialised the kit has one already.
void ensure_gui_app();

// Text of the library as Qt text: UTF-8 when it is valid UTF-8, otherwise
// 8-bit code page 437.
QString to_qstring(std::string_view s);

// Metrics of a font family and style at the reference size of 100 pixels.
struct Metrics {
    QFont font;            // at pixel size kRefSize
    double avg = 50;       // average character width
    double cap = 70;       // capital height
    double ascent = 90, descent = 20, line_spacing = 115;
};
constexpr double kRefSize = 100.0;
// The metrics of a family (101 Courier, 103 Times Roman, any other
// Helvetica/Arial) and style (0 regular, 1 bold, 2 italic, 3 bold italic),
// measured once and kept for the program's run.
const Metrics& metrics(int family, int style);

// Width of s in the font's character widths.
double width_chars(std::string_view s, const DrawFont& f);

// Where a text lands, in plot units: the baseline start of the text (left end,
// after justification), the font's em height, the horizontal squeeze applied
// to the glyphs, the capital height and the text's width.
struct Placement {
    float bx = 0, by = 0;
    float em = 0, sx = 1, cap = 0, width = 0;
};
// Where s lands with its reference point at (x, y) in font f (size,
// justification and angle): the point is on the vertical middle of the
// capitals, at the text's start, centre or end as justified.
Placement place(float x, float y, std::string_view s, const DrawFont& f);

// Draws s on a painter whose device maps plot units by x' = ax + bx*x,
// y' = ay + by*y (by negative for a device with y downward).
void paint(QPainter& p, double ax, double bx, double ay, double by, float x, float y,
           std::string_view s, const DrawFont& f, uint32_t rgb);

}  // namespace kit::drawtext
