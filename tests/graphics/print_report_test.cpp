// The printed report drawn page by page into a recorder: which pages and
// sections a job holds, the title block, the tables' columns, formats and
// headings for every data kind, page breaks with their repeated headings,
// and the values that cannot be worked out, printed as a placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/print_report.h"
#include "graphics/report_tables.h"
#include "kit/draw_text.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"
#include "inversion/equivalence.h"
#include "plot_fixture.h"
#include "sounding/record_shape.h"
#include "soundings.h"

namespace qv::gt {
namespace {

using kit::DrawPrim;

// The pages of a job as they were drawn.
struct Page {
    bool portrait = false;
    std::vector<DrawPrim> prims;
};

class PageRecorder : public kit::Recorder {
public:
    void begin_page(bool portrait) override {
        prims.clear();
        pages.push_back({portrait, {}});
    }
    void end_page() override {
        if (!pages.empty()) pages.back().prims = prims;
    }
    std::vector<Page> pages;
};

std::vector<DrawPrim> texts_of(const Page& p) {
    std::vector<DrawPrim> out;
    for (const DrawPrim& q : p.prims)
        if (q.kind == DrawPrim::Text) out.push_back(q);
    return out;
}

// The texts of a page on the line at Y, left to right by reference point.
std::vector<DrawPrim> line_at(const Page& p, float y) {
    std::vector<DrawPrim> out;
    for (const DrawPrim& q : texts_of(p))
        if (std::fabs(q.y1 - y) < 1e-4f) out.push_back(q);
    std::stable_sort(out.begin(), out.end(), [](const DrawPrim& a, const DrawPrim& b) { return a.x1 < b.x1; });
    return out;
}

const DrawPrim* find_text(const Page& p, const std::string& text) {
    for (const DrawPrim& q : p.prims)
        if (q.kind == DrawPrim::Text && q.text == text) return &q;
    return nullptr;
}

int count_text(const std::vector<Page>& pages, const std::string& text) {
    int n = 0;
    for (const Page& p : pages)
        for (const DrawPrim& q : texts_of(p)) n += q.text == text;
    return n;
}

std::string trim(const std::string& t) {
    const std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The text drawn on the line at Y with its reference point at X (a heading,
// a row number, a mark), or a little left of it where it would have run into
// the one to its right; "" when none is.
std::string at(const Page& p, float y, float x) {
    const DrawPrim* best = nullptr;
    const std::vector<DrawPrim> line = line_at(p, y);
    for (const DrawPrim& q : line)
        if (q.x1 <= x + 1e-3f && q.x1 > x - 0.1f && (!best || q.x1 > best->x1)) best = &q;
    return best ? best->text : std::string();
}

// The number drawn on the line at Y in the column from X, or "": a number
// stands on its decimal point, some digit widths right of where its column
// starts, or a little left of that where it would have run into the one to
// its right; the leftmost text so placed.
std::string cell(const Page& p, float y, float x) {
    const DrawPrim* best = nullptr;
    const std::vector<DrawPrim> line = line_at(p, y);
    for (const DrawPrim& q : line) {
        const float digit = kit::drawtext::place(0, 0, "0", q.font).width;
        if (q.x1 < x + 6.5f * digit && q.x1 > x - 0.1f && (!best || q.x1 < best->x1)) best = &q;
    }
    return best ? best->text : std::string();
}

// A number as the auto columns draw it: FMTFN's text without its blanks.
std::string autonum(real v) {
    char t[15];
    integer n = 0;
    FMTFN(t, 15, v, n);
    return trim(std::string(t, std::size_t(n)));
}
// A number in F6.1 as drawn.
std::string f61(real v) { return trim(fmt_f(v, 6, 1)); }

constexpr const char* DASH = "--";
constexpr const char* DASHF = "--";

class Report : public Plot {
protected:
    void SetUp() override {
        Plot::SetUp();
        PRINTSEL.reset();
        PRINTFONT.reset();
        kit::test::DrawHardcopyTo(&job);
        kit::KitHardcopyDevice(1, kit::HardcopyPrinter);
    }
    void TearDown() override {
        kit::test::DrawHardcopyTo(nullptr);
        PRINTSEL.reset();
        PRINTFONT.reset();
        Plot::TearDown();
    }
    // Prints S and SM with the switches of PRINTSEL and returns the pages.
    const std::vector<Page>& print(SOUNDING& S, SOUNDING& SM, bool text = true) {
        job.pages.clear();
        PRINTSOUND(S, SM, DF, MF, text);
        kit::KitGraphicsInit(" ");
        return job.pages;
    }
    // Only the text sections given.
    void only(std::initializer_list<logical PRINTSELECTION::*> on) {
        PRINTSELECTION& P = PRINTSEL;
        for (auto f : {&PRINTSELECTION::LPGRAPH, &PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL,
                       &PRINTSELECTION::LPBOUND, &PRINTSELECTION::LPRESOLV, &PRINTSELECTION::LPMODELS,
                       &PRINTSELECTION::LPBOUNDS, &PRINTSELECTION::LPRESOLVS, &PRINTSELECTION::LPWORK})
            P.*f = false;
        for (auto f : on) P.*f = true;
    }
    // The line spacing of the report font at FACTOR of its size in STYLE.
    static real spacing(real factor, integer style = 0) {
        kit::KitPlotUnits(0, 0, 7.5f, 12);
        kit::WGrTextFont(PRINTFONT.IFONT, style, PRINTFONT.FWIDTH * factor, PRINTFONT.FHEIGHT * factor);
        return kit::KitGraphicsInfo(kit::InfoLineSpacing);
    }
    // The y of the first row of the table whose last heading line holds TEXT.
    static real first_row_below(const Page& p, const std::string& text) {
        const DrawPrim* h = find_text(p, text);
        return h ? h->y1 - 1.5f * spacing(0.55f) : -1;
    }
    // A text page opened as the report opens one, for the tables alone.
    void text_page() {
        kit::KitHardcopyOption(5, 2);
        PLOTXY(0.0f, 1.0f, 1);
        kit::KitPlotUnits(0, 0, 7.5f, 12);
        kit::WGrTextFont(PRINTFONT.IFONT, 0, PRINTFONT.FWIDTH * 0.55f, PRINTFONT.FHEIGHT * 0.55f);
    }
    const std::vector<Page>& end_job() {
        kit::KitHardcopy("S");
        kit::KitGraphicsInit(" ");
        return job.pages;
    }

    PageRecorder job;
};

// ---- the job ------------------------------------------------------------------

TEST_F(Report, GraphicsAloneIsOneLandscapePageOfThePlots) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    only({&PRINTSELECTION::LPGRAPH});
    // A portrait text page of a job before does not turn the picture.
    kit::KitHardcopyOption(5, 2);
    const auto& pages = print(S, SM, false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].portrait);
    EXPECT_NE(find_text(pages[0], "Default Data"), nullptr);
    EXPECT_GT(std::count_if(pages[0].prims.begin(), pages[0].prims.end(),
                            [](const DrawPrim& p) { return p.kind == DrawPrim::Line; }),
              200);
}

TEST_F(Report, TextPagesArePortraitAndOpenWithTheTitleBlock) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    S.YNORTH = 5123456.5f;
    S.XEAST = 601234.25f;
    S.ZELEV = 312.5f;
    only({&PRINTSELECTION::LPDATA});
    const auto& pages = print(S, SM);
    ASSERT_EQ(pages.size(), 1u) << "no graphics page: the job starts with the text";
    const Page& p = pages[0];
    EXPECT_TRUE(p.portrait);
    const real h1 = spacing(1, PRINTFONT.ISTYLE), h8 = spacing(0.8f), h55 = spacing(0.55f);
    const real y1 = 12 - h1, y2 = y1 - h1, y3 = y2 - h8;
    struct Line {
        real y;
        std::string text;
    };
    for (const Line& l : {Line{y1, "Default Data"}, Line{y2, "Schlumberger Array"},
                          Line{y3, "Northing: 5123456.5 Easting: 601234.2 Elevation:   312.5"}}) {
        const auto line = line_at(p, l.y);
        ASSERT_EQ(line.size(), 1u) << l.text;
        EXPECT_EQ(line[0].text, l.text);
        EXPECT_FLOAT_EQ(line[0].x1, 3.5f);
        EXPECT_EQ(line[0].font.justify, kit::JustifyCentre);
        EXPECT_EQ(line[0].pen.rgb, 0x000000u) << "all text in black";
    }
    // Three lines, then the data table: a blank start, then its heading.
    const DrawPrim* first = find_text(p, "Layered Model:");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->y1, y3 - 3 * h55, 1e-4f);
    // The name in the full font, the type at 0.8, the rest at 0.55 of it.
    EXPECT_NEAR(line_at(p, y1)[0].font.char_height, PRINTFONT.FHEIGHT * 12, 1e-5f);
    EXPECT_NEAR(line_at(p, y2)[0].font.char_height, PRINTFONT.FHEIGHT * 12 * 0.8f, 1e-5f);
    EXPECT_NEAR(first->font.char_height, PRINTFONT.FHEIGHT * 12 * 0.55f, 1e-5f);
}

