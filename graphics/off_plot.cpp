#include "graphics/off_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/view_settings.h"
#include "lib/plotter.h"

namespace qv {

namespace {

// Text height of the note, and the least height a line of it may shrink to
// across its panel before it goes on two lines.
constexpr real NOTEHEIGHT = 0.12f;
constexpr real NOTELEAST = 0.08f;

// The height a line of N characters gets across WIDE plot units.
real fitted(real WIDE, std::size_t N) { return std::min(NOTEHEIGHT, 0.9f * WIDE / std::max<real>(1, 0.6f * real(N))); }

// Where the edges end and the way back begins.
constexpr const char* BACK = " the plot: View > Unzoom shows it";

}  // namespace

void OFFPLOT::take(bool ABOVE, bool BELOW, bool LEFT, bool RIGHT, bool INSIDE) {
    if (!ABOVE && !BELOW && !LEFT && !RIGHT) return;
    above = above || ABOVE;
    below = below || BELOW;
    left = left || LEFT;
    right = right || RIGHT;
    partly = partly && INSIDE;
}

std::string OFFPLOTTEXT(const std::string& WHAT, const OFFPLOT& O) {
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
    return text + BACK;
}

void OFFPLOTSAY(const GNFRAME& G, const std::string& WHAT, const OFFPLOT& O, integer ROW) {
    const std::string text = OFFPLOTTEXT(WHAT, O);
    if (text.empty()) return;
    const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
    const real wide = std::fabs(xaxis), ylo = std::min<real>(0, yaxis), yhi = std::max<real>(0, yaxis);
    std::vector<std::string> lines{text};
    real h = fitted(wide, text.size());
    if (h < NOTELEAST) {
        const std::size_t cut = text.size() - std::string(BACK).size() + std::string(" the plot:").size();
        lines = {text.substr(0, cut), text.substr(cut + 1)};
        h = fitted(wide, std::max(lines[0].size(), lines[1].size()));
    }
    const bool low = O.below && !O.above;
    SETPEN(PLOTPENS.FRAME);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line by line down from the top edge, or up to the bottom one.
        const real in = 1.5f * h * real(std::max<integer>(ROW, 0));
        const real y = low ? ylo + 1.2f * h + in + 1.5f * h * real(lines.size() - 1 - i)
                           : yhi - 1.8f * h - in - 1.5f * h * real(i);
        CENTSY(xaxis / 2, y, h, lines[i], 0, integer(lines[i].size()));
    }
}

}  // namespace qv
