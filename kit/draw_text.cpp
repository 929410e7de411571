/*
 * Measures and draws the library's text through Qt fonts. Byte strings become QString as UTF-8 or,
 * failing that, code page 437. Each family and style is measured once at a 100-pixel reference
 * size and cached. place and paint then scale those reference measures to a text's character
 * height and width. place gives the baseline start, squeeze and cap height in plot units, for
 * writers that emit their own text entities, while paint draws on a QPainter. Both need a GUI
 * application, which metrics creates on first use if none exists.
 */
#include "kit/draw_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace kit::drawtext {

// Returns at once when any application object exists, so one already made by the kit is reused.
// With no display variable set, the offscreen platform is chosen before construction, because Qt
// picks its platform when QApplication is built.
void ensure_gui_app() {
    if (QCoreApplication::instance()) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps references to them, and the object made
    // here is never deleted.
    static int argc = 1;
    static char name[] = "qvsn";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the whole run, as the kit's own would
}

QString to_qstring(std::string_view s) {
    // Names typed today, and those the converter writes, are UTF-8: their
    // letters are drawn as they are. Other text above 127 is the library's
    // own code page 437.
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; })) {
        // The whole string is decoded without state, so an invalid sequence sets hasError. The
        // bytes then fall through to the table below instead of keeping replacement characters.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString out = utf8(QByteArrayView(s.data(), qsizetype(s.size())));
        if (!utf8.hasError()) return out;
    }
    // Code page 437 above 127: accented letters, currency, box drawing, Greek.
    static const char16_t hi[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
        0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
        0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
        0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    // Bytes below 128 keep their code point, and each byte above indexes hi at u - 128. The result
    // has exactly one QChar per input byte.
    QString q;
    q.reserve(qsizetype(s.size()));
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        q.append(u < 128 ? QChar(char16_t(u)) : QChar(hi[u - 128]));
    }
    return q;
}

// Only 101 and 103 have faces of their own; any other number gets the sans face, which agrees with
// the key folding in metrics.
static QString family_name(int family) {
    switch (family) {
    case 101: return QStringLiteral("DejaVu Sans Mono");
    case 103: return QStringLiteral("DejaVu Serif");
    default: return QStringLiteral("DejaVu Sans");
    }
}

const Metrics& metrics(int family, int style) {
    static std::map<std::pair<int, int>, Metrics> cache;
    // Family numbers other than 101 and 103 fold to 102, and only the low two style bits count, so
    // style 5 shares the entry of style 1.
    auto key = std::make_pair(family == 101 || family == 103 ? family : 102, style & 3);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    ensure_gui_app();
    Metrics m;
    m.font = QFont(family_name(key.first));
    m.font.setPixelSize(int(kRefSize));
    m.font.setBold((key.second & 1) != 0);
    m.font.setItalic((key.second & 2) != 0);
    // Without hinting or kerning, advances stay proportional to size, so widths measured at the
    // reference size scale linearly to any character height.
    m.font.setHintingPreference(QFont::PreferNoHinting);
    m.font.setKerning(false);
    QFontMetricsF fm(m.font);
    // A font reporting zero or negative values gets half and seven tenths of the reference size
    // instead, so avg is never zero where it divides below.
    m.avg = fm.averageCharWidth() > 0 ? fm.averageCharWidth() : 0.5 * kRefSize;
    m.cap = fm.capHeight() > 0 ? fm.capHeight() : 0.7 * kRefSize;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.line_spacing = fm.lineSpacing();
    // std::map never moves its nodes on insert, so references returned for earlier keys stay
    // valid.
    return cache.emplace(key, m).first->second;
}

static double advance_ref(const Metrics& m, std::string_view s) {
    return QFontMetricsF(m.font).horizontalAdvance(to_qstring(s));
}

// Width in average-character units: a string whose advance is 150 reference pixels, with avg 50,
// measures 3.
double width_chars(std::string_view s, const DrawFont& f) {
    const Metrics& m = metrics(f.family, f.style);
    return advance_ref(m, s) / m.avg;
}