TEST_F(Report, TitleBlockNamesTheFixedValuesOfMaxMinAndTheDipoleLength) {
    struct Case {
        fstr<20> type;
        integer isndvar;
        const char* line;  // nullptr: the title block has three lines
    };
    const Case cases[] = {
        {TYPENAMES::SCHLUMBERGER, 0, nullptr},
        {TYPENAMES::CENTRALLOOP, 0, nullptr},
        {TYPENAMES::DIPOLEDIPOLE, 0, "Dipole length:     25.0"},
        {TYPENAMES::POLEDIPOLE, 0, "Dipole length:     25.0"},
        {TYPENAMES::HORIZCOPLANAR, 1, "Coil Spacing:    100.0 Instrument Height:      1.5"},
        {TYPENAMES::VERTCOAXIAL, 2, "Frequency (Hz):   1760.0 Instrument Height:      1.5"},
        {TYPENAMES::VERTCOPLANAR, 3, "Coil Spacing:    100.0 Frequency (Hz):   1760.0"},
    };
    only({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.trimmed());
        SOUNDING S = default_sounding(), SM;
        S.STYPE = c.type;
        S.ISNDVAR = c.isndvar;
        S.DIPLEN = 25;
        if (LISMAXMIN(c.type)) {
            // The fixed values are those of the sounding's points; the
            // varying quantity is whatever each point has.
            S.NCOL = 3;
            S.TIME.allocate(S.NPTS, 3);
            for (integer i = 1; i <= S.NPTS; ++i) {
                S.TIME(i, 1) = 1760;
                S.TIME(i, 2) = 100;
                S.TIME(i, 3) = 1.5f;
                S.TIME(i, c.isndvar) = real(10 * i);
            }
        }
        const auto& pages = print(S, SM);
        ASSERT_EQ(pages.size(), 1u);
        // The page's number, then the title block.
        const auto t = texts_of(pages[0]);
        ASSERT_EQ(t.size(), c.line ? 5u : 4u);
        EXPECT_EQ(t[0].text, "Page  1");
        if (c.line) {
            EXPECT_EQ(t[4].text, c.line);
        }
    }
}

TEST_F(Report, SectionsPrintOnlyWhenTheirSwitchIsOnAndTheSoundingHoldsThem) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    S.LRESOLV = true;  // the iteration left it
    const SOUNDING full = S, fullsm = SM;
    const char* BOUNDS = "Parameter Bounds from Equivalence Analysis";
    const char* RESOLUTION = "PARAMETER RESOLUTION MATRIX:";
    const char* SMOOTH = "Smooth Model: Occam's Inversion";
    struct Case {
        const char* what;
        std::initializer_list<logical PRINTSELECTION::*> on;
        void (*change)(SOUNDING& S, SOUNDING& SM);
        std::vector<std::pair<std::string, int>> counts;
    };
    const Case cases[] = {
        {"layered model alone", {&PRINTSELECTION::LPMODEL}, nullptr,
         {{"Layered Model", 1}, {"Layered Model:", 0}, {BOUNDS, 0}, {RESOLUTION, 0}, {SMOOTH, 0}}},
        {"everything", {&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPBOUND,
                        &PRINTSELECTION::LPRESOLV, &PRINTSELECTION::LPMODELS, &PRINTSELECTION::LPBOUNDS,
                        &PRINTSELECTION::LPRESOLVS, &PRINTSELECTION::LPWORK},
         nullptr,
         // The smooth model was inverted too: its bounds are not analysed,
         // its resolution is.
         {{"Layered Model", 1}, {"Layered Model:", 1}, {BOUNDS, 1}, {RESOLUTION, 2}, {SMOOTH, 1}}},
        {"bounds without an analysis", {&PRINTSELECTION::LPBOUND}, [](SOUNDING& S, SOUNDING&) { S.LBOUNDS = false; },
         {{BOUNDS, 0}}},
        {"resolution without a matrix", {&PRINTSELECTION::LPRESOLV},
         [](SOUNDING& S, SOUNDING&) { S.LRESOLV = false; }, {{RESOLUTION, 0}, {"CURRENT RESOLUTION MATRIX NOT AVAILABLE", 0}}},
        {"smooth model without synthetics", {&PRINTSELECTION::LPMODELS, &PRINTSELECTION::LPRESOLVS},
         [](SOUNDING&, SOUNDING& SM) { SM.LSYNTH = false; }, {{SMOOTH, 0}, {RESOLUTION, 0}}},
        {"ridge regression", {&PRINTSELECTION::LPMODELS}, [](SOUNDING&, SOUNDING& SM) { SM.M.LOCCAM = false; },
         {{"Smooth Model: Ridge Regression ", 1}}},
        {"field readings of a sounding without voltage and current", {&PRINTSELECTION::LPWORK},
         [](SOUNDING& S, SOUNDING&) { S.LVI = false; }, {{"2piV/I", 0}}},
        {"field readings", {&PRINTSELECTION::LPWORK}, nullptr, {{"2piV/I", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S = full;
        SM = fullsm;
        COPYDATAPART(SM, S);
        if (c.change) c.change(S, SM);
        only(c.on);
        const auto& pages = print(S, SM);
        for (const auto& [text, n] : c.counts) EXPECT_EQ(count_text(pages, text), n) << text;
    }
}

// ---- tables ------------------------------------------------------------------------

TEST_F(Report, DataTableOfTheInterpretedDefaultSounding) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    S.LMASK(4, 1) = true;
    only({&PRINTSELECTION::LPDATA});
    const auto& pages = print(S, SM);
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    const real h = spacing(0.55f);
    // The heading's third line.
    const DrawPrim* no = find_text(p, "No.");
    ASSERT_NE(no, nullptr);
    std::vector<std::string> third;
    for (const DrawPrim& q : line_at(p, no->y1)) third.push_back(q.text);
    EXPECT_EQ(third, (std::vector<std::string>{"No.", "(meters)", "Resistivity", "Resistivity", "DIFFERENCE",
                                               "Resistivity", "DIFFERENCE"}));
    real y = first_row_below(p, "AB/2");
    ASSERT_GT(y, 0);
    for (integer i = 1; i <= S.NPTS; ++i, y -= h) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(p, y, 0.3f), fmt_i(i, 3));
        EXPECT_EQ(cell(p, y, 0.65f), autonum(S.TIME(i, 1)));
        EXPECT_EQ(cell(p, y, 1.35f), autonum(S.TIME(i, 2)));
        EXPECT_EQ(cell(p, y, 2.2f), autonum(S.VOLTS(i, 1)));
        EXPECT_EQ(cell(p, y, 3.2f), autonum(S.SVOLT(i, 1)));
        EXPECT_EQ(cell(p, y, 4.3f), autonum((S.VOLTS(i, 1) - S.SVOLT(i, 1)) * 100 / S.VOLTS(i, 1)));
        EXPECT_EQ(cell(p, y, 5.5f), autonum(SM.SVOLT(i, 1)));
        EXPECT_EQ(cell(p, y, 6.6f), autonum((S.VOLTS(i, 1) - SM.SVOLT(i, 1)) * 100 / S.VOLTS(i, 1)));
        EXPECT_EQ(at(p, y, 0.5f), i == 4 ? "*" : "");
    }
    const DrawPrim* note = find_text(p, "\"*\" INDICATES MASKED DATA POINT");
    ASSERT_NE(note, nullptr);
    EXPECT_NEAR(note->y1, y + h - 1.5f * h, 1e-4f);

    S.LMASK(4, 1) = false;
    EXPECT_EQ(count_text(print(S, SM), "NO DATA ARE MASKED"), 1);
    // Without synthetics only the observed values, the smooth group without
    // the smooth model's.
    S.LSYNTH = SM.LSYNTH = false;
    const Page& bare = print(S, SM)[0];
    y = first_row_below(bare, "AB/2");
    EXPECT_EQ(cell(bare, y, 2.32f), autonum(S.VOLTS(1, 1)));
    EXPECT_EQ(line_at(bare, y).size(), 4u);
}

