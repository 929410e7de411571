#include "graphics/report_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/print_report.h"
#include "graphics/view_settings.h"
#include "guilib/page_text.h"
#include "kit/draw.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"
#include "inversion/equivalence.h"
#include "forward/error_weights.h"
#include "forward/forward_check.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr real CENTRE = 3.5f, PAGEWIDE = 7.5f;
constexpr real NOVALUE = std::numeric_limits<real>::quiet_NaN();

// ---- Drawing a line's items ---------------------------------------------------------

void LEFT(real Y, real X, const std::string& T) { LEFTSTRING(Y, X, T.data(), integer(T.size())); }
void CENT(real Y, real X, const std::string& T) { CENTSTRING(Y, X, T.data(), integer(T.size())); }
void RIGHT(real Y, real X, const std::string& T) { RIGHTSTRING(Y, X, T.data(), integer(T.size())); }

// What stands where a number cannot be worked out, its dashes where the
// number's last digits would be.
const std::string DASHAUTO = "      --";
const std::string DASHF61 = "    --";

// A / B, or no value when B is 0 or the quotient is not a number.
real RATIO(real A, real B) {
    if (B == 0) return NOVALUE;
    const real q = A / B;
    return std::isfinite(q) ? q : NOVALUE;
}

// The difference of data D and synthetic S in percent of D.
real PERCENT(real D, real S) { return RATIO((D - S) * 100.0f, D); }

// An element of a record's array, or no value when the array does not hold it.
real AT(const Array2<real>& A, integer I, integer J) { return HOLDS(A, I, J) && I >= 1 && J >= 1 ? A(I, J) : NOVALUE; }
real AT(const Array1<real>& A, integer I) { return I >= 1 && I <= A.size() ? A(I) : NOVALUE; }
bool FIXED(const MODEL& M, integer I) { return I >= 1 && I <= M.LFIX.size() && M.LFIX(I); }

// A unit label as the headings show it: characters that cannot be shown
// (the zero bytes of a label never set) are blanks.
std::string UNIT(const fstr<10>& U) {
    fstr<10> shown = U;
    CHR_CHK(shown.c, 10);
    return shown.trimmed();
}

// The head of the spacing column of an array other than Schlumberger, over
// its unit. A dipole array's column holds n, the separation in dipole
// lengths: it is headed as the data plot's axis names it, with no unit.
struct SPACINGHEAD {
    std::string text, unit;
};
SPACINGHEAD SPACINGOF(const SOUNDING& S) {
    if (LDIPOLEARRAY(S.STYPE)) return {CAPTIONFOR(AXISCAPTIONS::CLNSPC, S).trimmed(), ""};
    return {"Spacing", UNIT(S.LUNIT)};
}

std::string TRIMMED(const std::string& T) {
    const std::size_t a = T.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : T.substr(a);
}

// ---- Advancing ---------------------------------------------------------------------

void ADVANCE(const SOUNDING& R, integer& PAGE, real& Y, logical& LBREAK, real LINES = 1) {
    PAGECHECK(R.SNAME, Y, LINES * PRINTLINE(), PAGE, LBREAK);
}
void ADVANCE(const SOUNDING& R, integer& PAGE, real& Y, real LINES = 1) {
    logical brk = false;
    ADVANCE(R, PAGE, Y, brk, LINES);
}

// The space after a table's last line: no page check, so that no page is
// begun that nothing follows; the next table's own first advance breaks the
// page when it must.
void SKIP(real& Y, real LINES = 1) { Y -= LINES * PRINTLINE(); }

// A table that starts with fewer than N lines left starts on a new page.
void STARTRULE(real& Y, integer N) {
    if (real(N) * PRINTLINE() > Y) Y = 0;
}

// The page check breaks an advance of A lines when fewer than 1.5 A lines
// would be left: so much room the first row needs below a heading, whose
// last advance is 1.5 lines.
constexpr real FIRSTROWROOM = 1.5f * 1.5f;

// A heading starts on a new page unless it and its first row fit in the
// LINES left: a break between them would leave the heading alone at the foot
// of one page and its rows without it on the next.
void HEADROOM(real& Y, real LINES) {
    if (LINES * PRINTLINE() > Y) Y = 0;
}

// The advances of the model heading (its two lines and the closing one),
// then the surface's row on the closing line and the first layer's a line
// below, which the page check lets stand 1.5 lines above the foot.
constexpr real MODHEADLINES = 1 + 1 + 1.5f, MODROWSROOM = 1 + 1.5f;

// ---- Kinds -----------------------------------------------------------------------------

struct Layout {
    bool schl, mt, emc, maxmin, two;
    // Rows and headings of the two-component tables: MT, and the IP data of
    // the resistivity arrays (the coil kinds have columns of their own).
    bool pairs() const { return mt || (two && !emc && !maxmin); }
    bool coils() const { return emc || maxmin; }
};

Layout LAYOUTOF(const SOUNDING& S) {
    return {S.STYPE == TYPENAMES::SCHLUMBERGER, LISLANDMT(S.STYPE), LISEMC(S.STYPE), LISMAXMIN(S.STYPE),
            S.NCOMP == 2};
}

// The five column pairs of the two-component headings.
constexpr real PAIRX[10] = {1.95f, 2.45f, 3.1f, 3.6f, 4.3f, 4.8f, 5.5f, 6.0f, 6.6f, 7.1f};

// The texts of a heading line, each centred at its x.
using Items = std::vector<std::pair<real, std::string>>;

