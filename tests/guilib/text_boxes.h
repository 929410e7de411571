// Test support for the placement of texts: the ink box of every recorded
// text, measured with the metrics every device draws with, and the pairs of
// texts whose boxes meet.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <QFontMetricsF>

#include "kit/draw_device.h"
#include "kit/draw_text.h"

namespace qv::testing {

// A text as it lands: from its baseline start across its width, from the
// lowest ink below the baseline (parentheses, p, y; none for digits) up to
// the height of its capitals (digits are as high), in plot units of the page.
struct TextBox {
    std::string text;
    float x1, y1, x2, y2;
    float width() const { return x2 - x1; }
    float height() const { return y2 - y1; }
    float centre_x() const { return (x1 + x2) / 2; }
    float centre_y() const { return (y1 + y2) / 2; }
};

inline std::vector<TextBox> text_boxes(const kit::Recorder& rec) {
    std::vector<TextBox> out;
    for (const kit::DrawPrim& p : rec.prims) {
        if (p.kind != kit::DrawPrim::Text) continue;
        const kit::drawtext::Placement at = kit::drawtext::place(p.x1, p.y1, p.text, p.font);
        const kit::drawtext::Metrics& m = kit::drawtext::metrics(p.font.family, p.font.style);
        const double ink = QFontMetricsF(m.font).tightBoundingRect(kit::drawtext::to_qstring(p.text)).bottom();
        const float below = float(std::max(0.0, ink) / kit::drawtext::kRefSize * p.font.char_height);
        if (p.font.angle == 0) {
            out.push_back({p.text, at.bx, at.by - below, at.bx + at.width, at.by + at.cap});
        } else {
            // A caption turned through 90 degrees runs upward from its baseline
            // start, its descenders to the right.
            out.push_back({p.text, at.bx - at.cap, at.by, at.bx + below, at.by + at.width});
        }
    }
    return out;
}

inline bool boxes_meet(const TextBox& a, const TextBox& b) {
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// A power of ten read as one number: the exponent drawn right after its
// "10", smaller, and raised so that it starts within the height of the
// base and reaches above it. Returns what is wrong, or nothing.
inline std::string power_misplaced(const TextBox& base, const TextBox& exp) {
    std::ostringstream out;
    const float gap = exp.x1 - base.x2;
    if (gap < -0.02f * base.height() || gap > 0.25f * base.height())
        out << "10^" << exp.text << ": exponent " << gap << " from the base's end\n";
    if (!(exp.height() < base.height())) out << "10^" << exp.text << ": exponent not smaller\n";
    if (!(exp.y1 > base.y1 && exp.y1 < base.y2 && exp.y2 > base.y2))
        out << "10^" << exp.text << ": exponent from " << exp.y1 << " to " << exp.y2 << " beside a base from "
            << base.y1 << " to " << base.y2 << '\n';
    return out.str();
}

// Every "10" of the recording with its exponent (a smaller integer drawn
// just before or after it, within two heights of the "10"), as pairs of
// boxes.
inline std::vector<std::pair<TextBox, TextBox>> powers_of_ten(const kit::Recorder& rec) {
    const std::vector<TextBox> boxes = text_boxes(rec);
    auto exponent_of = [&](std::size_t base, std::size_t k) {
        const TextBox &b = boxes[base], &x = boxes[k];
        const float near = 2 * b.height();
        return !x.text.empty() && x.text.find_first_not_of("-0123456789") == std::string::npos &&
               x.height() < b.height() && x.x1 < b.x2 + near && b.x1 < x.x2 + near && x.y1 < b.y2 + near &&
               b.y1 < x.y2 + near;
    };
    std::vector<std::pair<TextBox, TextBox>> out;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].text != "10") continue;
        if (i + 1 < boxes.size() && exponent_of(i, i + 1)) out.push_back({boxes[i], boxes[i + 1]});
        else if (i > 0 && exponent_of(i, i - 1)) out.push_back({boxes[i], boxes[i - 1]});
    }
    return out;
}

// The texts as a reader takes them in: a power of ten and its exponent
// make one number ("10^E") over both their boxes.
inline std::vector<TextBox> labels(const kit::Recorder& rec) {
    std::vector<TextBox> boxes = text_boxes(rec);
    for (const auto& pair : powers_of_ten(rec)) {
        const TextBox& base = pair.first;
        const TextBox& exp = pair.second;
        auto same = [](const TextBox& a, const TextBox& b) {
            return a.text == b.text && a.x1 == b.x1 && a.y1 == b.y1;
        };
        auto b = std::find_if(boxes.begin(), boxes.end(), [&](const TextBox& t) { return same(t, base); });
        auto e = std::find_if(boxes.begin(), boxes.end(), [&](const TextBox& t) { return same(t, exp); });
        if (b == boxes.end() || e == boxes.end()) continue;
        *b = {"10^" + exp.text, std::min(base.x1, exp.x1), std::min(base.y1, exp.y1), std::max(base.x2, exp.x2),
              std::max(base.y2, exp.y2)};
        boxes.erase(e);
    }
    return boxes;
}

// The pairs of numbers and captions that run into each other, one line each.
inline std::string colliding_texts(const kit::Recorder& rec) {
    const std::vector<TextBox> boxes = labels(rec);
    std::ostringstream out;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes_meet(boxes[i], boxes[j]))
                out << '"' << boxes[i].text << "\" at (" << boxes[i].x1 << ", " << boxes[i].y1 << ") meets \""
                    << boxes[j].text << "\" at (" << boxes[j].x1 << ", " << boxes[j].y1 << ")\n";
    return out.str();
}

}  // namespace qv::testing