TEST_F(Report, DataTableHeadingsAndColumnsOfEveryKind) {
    struct Case {
        const char* name;
        SOUNDING (*make)();
        std::vector<std::string> third;   // heading line 3, left to right
        std::vector<float> columns;       // x of the first row's items
    };
    const Case cases[] = {
        {"dc/ip", dcip_sounding,
         {"No.", "(meters)", "RHO-A", "IP DATA", "RHO-A", "IP DATA", "RHO-A", "IP DATA", "RHO-A", "IP DATA", "RHO-A",
          "IP DATA"},
         {0.3f, 0.45f, 0.95f, 1.65f, 2.15f, 2.8f, 3.3f, 4.0f, 4.5f}},
        {"maxmin", [] { return maxmin_sounding(1); },
         {"No.", "Frequency", "I-P", "QUAD", "I-P", "QUAD", "I-P", "QUAD", "I-P", "QUAD", "I-P", "QUAD"},
         {0.3f, 0.65f, 1.77f, 2.27f, 2.92f, 3.42f, 4.12f, 4.62f}},
        {"emc", [] { return emc_sounding(1); },
         {"No.", "Freq", "R", "H", "HMD", "VMD", "HMD", "VMD", "HMD", "VMD", "HMD", "VMD", "HMD", "VMD"},
         {0.3f, 0.47f, 0.85f, 1.25f, 1.77f, 2.27f, 2.92f, 3.42f, 4.12f, 4.62f}},
        {"mt", mt_sounding,
         {"No.", "Frequency", "RHO-A", "PHASE", "RHO-A", "PHASE", "RHO-A", "PHASE", "RHO-A", "PHASE", "RHO-A",
          "PHASE"},
         {0.3f, 0.65f, 1.65f, 2.15f, 2.8f, 3.3f, 4.0f, 4.5f}},
        {"tem", [] { return tem_sounding(TYPENAMES::CENTRALLOOP); },
         {"No.", "Spacing", "Resistivity", "Resistivity", "DIFFERENCE", "Resistivity", "DIFFERENCE"},
         {0.3f, 0.95f, 2.2f, 3.2f, 4.3f}},
    };
    only({&PRINTSELECTION::LPDATA});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SOUNDING S = c.make(), SM;
        smooth_twin(SM, S);
        const auto& pages = print(S, SM);
        // The table goes whole on the first page that holds it.
        std::size_t at = 0;
        while (at + 1 < pages.size() && !find_text(pages[at], "No.")) ++at;
        const Page& page = pages[at];
        const DrawPrim* no = find_text(page, "No.");
        ASSERT_NE(no, nullptr);
        std::vector<std::string> third;
        for (const DrawPrim& q : line_at(page, no->y1)) third.push_back(q.text);
        EXPECT_EQ(third, c.third);
        const real y = no->y1 - 2.5f * spacing(0.55f, at > 0 ? PRINTFONT.ISTYLE : 0);
        // Each item at its column, or moved a little left where it would
        // have run into the next (the row numbers too).
        std::vector<DrawPrim> items;
        for (const DrawPrim& q : line_at(page, y))
            if (q.text != "*") items.push_back(q);
        ASSERT_EQ(items.size(), c.columns.size());
        // A number stands on its decimal point, some digit widths right of
        // where its column starts.
        for (std::size_t k = 0; k < items.size(); ++k) {
            const float digit = kit::drawtext::place(0, 0, "0", items[k].font).width;
            EXPECT_LE(items[k].x1, c.columns[k] + 6 * digit) << k;
            EXPECT_GE(items[k].x1, c.columns[k] - 0.3f) << k;
        }
        int rows = 0;
        for (const Page& p : pages)
            for (const DrawPrim& q : texts_of(p))
                rows += q.x1 <= 0.3f + 1e-5f && q.x1 >= 0 && q.font.justify == kit::JustifyCentre &&
                        q.text.find_first_not_of(" 0123456789") == std::string::npos;
        EXPECT_EQ(rows, S.NPTS);
    }
}

TEST_F(Report, MaxMinHeadingNamesWhatVaries) {
    struct Case {
        integer isndvar;
        const char* third;
        float unitx;
        const char* unit;
    };
    only({&PRINTSELECTION::LPDATA});
    for (const Case& c : {Case{1, "Frequency", 0.85f, "   (Hz)  "}, Case{2, "Spacing", 0.85f, "(meters)"},
                          Case{3, "Height", 1.25f, "(meters)"}}) {
        SCOPED_TRACE(c.isndvar);
        SOUNDING S = maxmin_sounding(c.isndvar), SM;
        const Page& p = print(S, SM)[0];
        const DrawPrim* no = find_text(p, "No.");
        ASSERT_NE(no, nullptr);
        EXPECT_EQ(at(p, no->y1, 0.85f), c.third);
        EXPECT_EQ(at(p, no->y1 - spacing(0.55f), c.unitx), c.unit);
        // The abscissa is the column of what varies.
        EXPECT_EQ(cell(p, no->y1 - 2.5f * spacing(0.55f), 0.65f), autonum(S.TIME(1, c.isndvar)));
    }
}

// A number is drawn without the blanks of its fixed-width text, standing on
// the decimal point its column's numbers share: where the widest whole part
// among them starts at the column's x. The surface elevation (row 0) stands
// on the point of the layers' elevations below it.
TEST_F(Report, AutoNumbersStandOnTheirColumnsDecimalPoint) {
    struct Case {
        real value;
        const char* drawn;
    };
    only({&PRINTSELECTION::LPMODEL});
    auto point = [](const DrawPrim& q) {
        const float start = kit::drawtext::place(q.x1, q.y1, q.text, q.font).bx;
        return start + kit::drawtext::place(0, 0, q.text.substr(0, q.text.find('.')), q.font).width;
    };
    for (const Case& c : {Case{0, "0.0"}, Case{123.456f, "123.5"}, Case{12.345f, "12.35"}, Case{-2.5f, "-2.50"},
                          Case{-1234.5f, "-1234.5"}, Case{0.0005f, "5.000E-04"}}) {
        SCOPED_TRACE(c.drawn);
        SOUNDING S = default_sounding(), SM;
        S.ZELEV = c.value;
        const Page& p = print(S, SM)[0];
        const DrawPrim* e = find_text(p, c.drawn);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->font.justify, kit::JustifyLeft);
        // The elevation column: row 0 and the layers' rows below it.
        const real h = spacing(0.55f);
        std::vector<DrawPrim> column;
        for (integer i = 0; i < S.M.NLAYER; ++i)
            for (const DrawPrim& q : line_at(p, e->y1 - real(i) * h))
                if (q.x1 > 4.15f && q.x1 < 4.9f) column.push_back(q);
        ASSERT_EQ(column.size(), std::size_t(S.M.NLAYER));
        float leftmost = 100;
        for (const DrawPrim& q : column) {
            if (q.text.find('E') != std::string::npos) continue;
            EXPECT_NEAR(point(q), point(column.back()), 1e-3f) << q.text;
            leftmost = std::min(leftmost, kit::drawtext::place(q.x1, q.y1, q.text, q.font).bx);
        }
        EXPECT_NEAR(leftmost, 4.25f, 1e-3f);
    }
}

TEST_F(Report, LayeredModelTable) {
    SOUNDING S = default_sounding(), SM;
    S.ZELEV = 100;
    S.M.LFIX(2) = true;
    S.M.LFIX(S.M.NLAYER + 3) = true;
    only({&PRINTSELECTION::LPMODEL});
    const Page& p = print(S, SM)[0];
    const integer nl = S.M.NLAYER;
    const DrawPrim* head = find_text(p, "(Siemens)");
    ASSERT_NE(head, nullptr);
    const real h = spacing(0.55f);
    real y = head->y1 - 1.5f * h;
    EXPECT_EQ(cell(p, y, 4.25f), autonum(100));
    real z = 0, e = 100;
    for (integer i = 1; i <= nl; ++i) {
        y -= h;
        SCOPED_TRACE(i);
        EXPECT_EQ(at(p, y, 0.55f), fmt_i(i, 3));
        EXPECT_EQ(cell(p, y, 1.25f), autonum(S.M.PAR(i)));
        EXPECT_EQ(at(p, y, 2.0f), i == 2 ? "*" : "");
        if (i == nl) {
            EXPECT_EQ(line_at(p, y).size(), 2u) << "the half-space has its value only";
            break;
        }
        const real t = S.M.PAR(nl + i);
        z += t;
        e -= t;
        EXPECT_EQ(cell(p, y, 2.25f), autonum(t));
        EXPECT_EQ(cell(p, y, 3.25f), autonum(z));
        EXPECT_EQ(at(p, y, 3.0f), i == 3 ? "*" : "");
        EXPECT_EQ(cell(p, y, 4.25f), autonum(e));
        EXPECT_EQ(cell(p, y, 5.25f), autonum(t / S.M.PAR(i)));
        EXPECT_EQ(cell(p, y, 6.2f), autonum(t * S.M.PAR(i)));
    }
    EXPECT_EQ(count_text({p}, "\"*\" INDICATES FIXED PARAMETER"), 1);
    std::fill(S.M.LFIX.data(), S.M.LFIX.data() + S.M.NPAR, logical(false));
    EXPECT_EQ(count_text(print(S, SM), "ALL PARAMETERS ARE FREE"), 1);
}

TEST_F(Report, ModelTableUnitsDepthsAndConductivities) {
    // Layer 1 of a two-layer model, 10 thick: conductance and transverse
    // resistance by kind and units.
    struct Case {
        const char* what;
        fstr<20> type;
        fstr<10> lunit, runit;
        logical ldepth;
        real value, cond, trans;
    };
    const Case cases[] = {
        {"metres", TYPENAMES::SCHLUMBERGER, UNITLABELS::METERS, UNITLABELS::OHMM, false, 50, 0.2f, 500},
        {"feet", TYPENAMES::SCHLUMBERGER, UNITLABELS::FEET, UNITLABELS::OHMM, false, 50, 0.2f * 0.3048f,
         500 * 0.3048f},
        {"ohm-feet", TYPENAMES::SCHLUMBERGER, UNITLABELS::FEET, UNITLABELS::OHMFEET, false, 50, 0.2f * 0.3048f,
         500 * 0.3048f * 0.3048f},
        {"conductivity", TYPENAMES::EMCONDUCTIVITY, UNITLABELS::METERS, UNITLABELS::OHMM, false, 20, 0.2f, 500},
        {"depths", TYPENAMES::SCHLUMBERGER, UNITLABELS::METERS, UNITLABELS::OHMM, true, 50, 0.2f, 500},
    };
    only({&PRINTSELECTION::LPMODEL});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = default_sounding(), SM;
        S.STYPE = c.type;
        S.LUNIT = c.lunit;
        S.RUNIT = c.runit;
        set_layers(S.M, 1, {c.value, 100}, {10});
        S.M.LDEPTH = c.ldepth;
        const Page& p = print(S, SM)[0];
        const DrawPrim* head = find_text(p, "(Siemens)");
        ASSERT_NE(head, nullptr);
        const real y = head->y1 - 2.5f * spacing(0.55f);
        EXPECT_EQ(cell(p, y, 5.25f), autonum(c.cond));
        EXPECT_EQ(cell(p, y, 6.2f), autonum(c.trans));
        EXPECT_EQ(cell(p, y, 3.25f), autonum(10));
        EXPECT_EQ(count_text({p}, "CONDUCTIVITY"), LISEMC(c.type) ? 1 : 0);
    }
}