// Width of TEXT in the current font, page units.
real WIDTH(const std::string& TEXT) { return kit::KitTextWidth(TEXT) * kit::KitGraphicsInfo(kit::InfoCharWidth); }

// Room kept between two texts of a line: a blank of the current font.
real BLANK() { return WIDTH(" "); }

// The items of one row of a table, drawn together: each at its column, as
// the layout puts it, except where its digits would run into the item to its
// right in the current font (a number in the exponent form is wider than its
// column in most fonts, and the narrow columns of the coil kinds hold numbers
// wider than themselves); it then moves left until a blank parts them,
// pushing the items before it left in turn, but never past the page's left
// edge. A row whose items do not fit even so is drawn smaller.
//
// Numbers stand on their decimal point, without the blanks of their
// fixed-width text: the points of a column's numbers line up down the whole
// table, where the widest whole part of the column's numbers starts at the
// column's x. So that every row knows them, a table first goes through its
// rows with the ROW planning (nothing drawn), then draws them.
class ROW {
public:
    void left(real X, std::string T) { items.push_back({X, std::move(T), 0}); }
    void centre(real X, std::string T) { items.push_back({X, std::move(T), 1}); }
    void right(real X, std::string T) { items.push_back({X, std::move(T), 2}); }
    // A number as FMTFN writes it (its point at the seventh character), in
    // the column from X.
    void autonum(real X, real V) {
        if (!std::isfinite(V)) {
            number(X, DASHAUTO);
            return;
        }
        char text[15];
        integer n = 0;
        FMTFN(text, 15, V, n);
        number(X, std::string(text, std::size_t(n)));
    }
    // A number in F6.1, in the column from X.
    void f61(real X, real V) { number(X, std::isfinite(V) ? fmt_f(V, 6, 1) : DASHF61); }
    // While planning, the rows given note the whole parts of their numbers
    // for their columns and draw nothing.
    void planning(bool ON) { planning_ = ON; }
    // Draws the row on the line at Y and empties it.
    void draw(real Y);

private:
    // Moves the items apart at relative size F; false when they do not fit
    // (the items then stand as they were, unless F is the smallest tried).
    bool fit(real F);

    // A number of fixed-width text T in the column from X: drawn without its
    // blanks, on the column's decimal point.
    void number(real X, const std::string& T) {
        const std::size_t a = T.find_first_not_of(' ');
        const std::string t = a == std::string::npos ? std::string() : T.substr(a);
        const integer key = integer(std::lround(X * 1000));
        const std::size_t dot = t.find('.');
        // A number in the exponent form has no point to share with the
        // others; it stands on the column's point but leaves it where it is.
        if (planning_) {
            if (dot != std::string::npos && t.find('E') == std::string::npos) wholes[key].insert(t.substr(0, dot));
            return;
        }
        items.push_back({X, t, 3, key});
    }

    struct Item {
        real x;
        std::string text;
        int just;
        integer column = 0;     // numbers: their column
        real from = 0, to = 0;  // where its ink lies
    };
    // Where an item's text starts in the current font.
    real START(const Item& I) const;
    std::vector<Item> items;
    bool planning_ = false;
    // The whole parts of every column's numbers (the column's x in
    // thousandths of a page unit).
    std::map<integer, std::set<std::string>> wholes;
};

real ROW::START(const Item& I) const {
    const real w = WIDTH(I.text);
    if (I.just == 2) return I.x - w;
    if (I.just == 1) return I.x - w / 2;
    if (I.just != 3) return I.x;
    const std::size_t dot = I.text.find('.');
    real widest = dot == std::string::npos ? 0 : WIDTH(I.text.substr(0, dot));
    if (const auto c = wholes.find(I.column); c != wholes.end())
        for (const std::string& whole : c->second) widest = std::max(widest, WIDTH(whole));
    const real point = I.x + widest;
    // A placeholder ends where a number's first decimal would.
    return dot == std::string::npos ? point + WIDTH(".0") - w : point - WIDTH(I.text.substr(0, dot));
}

bool ROW::fit(real F) {
    const std::vector<Item> at = items;
    std::vector<Item*> inked;
    for (Item& i : items) {
        const std::size_t a = i.text.find_first_not_of(' '), b = i.text.find_last_not_of(' ');
        if (a == std::string::npos) continue;
        const real start = START(i);
        i.from = start + WIDTH(i.text.substr(0, a));
        i.to = start + WIDTH(i.text.substr(0, b + 1));
        inked.push_back(&i);
    }
    std::stable_sort(inked.begin(), inked.end(), [](const Item* p, const Item* q) { return p->from < q->from; });
    const real apart = WIDTH(" ");
    // How far left the items before item K can go: their inks and the gaps
    // between them, from the page's left edge.
    std::vector<real> least(inked.size(), 0);
    for (std::size_t k = 1; k < inked.size(); ++k)
        least[k] = least[k - 1] + (inked[k - 1]->to - inked[k - 1]->from) + apart;
    bool fits = true;
    for (std::size_t k = inked.size(); k-- > 1;) {
        Item &l = *inked[k - 1], &r = *inked[k];
        const real need = l.to - (r.from - apart);
        const real over = std::min(need, l.from - least[k - 1]);
        if (need > over + 1e-4f) fits = false;
        if (!(over > 0)) continue;
        l.x -= over;
        l.from -= over;
        l.to -= over;
    }
    if (!fits && F > 0.55f) items = at;
    return fits;
}

