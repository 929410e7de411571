// Graphics files and printed pages: DXF, CGM and WMF files written by our
// own writers and opened by outside tools where they are installed, and
// printer output as PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/draw_device.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "tests/kit/cgm_reader.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs a shell command; its output is dropped unless the command sends it
// somewhere itself.
bool run(const std::string& cmd) {
    std::string quiet = cmd.find('>') == std::string::npos ? " >/dev/null 2>&1" : " 2>/dev/null";
    return std::system((cmd + quiet).c_str()) == 0;
}

class DrawExport : public ::testing::Test {
protected:
    void SetUp() override {
        kit::test::DrawReset();
        dir = fs::temp_directory_path() / ("qvsn_draw_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        kit::test::DrawReset();
        std::error_code ec;
        if (!getenv("QVSN_KEEP_TEST_FILES")) fs::remove_all(dir, ec);
    }
    // The picture every format must carry: a red frame, a blue curve, a green
    // filled triangle, a horizontal and a rotated text.
    static void picture() {
        kit::KitPlotUnits(0, 0, 10, 8);
        kit::KitColourHLS(4, 0, 50, 100);  // red
        kit::KitColourHLS(8, 240, 50, 100);  // blue
        kit::KitColourHLS(11, 120, 50, 100);  // green
        kit::KitColourN(4);
        kit::KitMoveTo(1, 1);
        kit::KitLineTo(9, 1);
        kit::KitLineTo(9, 7);
        kit::KitLineTo(1, 7);
        kit::KitLineTo(1, 1);
        kit::KitColourN(8);
        kit::KitMoveTo(1.5f, 2);
        for (int i = 1; i <= 10; ++i) kit::KitLineTo(1.5f + 0.7f * i, 2 + 0.4f * i);
        kit::KitColourN(11);
        kit::KitFillStyle(kit::FillSolid);
        const float tx[] = {6, 8, 7}, ty[] = {2, 2, 3.5f};
        kit::KitPolygonFill(tx, ty, 3);
        kit::KitColourN(4);
        kit::WGrTextFont(102, 1, 0.012f, 0.032f);
        kit::KitTextOptions(kit::JustifyCentre, 0);
        kit::KitTextOut(5, 7.5f, "Schlumberger Array");
        kit::KitTextOptions(kit::JustifyLeft, 90);
        kit::KitTextOut(0.5f, 3, "RHO (ohm-m)");
    }
    // A printer job of one page of the picture.
    static void print_job() {
        kit::KitHardcopyDevice(1, kit::HardcopyPrinter);
        kit::KitGraphicsInit("HP");
        kit::KitHardcopy(" ");
        picture();
        kit::KitHardcopy("S");
        kit::KitGraphicsInit(" ");
    }
    static void export_to(int driver, const fs::path& file) {
        kit::KitHardcopyDevice(1, driver);
        kit::KitHardcopy(file.string());
        picture();
        kit::KitHardcopy("S");
    }
    fs::path dir;
};

std::string python_with_ezdxf() {
    for (const char* py : {"/usr/bin/python3", "python3"})
        if (run(std::string(py) + " -c 'import ezdxf'")) return py;
    return {};
}

TEST_F(DrawExport, DxfOpensInEzdxfWithLinesTextsColoursAndFills) {
    fs::path f = dir / "PLOT.DXF";
    export_to(kit::HardcopyDxf, f);
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(kit::DrawHardcopyResult(), kit::SaveResult::Saved);
    std::string dxf = slurp(f);
    EXPECT_NE(dxf.find("AC1009"), std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - 6), "0\nEOF\n");
    std::string py = python_with_ezdxf();
    if (py.empty()) GTEST_SKIP() << "ezdxf is not installed (Debian python3-ezdxf)";
    fs::path script = dir / "check.py", out = dir / "out.txt";
    std::ofstream(script) << R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
lines = msp.query('LINE')
texts = msp.query('TEXT')
solids = msp.query('SOLID')
print('errors', len(auditor.errors))
print('lines', len(lines))
print('solids', len(solids))
print('red_lines', sum(1 for e in lines if e.dxf.color == 1))
print('blue_lines', sum(1 for e in lines if e.dxf.color == 5))
print('green_solids', sum(1 for e in solids if e.dxf.color == 3))
for t in texts:
    print('text', round(t.dxf.rotation), t.dxf.halign, t.dxf.text)
)";
    ASSERT_TRUE(run(py + " " + script.string() + " " + f.string() + " > " + out.string()));
    std::string r = slurp(out);
    EXPECT_NE(r.find("errors 0\n"), std::string::npos) << r;
    EXPECT_NE(r.find("lines 14\n"), std::string::npos) << r;
    EXPECT_NE(r.find("solids 1\n"), std::string::npos) << r;
    EXPECT_NE(r.find("red_lines 4\n"), std::string::npos) << r;
    EXPECT_NE(r.find("blue_lines 10\n"), std::string::npos) << r;
    EXPECT_NE(r.find("green_solids 1\n"), std::string::npos) << r;
    EXPECT_NE(r.find("text 0 1 Schlumberger Array\n"), std::string::npos) << r;
    EXPECT_NE(r.find("text 90 0 RHO (ohm-m)\n"), std::string::npos) << r;
}