TEST_F(Report, DepthsOfADepthModelAreDifferencedIntoThicknesses) {
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 1, {50, 20, 100, 300}, {5, 15, 40});
    S.M.LDEPTH = true;
    only({&PRINTSELECTION::LPMODEL});
    const Page& p = print(S, SM)[0];
    const real h = spacing(0.55f);
    real y = find_text(p, "(Siemens)")->y1 - 2.5f * h;
    for (real t : {5.0f, 10.0f, 25.0f}) {
        EXPECT_EQ(cell(p, y, 2.25f), autonum(t));
        y -= h;
    }
}

TEST_F(Report, ResistivityIpModelTable) {
    SOUNDING S = dcip_sounding(), SM;
    S.ZELEV = 50;
    S.M.LFIX(6) = true;
    only({&PRINTSELECTION::LPMODEL});
    const Page& p = print(S, SM)[0];
    const DrawPrim* ip = find_text(p, "IP RESPONSE");
    ASSERT_NE(ip, nullptr);
    EXPECT_FLOAT_EQ(ip->x1, 2.45f);
    EXPECT_EQ(at(p, ip->y1 - spacing(0.55f), 2.45f), "(mSec)");
    const real h = spacing(0.55f);
    real y = ip->y1 - 2.5f * h;
    EXPECT_EQ(cell(p, y, 4.15f), autonum(50));
    y -= h;
    // Layer 2: value, IP value with its mark, thickness, elevation,
    // conductance and resistance.
    y -= h;
    EXPECT_EQ(cell(p, y, 1.05f), autonum(S.M.PAR(2)));
    EXPECT_EQ(cell(p, y, 2.15f), autonum(S.M.PAR(6)));
    EXPECT_EQ(at(p, y, 2.9f), "*");
    EXPECT_EQ(cell(p, y, 3.1f), autonum(S.M.PAR(10)));
    EXPECT_EQ(cell(p, y, 4.15f), autonum(50 - S.M.PAR(9) - S.M.PAR(10)));
    EXPECT_EQ(cell(p, y, 5.2f), autonum(S.M.PAR(10) / S.M.PAR(2)));
    EXPECT_EQ(cell(p, y, 6.25f), autonum(S.M.PAR(10) * S.M.PAR(2)));
}

// The bounds table: a row a parameter, its group label on the group's first
// row, the layer, then the minimum, the best value and the maximum as the
// model table writes them, each column of figures right-aligned (the
// maximum's ending at 3.6), and where a bound is open which one beside them.
// Every row is drawn in the report's size, the first of a group too, and
// each heading stands centred over its column.
TEST_F(Report, EquivalenceBoundsTable) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    only({&PRINTSELECTION::LPBOUND});
    const Page& p = print(S, SM)[0];
    const DrawPrim* head = find_text(p, "MAXIMUM");
    ASSERT_NE(head, nullptr);
    const std::vector<DrawPrim> heading = line_at(p, head->y1);
    ASSERT_EQ(heading.size(), 4u);
    const char* words[4] = {"LAYER", "MINIMUM", "BEST", "MAXIMUM"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(heading[k].text, words[k]);
        EXPECT_EQ(heading[k].font.justify, kit::JustifyCentre);
    }
    const kit::DrawFont body = head->font;
    const real h = spacing(0.55f);
    real y = head->y1 - 2 * h;
    const integer nl = S.M.NLAYER;
    int opens = 0;
    // Per column (layer, minimum, best, maximum): where its entries end, and
    // the leftmost start of one.
    float right[4] = {}, leftmost[4] = {100, 100, 100, 100}, remarkx = -1, labelx = -1;
    auto row = [&](integer k, integer n, const std::string& label) {
        SCOPED_TRACE(n);
        std::vector<DrawPrim> line = line_at(p, y);
        y -= h;
        for (const DrawPrim& q : line) {
            EXPECT_FLOAT_EQ(q.font.char_height, body.char_height) << q.text << ": every row in the report's size";
            EXPECT_FLOAT_EQ(q.font.char_width, body.char_width) << q.text;
        }
        if (!label.empty()) {
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.front().text, label);
            EXPECT_EQ(line.front().font.justify, kit::JustifyLeft);
            if (labelx >= 0) {
                EXPECT_FLOAT_EQ(line.front().x1, labelx);
            }
            labelx = line.front().x1;
            line.erase(line.begin());
        }
        const std::string want[4] = {std::to_string(k), autonum(S.PARMIN(n)), autonum(S.M.PAR(n)),
                                     autonum(S.PARMAX(n))};
        const bool lo = BOUNDOPEN(S, n, false), hi = BOUNDOPEN(S, n, true);
        const char* remark = lo && hi ? "BOTH OPEN" : lo ? "MINIMUM OPEN" : hi ? "MAXIMUM OPEN" : nullptr;
        opens += remark != nullptr;
        ASSERT_EQ(line.size(), remark ? 5u : 4u);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(line[c].text, want[c]);
            EXPECT_EQ(line[c].font.justify, kit::JustifyRight);
            if (right[c] > 0) {
                EXPECT_FLOAT_EQ(line[c].x1, right[c]) << "a column's entries end together";
            }
            right[c] = line[c].x1;
            leftmost[c] = std::min(leftmost[c], kit::drawtext::place(line[c].x1, y, line[c].text, line[c].font).bx);
        }
        if (remark) {
            EXPECT_EQ(line[4].text, remark);
            EXPECT_EQ(line[4].font.justify, kit::JustifyLeft);
            if (remarkx >= 0) {
                EXPECT_FLOAT_EQ(line[4].x1, remarkx);
            }
            remarkx = line[4].x1;
            EXPECT_GT(remarkx, right[3]);
        }
    };
    for (integer k = 1; k <= nl; ++k) row(k, k, k == 1 ? "RHO" : "");
    y -= h;
    for (integer k = 1; k < nl; ++k) row(k, nl + k, k == 1 ? "THICK" : "");
    // The figures end at 3.6 where the columns before them leave room, and
    // the table starts at the page's margin where they do not.
    EXPECT_TRUE(std::fabs(right[3] - 3.6f) < 1e-4f || std::fabs(labelx - 0.1f) < 1e-4f) << right[3] << " " << labelx;
    // Each heading over its column: the narrower of the heading and the
    // column's entries lies within the other.
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(words[c]);
        EXPECT_FLOAT_EQ(heading[c].font.char_height, body.char_height);
        const kit::drawtext::Placement hp = kit::drawtext::place(heading[c].x1, heading[c].y1, heading[c].text,
                                                              heading[c].font);
        const float hs = hp.bx, he = hp.bx + hp.width, eps = 1e-3f;
        EXPECT_TRUE((hs >= leftmost[c] - eps && he <= right[c] + eps) || (leftmost[c] >= hs - eps && right[c] <= he + eps))
            << "heading " << hs << ".." << he << ", entries " << leftmost[c] << ".." << right[c];
    }
    EXPECT_LT(labelx, leftmost[0]);
    // The seven layers of the start-up sounding leave some bounds open; the
    // note below the table says what that means.
    EXPECT_GT(opens, 0);
    EXPECT_EQ(count_text({p}, "OPEN: THE FIT STAYS AS GOOD BEYOND THE BOUND SHOWN"), 1);
}

// Bounds decades away from the model, as an open bound is stored (three
// decades on), and bounds below a hundredth: each reads in the columns, in
// the exponent form where the fixed form would fill its column or show no
// digit, and never as asterisks or as a zero that is not one.
TEST_F(Report, EveryBoundReads) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    struct Case {
        real bound;
        const char* drawn;
    };
    const Case cases[] = {{1.0e12f, "1.000E+12"}, {5.37e9f, "5.370E+09"}, {2.3456e6f, "2.346E+06"},
                          {123456.7f, "123456.7"}, {0.0049f, "0.00490"},    {0.0111f, "0.0111"},
                          {0.00075f, "7.500E-04"}, {0.0f, "0.0"}};
    only({&PRINTSELECTION::LPBOUND});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        SOUNDING T = S;
        T.PARMAX(1) = c.bound;
        T.PARMIN(S.M.NLAYER + 2) = c.bound;
        const Page& p = print(T, SM)[0];
        EXPECT_EQ(count_text({p}, c.drawn), 2) << "the maximum of RHO 1 and the minimum of THICK 2";
        for (const DrawPrim& q : texts_of(p)) {
            EXPECT_EQ(q.text.find('*'), std::string::npos) << q.text;
            EXPECT_NE(q.text, "0.00") << "no bound but 0 reads as zero";
        }
    }
}