void ROW::draw(real Y) {
    if (planning_) {
        items.clear();
        return;
    }
    // A row too full for its numbers at the report's size is drawn smaller.
    real f = 1;
    while (!fit(f) && f > 0.55f) {
        f -= 0.1f;
        kit::KitCharSize(f, f);
    }
    for (const Item& i : items) {
        if (i.just == 2) RIGHT(Y, i.x, i.text);
        else if (i.just == 1) CENT(Y, i.x, i.text);
        else if (i.just == 3) LEFT(Y, START(i), i.text);
        else LEFT(Y, i.x, i.text);
    }
    if (f < 1) kit::KitCharSize(1, 1);
    items.clear();
}

// Goes through the rows FIRST..LAST of a table with ROW planning: FILL(I)
// gives row I its items, as it will again when the rows are drawn.
template <class Fill>
void PLANROWS(ROW& R, integer FIRST, integer LAST, Fill FILL) {
    R.planning(true);
    for (integer i = FIRST; i <= LAST; ++i) {
        FILL(i);
        R.draw(0);
    }
    R.planning(false);
}

// A heading line: each text centred at its x. When a text would run into its
// neighbour or off the page in the current font, the whole line is drawn
// that much smaller, so that every text shows whole and apart and stays
// centred where it belongs.
void HEADINGLINE(real Y, Items LINE) {
    std::stable_sort(LINE.begin(), LINE.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    real f = 1, previous = 0, before = 0;
    for (std::size_t k = 0; k < LINE.size(); ++k) {
        const auto& [x, text] = LINE[k];
        const real half = WIDTH(text) / 2;
        if (half <= 0) continue;
        f = std::min({f, x / half, (PAGEWIDE - x) / half});
        if (k > 0 && previous + half > 0) f = std::min(f, (x - before) / (previous + half + BLANK()));
        previous = half;
        before = x;
    }
    f = std::max(f, 0.25f);
    if (f < 1) kit::KitCharSize(f, f);
    for (const auto& [x, text] : LINE) CENT(Y, x, text);
    if (f < 1) kit::KitCharSize(1, 1);
}

}  // namespace

// The advances a page holds for one table: the first one (which starts the
// page, its heading line at the top and the table's first line 2.5 lines
// down), then as many as leave the last line 1.5 lines above the foot.
static real PAGELINES() {
    const real h = PRINTLINE();
    return (12.0f - 4 * h) / h + 1;
}

// A table of LINES advances, down to its last line, that fits on a page of
// its own starts on a new page rather than be parted, when what is left of
// this page does not hold it. A longer table starts where it is and goes on
// over the pages with its heading repeated.
void KEEPTOGETHER(real& Y, real LINES) {
    const real h = PRINTLINE();
    if (Y - LINES * h >= 1.5f * h) return;
    // Nothing but the page's headings (the title block of the first text
    // page) above: the table begins here.
    if (Y >= REPORTPAGE.TOP - 1e-4f) return;
    if (LINES <= PAGELINES()) Y = 0;
}

// ---- Field readings ----------------------------------------------------------------------

void WORKHEAD(SOUNDING& S, integer& PAGE, real& Y) {
    HEADROOM(Y, 3 + 1.5f + FIRSTROWROOM);
    const bool schl = S.STYPE == TYPENAMES::SCHLUMBERGER;
    const SPACINGHEAD spacing = SPACINGOF(S);
    Items l1 = {{6.9f, "Apparent"}};
    if (schl) l1.push_back({1.25f, "Spacing"});
    const Items l2 = {{0.3f, "No."},     {1.25f, schl ? UNIT(S.LUNIT) : spacing.text},
                      {2.5f, "Voltage"}, {3.5f, "Current"},
                      {4.6f, "V/I"},     {5.8f, "2piV/I"},
                      {6.9f, "Resistivity"}};
    Items l3 = schl ? Items{{0.95f, "AB/2"}, {1.65f, "MN"}} : Items{{1.25f, spacing.unit}};
    l3.insert(l3.end(), {{2.5f, "(mV)"}, {3.5f, "(ma)"}, {4.6f, "(ohm)"}, {5.8f, "(ohm)"}, {6.9f, UNIT(S.RUNIT)}});
    for (const Items& line : {l1, l2, l3}) {
        ADVANCE(S, PAGE, Y);
        HEADINGLINE(Y, line);
    }
    ADVANCE(S, PAGE, Y, 1.5f);
}

void WORKOUT(SOUNDING& S, integer& PAGE, real& Y) {
    const bool schl = S.STYPE == TYPENAMES::SCHLUMBERGER;
    const Array2<real>& T = *S.TIME;
    const Array2<real>& V = *S.VOLTS;
    STARTRULE(Y, 7);
    // The heading's advances, the rows.
    KEEPTOGETHER(Y, 1 + 4.5f + real(std::max<integer>(S.NPTS - 1, 0)));
    ADVANCE(S, PAGE, Y);
    WORKHEAD(S, PAGE, Y);
    ROW row;
    auto fill = [&](integer i) {
        row.centre(0.3f, fmt_i(i, 3));
        if (schl) {
            row.autonum(0.55f, AT(T, i, 1));
            row.autonum(1.25f, AT(T, i, 2));
        } else {
            row.autonum(0.85f, AT(T, i, 1));
        }
        const real volts = AT(V, i, S.NCOMP + 1), amps = AT(V, i, S.NCOMP + 2);
        row.autonum(2.1f, volts);
        row.autonum(3.1f, amps);
        row.autonum(4.2f, RATIO(volts, amps));
        row.autonum(5.4f, RATIO(volts * 6.283185f, amps));
        row.autonum(6.5f, AT(V, i, 1));
    };
    PLANROWS(row, 1, S.NPTS, fill);
    for (integer i = 1; i <= S.NPTS; ++i) {
        if (i > 1) {
            logical brk = false;
            ADVANCE(S, PAGE, Y, brk);
            if (brk) WORKHEAD(S, PAGE, Y);
        }
        fill(i);
        row.draw(Y);
    }
    SKIP(Y, 1.5f);
}

