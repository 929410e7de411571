// The kit's drawing operations: everything the program draws goes through
// these calls to the current drawing device (the selected window's canvas, a
// printed page, a graphics file, or a recorder in tests). Coordinates are plot
// units as set by KitPlotUnits, x to the right and y upward. This header is free of
// Qt so that the library can call it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kit {

// Hard-copy drivers chosen with KitHardcopyDevice(1, driver).
enum HardcopyDriver : int {
    HardcopyDxf = 8,
    HardcopyCgm = 9,
    HardcopyPrinter = 10,
    HardcopyWmf = 11,
};

// Text justification codes of KitTextOptions.
enum TextJustify : int { JustifyLeft = 0, JustifyCentre = 1, JustifyRight = 2 };

// Fill styles of KitFillStyle.
enum FillStyle : int { FillOutline = 0, FillSolid = 1 };

// Codes of KitGraphicsInfo.
enum GraphicsInfoCode : int {
    InfoLineSpacing = 4,   // line spacing of the current text size, plot units
    InfoCharWidth = 5,     // character width of the current text size, plot units
    InfoCharHeight = 6,    // character height of the current text size, plot units
    InfoPixelsX = 7,       // width of the current device in pixels
    InfoPixelsY = 8,       // height of the current device in pixels
    InfoCapHeight = 9,     // height of the capitals of the current text size, plot units
    InfoDescent = 10,      // depth of the font's descenders below the baseline, plot units
};

// Re-initialises graphics output. An option starting with 'H' prepares the
// hard-copy device (the next KitHardcopy(" ") begins a page on it); any other
// option returns drawing to the selected window's canvas, finishing a hard
// copy that is still open (a printer job is sent, a file written).
void KitGraphicsInit(std::string_view option);
// Chooses the hard-copy driver (option 1): 8 DXF, 9 CGM, 10 printer, 11 WMF.
void KitHardcopyDevice(int option, int driver);
// Hard-copy options: option 5 is the page orientation, 1 landscape, 2 portrait.
void KitHardcopyOption(int option, int value);
// The printer set-up: the system's print dialog, where the user picks a
// printer or printing into a PDF file. The printer jobs that follow go where
// it says. KitDialogInfo(4) is 1 for OK and 2 for Cancel.
void WHardcopyOptions();
// " " begins hard-copy output on the chosen driver (a new page of the open
// printer job, or a new job); "S" ends the page (a file is written and closed
// at once, a printer job is sent when graphics return to the screen); any
// other text is a file name: output of the chosen driver begins into it.
void KitHardcopy(std::string_view arg);

// Plot units of the drawing area: (x1, y1) lower left, (x2, y2) upper right.
void KitPlotUnits(float x1, float y1, float x2, float y2);
// Text font: family 101 Courier, 102 Helvetica/Arial, 103 Times Roman;
// style 0 regular, 1 bold, 2 italic, 3 bold italic; character width and
// height as fractions of the width and height of the plot units. Resets the
// relative character size to 1.
void WGrTextFont(int family, int style, float width, float height);
// Relative character size: multiplies the width and height of the font.
void KitCharSize(float width, float height);
// Selects a font family by name for the following texts; a blank name goes
// back to the family of the last WGrTextFont.
void KitCharFont(std::string_view name);

// Defines colour number index (0..255) by hue (0-359, 0 red, 120 green, 240
// blue), lightness and saturation (0-100).
void KitColourHLS(int index, int hue, int lightness, int saturation);
// Selects colour number index (0..255) for the following drawing.
void KitColourN(int index);
// Selects a colour by name: "BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN",
// "MAGENTA", "YELLOW", "GREY"/"GRAY"; an unknown name changes nothing.
void KitColourName(std::string_view name);
// Red-green-blue value as a colour code (for grid cells, and KitColourRGB).
int KitRGB(int red, int green, int blue);
// Selects a colour by its red-green-blue value. The program draws in colour
// numbers; tests draw in exact colours through this to find them in pictures.
void KitColourRGB(int rgb);

// Plot mode: "N" normal, "E" exclusive-or (drawing a figure twice removes it).
void KitPlotMode(std::string_view mode);
// Line width: on the screen in pixels, on hard copy in thousandths of an inch
// (a hard-copy width of 0 or less takes five times the screen width); style is
// reserved (0 solid).
void KitLineStyle(int screen_width, int hardcopy_width = 0, int style = 0);

// Moves the current point to (x, y) without drawing.
void KitMoveTo(float x, float y);
// Draws a line in the current colour, width and plot mode from the current
// point to (x, y), which becomes the current point.
void KitLineTo(float x, float y);

// With op -1 clears the whole drawing area to the background (white).
void KitRectangleOp(int op);
// Rectangle between two corners: op 0 outline, 1 solid fill, -1 clear to the
// background.
void KitRectangleOp(float x1, float y1, float x2, float y2, int op);
// Fill style (FillStyle) of the following solid figures; another value
// changes nothing.
void KitFillStyle(int style);
// Polygon of n points in the current fill style and colour.
void KitPolygonFill(const float* x, const float* y, int n);

// Justification (TextJustify) and angle in degrees anticlockwise for the
// following texts.
void KitTextOptions(int justify, float angle);
// Justification only; the angle stays as it was.
void KitTextOptions(int justify);
// Draws text with its reference point at (x, y): the point is on the
// vertical middle of the capital letters, at the start, centre or end of the
// text as justified.
void KitTextOut(float x, float y, std::string_view text);
// Width of text in the current font, counted in character widths.
float KitTextWidth(std::string_view text);

// Pixel of the current device to plot units and back (pixel y downward).
void KitPixelToPlot(int kx, int ky, float& x, float& y);
// The pixel that plot point (x, y) falls on (pixel y downward); far outside
// the device it is held a billion pixels out.
void KitPlotToPixel(float x, float y, int& kx, int& ky);

// A measure of the current device or text size by GraphicsInfoCode; 0 for
// another code.
float KitGraphicsInfo(int code);

}  // namespace kit