TEST_F(Report, ResolutionMatrixStopsAtTheLastFreeParameter) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    S.LRESOLV = true;
    const integer npar = S.M.NPAR, nl = S.M.NLAYER;
    S.RESOLV.allocate(npar * (npar + 1) / 2);
    for (integer k = 1; k <= S.RESOLV.size(); ++k) S.RESOLV(k) = 0.01f * real(k);
    // The last two thicknesses fixed, and one in the middle.
    S.M.LFIX(npar) = S.M.LFIX(npar - 1) = true;
    S.M.LFIX(3) = true;
    // A narrow font: the values fit the columns 0.35 apart.
    PRINTFONT.FWIDTH = 0.012f;
    only({&PRINTSELECTION::LPRESOLV});
    const Page& p = print(S, SM)[0];
    const DrawPrim* fix = find_text(p, "\"FIX\" INDICATES FIXED PARAMETER");
    ASSERT_NE(fix, nullptr);
    const real h = spacing(0.55f);
    const integer m = npar - 2;
    real y = fix->y1 - h;
    for (integer u = 1; u <= m; ++u, y -= h) {
        SCOPED_TRACE(u);
        const std::string label = u == 3 ? "FIX" : u <= nl ? "RHO" : "THK";
        EXPECT_EQ(at(p, y, 0.3f), label);
        EXPECT_EQ(at(p, y, 0.7f), fmt_i(u <= nl ? u : u - nl, 3));
        EXPECT_EQ(line_at(p, y).size(), std::size_t(u + 2));
        for (integer j = 1; j <= u; ++j)
            EXPECT_EQ(at(p, y, 1.1f + 0.35f * real(j - 1)), fmt_f(S.RESOLV(u * (u - 1) / 2 + j), 6, 2));
    }
    const auto labels = line_at(p, y);
    ASSERT_EQ(labels.size(), std::size_t(m));
    EXPECT_EQ(labels[0].text, "R  1");
    EXPECT_EQ(labels[2].text, "F  3");
    EXPECT_EQ(labels[nl].text, "T  1");
}

// ---- pages -----------------------------------------------------------------------------

TEST_F(Report, PageCheckBreaksBelowOneAndAHalfLines) {
    const fstr<24> name("Survey A");
    const real h = 0.25f;
    struct Case {
        real y;
        integer page;
        bool breaks;
        const char* number;
    };
    for (const Case& c : {Case{2.5f * h, 1, false, ""}, Case{2.5f * h - 0.001f, 1, true, "Page  2"},
                          Case{0, 9, true, "Page 10"}, Case{0, 99, true, "Page **"}}) {
        SCOPED_TRACE(c.page);
        job.pages.clear();
        text_page();
        real y = c.y;
        integer page = c.page;
        logical brk = false;
        PAGECHECK(name, y, h, page, brk);
        const auto& pages = end_job();
        EXPECT_EQ(bool(brk), c.breaks);
        if (!c.breaks) {
            EXPECT_FLOAT_EQ(y, 1.5f * h);
            EXPECT_EQ(pages.size(), 1u);
            continue;
        }
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(page, c.page + 1);
        EXPECT_FLOAT_EQ(y, 12 - 2.5f * h);
        const auto head = line_at(pages[1], 12 - h);
        ASSERT_EQ(head.size(), 2u);
        EXPECT_EQ(head[0].text, "Survey A");
        EXPECT_FLOAT_EQ(head[0].x1, 0);
        EXPECT_EQ(head[0].font.justify, kit::JustifyLeft);
        EXPECT_EQ(head[1].text, c.number);
        EXPECT_FLOAT_EQ(head[1].x1, 7.2f);
        EXPECT_EQ(head[1].font.justify, kit::JustifyRight);
    }
}

// Every page of a printout is numbered in order, the graphics page and the
// title page included (pages 1 and 2 had no number and page 3 said "Page 2"),
// with and without the graphics page: the picture's number at its foot, the
// text pages' at their top right.
TEST_F(Report, EveryPageOfAJobIsNumberedInOrder) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    PRINTFONT.FHEIGHT = 0.07f;
    PRINTFONT.FWIDTH = 0.03f;
    for (bool graphics : {true, false}) {
        SCOPED_TRACE(graphics ? "with the graphics page" : "text pages only");
        only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPMODELS});
        PRINTSEL.LPGRAPH = graphics;
        const auto& pages = print(S, SM);
        ASSERT_GE(pages.size(), graphics ? 4u : 3u);
        for (std::size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE("page " + std::to_string(k + 1));
            std::vector<DrawPrim> numbers;
            for (const DrawPrim& q : texts_of(pages[k]))
                if (q.text.rfind("Page ", 0) == 0) numbers.push_back(q);
            ASSERT_EQ(numbers.size(), 1u);
            EXPECT_EQ(numbers[0].text, "Page " + fmt_i(integer(k + 1), 2));
            EXPECT_EQ(numbers[0].font.justify, kit::JustifyRight);
            if (graphics && k == 0) {
                EXPECT_FALSE(pages[k].portrait);
                EXPECT_LT(numbers[0].y1, 1.0f) << "below the plots";
            } else {
                // On the top line: where the heading of the pages after the
                // first has it, and on the first a line of the report's
                // font below the top of the page.
                EXPECT_TRUE(pages[k].portrait);
                EXPECT_FLOAT_EQ(numbers[0].x1, 7.2f);
                real top = -1;
                for (const DrawPrim& q : texts_of(pages[k])) top = std::max(top, q.y1);
                EXPECT_EQ(numbers[0].y1, top);
                if (k == (graphics ? 1u : 0u)) {
                    EXPECT_NEAR(numbers[0].y1, 12 - spacing(0.55f), 1e-4f);
                }
            }
        }
    }
}

TEST_F(Report, TablesThatCrossAPageRepeatTheirHeading) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPMODELS});
    // A larger font runs the tables over several pages.
    PRINTFONT.FHEIGHT = 0.07f;
    PRINTFONT.FWIDTH = 0.03f;
    const auto& pages = print(S, SM);
    ASSERT_GE(pages.size(), 3u);
    const real h = spacing(0.55f, PRINTFONT.ISTYLE);
    int data_pages = 0, model_pages = 0, data_rows = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        const Page& p = pages[k];
        // Data rows are numbered at 0.3, model rows at 0.55: a page that
        // holds rows of a table holds its column heading.
        bool data = false, model = false;
        for (const DrawPrim& q : texts_of(p)) {
            if (std::fabs(q.x1 - 0.3f) < 1e-5f && q.text != "No.") data = true, ++data_rows;
            if (std::fabs(q.x1 - 0.55f) < 1e-5f && q.text != "L #") model = true;
        }
        EXPECT_TRUE(!data || find_text(p, "Layered Model:"));
        EXPECT_TRUE(!model || find_text(p, "THICKNESS"));
        data_pages += data;
        model_pages += model;
        if (k == 0) continue;
        // The page heading on the top line, one advance below the top of
        // the page: a line, or a line and a half when the advance that broke
        // the page was one.
        real top = -1, next = -1;
        for (const DrawPrim& q : texts_of(p)) top = std::max(top, q.y1);
        for (const DrawPrim& q : texts_of(p))
            if (q.y1 < top - 1e-4f) next = std::max(next, q.y1);
        const real advance = 12 - top;
        EXPECT_TRUE(std::fabs(advance / h - 1) < 0.02f || std::fabs(advance / h - 1.5f) < 0.02f) << advance / h;
        const auto head = line_at(p, top);
        ASSERT_EQ(head.size(), 2u);
        EXPECT_EQ(head[0].text, "Default Data");
        EXPECT_FLOAT_EQ(head[0].x1, 0);
        EXPECT_EQ(head[1].text, "Page " + fmt_i(integer(k + 1), 2));
        // Under it, one and a half advances down, a row or a section
        // heading; a column heading one line further (it opens with an
        // advance).
        const real gap = (top - next - 1.5f * advance) / h;
        EXPECT_TRUE(std::fabs(gap) < 0.02f || std::fabs(gap - 1) < 0.02f) << gap;
    }
    EXPECT_EQ(data_rows, S.NPTS);
    EXPECT_GE(data_pages, 2);
    EXPECT_GE(model_pages, 2);
}