// ---- Data and synthetics ------------------------------------------------------------------

void DAHEAD(SOUNDING& S, integer& PAGE, real& Y) {
    HEADROOM(Y, 4 + 1.5f + FIRSTROWROOM);
    const Layout k = LAYOUTOF(S);
    const std::string lunit = UNIT(S.LUNIT), runit = UNIT(S.RUNIT);
    const SPACINGHEAD spacing = SPACINGOF(S);
    // The texts of the four lines, each centred at its x.
    Items l2 = {{5.8f, "Synthetic"}}, l3 = {{0.3f, "No."}}, l4;
    auto pairs = [](Items& line, const std::string& first, const std::string& second) {
        for (int j = 0; j < 10; j += 2) {
            line.push_back({PAIRX[j], first});
            line.push_back({PAIRX[j + 1], second});
        }
    };
    auto units = [](Items& line, const std::vector<std::string>& u) {
        for (int j = 0; j < 10; ++j) line.push_back({PAIRX[j], u[std::size_t(j)]});
    };
    // The two-component headings go with the two-component columns, whatever
    // the array.
    if (k.mt || k.coils() || k.two) {
        if (!k.mt && !k.coils()) l2.push_back({1.25f, k.schl ? "Spacing" : spacing.text});
        l2.push_back({2.2f, "Data"});
        l2.push_back({k.coils() ? 4.6f : 4.55f, "DIFFERENCE"});
        l2.push_back({k.coils() ? 6.9f : 6.85f, "DIFFERENCE"});
        l2.push_back({3.35f, "Synthetic"});
    } else {
        if (k.schl) l2.push_back({1.25f, "Spacing"});
        l2.push_back({2.5f, "Data"});
        l2.push_back({3.5f, "Synthetic"});
    }
    if (k.mt) {
        l3.push_back({0.85f, "Frequency"});
        pairs(l3, "RHO-A", "PHASE");
        l4.push_back({0.85f, "   (Hz)  "});
        units(l4, {"(Ohm-m)", "(deg)", "(Ohm-m)", "(deg)", "(%)", "(deg)", "(Ohm-m)", "(deg)", "(%)", "(deg)"});
    } else if (k.emc) {
        l3.insert(l3.end(), {{0.67f, "Freq"}, {1.15f, "R"}, {1.55f, "H"}});
        pairs(l3, "HMD", "VMD");
        l4.insert(l4.end(), {{0.67f, "(Hz)"}, {1.15f, "(m)"}, {1.55f, "(m)"}});
        units(l4, std::vector<std::string>(10, "(mS/m)"));
    } else if (k.maxmin) {
        l3.push_back({0.85f, S.ISNDVAR == 3 ? "Height" : S.ISNDVAR == 2 ? "Spacing" : "Frequency"});
        pairs(l3, "I-P", "QUAD");
        if (S.ISNDVAR == 3) l4.push_back({1.25f, lunit});
        else if (S.ISNDVAR == 2) l4.push_back({0.85f, lunit});
        else l4.push_back({0.85f, "   (Hz)  "});
        units(l4, std::vector<std::string>(10, "(%)"));
    } else if (k.two) {
        l3.push_back({1.25f, k.schl ? lunit : spacing.unit});
        pairs(l3, "RHO-A", "IP DATA");
        if (k.schl) l4.insert(l4.end(), {{0.95f, "AB/2"}, {1.45f, "MN"}});
        const std::string ip = UNIT(S.IPUNIT);
        units(l4, {"(Ohm-m)", ip, "(Ohm-m)", ip, "(%)", ip, "(Ohm-m)", ip, "(%)", ip});
    } else {
        l3.insert(l3.end(), {{1.25f, k.schl ? lunit : spacing.text},
                             {2.5f, "Resistivity"},
                             {3.5f, "Resistivity"},
                             {4.6f, "DIFFERENCE"},
                             {5.8f, "Resistivity"},
                             {6.9f, "DIFFERENCE"}});
        if (k.schl)
            l4.insert(l4.end(), {{1.05f, "AB/2"}, {1.75f, "MN"}});
        else
            l4.insert(l4.end(), {{1.25f, spacing.unit},
                                 {2.5f, runit},
                                 {3.5f, runit},
                                 {4.6f, "(percent)"},
                                 {5.8f, runit},
                                 {6.9f, "(percent)"}});
    }
    for (const Items& line : {Items{{4.05f, "Layered Model:"}, {6.35f, "Smooth Model:"}}, l2, l3, l4}) {
        ADVANCE(S, PAGE, Y);
        HEADINGLINE(Y, line);
    }
    ADVANCE(S, PAGE, Y, 1.5f);
}