TEST_F(DrawExport, WmfConvertsWithWmf2svg) {
    fs::path f = dir / "PLOT.WMF";
    export_to(kit::HardcopyWmf, f);
    ASSERT_TRUE(fs::exists(f));
    std::string w = slurp(f);
    ASSERT_GE(w.size(), 40u);
    EXPECT_EQ(static_cast<unsigned char>(w[0]), 0xD7);  // placeable key, little-endian
    EXPECT_EQ(static_cast<unsigned char>(w[3]), 0x9A);
    // The header's size in words is the file after the placeable header.
    uint32_t words = uint8_t(w[28]) | uint8_t(w[29]) << 8 | uint8_t(w[30]) << 16 | uint32_t(uint8_t(w[31])) << 24;
    EXPECT_EQ(words * 2, w.size() - 22);
    if (!run("command -v wmf2svg")) GTEST_SKIP() << "wmf2svg is not installed (Debian libwmf-bin)";
    fs::path svg = dir / "plot.svg";
    ASSERT_TRUE(run("wmf2svg -o " + svg.string() + " " + f.string()));
    std::string s = slurp(svg);
    EXPECT_NE(s.find("Schlumberger Array"), std::string::npos);
    EXPECT_NE(s.find("RHO (ohm-m)"), std::string::npos);
    auto has = [&](std::initializer_list<const char*> any) {
        for (const char* a : any)
            if (s.find(a) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has({"matrix(0.000000 -1.000000", "rotate(-90", "rotate(270"})) << "the upright caption keeps its angle";
    EXPECT_TRUE(has({"stroke:red", "stroke:#ff0000"})) << "red strokes";
    EXPECT_TRUE(has({"stroke:blue", "stroke:#0000ff"})) << "blue strokes";
    EXPECT_TRUE(has({"fill:lime", "fill:#00ff00"})) << "green fill";
    EXPECT_TRUE(has({"fill:red", "fill:#ff0000"})) << "red text";
    EXPECT_NE(s.find("<polyline"), std::string::npos);
    EXPECT_NE(s.find("<polygon"), std::string::npos);
}

TEST_F(DrawExport, CgmIsAWellFormedBinaryMetafile) {
    fs::path f = dir / "PLOT.CGM";
    export_to(kit::HardcopyCgm, f);
    const cgm::Metafile m = cgm::read(slurp(f));
    ASSERT_TRUE(m.faults.empty()) << cgm::describe(m);
    const std::vector<cgm::Element>& els = m.elements;
    EXPECT_EQ(m.count(0, 3), 1);  // BEGIN PICTURE
    EXPECT_EQ(m.count(0, 4), 1);  // BEGIN PICTURE BODY
    EXPECT_EQ(m.count(0, 5), 1);  // END PICTURE
    EXPECT_EQ(m.count(4, 1), 2);  // two polylines: the frame and the curve
    EXPECT_EQ(m.count(4, 7), 1);  // the triangle
    EXPECT_EQ(m.texts, (std::vector<std::string>{"Schlumberger Array", "RHO (ohm-m)"}));
    // The frame is one closed polyline of five points, red.
    for (std::size_t k = 0; k < els.size(); ++k) {
        if (els[k].cls == 4 && els[k].id == 1) {
            EXPECT_EQ(els[k].data.size(), 5u * 4u);
            break;
        }
        if (els[k].cls == 5 && els[k].id == 4) {
            EXPECT_EQ(els[k].data, std::string("\xFF\x00\x00", 3));
        }
    }
    bool found_rotated = false;
    for (const auto& e : els)
        if (e.cls == 5 && e.id == 16 && cgm::i16(e.data, 0) == -1000) found_rotated = true;  // up vector left: 90 degrees
    EXPECT_TRUE(found_rotated);
}

// The reader finds what breaks a metafile.
TEST_F(DrawExport, CgmReaderRefusesBrokenMetafiles) {
    fs::path f = dir / "PLOT.CGM";
    export_to(kit::HardcopyCgm, f);
    const std::string good = slurp(f);
    ASSERT_TRUE(cgm::read(good).faults.empty());
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string version2 = good;
    // METAFILE VERSION follows BEGIN METAFILE "QVSN" (header, length byte, four characters, padding).
    ASSERT_EQ(uint8_t(version2[8]), 0x10);
    version2[11] = 2;
    std::string segment = good;
    segment.insert(segment.size() - 4, std::string("\x00\xC0", 2));  // BEGIN SEGMENT (version 2), no parameters
    for (const Case& c : {Case{"cut short", good.substr(0, good.size() / 2)},
                          Case{"without its end", good.substr(0, good.size() - 2)},
                          Case{"version 2", version2},
                          Case{"a version 2 element", segment}}) {
        EXPECT_FALSE(cgm::read(c.bytes).faults.empty()) << c.what;
    }
}

TEST_F(DrawExport, PrinterPagesGoToOnePdfJob) {
    fs::path f = dir / "print.pdf";
    kit::DrawPrinterToPdf(f.string(), true);
    kit::KitHardcopyDevice(1, kit::HardcopyPrinter);
    for (int page = 0; page < 2; ++page) {
        kit::KitHardcopyOption(5, page == 0 ? 1 : 2);
        kit::KitGraphicsInit("HP");
        kit::KitHardcopy(" ");
        picture();
        kit::KitHardcopy("S");
    }
    EXPECT_FALSE(fs::exists(f)) << "the job is sent when graphics return to the screen";
    kit::KitGraphicsInit(" ");
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(kit::DrawHardcopyResult(), kit::SaveResult::Saved);
    std::string pdf = slurp(f);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    if (run("command -v pdfinfo")) {
        fs::path info = dir / "info.txt";
        ASSERT_TRUE(run("pdfinfo " + f.string() + " > " + info.string()));
        std::string s = slurp(info);
        std::size_t k = s.find("Pages:");
        ASSERT_NE(k, std::string::npos) << s;
        EXPECT_EQ(std::atoi(s.c_str() + k + 6), 2) << s;
    }
}

// The printer set-up: "Print to File" sends the jobs after it into that PDF
// until the set-up is changed; a Cancel keeps the set-up as it was.
TEST_F(DrawExport, PrinterSetUpChoosesWhereTheJobsGo) {
    auto job = print_job;
    kit::test::clearPrompts();
    const fs::path chosen = dir / "chosen.pdf";
    kit::test::answerPrinter(chosen.string());
    kit::WHardcopyOptions();
    EXPECT_EQ(kit::KitDialogInfo(4), 1);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].kind, kit::test::Prompt::Printer);
    EXPECT_EQ(kit::test::prompts()[0].caption, "Print");
    job();
    ASSERT_TRUE(fs::exists(chosen));
    EXPECT_EQ(slurp(chosen).substr(0, 5), "%PDF-");
    EXPECT_EQ(kit::DrawHardcopyTarget(), chosen.string());
    fs::remove(chosen);

    kit::test::cancelPrinter();
    kit::WHardcopyOptions();
    EXPECT_EQ(kit::KitDialogInfo(4), 2);
    job();
    EXPECT_TRUE(fs::exists(chosen)) << "the set-up before the Cancel holds";

    // A name relative to the current folder.
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    kit::test::answerPrinter("relative.pdf");
    kit::WHardcopyOptions();
    fs::current_path(here);
    job();
    EXPECT_TRUE(fs::exists(dir / "relative.pdf"));
}