// A model table that fits on a page goes on one page: it starts where the
// whole of it fits, else on a new page. A model too long for one page starts
// where its heading and first row fit together (more than the five lines of
// a section), else on a new page: never a heading at the foot of one page and
// its rows on the next.
TEST_F(Report, AModelTableThatFitsOnAPageIsNotParted) {
    struct Case {
        const char* what;
        integer layers;
        bool whole;   // the table fits on a page
    };
    for (const Case& c : {Case{"the default model", 7, true}, Case{"sixty layers", 60, false}}) {
        SCOPED_TRACE(c.what);
        SOUNDING S = default_sounding();
        if (c.layers != S.M.NLAYER) smooth_model(S.M, c.layers, 2.0f, [](real z) { return z < 20 ? 100.0f : 10.0f; });
        const real h = spacing(0.55f);
        const real room = (c.whole ? MODELTABLELINES(S) + 1.5f : MODELSTARTLINES()) * h;
        EXPECT_GT(room, 5 * h);
        for (const real y0 : {room + 0.001f, room - 0.001f, 5 * h + 0.001f, 5 * h - 0.001f}) {
            job.pages.clear();
            text_page();
            real y = y0;
            integer page = 1;
            PRINTMODEL(S, page, y);
            const auto& pages = end_job();
            ASSERT_GE(pages.size(), 1u);
            const bool same_page = find_text(pages[0], "THICKNESS") != nullptr;
            ASSERT_TRUE(same_page || pages.size() >= 2u);
            EXPECT_EQ(same_page, y0 >= room) << y0;
            EXPECT_EQ(find_text(pages[0], "  1") != nullptr, same_page) << y0;
            if (!same_page) {
                EXPECT_NE(find_text(pages[1], "THICKNESS"), nullptr) << y0;
            }
            // A table that fits on a page has all its layers on one page.
            if (c.whole) {
                const Page& p = pages[same_page ? 0 : 1];
                EXPECT_NE(find_text(p, fmt_i(S.M.NLAYER, 3)), nullptr) << y0;
                EXPECT_NE(find_text(p, "ALL PARAMETERS ARE FREE"), nullptr) << y0;
            }
        }
    }
}

// ---- values that cannot be worked out -------------------------------------------------

TEST_F(Report, DivisionsByZeroPrintAPlaceholder) {
    struct Case {
        const char* what;
        void (*make)(SOUNDING& S);
        std::initializer_list<logical PRINTSELECTION::*> on;
        const char* below;   // heading text whose table's first row is checked
        std::vector<std::pair<float, const char*>> cells;
    };
    const Case cases[] = {
        {"field readings with no current",
         [](SOUNDING& S) {
             S.LVI = true;
             S.VOLTS.allocate(S.NPTS, 3, 1.0f);
             S.VOLTS(1, 3) = 0;
         },
         {&PRINTSELECTION::LPWORK}, "(ma)", {{4.2f, DASH}, {5.4f, DASH}}},
        {"data of zero",
         [](SOUNDING& S) {
             S.VOLTS(1, 1) = 0;
             S.LSYNTH = true;
         },
         {&PRINTSELECTION::LPDATA}, "AB/2", {{2.2f, "0.0"}, {4.3f, DASH}}},
        {"two-component data of zero",
         [](SOUNDING& S) {
             S = dcip_sounding();
             S.VOLTS(1, 1) = 0;
         },
         {&PRINTSELECTION::LPDATA}, "AB/2", {{4.0f, DASHF}}},
        {"EM conductivity of zero",
         [](SOUNDING& S) {
             S = emc_sounding(1);
             S.VOLTS(1, 2) = 0;
         },
         {&PRINTSELECTION::LPDATA}, "(Hz)", {{4.62f, DASHF}}},
        {"layer of zero resistivity",
         [](SOUNDING& S) { S.M.PAR(1) = 0; }, {&PRINTSELECTION::LPMODEL}, "(Siemens)", {{5.25f, DASH}}},
        {"layer of zero conductivity",
         [](SOUNDING& S) {
             S.STYPE = TYPENAMES::EMCONDUCTIVITY;
             S.M.PAR(1) = 0;
         },
         {&PRINTSELECTION::LPMODEL}, "(Siemens)", {{5.25f, "0.0"}, {6.2f, DASH}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = default_sounding(), SM;
        S.LSYNTH = false;
        c.make(S);
        SYNTHRESIZE(S, S);
        if (c.what == std::string("data of zero")) S.LSYNTH = true;
        only(c.on);
        const Page& p = print(S, SM)[0];
        const DrawPrim* head = find_text(p, c.below);
        ASSERT_NE(head, nullptr);
        real y = head->y1 - 1.5f * spacing(0.55f);
        // The model table's first row is the surface elevation.
        if (c.below == std::string("(Siemens)")) y -= spacing(0.55f);
        for (const auto& [x, text] : c.cells) EXPECT_EQ(cell(p, y, x), text) << x;
    }
}

TEST_F(Report, ManyParametersWrapTheResolutionMatrixInsideThePage) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    // The smooth model: 14 layers, 27 parameters, all free.
    const integer npar = SM.M.NPAR;
    for (integer j = 1; j <= npar; ++j) SM.M.LFIX(j) = false;
    SM.LRESOLV = true;
    SM.RESOLV.allocate(npar * (npar + 1) / 2);
    for (integer k = 1; k <= SM.RESOLV.size(); ++k) SM.RESOLV(k) = real(k % 97) / 100 - 0.3f;
    only({&PRINTSELECTION::LPRESOLVS});
    // In a narrow font the columns are 0.35 apart and a block holds 19; in
    // the default font they are as far apart as the values need.
    for (const real width : {0.012f, PRINTFONTSETTINGS().FWIDTH}) {
        SCOPED_TRACE(width);
        PRINTFONT.FWIDTH = width;
        const auto& pages = print(S, SM);
        std::vector<std::string> values;
        std::vector<float> columns;
        for (const Page& p : pages) {
            std::vector<DrawPrim> right;
            for (const DrawPrim& q : texts_of(p)) {
                // Row numbers end at 0.7, values and column labels after.
                if (q.font.justify != kit::JustifyRight || q.x1 < 0.7f - 1e-5f || q.text.rfind("Page", 0) == 0)
                    continue;
                EXPECT_LE(q.x1, 7.4f + 1e-4f) << q.text;
                right.push_back(q);
                if (q.text.find('.') == std::string::npos) continue;
                values.push_back(q.text);
                if (std::find_if(columns.begin(), columns.end(), [&](float x) { return std::fabs(x - q.x1) < 1e-4f; }) ==
                    columns.end())
                    columns.push_back(q.x1);
            }
            // On each line every value starts after the one before it ends.
            for (std::size_t k = 1; k < right.size(); ++k) {
                const DrawPrim &a = right[k - 1], &b = right[k];
                if (std::fabs(a.y1 - b.y1) > 1e-4f || b.x1 < a.x1) continue;
                const std::string shown = b.text.substr(b.text.find_first_not_of(' '));
                const float w = float(kit::drawtext::width_chars(shown, b.font)) * b.font.char_width;
                EXPECT_GT(b.x1 - w, a.x1) << a.text << "|" << b.text;
            }
        }
        // Every element of the triangle, once.
        ASSERT_EQ(values.size(), std::size_t(npar * (npar + 1) / 2));
        std::sort(columns.begin(), columns.end());
        const float pitch = columns[1] - columns[0];
        const integer per = integer(columns.size());
        if (width < 0.02f) {
            EXPECT_NEAR(pitch, 0.35f, 1e-4f);
            EXPECT_EQ(per, RESCOLUMNS);
        } else {
            EXPECT_GT(pitch, 0.35f);
            EXPECT_LT(per, RESCOLUMNS);
        }
        // Each block: the rows that reach into it, closed by its labels.
        const integer blocks = (npar + per - 1) / per;
        int rows = 0, labels = 0;
        for (const Page& p : pages)
            for (const DrawPrim& q : texts_of(p)) {
                rows += q.text == "RHO" || q.text == "THK";
                labels += q.text == "R  1";
            }
        int want = 0;
        for (integer b = 0; b < blocks; ++b) want += npar - b * per;
        EXPECT_EQ(rows, want);
        EXPECT_EQ(labels, 1);
        EXPECT_EQ(count_text(pages, "T " + fmt_i(npar - 14, 2)), 1);
    }
}

TEST_F(Report, TwoComponentArraysGetHeadingsThatMatchTheirColumns) {
    only({&PRINTSELECTION::LPDATA});
    for (const fstr<20>& type : {TYPENAMES::WENNER, TYPENAMES::DIPOLEDIPOLE, TYPENAMES::POLEPOLE}) {
        for (const bool synthetics : {true, false}) {
            SCOPED_TRACE(type.trimmed() + (synthetics ? " with synthetics" : ""));
            SOUNDING S = dcip_sounding(), SM;
            S.STYPE = type;
            S.LSYNTH = synthetics;
            const Page& p = print(S, SM)[0];
            const DrawPrim* no = find_text(p, "No.");
            ASSERT_NE(no, nullptr);
            const real h = spacing(0.55f);
            // The first pair's heading over the first pair's values.
            EXPECT_EQ(at(p, no->y1, 1.95f), "RHO-A");
            EXPECT_EQ(at(p, no->y1, 2.45f), "IP DATA");
            EXPECT_EQ(at(p, no->y1 - h, 2.45f), "(mSec)");
            EXPECT_EQ(count_text({p}, "AB/2"), 0);
            const real y = no->y1 - 2.5f * h;
            EXPECT_EQ(cell(p, y, 0.95f), autonum(S.TIME(1, 1)));
            EXPECT_EQ(cell(p, y, 1.65f), f61(S.VOLTS(1, 1)));
            EXPECT_EQ(cell(p, y, 2.15f), f61(S.VOLTS(1, 2)));
        }
    }
}

// The spacing column of a dipole array holds n, the separation in dipole
// lengths: the data table, one- or two-component, and the field readings
// head it as the data plot's axis does, without a length unit under it.
// Other arrays keep "Spacing" over the length unit.
TEST_F(Report, TheSpacingColumnIsHeadedAsThePlotsAxis) {
    struct Table {
        const char* what;
        SOUNDING (*make)();
        logical PRINTSELECTION::*on;
        int head, unit;  // lines below "No." of the column's head and unit
    };
    const Table tables[] = {
        {"data", default_sounding, &PRINTSELECTION::LPDATA, 0, 1},
        {"two-component data", dcip_sounding, &PRINTSELECTION::LPDATA, -1, 0},
        {"field readings", default_sounding, &PRINTSELECTION::LPWORK, 0, 1},
    };
    struct Array {
        fstr<20> type;
        const char* caption;  // the user's axis caption of n, or none
        std::string head, unit;
    };
    const Array arrays[] = {
        {TYPENAMES::WENNER, nullptr, "Spacing", "(meters)"},
        {TYPENAMES::POLEPOLE, nullptr, "Spacing", "(meters)"},
        {TYPENAMES::DIPOLEDIPOLE, nullptr, "n-Spacing", ""},
        {TYPENAMES::POLEDIPOLE, nullptr, "n-Spacing", ""},
        {TYPENAMES::DIPOLEDIPOLE, "Separation n", "Separation n", ""},
    };
    for (const Table& t : tables) {
        for (const Array& a : arrays) {
            SCOPED_TRACE(std::string(t.what) + ", " + a.type.trimmed() + (a.caption ? ", caption set" : ""));
            AXIS_CAPTIONS.reset();
            if (a.caption) AXIS_CAPTIONS(AXISCAPTIONS::CLNSPC) = a.caption;
            SOUNDING S = t.make(), SM;
            S.STYPE = a.type;
            S.LSYNTH = false;
            only({t.on});
            const Page& p = print(S, SM)[0];
            const DrawPrim* no = find_text(p, "No.");
            ASSERT_NE(no, nullptr);
            const real h = spacing(0.55f);
            EXPECT_EQ(at(p, no->y1 - real(t.head) * h, 1.25f), a.head);
            EXPECT_EQ(at(p, no->y1 - real(t.unit) * h, 1.25f), a.unit);
        }
    }
    AXIS_CAPTIONS.reset();
}

TEST_F(Report, ResultsThatNoLongerBelongToTheModelAreNotPrinted) {
    struct Case {
        const char* what;
        void (*spoil)(SOUNDING& S, SOUNDING& SM);
        std::initializer_list<logical PRINTSELECTION::*> on;
        const char* absent;
    };
    const Case cases[] = {
        {"bounds of a model changed since its forward run", [](SOUNDING& S, SOUNDING&) { S.LSYNTH = false; },
         {&PRINTSELECTION::LPBOUND}, "Parameter Bounds from Equivalence Analysis"},
        {"bounds shorter than the model", [](SOUNDING& S, SOUNDING&) { S.PARMAX.allocate(2); },
         {&PRINTSELECTION::LPBOUND}, "Parameter Bounds from Equivalence Analysis"},
        {"resolution shorter than the model",
         [](SOUNDING& S, SOUNDING&) {
             S.LRESOLV = true;
             S.RESOLV.allocate(4);
         },
         {&PRINTSELECTION::LPRESOLV}, "PARAMETER RESOLUTION MATRIX:"},
        {"smooth synthetics of other data", [](SOUNDING&, SOUNDING& SM) { SM.SVOLT.allocate(5, 1); },
         {&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODELS}, "Smooth Model: Occam's Inversion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S, SM;
        interpret_default(S, SM);
        c.spoil(S, SM);
        only(c.on);
        const auto& pages = print(S, SM);
        EXPECT_EQ(count_text(pages, c.absent), 0);
        ASSERT_FALSE(pages.empty());
    }
    // Each group of the data table goes with its own synthetics.
    only({&PRINTSELECTION::LPDATA});
    SOUNDING S, SM;
    interpret_default(S, SM);
    SM.SVOLT.allocate(5, 1);
    const Page& p = print(S, SM)[0];
    real y = first_row_below(p, "AB/2");
    EXPECT_EQ(cell(p, y, 5.5f), "");
    EXPECT_EQ(cell(p, y, 3.2f), autonum(S.SVOLT(1, 1)));
    interpret_default(S, SM);
    S.SVOLT.allocate(3, 1);
    const Page& q = print(S, SM)[0];
    y = first_row_below(q, "AB/2");
    EXPECT_EQ(cell(q, y, 3.2f), "");
    EXPECT_EQ(cell(q, y, 2.32f), autonum(S.VOLTS(1, 1)));
    EXPECT_EQ(cell(q, y, 5.5f), autonum(SM.SVOLT(1, 1)));
}

TEST_F(Report, EveryKindPrintsEverySection) {
    SOUNDING (*const makers[])() = {dcip_sounding,
                                    [] { return maxmin_sounding(1); },
                                    [] { return maxmin_sounding(2); },
                                    [] { return maxmin_sounding(3); },
                                    [] { return emc_sounding(1); },
                                    mt_sounding,
                                    [] { return tem_sounding(TYPENAMES::FIXEDLOOP); },
                                    [] { return tem_sounding(TYPENAMES::CENTRALLOOP); },
                                    [] { return tem_sounding(TYPENAMES::COINCIDENTLOOP); },
                                    new_tem_sounding,
                                    wide_ip_sounding};
    PRINTSELECTION& P = PRINTSEL;
    P.LPGRAPH = P.LPDATA = P.LPMODEL = P.LPBOUND = P.LPRESOLV = P.LPMODELS = P.LPBOUNDS = P.LPRESOLVS = P.LPWORK =
        true;
    for (auto make : makers) {
        SOUNDING S = make(), SM;
        smooth_twin(SM, S);
        SCOPED_TRACE(S.STYPE.trimmed());
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        const auto& pages = print(S, SM);
        ASSERT_GE(pages.size(), 2u);
        EXPECT_FALSE(pages[0].portrait);
        EXPECT_TRUE(pages[1].portrait);
        EXPECT_GE(count_text(pages, "Layered Model:"), 1);
        EXPECT_EQ(count_text(pages, "Layered Model"), 1);
        for (const Page& p : pages)
            for (const DrawPrim& q : texts_of(p))
                for (const char* bad : {"NaN", "nan", "Inf", "inf"})
                    EXPECT_EQ(q.text.find(bad), std::string::npos) << q.text;
    }
}

}  // namespace
}  // namespace qv::gt