void PRINTDATA(SOUNDING& S, SOUNDING& SM, integer& PAGE, real& Y) {
    const Layout k = LAYOUTOF(S);
    const Array2<real>& T = *S.TIME;
    const Array2<real>& V = *S.VOLTS;
    const bool layered = LREPORTSYNTH(S);
    // The smooth synthetics belong to the same points as S's data.
    const bool smooth = LREPORTSYNTH(SM) && HOLDS(SM.SVOLT, S.NPTS, std::clamp<integer>(S.NCOMP, 1, 2));
    // A MaxMin sounding's abscissa is the column of what varies.
    const integer varies = std::clamp<integer>(S.ISNDVAR, 1, 3);
    STARTRULE(Y, 7);
    // The fits beside the readings weighed them by their error bars.
    const bool weighted = (layered && LWEIGHTED(S)) || (smooth && LWEIGHTED(SM));
    // The heading's advances, the rows and the notes on masked points and weights.
    KEEPTOGETHER(Y, 1 + 5.5f + real(std::max<integer>(S.NPTS - 1, 0)) + 1.5f + (weighted ? 1 : 0));
    ADVANCE(S, PAGE, Y);
    DAHEAD(S, PAGE, Y);
    integer masked = 0;
    ROW row;
    auto fill = [&](integer i) {
        row.centre(0.3f, fmt_i(i, 3));
        if (k.schl && !k.two) {
            row.autonum(0.65f, AT(T, i, 1));
            row.autonum(1.35f, AT(T, i, 2));
        } else if (k.schl) {
            row.autonum(0.45f, AT(T, i, 1));
            row.autonum(0.95f, AT(T, i, 2));
        } else if (k.emc) {
            row.autonum(0.47f, AT(T, i, 1));
            row.autonum(0.85f, AT(T, i, 2));
            row.autonum(1.25f, AT(T, i, 3));
        } else if (k.maxmin) {
            row.autonum(0.65f, AT(T, i, varies));
        } else if (k.mt) {
            row.autonum(0.65f, AT(T, i, 1));
        } else {
            row.autonum(0.95f, AT(T, i, 1));
        }

        const real d1 = AT(V, i, 1), d2 = k.two || k.mt || k.coils() ? AT(V, i, 2) : NOVALUE;
        // Differences of the coil kinds: percent for EM conductivity, data
        // minus synthetic for MaxMin.
        auto coildiff = [&](real d, real s) { return k.emc ? PERCENT(d, s) : d - s; };
        if (!layered) {
            if (k.coils() || k.mt) {
                row.f61(1.77f, d1);
                row.f61(2.27f, d2);
            } else if (k.two) {
                row.f61(1.65f, d1);
                row.f61(2.15f, d2);
            } else {
                row.autonum(2.32f, d1);
            }
        } else {
            const real s1 = AT(S.SVOLT, i, 1), s2 = k.two || k.mt || k.coils() ? AT(S.SVOLT, i, 2) : NOVALUE;
            if (k.pairs()) {
                row.f61(1.65f, d1);
                row.f61(2.15f, d2);
                row.f61(2.8f, s1);
                row.f61(3.3f, s2);
                row.f61(4.0f, PERCENT(d1, s1));
                row.f61(4.5f, d2 - s2);
            } else if (k.coils()) {
                row.f61(1.77f, d1);
                row.f61(2.27f, d2);
                row.f61(2.92f, s1);
                row.f61(3.42f, s2);
                row.f61(4.12f, coildiff(d1, s1));
                row.f61(4.62f, coildiff(d2, s2));
            } else {
                row.autonum(2.2f, d1);
                row.autonum(3.2f, s1);
                row.autonum(4.3f, PERCENT(d1, s1));
            }
        }
        if (smooth) {
            const real t1 = AT(SM.SVOLT, i, 1), t2 = k.two || k.mt || k.coils() ? AT(SM.SVOLT, i, 2) : NOVALUE;
            if (k.pairs()) {
                row.f61(5.2f, t1);
                row.f61(5.7f, t2);
                row.f61(6.3f, PERCENT(d1, t1));
                row.f61(6.8f, d2 - t2);
            } else if (k.coils()) {
                row.f61(5.32f, t1);
                row.f61(5.82f, t2);
                row.f61(6.42f, coildiff(d1, t1));
                row.f61(6.92f, coildiff(d2, t2));
            } else {
                row.autonum(5.5f, t1);
                row.autonum(6.6f, PERCENT(d1, t1));
            }
        }
        if (HOLDS(*S.LMASK, i, 1) && S.LMASK(i, 1)) row.right(0.5f, "*");
    };
    PLANROWS(row, 1, S.NPTS, fill);
    for (integer i = 1; i <= S.NPTS; ++i) {
        if (i > 1) {
            logical brk = false;
            ADVANCE(S, PAGE, Y, brk);
            if (brk) DAHEAD(S, PAGE, Y);
        }
        fill(i);
        if (HOLDS(*S.LMASK, i, 1) && S.LMASK(i, 1)) ++masked;
        row.draw(Y);
    }
    ADVANCE(S, PAGE, Y, 1.5f);
    CENT(Y, CENTRE, masked > 0 ? "\"*\" INDICATES MASKED DATA POINT" : "NO DATA ARE MASKED");
    if (weighted) {
        ADVANCE(S, PAGE, Y);
        CENT(Y, CENTRE, "THE FITS ARE WEIGHTED BY THE ERROR BARS");
    }
    SKIP(Y);
}

// ---- Models -------------------------------------------------------------------------------

void MODHEADIP(SOUNDING& R, integer& PAGE, real& Y) {
    HEADINGLINE(Y, {{0.55f, "L #"},
                    {1.35f, "RESISTIVITY"},
                    {2.45f, "IP RESPONSE"},
                    {3.4f, "THICKNESS"},
                    {4.45f, "ELEVATION"},
                    {5.5f, "LONG. COND."},
                    {6.55f, "TRANS. RES."}});
    ADVANCE(R, PAGE, Y);
    HEADINGLINE(Y, {{1.35f, UNIT(R.RUNIT)},
                    {2.45f, UNIT(R.IPUNIT)},
                    {3.4f, UNIT(R.LUNIT)},
                    {4.45f, UNIT(R.LUNIT)},
                    {5.5f, "(Siemens)"},
                    {6.55f, "(Ohm-m^2)"}});
}