Placement place(float x, float y, std::string_view s, const DrawFont& f) {
    const Metrics& m = metrics(f.family, f.style);
    Placement p;
    p.em = f.char_height;
    // sx is char_width over the average width the font would have at char_height. With avg 50,
    // char_height 2 and char_width 1, that width is 50*2/100 = 1, so sx = 1. A zero char_height
    // gives an infinite quotient, which is reset to 1.
    p.sx = float(f.char_width / (m.avg * f.char_height / kRefSize));
    if (!std::isfinite(p.sx) || p.sx <= 0) p.sx = 1;
    p.cap = float(m.cap / kRefSize * f.char_height);
    // The width depends on char_width alone: the reference advance counted in average characters,
    // times char_width.
    p.width = float(advance_ref(m, s) / m.avg * f.char_width);
    double a = f.angle * M_PI / 180.0;
    double c = std::cos(a), sn = std::sin(a);
    if (!std::isfinite(c) || !std::isfinite(sn)) c = 1, sn = 0;
    // Justify 2 moves back by the whole width and 1 by half; any other value keeps the point at
    // the start. up moves down half the cap height, so the point sits on the capitals' middle.
    double along = f.justify == 2 ? -p.width : f.justify == 1 ? -0.5 * p.width : 0.0;
    double up = -0.5 * p.cap;
    // Both offsets are rotated by the angle. At angle 0, with justify 1, width 4 and cap 1.4, this
    // gives bx = x - 2 and by = y - 0.7.
    p.bx = float(x + along * c - up * sn);
    p.by = float(y + along * sn + up * c);
    return p;
}

void paint(QPainter& p, double ax, double bx, double ay, double by, float x, float y, std::string_view s,
           const DrawFont& f, uint32_t rgb) {
    const Metrics& m = metrics(f.family, f.style);
    // Sizes in device pixels use the magnitudes of the scale factors, and the sign of by is
    // handled in the transform. A zero, negative, NaN or infinite size draws nothing.
    double em_px = f.char_height * std::fabs(by);
    double cw_px = f.char_width * std::fabs(bx);
    if (!(em_px > 0) || !(cw_px > 0) || !std::isfinite(em_px) || !std::isfinite(cw_px)) return;
    double sy = em_px / kRefSize;
    double sx = cw_px / m.avg;
    QString q = to_qstring(s);
    double adv = QFontMetricsF(m.font).horizontalAdvance(q);
    // ox is the justification offset in reference-font pixels, the same units as adv.
    double ox = f.justify == 2 ? -adv : f.justify == 1 ? -0.5 * adv : 0.0;
    double angle = std::isfinite(f.angle) ? f.angle : 0.0;
    // Qt keeps a font's rendered glyphs for at most ten transformations, and
    // one page has more text sizes than that: drawn from the reference font,
    // every glyph would be rendered anew on each redraw. The font is taken at
    // the text's own whole-pixel size instead, and the transformation keeps
    // the rest of the scale, the squeeze and the angle; the outlines come out
    // the same.
    const int size = int(std::clamp(std::lround(em_px), 1L, 4096L));
    const double k = kRefSize / size;
    QFont font = m.font;
    font.setPixelSize(size);
    // save and restore leave the caller's transform, font and pen as they were.
    p.save();
    QTransform t;
    t.translate(ax + bx * x, ay + by * y);
    // Text coordinates run y downward, as in Qt. When by is positive the y scale is negated. When
    // by is negative the rotation is negated instead. Either way a positive angle turns the text
    // the same way in plot units.
    t.rotate(by < 0 ? -angle : angle);
    t.scale(sx * k, (by < 0 ? sy : -sy) * k);
    p.setTransform(t, false);
    p.setFont(font);
    // Alpha is forced to opaque; rgb carries colour only.
    p.setPen(QColor::fromRgb(QRgb(rgb | 0xFF000000u)));
    // The baseline passes through the origin. Dividing by k turns reference pixels into the sized
    // font's units, and half the cap height downward puts the reference point on the capitals'
    // middle, as place does.
    p.drawText(QPointF(ox / k, 0.5 * m.cap / k), q);
    p.restore();
}

}  // namespace kit::drawtext