namespace qv::gt {
namespace {

// Where the ink of text Q lies across the page: from its first to its last
// character that is not a blank. Empty for a text of blanks.
struct Ink {
    float from = 0, to = 0;
    bool any = false;
};
Ink ink(const DrawPrim& q, std::size_t first = 0, std::size_t count = std::string::npos) {
    const std::string s = q.text;
    const std::string part = s.substr(first, count);
    const std::size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    if (a == std::string::npos) return {};
    const float start = kit::drawtext::place(q.x1, q.y1, s, q.font).bx;
    auto wide = [&](std::size_t n) { return n == 0 ? 0.0f : kit::drawtext::place(0, 0, s.substr(0, n), q.font).width; };
    return {start + wide(first + a), start + wide(first + b + 1), true};
}

// The texts of every line of PAGE that run into the text beside them: less
// than a blank of the font apart.
std::vector<std::string> running_together(const Page& p) {
    std::vector<std::string> out;
    std::vector<float> ys;
    for (const DrawPrim& q : texts_of(p))
        if (std::none_of(ys.begin(), ys.end(), [&](float y) { return std::fabs(y - q.y1) < 1e-4f; })) ys.push_back(q.y1);
    for (float y : ys) {
        std::vector<std::pair<Ink, std::string>> line;
        float blank = 1;
        for (const DrawPrim& q : line_at(p, y))
            if (const Ink i = ink(q); i.any) {
                line.push_back({i, q.text});
                blank = std::min(blank, kit::drawtext::place(0, 0, " ", q.font).width);
            }
        std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first.from < b.first.from; });
        for (std::size_t k = 1; k < line.size(); ++k)
            if (line[k - 1].first.to + blank - 1e-4f > line[k].first.from)
                out.push_back("[" + line[k - 1].second + "][" + line[k].second + "]");
    }
    return out;
}