real MODELSTARTLINES() { return MODHEADLINES + MODROWSROOM; }

real MODELTABLELINES(const SOUNDING& R) {
    // The heading's advances, the surface on its last line, a line a layer,
    // the note.
    return MODHEADLINES + real(std::max<integer>(R.M.NLAYER, 0)) + 1;
}

void MODHEAD(SOUNDING& R, integer& PAGE, real& Y) {
    HEADROOM(Y, MODELSTARTLINES());
    CHR_CHK(R.RUNIT);
    ADVANCE(R, PAGE, Y);
    if (R.M.NPROP >= 2) {
        CHR_CHK(R.IPUNIT);
        MODHEADIP(R, PAGE, Y);
    } else {
        HEADINGLINE(Y, {{0.55f, "L #"},
                        {1.55f, LISEMC(R.STYPE) ? "CONDUCTIVITY" : "RESISTIVITY"},
                        {2.55f, "THICKNESS"},
                        {3.55f, "DEPTH"},
                        {4.55f, "ELEVATION"},
                        {5.55f, "LONG. COND."},
                        {6.5f, "TRANS. RES."}});
        ADVANCE(R, PAGE, Y);
        HEADINGLINE(Y, {{1.55f, UNIT(R.RUNIT)},
                        {2.55f, UNIT(R.LUNIT)},
                        {4.55f, UNIT(R.LUNIT)},
                        {5.55f, "(Siemens)"},
                        {6.5f, "(Ohm-m^2)"}});
    }
    ADVANCE(R, PAGE, Y, 1.5f);
}

namespace {

// The layers' columns of a model table: where each item is drawn.
struct ModelColumns {
    real value, valuefix;          // layer value and its "*"
    real ip, ipfix;                // IP value (resistivity/IP models)
    real thick, thickfix, depthfix;
    real depth;                    // 0: no depth column
    real elev, cond, trans;
};

void MODELTABLE(SOUNDING& R, integer& PAGE, real& Y, const ModelColumns& C) {
    const MODEL& M = R.M;
    const integer nl = M.NLAYER, ip = M.NPROP >= 2 ? 1 : 0;
    // Where the boundaries start in PAR: after the layer values.
    const integer base = (1 + ip) * nl;
    const bool emc = LISEMC(R.STYPE);
    // Conductance and transverse resistance in metres; a resistance in
    // Ohm-feet is converted too.
    const bool feet = R.LUNIT == UNITLABELS::FEET, ohmfeet = R.RUNIT == UNITLABELS::OHMFEET;
    STARTRULE(Y, 5);
    KEEPTOGETHER(Y, MODELTABLELINES(R));
    MODHEAD(R, PAGE, Y);
    if (!MODELVALUESOK(M)) {
        CENT(Y, CENTRE, "MODEL NOT AVAILABLE");
        ADVANCE(R, PAGE, Y);
        return;
    }
    // Thickness, depth and elevation of the bottom of every layer above the
    // half-space.
    std::vector<real> thick(std::size_t(std::max<integer>(nl, 1))), depth(thick.size()), elev(thick.size());
    {
        real E = R.ZELEV, Z = 0;
        for (integer i = 1; i < nl; ++i) {
            const real b = AT(M.PAR, base + i);
            const real t = M.LDEPTH && i >= 2 ? b - AT(M.PAR, base + i - 1) : b;
            Z = M.LDEPTH ? b : Z + t;
            E -= t;
            thick[std::size_t(i)] = t;
            depth[std::size_t(i)] = Z;
            elev[std::size_t(i)] = E;
        }
    }
    integer marks = 0;
    ROW row;
    auto star = [&](real x, integer n) {
        if (FIXED(M, n)) row.centre(x, "*");
    };
    // Row 0 is the surface.
    auto fill = [&](integer i) {
        if (i == 0) {
            row.autonum(C.elev, R.ZELEV);
            return;
        }
        const real value = AT(M.PAR, i);
        row.centre(0.55f, fmt_i(i, 3));
        row.autonum(C.value, value);
        star(C.valuefix, i);
        if (ip) {
            row.autonum(C.ip, AT(M.PAR, nl + i));
            star(C.ipfix, nl + i);
        }
        if (i == nl) return;
        const real t = thick[std::size_t(i)];
        row.autonum(C.thick, t);
        if (C.depth > 0) row.autonum(C.depth, depth[std::size_t(i)]);
        star(M.LDEPTH ? C.depthfix : C.thickfix, base + i);
        row.autonum(C.elev, elev[std::size_t(i)]);
        real cond = emc ? t * value / 1000.0f : RATIO(t, value);
        real trans = emc ? RATIO(t * 1000.0f, value) : t * value;
        if (ohmfeet) trans *= 0.3048f;
        if (feet) {
            cond *= 0.3048f;
            trans *= 0.3048f;
        }
        row.autonum(C.cond, cond);
        row.autonum(C.trans, trans);
    };
    PLANROWS(row, 0, nl, fill);
    for (integer i = 0; i <= nl; ++i) {
        if (i >= 1) {
            logical brk = false;
            ADVANCE(R, PAGE, Y, brk);
            if (brk) MODHEAD(R, PAGE, Y);
        }
        fill(i);
        // Every "*" drawn counts.
        if (i >= 1) {
            marks += FIXED(M, i) + (ip && FIXED(M, nl + i));
            if (i < nl) marks += FIXED(M, base + i);
        }
        row.draw(Y);
    }
    ADVANCE(R, PAGE, Y);
    CENT(Y, CENTRE, marks > 0 ? "\"*\" INDICATES FIXED PARAMETER" : "ALL PARAMETERS ARE FREE");
    SKIP(Y);
}

}  // namespace

