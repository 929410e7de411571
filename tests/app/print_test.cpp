// Whole sessions that print and export: File > Print to a PDF through the
// printer set-up, read back with pdftotext and rendered with pdftoppm; the
// DXF, CGM and WMF exports opened by ezdxf, a CGM reader of our own and
// wmf2svg; their Cancel rules, the replacement of a file only by a complete
// one, the failures they report; and Edit > Font Type, kept in the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/menus.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "kit/kit_app.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/app/session.h"
#include "tests/kit/cgm_reader.h"

namespace apptest {
namespace {

using kit::test::FieldEdit;

// Runs a shell command; its output goes only where the command sends it.
bool sh(const std::string& cmd) {
    const std::string quiet = cmd.find('>') == std::string::npos ? " >/dev/null 2>&1" : " 2>/dev/null";
    return std::system((cmd + quiet).c_str()) == 0;
}

bool have(const char* tool) { return sh(std::string("command -v ") + tool); }

std::string python_with_ezdxf() {
    for (const char* py : {"/usr/bin/python3", "python3"})
        if (sh(std::string(py) + " -c 'import ezdxf'")) return py;
    return {};
}

// The DXF file read by ezdxf: "errors N" (its audit), "lines N", then
// "text T" for each text. Empty when ezdxf is not installed.
std::string ezdxf_report(const fs::path& dxf, const fs::path& work) {
    const std::string py = python_with_ezdxf();
    if (py.empty()) return {};
    const fs::path script = work / "audit.py", out = work / "audit.txt";
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "print('errors', len(doc.audit().errors))\n"
                             "msp = doc.modelspace()\n"
                             "print('lines', len(msp.query('LINE')))\n"
                             "for t in msp.query('TEXT'): print('text', t.dxf.text)\n";
    if (!sh(py + " " + script.string() + " " + dxf.string() + " > " + out.string())) return "ezdxf could not read it";
    return slurp(out);
}

// Where pictures for a person to look at go: beside the test program.
fs::path output_dir() {
    const std::string me = kit::KitCommandArg(0);
    return me.empty() ? fs::current_path() : fs::absolute(fs::path(me)).parent_path();
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A number as the report's auto columns write it, without its leading blanks.
std::string autonum(real v) {
    char t[15];
    integer n = 0;
    FMTFN(t, 15, v, n);
    return trimmed(std::string(t, std::size_t(n)));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// True when a line of TEXT holds the words in order.
bool has_row(const std::string& text, const std::vector<std::string>& words) {
    for (const std::string& line : lines_of(text)) {
        std::size_t at = 0;
        bool all = true;
        for (const std::string& w : words) {
            // Whole words: blanks or the line's ends on either side.
            std::size_t k = at;
            for (;;) {
                k = line.find(w, k);
                if (k == std::string::npos) break;
                const bool before = k == 0 || line[k - 1] == ' ';
                const bool after = k + w.size() == line.size() || line[k + w.size()] == ' ';
                if (before && after) break;
                ++k;
            }
            if (k == std::string::npos) {
                all = false;
                break;
            }
            at = k + w.size();
        }
        if (all) return true;
    }
    return false;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
    return n;
}

// Sessions with the program's own plots and computations.
struct Printing : Session {
    void SetUp() override {
        Session::SetUp();
        PRINTSEL.reset();
        PRINTFONT.reset();
        start();
        run();
    }
    void TearDown() override {
        PRINTSEL.reset();
        PRINTFONT.reset();
        Session::TearDown();
    }
    // The print selection answered with these boxes ticked.
    static void select(std::initializer_list<integer> on) {
        std::vector<FieldEdit> edits;
        for (integer id : {DLG::PRINTGRAPH, DLG::PRINTDATA, DLG::PRINTMODEL, DLG::PRINTBOUND, DLG::PRINTRESOLV,
                           DLG::PRINTMODELS})
            edits.push_back(kit::test::ticked(id, std::find(on.begin(), on.end(), id) != on.end()));
        kit::test::answerDialog(DLG::PRINT, DLG::OK, edits);
    }
    static void select_all() {
        select({DLG::PRINTGRAPH, DLG::PRINTDATA, DLG::PRINTMODEL, DLG::PRINTBOUND, DLG::PRINTRESOLV,
                DLG::PRINTMODELS});
    }
    // The pages of a PDF as text, laid out as on the page.
    std::vector<std::string> pdf_pages(const fs::path& pdf) {
        std::vector<std::string> pages;
        if (!have("pdftotext")) return pages;
        for (int k = 1;; ++k) {
            const fs::path out = data / ("page" + std::to_string(k) + ".txt");
            if (!sh("pdftotext -layout -f " + std::to_string(k) + " -l " + std::to_string(k) + " " + pdf.string() +
                    " " + out.string()))
                break;
            const std::string t = slurp(out);
            if (t.find_first_not_of(" \n\f") == std::string::npos) break;
            pages.push_back(t);
        }
        return pages;
    }
    // Interprets the default sounding: inversion, equivalence.
    void interpret() {
        pick(CMD::FORWARD);
        pick(CMD::MULTIPLE);
        pick(CMD::ANALYZE);
        ASSERT_TRUE(SHELL.S.LSYNTH && SHELL.S.LRESOLV && SHELL.S.LBOUNDS);
    }
    // The font of the report, as the user types it into Font Type.
    void font(const char* width, const char* height, std::vector<FieldEdit> more = {}) {
        more.push_back(kit::test::typed(DLG::FONTWIDTH, width));
        more.push_back(kit::test::typed(DLG::FONTHEIGHT, height));
        kit::test::answerDialog(DLG::FONT, DLG::OK, more);
        pick(CMD::FONT);
    }
};

// ---- Print ----------------------------------------------------------------------

TEST_F(Printing, InterpretedDefaultSoundingPrintsToAPdfReport) {
    interpret();
    // A taller font, so that the tables run over the page.
    font("0.022", "0.06");
    select_all();
    kit::test::answerPrinter("report.pdf");
    pick(CMD::PRINT);
    EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
    const fs::path pdf = data / "report.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    std::error_code ec;
    fs::copy_file(pdf, output_dir() / "report.pdf", fs::copy_options::overwrite_existing, ec);
    EXPECT_EQ(slurp(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(kit::KitCursorShape(), 0);
    if (!have("pdftotext") || !have("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";

    const std::vector<std::string> pages = pdf_pages(pdf);
    ASSERT_GE(pages.size(), 3u) << "the graphics page and text pages that break";
    const SOUNDING& S = SHELL.S;
    // The graphics page: the plots with their captions.
    EXPECT_NE(pages[0].find("Default Data"), std::string::npos);
    EXPECT_NE(pages[0].find(AXIS_CAPTIONS(AXISCAPTIONS::CLRES).trimmed()), std::string::npos);
    // The report: title block, then the tables.
    const std::string& first = pages[1];
    EXPECT_NE(first.find("Schlumberger Array"), std::string::npos);
    EXPECT_NE(first.find("Northing:"), std::string::npos);
    std::string all;
    for (std::size_t k = 1; k < pages.size(); ++k) all += pages[k];
    for (integer i = 1; i <= S.NPTS; ++i) {
        const real d = S.VOLTS(i, 1), s = S.SVOLT(i, 1);
        EXPECT_TRUE(has_row(all, {std::to_string(i), autonum(S.TIME(i, 1)), autonum(S.TIME(i, 2)), autonum(d),
                                  autonum(s), autonum((d - s) * 100 / d)}))
            << "data row " << i;
    }
    // The model: each layer's number, resistivity and thickness.
    const integer nl = S.M.NLAYER;
    for (integer i = 1; i < nl; ++i)
        EXPECT_TRUE(has_row(all, {std::to_string(i), autonum(S.M.PAR(i)), autonum(S.M.PAR(nl + i))}))
            << "layer " << i;
    // The bounds rows, each value as the model table writes it.
    EXPECT_TRUE(has_row(all, {"RHO", "1", autonum(S.PARMIN(1)), autonum(S.M.PAR(1)), autonum(S.PARMAX(1))}));
    EXPECT_NE(all.find("PARAMETER RESOLUTION MATRIX:"), std::string::npos);
    // Every page is numbered in order, the graphics page and the title page
    // too; every text page after the first is headed with the name and its
    // number, and a table that crosses the break repeats its heading.
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_TRUE(has_row(pages[k], {"Page", std::to_string(k + 1)})) << "page " << k + 1;
    int headings = 0;
    for (std::size_t k = 2; k < pages.size(); ++k) {
        EXPECT_TRUE(has_row(pages[k], {"Default", "Data", "Page", std::to_string(k + 1)})) << "page " << k + 1;
        headings += count_of(pages[k], "Layered Model:") + count_of(pages[k], "THICKNESS") +
                    count_of(pages[k], "MINIMUM");
    }
    EXPECT_GE(headings, 1);
    EXPECT_EQ(count_of(all, "Layered Model:"), 2) << "the data table crosses the first break";

    // The pages render: a landscape picture, then portrait text pages.
    ASSERT_TRUE(sh("pdftoppm -r 40 -png " + pdf.string() + " " + (data / "page").string()));
    for (std::size_t k = 1; k <= pages.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%zu.png", k);
        fs::path png = data / name;
        if (!fs::exists(png)) {
            std::snprintf(name, sizeof name, "page-%02zu.png", k);
            png = data / name;
        }
        ASSERT_TRUE(fs::exists(png)) << png;
        const kit::test::Picture pic = kit::test::readPicture(png.string());
        ASSERT_GT(pic.width, 0);
        EXPECT_EQ(pic.width > pic.height, k == 1) << "page " << k;
        int ink = 0;
        for (int32_t p : pic.pixels) ink += p != 0xFFFFFF;
        EXPECT_GT(ink, 500) << "page " << k;
        fs::copy_file(png, output_dir() / ("report_" + std::string(name)), fs::copy_options::overwrite_existing, ec);
    }
}

// A word of a printed page as pdftotext places it: its box in points from
// the page's top left, and its text.
struct PdfWord {
    int page;
    double x0, y0, x1, y1;
    std::string text;
    double height() const { return y1 - y0; }
    double middle() const { return (x0 + x1) / 2; }
};
// The rows of words of a PDF, page by page, top to bottom: the words that
// share a baseline, left to right.
std::vector<std::vector<PdfWord>> pdf_rows(const fs::path& pdf, const fs::path& work) {
    std::vector<std::vector<PdfWord>> rows;
    const fs::path out = work / "bbox.html";
    if (!sh("pdftotext -bbox " + pdf.string() + " " + out.string())) return rows;
    std::istringstream in(slurp(out));
    std::vector<PdfWord> words;
    int page = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) ++page;
        const std::size_t w = line.find("<word ");
        if (w == std::string::npos) continue;
        auto attr = [&](const char* name) {
            const std::size_t at = line.find(std::string(name) + "=\"", w);
            return std::stod(line.substr(at + std::strlen(name) + 2));
        };
        const std::size_t a = line.find('>', w) + 1, b = line.find("</word>", a);
        words.push_back({page, attr("xMin"), attr("yMin"), attr("xMax"), attr("yMax"), line.substr(a, b - a)});
    }
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& p, const PdfWord& q) {
        return p.page != q.page ? p.page < q.page : p.y1 < q.y1 - 0.5 ? true : q.y1 < p.y1 - 0.5 ? false : p.x0 < q.x0;
    });
    for (const PdfWord& word : words) {
        if (rows.empty() || rows.back().front().page != word.page || std::fabs(rows.back().front().y1 - word.y1) > 0.5)
            rows.emplace_back();
        rows.back().push_back(word);
    }
    return rows;
}

// A number as the report writes it, worked out apart from the program's
// formatter: rounded (not cut) to one decimal from 100 up, two from 1,
// three from 0.1, four from 0.01, five from 0.001; four digits with an
// exponent below that and from a million up.
std::string rounded(real v) {
    const double a = std::fabs(double(v));
    char t[32];
    if (a != 0 && (a < 0.001 || a >= 999999.95)) {
        std::snprintf(t, sizeof t, "%.3E", double(v));
        return t;
    }
    const int d = a >= 100 ? 1 : a >= 1 ? 2 : a >= 0.1 ? 3 : a >= 0.01 ? 4 : 5;
    std::snprintf(t, sizeof t, "%.*f", d, double(v));
    return t;
}

std::string joined(const std::vector<PdfWord>& row, std::size_t from = 0) {
    std::string t;
    for (std::size_t i = from; i < row.size(); ++i) t += (i > from ? " " : "") + row[i].text;
    return t;
}

// The model and its equivalence bounds, printed: each value rounded to the
// digits shown, the same in both tables; every row of the bounds table in
// the size of its heading, the first row of a group too; each heading over
// its column; no bound printed as asterisks. Read back from the PDF with
// the words' boxes, as a reader sees the page.
TEST_F(Printing, TheModelAndItsBoundsPrintInOneSizeAndReadAlike) {
    interpret();
    select({DLG::PRINTMODEL, DLG::PRINTBOUND});
    kit::test::answerPrinter("bounds.pdf");
    pick(CMD::PRINT);
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    const std::vector<std::vector<PdfWord>> rows = pdf_rows(data / "bounds.pdf", data);
    const SOUNDING& S = SHELL.S;
    const integer nl = S.M.NLAYER;
    // The model table: layer, resistivity, thickness, ...
    std::size_t at = 0;
    while (at < rows.size() && joined(rows[at]).find("RESISTIVITY THICKNESS") == std::string::npos) ++at;
    ASSERT_LT(at, rows.size());
    std::vector<std::string> resistivity(static_cast<std::size_t>(nl + 1)), thickness(static_cast<std::size_t>(nl));
    for (; at < rows.size() && joined(rows[at]).find("Parameter Bounds") == std::string::npos; ++at) {
        const std::vector<PdfWord>& r = rows[at];
        if (r.size() < 2 || r[0].text.find_first_not_of("0123456789") != std::string::npos) continue;
        const integer k = std::stoi(r[0].text);
        if (k < 1 || k > nl) continue;
        resistivity[std::size_t(k)] = r[1].text;
        if (k < nl) thickness[std::size_t(k)] = r[2].text;
    }
    for (integer k = 1; k <= nl; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(resistivity[std::size_t(k)], rounded(S.M.PAR(k)));
        if (k < nl) {
            EXPECT_EQ(thickness[std::size_t(k)], rounded(S.M.PAR(nl + k)));
        }
    }
    // The bounds table.
    while (at < rows.size() && joined(rows[at]) != "LAYER MINIMUM BEST MAXIMUM") ++at;
    ASSERT_LT(at, rows.size());
    const std::vector<PdfWord> heading = rows[at];
    const double size = heading[0].height();
    std::vector<std::vector<PdfWord>> table;
    for (++at; at < rows.size() && rows[at][0].text != "OPEN:"; ++at) table.push_back(rows[at]);
    ASSERT_EQ(integer(table.size()), S.M.NPAR);
    // Per column (layer, minimum, best, maximum) the span of its entries.
    double from[4] = {1e9, 1e9, 1e9, 1e9}, to[4] = {};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const integer n = integer(i) + 1;
        SCOPED_TRACE(n);
        std::vector<PdfWord> r = table[i];
        for (const PdfWord& w : r) {
            EXPECT_NEAR(w.height(), size, 0.01 * size) << w.text << ": a row in another size";
            EXPECT_EQ(w.text.find('*'), std::string::npos) << w.text;
        }
        const bool first = n == 1 || n == nl + 1;
        if (first) {
            EXPECT_EQ(r.front().text, n == 1 ? "RHO" : "THICK");
            r.erase(r.begin());
        }
        ASSERT_GE(r.size(), 4u);
        const integer layer = n <= nl ? n : n - nl;
        EXPECT_EQ(r[0].text, std::to_string(layer));
        EXPECT_EQ(r[1].text, rounded(S.PARMIN(n)));
        EXPECT_EQ(r[2].text, n <= nl ? resistivity[std::size_t(layer)] : thickness[std::size_t(layer)])
            << "the best value reads as in the model table";
        EXPECT_EQ(r[3].text, rounded(S.PARMAX(n)));
        for (std::size_t c = 0; c < 4; ++c) {
            from[c] = std::min(from[c], r[c].x0);
            to[c] = std::max(to[c], r[c].x1);
        }
    }
    // Each heading stands over its column: the narrower of the two lies
    // within the other.
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(heading[c].text);
        const PdfWord& h = heading[c];
        EXPECT_TRUE((h.x0 >= from[c] - 1 && h.x1 <= to[c] + 1) || (from[c] >= h.x0 - 1 && to[c] <= h.x1 + 1))
            << "heading " << h.x0 << ".." << h.x1 << ", column " << from[c] << ".." << to[c];
    }
}

// A font in which the data table fits on a page of its own but not below
// the title block: the table had gone to the next page, leaving the first
// text page with the three lines of the title block alone. It starts below
// them and goes on over the page with its heading repeated.
TEST_F(Printing, TheTitleBlockKeepsTheTableThatFollowsIt) {
    interpret();
    font("0.02", "0.046");
    select({DLG::PRINTGRAPH, DLG::PRINTDATA});
    kit::test::answerPrinter("title.pdf");
    pick(CMD::PRINT);
    if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
    const std::vector<std::vector<PdfWord>> rows = pdf_rows(data / "title.pdf", data);
    std::vector<std::string> second;
    for (const auto& r : rows)
        if (r.front().page == 2) second.push_back(joined(r));
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(second[1], "Default Data");
    EXPECT_NE(std::find(second.begin(), second.end(), "Schlumberger Array"), second.end());
    // The table's heading and its first row on the title block's page.
    bool headed = false, first = false;
    for (const std::string& r : second) {
        headed = headed || r.rfind("No.", 0) == 0;
        first = first || (headed && r.rfind("1 ", 0) == 0);
    }
    EXPECT_TRUE(headed) << "the data table's heading below the title block";
    EXPECT_TRUE(first) << "and its first row";
    // The table goes on over the page, headed again.
    std::vector<std::string> third;
    for (const auto& r : rows)
        if (r.front().page == 3) third.push_back(joined(r));
    EXPECT_TRUE(std::any_of(third.begin(), third.end(), [](const std::string& r) { return r.rfind("No.", 0) == 0; }));
}

TEST_F(Printing, CancelAndEmptyChoicesPrintNothing) {
    struct Case {
        const char* what;
        void (*answer)();
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"selection cancelled", [] { kit::test::answerDialog(DLG::PRINT, DLG::CANCEL); }, nullptr},
        {"printer set-up cancelled",
         [] {
             select({DLG::PRINTGRAPH});
             kit::test::cancelPrinter();
         },
         nullptr},
        {"nothing ticked", [] { select({}); }, "Nothing was chosen to print"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::test::clearPrompts();
        c.answer();
        if (c.message) kit::test::answerMessageBox(1);
        pick(CMD::PRINT);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        EXPECT_TRUE(SHELL.IERR || !c.message);
        bool shown = false;
        for (const auto& p : kit::test::prompts())
            if (p.kind == kit::test::Prompt::MessageBox) shown = c.message && p.text == c.message;
        EXPECT_EQ(shown, c.message != nullptr);
        EXPECT_TRUE(fs::is_empty(data) || !fs::exists(data / "QVSN.pdf"));
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_NE(e.path().extension(), ".pdf") << e.path();
    }
}

TEST_F(Printing, APdfThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    std::ofstream(data / "report.pdf") << "the report of last week";
    kit::test::failSave(kit::test::SaveStep::Rename);
    select({DLG::PRINTGRAPH});
    kit::test::answerPrinter("report.pdf");
    kit::test::answerMessageBox(1);
    pick(CMD::PRINT);
    ASSERT_FALSE(kit::test::prompts().empty());
    EXPECT_EQ(kit::test::prompts().back().text, "CANNOT WRITE FILE: " + (data / "report.pdf").string());
    EXPECT_EQ(slurp(data / "report.pdf"), "the report of last week");
}

// ---- every data kind -------------------------------------------------------------

// A sounding of the kind with a few readings, a three-layer model and no
// results, as a user has it after typing in the data.
void make_sounding(SOUNDING& S, const fstr<20>& type, integer ncomp) {
    const integer n = 8;
    S = SOUNDING();
    S.SNAME = "Kind " + type.trimmed();
    S.STYPE = type;
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.IPUNIT = UNITLABELS::MSEC;
    S.VUNIT = UNITLABELS::NVAM2;
    S.ISNDVAR = 1;
    S.DIPLEN = 10;
    const integer ncol = LISEMC(type) || LISMAXMIN(type) ? 3 : 2;
    ASSERT_TRUE(DATARESIZE(S.data(), n, ncol, ncomp, false));
    ASSERT_TRUE(SWEEPRESIZE(S.data(), 1));
    S.NSET(1) = n;
    S.KCALC(1) = 2;
    S.NPANEL = ncomp == 2 && !LISEMC(type) && !LISMAXMIN(type) ? 2 : 1;
    for (integer i = 1; i <= n; ++i) {
        const real x = std::pow(2.0f, real(i));
        for (integer c = 1; c <= ncol; ++c) S.TIME(i, c) = x * real(c);
        S.VOLTS(i, 1) = 10 + real(i);
        if (ncomp == 2) S.VOLTS(i, 2) = 2 + 0.1f * real(i);
        for (integer c = 1; c <= ncomp; ++c) S.LOGDAT(c) = !LISMAXMIN(type);
    }
    ASSERT_TRUE(MODELRESIZE(S.M, 3, LISDC(type) && ncomp == 2 ? 2 : 1));
    for (integer j = 1; j <= S.M.NPAR; ++j) S.M.PAR(j) = 5 + real(j);
    SYNTHRESIZE(S, S);
}

TEST_F(Printing, EveryKindPrintsAndExportsFromTheMenuAndTheToolbar) {
    struct Kind {
        fstr<20> type;
        integer ncomp;
    };
    const Kind kinds[] = {{TYPENAMES::SCHLUMBERGER, 1}, {TYPENAMES::WENNER, 2},       {TYPENAMES::DIPOLEDIPOLE, 1},
                          {TYPENAMES::HORIZCOPLANAR, 2}, {TYPENAMES::EMCONDUCTIVITY, 2}, {TYPENAMES::MAGNETOTELLURIC, 2},
                          {TYPENAMES::CENTRALLOOP, 1}};
    const std::string py = python_with_ezdxf();
    int k = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type.trimmed());
        make_sounding(SHELL.S, kind.type, kind.ncomp);
        COPYDATAPART(SHELL.SM, SHELL.S);
        SHELL.SM.LSYNTH = false;
        SETMENU1D(SHELL.S, 0);
        DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        run();
        const std::string base = "kind" + std::to_string(++k);

