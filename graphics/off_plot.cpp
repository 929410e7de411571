#include "graphics/off_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/view_settings.h"
#include "guilib/plotter.h"
#include "lib/strings.h"

namespace qv {

namespace {

// Text height of the note, and the least height a line of it may shrink to
// across its panel before it goes on more lines.
constexpr real NOTEHEIGHT = 0.12f;
constexpr real NOTELEAST = 0.08f;

// The height a line of N characters gets across WIDE plot units.
real fitted(real WIDE, std::size_t N) { return std::min(NOTEHEIGHT, 0.9f * WIDE / std::max<real>(1, 0.6f * real(N))); }

// As many characters as a line of the least height holds across WIDE.
std::size_t most_characters(real WIDE) { return std::max<std::size_t>(8, std::size_t(0.9f * WIDE / (0.6f * NOTELEAST))); }

// Where the edges end and the way back begins.
constexpr const char* BACK = " the plot:";

// The lines of a note that begins with HEAD and goes on with ITEMS joined by
// commas, across WIDE plot units: one line when it all fits, else HEAD on a
// line of its own and the items after it, each whole on a line.
std::vector<std::string> broken(const std::string& HEAD, const std::vector<std::string>& ITEMS, real WIDE) {
    const std::size_t most = most_characters(WIDE);
    std::string one = HEAD;
    for (std::size_t i = 0; i < ITEMS.size(); ++i) one += (i == 0 ? " " : ", ") + ITEMS[i];
    if (one.size() <= most) return {one};
    std::vector<std::string> lines{HEAD};
    std::string line;
    for (std::size_t i = 0; i < ITEMS.size(); ++i) {
        const std::string item = ITEMS[i] + (i + 1 < ITEMS.size() ? "," : "");
        if (!line.empty() && line.size() + 1 + item.size() > most) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + item;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void OFFPLOT::take(bool ABOVE, bool BELOW, bool LEFT, bool RIGHT, bool INSIDE) {
    if (!ABOVE && !BELOW && !LEFT && !RIGHT) return;
    above = above || ABOVE;
    below = below || BELOW;
    left = left || LEFT;
    right = right || RIGHT;
    partly = partly && INSIDE;
}

std::string OFFPLOTTEXT(const std::string& WHAT, const OFFPLOT& O, const std::string& WAY) {
    if (!O.off()) return {};
    std::vector<const char*> edges;
    if (O.above) edges.push_back("above");
    if (O.below) edges.push_back("below");
    if (O.left) edges.push_back("left of");
    if (O.right) edges.push_back("right of");
    std::string text = WHAT + (O.partly ? " partly " : " ");
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i > 0) text += i + 1 == edges.size() ? " and " : ", ";
        text += edges[i];
    }
    return text + BACK + " " + WAY;
}

integer PANELNOTE(const GNFRAME& G, const std::vector<std::string>& LINES, integer ROW, bool LOW) {
    if (LINES.empty()) return 0;
    const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
    const real wide = std::fabs(xaxis), ylo = std::min<real>(0, yaxis), yhi = std::max<real>(0, yaxis);
    std::size_t longest = 0;
    for (const std::string& l : LINES) longest = std::max(longest, l.size());
    const real h = fitted(wide, longest);
    SETPEN(PLOTPENS.FRAME);
    const real in = 1.5f * h * real(std::max<integer>(ROW, 0));
    for (std::size_t i = 0; i < LINES.size(); ++i) {
        // Line by line down from the top edge, or up to the bottom one.
        const real y = LOW ? ylo + 1.2f * h + in + 1.5f * h * real(LINES.size() - 1 - i)
                           : yhi - 1.8f * h - in - 1.5f * h * real(i);
        CENTSY(xaxis / 2, y, h, LINES[i], 0, integer(LINES[i].size()));
    }
    return integer(LINES.size());
}

integer OFFPLOTSAY(const GNFRAME& G, const std::string& WHAT, const OFFPLOT& O, integer ROW, const std::string& WAY) {
    const std::string text = OFFPLOTTEXT(WHAT, O, WAY);
    if (text.empty()) return 0;
    const real wide = std::fabs(real(G.NDIVX) * G.XLEN);
    std::vector<std::string> lines{text};
    if (fitted(wide, text.size()) < NOTELEAST) {
        const std::size_t cut = text.size() - WAY.size() - 1;
        lines = {text.substr(0, cut), text.substr(cut + 1)};
    }
    return PANELNOTE(G, lines, ROW, O.below && !O.above);
}

std::string EQUIVPASTTEXT(const std::vector<std::string>& PAST) {
    if (PAST.empty()) return {};
    std::string text = "Equivalent models run past the plot:";
    for (std::size_t i = 0; i < PAST.size(); ++i) text += (i == 0 ? " " : ", ") + PAST[i];
    return text;
}

void EQUIVPASTSAY(const GNFRAME& G, const std::vector<std::string>& PAST, integer ROW) {
    if (PAST.empty()) return;
    PANELNOTE(G, broken("Equivalent models run past the plot:", PAST, std::fabs(real(G.NDIVX) * G.XLEN)), ROW, true);
}

namespace {

// Why readings are not drawn, and where they are, for one reading or more.
std::string undrawn_why(std::size_t N) {
    return N == 1 ? "the plot cannot show it (Edit > Data lists it)" : "the plot cannot show them (Edit > Data lists them)";
}

}  // namespace

std::string UNDRAWNTEXT(const std::vector<integer>& POINTS) {
    if (POINTS.empty()) return {};
    std::string text = POINTS.size() == 1 ? "Reading" : "Readings";
    const std::vector<std::string> items = NUMBERRUNS(POINTS);
    for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? " " : ", ") + items[i];
    return text + " not drawn: " + undrawn_why(POINTS.size());
}

integer UNDRAWNSAY(const GNFRAME& G, const std::vector<integer>& POINTS, integer ROW) {
    if (POINTS.empty()) return 0;
    const std::string head = POINTS.size() == 1 ? "Reading" : "Readings";
    std::vector<std::string> items = NUMBERRUNS(POINTS);
    items.back() += " not drawn:";
    const real wide = std::fabs(real(G.NDIVX) * G.XLEN);
    std::vector<std::string> lines;
    const std::string text = UNDRAWNTEXT(POINTS);
    if (text.size() <= most_characters(wide)) {
        lines = {text};
    } else {
        // The numbers, then why, each on lines of their own.
        std::string first = head;
        for (std::size_t i = 0; i < items.size(); ++i) first += (i == 0 ? " " : ", ") + items[i];
        lines = first.size() <= most_characters(wide) ? std::vector<std::string>{first} : broken(head, items, wide);
        lines.push_back(undrawn_why(POINTS.size()));
    }
    return PANELNOTE(G, lines, ROW, true);
}

}  // namespace qv