void PRINTMODEL(SOUNDING& R, integer& PAGE, real& Y) {
    if (R.M.NPROP >= 2) {
        PRINTMODELIP(R, PAGE, Y);
        return;
    }
    MODELTABLE(R, PAGE, Y, {1.25f, 2.0f, 0, 0, 2.25f, 3.0f, 4.0f, 3.25f, 4.25f, 5.25f, 6.2f});
}

void PRINTMODELIP(SOUNDING& R, integer& PAGE, real& Y) {
    MODELTABLE(R, PAGE, Y, {1.05f, 1.8f, 2.15f, 2.9f, 3.1f, 3.85f, 3.85f, 0, 4.15f, 5.2f, 6.25f});
}

// ---- Equivalence bounds ---------------------------------------------------------------------

namespace {

// What a row says of its open bounds (the fit stays as good beyond the
// bound shown, as far as the analysis looked): nothing when both are closed.
const char* open_remark(const SOUNDING& R, integer n) {
    const bool lo = BOUNDOPEN(R, n, false), hi = BOUNDOPEN(R, n, true);
    return lo && hi ? "BOTH OPEN" : lo ? "MINIMUM OPEN" : hi ? "MAXIMUM OPEN" : nullptr;
}

}  // namespace

void PARBOUNDOUT(SOUNDING& R, integer& PAGE, real& Y) {
    const MODEL& M = R.M;
    const integer nl = M.NLAYER;
    // Each row: the group's label on its first row, the layer, the bounds
    // beside the best value as the model table prints them (so that the model
    // reads alike in both tables, and a bound decades away reads in the
    // exponent form rather than fill its column), and what is open.
    struct BOUNDROW {
        std::string label, layer, value[3];
        const char* remark;
        bool blank;  // the first row of a group after the first: a blank line above
    };
    auto number = [](real v) {
        if (!std::isfinite(v)) return TRIMMED(DASHAUTO);
        char text[15];
        integer n = 0;
        FMTFN(text, 15, v, n);
        return TRIMMED(std::string(text, std::size_t(n)));
    };
    std::vector<BOUNDROW> rows;
    auto add = [&](integer layer, integer n, const char* label) {
        rows.push_back({label ? label : "", std::to_string(layer), {number(AT(R.PARMIN, n)), number(AT(M.PAR, n)),
                        number(AT(R.PARMAX, n))}, open_remark(R, n), label && !rows.empty()});
    };
    const bool emc = LISEMC(R.STYPE);
    for (integer p = 1; p <= M.NPROP; ++p)
        for (integer k = 1; k <= nl; ++k)
            add(k, (p - 1) * nl + k, k > 1 ? nullptr : p == 1 ? (emc ? "COND" : "RHO") : "IP");
    for (integer k = 1; k < nl; ++k) add(k, M.NPROP * nl + k, k > 1 ? nullptr : M.LDEPTH ? "DEPTH" : "THICK");
    bool open = false;
    for (const BOUNDROW& r : rows) open = open || r.remark;

    // The columns: as wide as their heading or their widest entry in the
    // widest of the report's fonts (a table may cross onto a page whose font
    // differs from the first one's), two blanks apart.
    constexpr integer LABEL = 0, LAYER = 1, REMARK = 5;
    const char* const HEAD[6] = {"", "LAYER", "MINIMUM", "BEST", "MAXIMUM", ""};
    real wide[6] = {}, gap = 0;
    for (integer page : {1, 2}) {
        REPORTBODYFONT(page);
        gap = std::max(gap, 2 * BLANK());
        for (integer c = 0; c < 6; ++c) wide[c] = std::max(wide[c], WIDTH(HEAD[c]));
        for (const BOUNDROW& r : rows) {
            wide[LABEL] = std::max(wide[LABEL], WIDTH(r.label));
            wide[LAYER] = std::max(wide[LAYER], WIDTH(r.layer));
            for (integer c = 0; c < 3; ++c) wide[2 + c] = std::max(wide[2 + c], WIDTH(r.value[c]));
            if (r.remark) wide[REMARK] = std::max(wide[REMARK], WIDTH(r.remark));
        }
    }
    REPORTBODYFONT(PAGE);
    // Where each column starts, from the table's left edge; the columns of
    // figures end at 3.6 as the report has always put them, unless the
    // columns before them need more room; the table moves left for its
    // remarks, and a table wider than the page is drawn smaller, every line
    // alike.
    real from[6] = {}, at = 0;
    for (integer c = 0; c < 6; ++c) {
        from[c] = at;
        at += wide[c] + gap;
    }
    const real figures = from[4] + wide[4], whole = open ? from[REMARK] + wide[REMARK] : figures;
    constexpr real MARGIN = 0.1f;
    const real room = PAGEWIDE - 2 * MARGIN;
    const real f = whole > room ? room / whole : 1;
    real left = std::max(MARGIN, 3.6f - f * figures);
    left = std::max(MARGIN, std::min(left, PAGEWIDE - MARGIN - f * whole));
    auto start = [&](integer c) { return left + f * from[c]; };
    auto end = [&](integer c) { return left + f * (from[c] + wide[c]); };
    auto sized = [&](auto DRAW) {
        if (f < 1) kit::KitCharSize(f, f);
        DRAW();
        if (f < 1) kit::KitCharSize(1, 1);
    };
    auto head = [&] {
        sized([&] {
            for (integer c = LAYER; c <= 4; ++c) CENT(Y, (start(c) + end(c)) / 2, HEAD[c]);
        });
        Y -= 2 * PRINTLINE();
    };

    STARTRULE(Y, 5);
    // The title, the heading, a line a parameter with a blank line between
    // the groups.
    const integer groups = M.NPROP + (nl > 1 ? 1 : 0), lines = integer(rows.size());
    KEEPTOGETHER(Y, 1 + 1.5f + 2 + real(lines - 1 + groups - 1) + (open ? 1.5f : 0));
    ADVANCE(R, PAGE, Y);
    CENT(Y, CENTRE, "Parameter Bounds from Equivalence Analysis");
    ADVANCE(R, PAGE, Y, 1.5f);
    head();
    // The advance before each row but the first repeats the heading on a new
    // page, so that a heading never stands at a page's foot without rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BOUNDROW& r = rows[i];
        if (i > 0) {
            if (r.blank) SKIP(Y);
            logical brk = false;
            ADVANCE(R, PAGE, Y, brk);
            if (brk) head();
        }
        sized([&] {
            LEFT(Y, start(LABEL), r.label);
            RIGHT(Y, end(LAYER), r.layer);
            for (integer c = 0; c < 3; ++c) RIGHT(Y, end(2 + c), r.value[c]);
            if (r.remark) LEFT(Y, start(REMARK), r.remark);
        });
    }
    if (open) {
        ADVANCE(R, PAGE, Y, 1.5f);
        CENT(Y, CENTRE, "OPEN: THE FIT STAYS AS GOOD BEYOND THE BOUND SHOWN");
    }
    SKIP(Y, 2);
}