TEST_F(DrawExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    fs::path f = dir / "no_such_folder" / "PLOT.DXF";
    export_to(kit::HardcopyDxf, f);
    EXPECT_EQ(kit::DrawHardcopyResult(), kit::SaveResult::NotCreated);
    EXPECT_FALSE(fs::exists(f));
    // Drawing is back on the screen afterwards.
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    kit::KitMoveTo(0, 0);
    kit::KitLineTo(1, 1);
    EXPECT_EQ(rec.lines().size(), 1u);
    kit::DrawScreenDevice(nullptr);
}

// A graphics file or PDF whose save fails, at the close (the disk reports
// lost data) or because the user made the old file read-only: the caller is
// told what the save routine said, and a file of that name stays as it was.
// One whose folder the disk did not confirm is in place, and the caller is
// told that too.
TEST_F(DrawExport, AnExportTellsWhatItsSaveDid) {
    struct Driver {
        int driver;
        const char* name;
    };
    struct Fault {
        kit::test::SaveStep step;
        kit::SaveResult result;
        bool replaced;
    };
    for (const Driver& d : {Driver{kit::HardcopyDxf, "PLOT.DXF"}, Driver{kit::HardcopyCgm, "PLOT.CGM"},
                            Driver{kit::HardcopyWmf, "PLOT.WMF"}, Driver{kit::HardcopyPrinter, "PLOT.PDF"}})
        for (const Fault& f : {Fault{kit::test::SaveStep::Close, kit::SaveResult::NotFinished, false},
                               Fault{kit::test::SaveStep::Permission, kit::SaveResult::ReadOnly, false},
                               Fault{kit::test::SaveStep::FolderSync, kit::SaveResult::NotFlushed, true}}) {
            SCOPED_TRACE(std::string(d.name) + " fault " + std::to_string(int(f.step)));
            const fs::path file = dir / d.name;
            std::ofstream(file, std::ios::binary) << "the old picture";
            kit::test::failSave(f.step);
            if (d.driver == kit::HardcopyPrinter) {
                kit::DrawPrinterToPdf(file.string(), true);
                print_job();
            } else {
                export_to(d.driver, file);
            }
            EXPECT_EQ(kit::DrawHardcopyResult(), f.result);
            EXPECT_EQ(kit::DrawHardcopyTarget(), file.string());
            EXPECT_EQ(slurp(file) != "the old picture", f.replaced);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
            fs::remove(file);
        }
}

}  // namespace