        // Print from the toolbar.
        ASSERT_TRUE(kit::test::toolbarButton(0, CMD::PRINT).enabled);
        select_all();
        kit::test::answerPrinter(base + ".pdf");
        EXPECT_TRUE(kit::test::pressToolbarButton(0, CMD::PRINT));
        run();
        ASSERT_TRUE(fs::exists(data / (base + ".pdf")));
        const std::vector<std::string> pages = pdf_pages(data / (base + ".pdf"));
        if (!pages.empty()) {
            ASSERT_GE(pages.size(), 2u);
            EXPECT_NE(pages[1].find(kind.type.trimmed()), std::string::npos);
            EXPECT_NE(pages[1].find("No."), std::string::npos);
        }

        // The three exports from the menu.
        for (integer id : {CMD::EXPORTDXF, CMD::EXPORTCGM, CMD::EXPORTWMF}) {
            ASSERT_TRUE(kit::test::menuItem(0, id).enabled) << id;
            kit::test::answerFile(base);
            pick(id);
        }
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        const cgm::Metafile m = cgm::read(slurp(data / (base + ".CGM")));
        EXPECT_TRUE(m.faults.empty()) << cgm::describe(m);
        EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), SHELL.S.SNAME.trimmed()), m.texts.end());
        EXPECT_GT(m.count(4, 1), 10) << "polylines";
        if (!py.empty()) {
            const std::string r = ezdxf_report(data / (base + ".DXF"), data);
            EXPECT_NE(r.find("errors 0\n"), std::string::npos) << r;
            EXPECT_NE(r.find("text " + SHELL.S.SNAME.trimmed() + "\n"), std::string::npos) << r;
            EXPECT_EQ(r.find("lines 0\n"), std::string::npos) << r;
        }
        if (have("wmf2svg")) {
            const fs::path svg = data / (base + ".svg");
            ASSERT_TRUE(sh("wmf2svg -o " + svg.string() + " " + (data / (base + ".WMF")).string()));
            const std::string s = slurp(svg);
            EXPECT_NE(s.find(SHELL.S.SNAME.trimmed()), std::string::npos);
            EXPECT_NE(s.find("<polyline"), std::string::npos);
        }
    }
}