// ---- Resolution matrix ------------------------------------------------------------------------

void RESOUT(SOUNDING& R, integer& PAGE, real& Y) {
    const MODEL& M = R.M;
    STARTRULE(Y, 5);
    if (!LREPORTRESOLV(R)) {
        ADVANCE(R, PAGE, Y);
        CENT(Y, CENTRE, "CURRENT RESOLUTION MATRIX NOT AVAILABLE");
        SKIP(Y);
        return;
    }
    integer m = 0;
    for (integer u = 1; u <= M.NPAR; ++u)
        if (!M.LFIX(u)) m = u;
    // Each parameter's group label and number within its group.
    const integer nl = M.NLAYER, values = M.NPROP * nl;
    auto label = [&](integer u) -> std::string {
        if (M.LFIX(u)) return "FIX";
        if (u <= nl) return "RHO";
        if (u <= values) return "I  ";
        return M.LDEPTH ? "DEP" : "THK";
    };
    auto number = [&](integer u) { return u <= nl ? u : u <= values ? u - nl : u - values; };
    auto value = [&](integer u, integer j) { return fmt_f(R.RESOLV(u * (u - 1) / 2 + j), 6, 2); };
    auto columnlabel = [&](integer j) { return label(j).substr(0, 1) + fmt_i(number(j), 3); };
    // The columns are 0.35 apart, or wider where the widest value or label
    // would come within a blank of its neighbour in the report's fonts (the
    // first page's and the later pages', as a block may cross a page).
    real pitch = 0.35f;
    for (integer page : {1, 2}) {
        REPORTBODYFONT(page);
        for (integer u = 1; u <= m; ++u) {
            pitch = std::max(pitch, WIDTH(columnlabel(u)) + BLANK());
            for (integer j = 1; j <= u; ++j) pitch = std::max(pitch, WIDTH(TRIMMED(value(u, j))) + BLANK());
        }
    }
    REPORTBODYFONT(PAGE);
    // The first column ends at 1.1, or a pitch after the row numbers.
    const real x0 = std::max(1.1f, 0.7f + pitch);
    const integer columns = std::min<integer>(RESCOLUMNS, 1 + integer((PAGEWIDE - 0.1f - x0) / pitch + 1e-4f));
    // A matrix that fits on a page is not parted: its title lines, then its
    // rows and labels block by block.
    real lines = 3;
    for (integer first = 1; first <= m; first += columns) lines += (first > 1 ? 1 : 0) + real(m - first + 1) + 1;
    KEEPTOGETHER(Y, lines - 1);
    ADVANCE(R, PAGE, Y);
    CENT(Y, CENTRE, "PARAMETER RESOLUTION MATRIX:");
    ADVANCE(R, PAGE, Y);
    CENT(Y, CENTRE, "\"FIX\" INDICATES FIXED PARAMETER");
    // A matrix wider than the page goes in blocks of columns, each with the
    // rows that reach into it and its own column labels.
    for (integer first = 1; first <= m; first += columns) {
        const integer last = std::min(m, first + columns - 1);
        auto columnx = [&](integer j) { return x0 + pitch * real(j - first); };
        if (first > 1) ADVANCE(R, PAGE, Y);
        for (integer u = first; u <= m; ++u) {
            ADVANCE(R, PAGE, Y);
            CENT(Y, 0.3f, label(u));
            RIGHT(Y, 0.7f, fmt_i(number(u), 3));
            for (integer j = first; j <= std::min(u, last); ++j) RIGHT(Y, columnx(j), value(u, j));
        }
        ADVANCE(R, PAGE, Y);
        for (integer j = first; j <= last; ++j) RIGHT(Y, columnx(j), columnlabel(j));
    }
    SKIP(Y);
}

}  // namespace qv