// Numbers in the exponent form are the widest a table holds: tiny TEM
// readings, and the conductance of a thin resistive layer.
TEST_F(Report, NumbersOfARowNeverRunIntoEachOther) {
    struct Case {
        const char* what;
        SOUNDING S;
    };
    SOUNDING thin = default_sounding();
    thin.M.PAR(1) = 2160.8f;
    thin.M.PAR(thin.M.NLAYER + 1) = 0.92f;
    SOUNDING tem = tem_sounding(TYPENAMES::CENTRALLOOP);
    for (integer i = 1; i <= tem.NPTS; ++i) {
        tem.VOLTS(i, 1) *= 1e-12f;
        tem.SVOLT(i, 1) *= -1e-12f;
    }
    SOUNDING big = default_sounding();
    for (integer i = 1; i <= big.NPTS; ++i) {
        big.VOLTS(i, 1) = -123456.7f;
        big.SVOLT(i, 1) = 98765432.0f;
    }
    big.LSYNTH = true;
    SOUNDING emc = emc_sounding(1);
    for (integer i = 1; i <= emc.NPTS; ++i) {
        emc.TIME(i, 1) = 9800;
        emc.TIME(i, 2) = 10;
    }
    for (const Case& c : {Case{"thin resistive layer", thin}, Case{"TEM readings", tem}, Case{"large values", big},
                          Case{"EM conductivity at 9800 Hz and 10 m", emc}}) {
        SCOPED_TRACE(c.what);
        SOUNDING S = c.S, SM;
        smooth_twin(SM, S);
        for (integer i = 1; i <= S.NPTS; ++i) SM.SVOLT(i, 1) = S.VOLTS(i, 1) * 0.5f;
        SM.LSYNTH = true;
        only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL});
        const std::vector<Page>& pages = print(S, SM);
        ASSERT_FALSE(pages.empty());
        for (std::size_t k = 0; k < pages.size(); ++k)
            EXPECT_EQ(running_together(pages[k]), std::vector<std::string>{}) << "page " << k + 1;
    }
}

// Every table of an interpreted sounding keeps a blank between its items,
// the resolution matrix's negative values and the model's conductances in
// the exponent form included; the numbers of each model column stand on one
// decimal point down the table (one in the exponent form moves left where
// it would run into its neighbour).
TEST_F(Report, EveryColumnKeepsABlankAndItsNumbersStandOnOnePoint) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    for (integer k = 1; k <= S.RESOLV.size(); ++k) S.RESOLV(k) = k % 3 == 0 ? -0.04f : k % 3 == 1 ? -0.001f : 0.93f;
    S.M.PAR(1) = 2160.8f;
    S.M.PAR(S.M.NLAYER + 1) = 0.92f;   // a thin resistive layer: its conductance in the exponent form
    S.ZELEV = 150;
    only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPBOUND, &PRINTSELECTION::LPRESOLV});
    const std::vector<Page>& pages = print(S, SM);
    for (std::size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(running_together(pages[k]), std::vector<std::string>{}) << "page " << k + 1;
    // The model table: surface, layers, by column.
    const Page* p = nullptr;
    for (const Page& q : pages)
        if (find_text(q, "LONG. COND.")) p = &q;
    ASSERT_NE(p, nullptr);
    const real h = spacing(0.55f, p == &pages[0] ? 0 : PRINTFONT.ISTYLE);
    const real surface = find_text(*p, "(Siemens)")->y1 - 1.5f * h;
    for (const float column : {1.25f, 2.25f, 3.25f, 4.25f, 5.25f, 6.2f}) {
        SCOPED_TRACE(column);
        std::vector<float> points;
        for (integer i = 0; i <= S.M.NLAYER; ++i) {
            const real y = surface - real(i) * h;
            for (const DrawPrim& q : line_at(*p, y)) {
                // A number in the exponent form has no point to share with
                // the others; it keeps clear of its neighbour instead.
                if (q.x1 < column - 0.1f || q.x1 > column + 0.6f || q.text.find('.') == std::string::npos) continue;
                if (q.text.find('E') != std::string::npos) break;
                const float start = kit::drawtext::place(q.x1, q.y1, q.text, q.font).bx;
                points.push_back(start + kit::drawtext::place(0, 0, q.text.substr(0, q.text.find('.')), q.font).width);
                break;
            }
        }
        ASSERT_GE(points.size(), 2u);
        for (float x : points) EXPECT_NEAR(x, points.front(), 1e-3f);
    }
}

// A central-loop TEM sounding of POINTS readings with its layered model, and
// a smooth model of 12 layers that fits them.
void tem_with_smooth_model(integer POINTS, SOUNDING& S, SOUNDING& SM) {
    S = tem_sounding(TYPENAMES::CENTRALLOOP);
    S.NPTS = POINTS;
    smooth_twin(SM, S);
    smooth_model(SM.M, 12, 5.0f, [](real z) { return z < 50 ? 90.0f : 20.0f; });
    for (integer i = 1; i <= S.NPTS; ++i) SM.SVOLT(i, 1) = S.VOLTS(i, 1);
    SM.LSYNTH = true;
}

// A table that fits on a page is never parted, wherever the tables before
// it end: the page that holds a model's heading holds its last layer and its
// closing note.
TEST_F(Report, ATableThatFitsOnAPageIsNeverParted) {
    only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPMODELS});
    int tables = 0;
    for (integer points = 4; points <= 36; ++points) {
        SOUNDING S, SM;
        tem_with_smooth_model(points, S, SM);
        for (const Page& p : print(S, SM)) {
            const bool layered = find_text(p, "Layered Model") != nullptr;
            const bool smooth = find_text(p, "Smooth Model: Occam's Inversion") != nullptr;
            tables += layered + smooth;
            if (layered) {
                EXPECT_NE(find_text(p, fmt_i(S.M.NLAYER, 3)), nullptr) << points << " points";
            }
            if (layered || smooth) {
                EXPECT_NE(find_text(p, "ALL PARAMETERS ARE FREE"), nullptr) << points << " points";
            }
        }
    }
    EXPECT_EQ(tables, 2 * 33);
}

// The bounds rows are columns of numbers: each column ends at one x down
// the table, whatever the widths of the blanks and digits of the font.
TEST_F(Report, BoundsColumnsLineUp) {
    SOUNDING S, SM;
    interpret_default(S, SM);
    S.PARMIN(4) = 120.41f;
    S.PARMAX(1) = 13896.72f;
    only({&PRINTSELECTION::LPBOUND});
    const Page& p = print(S, SM)[0];
    const DrawPrim* head = find_text(p, "MAXIMUM");
    ASSERT_NE(head, nullptr);
    const real h = spacing(0.55f);
    // The ends of the layer number and of the three values, row by row.
    std::vector<std::vector<float>> ends;
    for (real y = head->y1 - 2 * h; y > 0; y -= h) {
        const std::vector<DrawPrim> line = line_at(p, y);
        if (line.empty()) continue;
        // The row as the report writes it: (14X,I2,3F12.2), read back from
        // the texts drawn on the line, wherever they stand.
        std::vector<float> row;
        for (const DrawPrim& q : line) {
            const std::string& t = q.text;
            for (std::size_t k = 0; k < t.size();) {
                if (t[k] == ' ' || !(std::isdigit(static_cast<unsigned char>(t[k])) || t[k] == '-')) {
                    ++k;
                    continue;
                }
                std::size_t e = t.find(' ', k);
                if (e == std::string::npos) e = t.size();
                row.push_back(ink(q, k, e - k).to);
                k = e;
            }
        }
        if (row.size() == 4) ends.push_back(row);
    }
    ASSERT_EQ(ends.size(), std::size_t(2 * S.M.NLAYER - 1));
    for (std::size_t r = 1; r < ends.size(); ++r)
        for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(ends[r][c], ends[0][c], 2e-3f) << "row " << r << " column " << c;
}

}  // namespace
}  // namespace qv::gt

namespace qv::gt {
namespace {

// A table's heading stands on the page of the table's first rows, wherever
// the page breaks: a page ends neither with a heading nor a section title.
TEST_F(Report, NoHeadingIsLeftAloneAtTheFootOfAPage) {
    only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL, &PRINTSELECTION::LPMODELS});
    int tried = 0;
    for (integer points = 4; points <= 36; ++points) {
        SOUNDING S, SM;
        tem_with_smooth_model(points, S, SM);
        const std::vector<Page>& pages = print(S, SM);
        for (std::size_t k = 0; k + 1 < pages.size(); ++k) {
            // The lowest text of the page.
            const DrawPrim* low = nullptr;
            const std::vector<DrawPrim> texts = texts_of(pages[k]);
            for (const DrawPrim& q : texts)
                if (!low || q.y1 < low->y1) low = &q;
            if (!low) continue;
            ++tried;
            for (const DrawPrim& q : line_at(pages[k], low->y1))
                for (const char* heading : {"(Siemens)", "(percent)", "Layered Model", "Smooth Model: Occam's Inversion"})
                    EXPECT_NE(q.text, heading) << points << " points: page " << k + 1 << " ends with it";
        }
    }
    EXPECT_GT(tried, 0);
}

}  // namespace
}  // namespace qv::gt

namespace qv::gt {
namespace {

// Unit labels never set hold zero bytes; the headings show them as nothing,
// not as characters the font has no glyph for.
TEST_F(Report, UnitLabelsNeverSetPrintNothing) {
    SOUNDING S = tem_sounding(TYPENAMES::CENTRALLOOP), SM;
    ASSERT_EQ(S.RUNIT.c[0], '\0');
    smooth_twin(SM, S);
    only({&PRINTSELECTION::LPDATA, &PRINTSELECTION::LPMODEL});
    for (const Page& p : print(S, SM))
        for (const DrawPrim& q : texts_of(p))
            for (char c : q.text) EXPECT_GE(static_cast<unsigned char>(c), 32u) << "in [" << q.text << "]";
}

}  // namespace
}  // namespace qv::gt