// ---- exports ----------------------------------------------------------------------

TEST_F(Printing, ExportsAskForAFileAndWriteTheWholePlot) {
    interpret();
    struct Case {
        integer id;
        const char* title;
        const char* filter;
        const char* ext;
    };
    for (const Case& c : {Case{CMD::EXPORTDXF, "DXF graphics file", "DXF graphics file|*.DXF|", ".DXF"},
                          Case{CMD::EXPORTCGM, "CGM graphics file", "CGM graphics file|*.CGM|", ".CGM"},
                          Case{CMD::EXPORTWMF, "WMF graphics file", "WMF graphics file|*.WMF|", ".WMF"}}) {
        SCOPED_TRACE(c.title);
        kit::test::clearPrompts();
        kit::test::answerFile("plot");
        pick(c.id);
        ASSERT_EQ(kit::test::prompts().size(), 1u);
        const auto& p = kit::test::prompts()[0];
        EXPECT_EQ(p.kind, kit::test::Prompt::FileSelect);
        EXPECT_EQ(p.caption, c.title);
        EXPECT_EQ(p.text, c.filter);
        EXPECT_EQ(p.buttons, 47);
        const fs::path file = data / (std::string("plot") + c.ext);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_GT(fs::file_size(file), 5000u);
    }
    // The DXF holds the plot's lines and texts: the name, the captions, the
    // tick numbers.
    const std::string r = ezdxf_report(data / "plot.DXF", data);
    if (r.empty()) GTEST_SKIP() << "ezdxf is not installed (Debian python3-ezdxf)";
    EXPECT_NE(r.find("errors 0\n"), std::string::npos) << r;
    const std::size_t at = r.find("lines ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(r.c_str() + at + 6), 300) << "frames, ticks, curves, the model and its equivalents";
    for (const std::string& t : {std::string("Default Data"), AXIS_CAPTIONS(AXISCAPTIONS::CLRES).trimmed(),
                                 AXIS_CAPTIONS(AXISCAPTIONS::CLDEPT).trimmed()})
        EXPECT_NE(r.find("text " + t + "\n"), std::string::npos) << t << "\n" << r;
}

// The selector offers the sounding's name for the picture, made a name of
// one file in the folder shown (no folder separator in it); a blank name
// offers none.
TEST_F(Printing, ExportsOfferTheSoundingsName) {
    const struct {
        const char* name;
        std::string offered;  // without the extension
    } cases[] = {{"Default Data", "Default Data"}, {"Line 4/St 20\\A", "Line 4_St 20_A"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SHELL.S.SNAME = c.name;
        for (const auto& [id, ext] : {std::pair{CMD::EXPORTDXF, ".DXF"}, std::pair{CMD::EXPORTCGM, ".CGM"},
                                      std::pair{CMD::EXPORTWMF, ".WMF"}}) {
            kit::test::clearPrompts();
            kit::test::cancelFile();
            pick(id);
            ASSERT_EQ(kit::test::prompts().size(), 1u);
            EXPECT_EQ(kit::test::prompts()[0].start, c.offered.empty() ? "" : c.offered + ext);
        }
    }
}

TEST_F(Printing, ExportCancelOrABlankNameWritesNothing) {
    for (const bool blank : {false, true}) {
        SCOPED_TRACE(blank ? "blank name" : "cancel");
        for (integer id : {CMD::EXPORTDXF, CMD::EXPORTCGM, CMD::EXPORTWMF}) {
            if (blank) kit::test::answerFile("   ");
            else kit::test::cancelFile();
            pick(id);
        }
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        std::vector<fs::path> left;
        for (const auto& e : fs::directory_iterator(data))
            if (e.path().filename() != "QVSN.dbg") left.push_back(e.path());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

TEST_F(Printing, AnExportReplacesAFileOnlyWithACompleteOne) {
    const fs::path file = data / "plot.CGM";
    std::ofstream(file) << "an older drawing";
    // The user agrees to replace it, but the disk fails: the old file stays
    // and the user is told.
    kit::test::failSave(kit::test::SaveStep::Write, 1);
    kit::test::answerFile("plot.CGM");
    kit::test::answerMessageBox(1);  // replace it?
    kit::test::answerMessageBox(1);  // cannot write
    pick(CMD::EXPORTCGM);
    EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
    EXPECT_EQ(kit::test::prompts().back().text, "CANNOT WRITE FILE: " + file.string());
    EXPECT_EQ(slurp(file), "an older drawing");
    // The next try replaces it.
    kit::test::answerFile("plot.CGM");
    kit::test::answerMessageBox(1);
    pick(CMD::EXPORTCGM);
    EXPECT_TRUE(cgm::read(slurp(file)).faults.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 2) << "no side file left";
    // The screen was not drawn into the file: it still shows the plots.
    ASSERT_TRUE(kit::test::renderWindow(0, (tmp.path / "screen.png").string()));
    EXPECT_FALSE(kit::test::readPicture((tmp.path / "screen.png").string()).pixels.empty());
}

// ---- Font Type ------------------------------------------------------------------------

TEST_F(Printing, FontTypeSetsTheReportFontAndTheSettingsKeepIt) {
    kit::test::clearPrompts();
    font("0.03", "0.05", {kit::test::chosen(DLG::HELVETICA), kit::test::chosen(DLG::ITALIC)});
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_EQ(PRINTFONT.IFONT, 102);
    EXPECT_EQ(PRINTFONT.ISTYLE, 2);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.03f);
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.05f);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].caption, "Font Parameters");

    // Cancel keeps all four.
    kit::test::answerDialog(DLG::FONT, DLG::CANCEL,
                            {kit::test::chosen(DLG::COURIER), kit::test::typed(DLG::FONTWIDTH, "0.01")});
    pick(CMD::FONT);
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_EQ(PRINTFONT.IFONT, 102);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.03f);

    kit::test::answerMessageBox(1);
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);
    const std::string ini = slurp(program / "QVSN.INI");
    EXPECT_NE(ini.find("IFont=  102"), std::string::npos) << ini;
    EXPECT_NE(ini.find("IStyle=    2"), std::string::npos) << ini;
    PRINTFONT.reset();
    restart();
    EXPECT_EQ(PRINTFONT.IFONT, 102);
    EXPECT_EQ(PRINTFONT.ISTYLE, 2);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.03f);
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, 0.05f);
}

// A size of 0 would stop the report's lines from moving down the page: the
// dialog refuses sizes out of range, and the settings file does not bring
// them in.
TEST_F(Printing, FontSizesOutOfRangeAreRefused) {
    kit::test::clearPrompts();
    kit::test::answerDialog(DLG::FONT, DLG::OK,
                            {kit::test::typed(DLG::FONTWIDTH, "0.02"), kit::test::typed(DLG::FONTHEIGHT, "0")});
    kit::test::answerMessageBox(1);
    // Shown again with what was typed; the user gives up.
    kit::test::answerDialog(DLG::FONT, DLG::CANCEL);
    pick(CMD::FONT);
    ASSERT_EQ(kit::test::prompts().size(), 3u);
    EXPECT_EQ(kit::test::prompts()[1].text, "The character height must be a number from 0.005 to 0.1");
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, PRINTFONTSETTINGS().FHEIGHT);
    // Corrected on the second showing, it is taken.
    kit::test::answerDialog(DLG::FONT, DLG::OK, {kit::test::typed(DLG::FONTWIDTH, "0")});
    kit::test::answerMessageBox(1);
    kit::test::answerDialog(DLG::FONT, DLG::OK, {kit::test::typed(DLG::FONTWIDTH, "0.02")});
    pick(CMD::FONT);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, 0.02f);

    // A settings file with a size of 0 keeps the size the program has.
    kit::test::answerMessageBox(1);
    pick(CMD::EXIT);
    std::string ini = slurp(program / "QVSN.INI");
    const std::size_t at = ini.find("FWidth=");
    ASSERT_NE(at, std::string::npos);
    ini = ini.substr(0, at) + "FHeight=   0.0000E+00\nFWidth=  -2.0000E-02\n";
    std::ofstream(program / "QVSN.INI", std::ios::trunc) << ini;
    PRINTFONT.reset();
    restart();
    EXPECT_FLOAT_EQ(PRINTFONT.FHEIGHT, PRINTFONTSETTINGS().FHEIGHT);
    EXPECT_FLOAT_EQ(PRINTFONT.FWIDTH, PRINTFONTSETTINGS().FWIDTH);
}

}  // namespace
}  // namespace apptest
