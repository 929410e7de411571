// Whole sessions with the well-log window: File > Import > Well Log File
// from either window opens it with the log drawn; clicks make and remove
// segments; Set Layered Model gives the sounding the segments' model and the
// sounding window follows (an inversion then runs on it); the model export,
// Print and the graphics exports of the window are the log's; its switches,
// zoom and View Properties; its place kept over a restart; and a picture of
// it for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/settings.h"
#include "app/shell.h"
#include "dialogs/view_properties.h"
#include "exchange/flat_columns.h"
#include "graphics/view_settings.h"
#include "graphics/well_log_plot.h"
#include "kit/draw_device.h"
#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/view_dialog_ids.h"
#include "resources/welllog_dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/app/session.h"
#include "tests/kit/cgm_reader.h"

namespace apptest {
namespace {

namespace kt = kit::test;
namespace L = LOGDLG;

// Borehole BH-7: 25 samples every 10 m from 10 to 250 m; 50 ohm-m down to
// 80 m, 10 down to 170 m, 400 below. Depth in column 1 and resistivity in
// column 3, as the settings start.
std::string bh7() {
    std::string t = "Borehole BH-7 resistivity log\nDEPTH  GR  RES\n";
    for (int i = 1; i <= 25; ++i) {
        const int depth = 10 * i;
        const int rho = depth <= 80 ? 50 : depth <= 170 ? 10 : 400;
        t += std::to_string(depth) + "  " + std::to_string(40 + i % 5) + "  " + std::to_string(rho) + "\n";
    }
    return t;
}

std::vector<integer> boundaries() {
    std::vector<integer> b;
    for (integer j = 1; j <= SHELL.WELLLOG.NSEG; ++j) b.push_back(SHELL.WELLLOG.WLSEG(j));
    return b;
}

bool log_drawn(const kit::Recorder& r, const std::string& text) {
    for (const kit::DrawPrim& p : r.texts())
        if (p.text == text) return true;
    return false;
}

// Where pictures for a person to look at go: beside the test program.
fs::path output_dir() {
    const std::string me = kit::KitCommandArg(0);
    return me.empty() ? fs::current_path() : fs::absolute(fs::path(me)).parent_path();
}

struct WellLogWindow : Session {
    kit::Recorder screen;

    void SetUp() override {
        Session::SetUp();
        start();
        run();
        std::ofstream(data / "bh7.LOG", std::ios::binary) << bh7();
        kit::DrawScreenDevice(&screen);
    }
    void TearDown() override {
        kit::DrawScreenDevice(nullptr);
        Session::TearDown();
    }
    // File > Import > Well Log File from window WIN, the file and the
    // columns as they stand.
    void import(integer win = 0, const char* file = "bh7.LOG") {
        kt::answerFile(file);
        kt::answerDialog(FLATDLG::LOG, 1);
        EXPECT_TRUE(kt::pickMenuItem(win, CMD::IMPORTWELL));
        run();
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }
    void log_pick(integer id) {
        EXPECT_TRUE(kt::pickMenuItem(SHELL.LOGWIN, id)) << "command " << id;
        run();
    }
    // A quick click of BUTTON at page position (x, y) of the well-log window.
    void click(integer button, real x, real y, integer time = 1000) {
        mouse_at(kit::MsgMouseDown, button, x, y, time);
        mouse_at(kit::MsgMouseUp, button, x, y, time + 50);
        run();
    }
    void mouse_at(integer type, integer button, real x, real y, integer time) {
        kit::Message m;
        m.win = SHELL.LOGWIN;
        m.value1 = button;
        m.x = integer(std::lround(x * 1000.0f));
        m.y = integer(std::lround(10000.0f - y * 1250.0f));
        m.time = time;
        kt::postMessage(type, m);
    }
    // The page height of sample K, and the page position of sample K on the
    // conductance curve, as the window draws them.
    real sample_y(integer k) const {
        const GNFRAME2 F = LOGLAYOUT(SHELL.LOGFRAME);
        return F(1).YORG + PLOFY(SHELL.WELLLOG.WLDEPTH(k), F(1));
    }
    std::pair<real, real> cond_at(integer k) const {
        const GNFRAME2 F = LOGLAYOUT(SHELL.LOGFRAME);
        return {F(2).XORG + PLOFX(SHELL.WELLLOG.WLCOND(k), F(2)), F(2).YORG + PLOFY(SHELL.WELLLOG.WLDEPTH(k), F(2))};
    }
    // Segments at the three beds' boundaries (samples 8 and 17).
    void cut_beds() {
        click(1, 3.0f, sample_y(8));
        click(1, 7.0f, sample_y(17), 2000);
        ASSERT_EQ(boundaries(), (std::vector<integer>{1, 8, 17, 25}));
    }
};

TEST_F(WellLogWindow, ImportOpensTheWindowWithTheLogDrawnAndLeavesTheSoundingAlone) {
    SHELL.S.LSAVED = true;
    const std::string before = title();
    const std::vector<real> par(SHELL.S.M.PAR.begin(), SHELL.S.M.PAR.end());
    screen.reset();
    import();
    EXPECT_TRUE(messages().empty());
    ASSERT_GT(SHELL.LOGWIN, 0);
    EXPECT_TRUE(kit::KitWindowOpenNow(SHELL.LOGWIN));
    EXPECT_EQ(kt::windowTitle(SHELL.LOGWIN), "Well Log [bh7]");
    EXPECT_EQ(SHELL.WELLLOG.NSAMP, 25);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 25}));
    // Drawn: the log's name above it, its captions and curves.
    EXPECT_TRUE(log_drawn(screen, "bh7"));
    EXPECT_TRUE(log_drawn(screen, "Cumulative Conductance (Siemens)"));
    // The sounding is as it was: no save question, nothing cleared.
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_EQ(title(), before);
    EXPECT_EQ(std::vector<real>(SHELL.S.M.PAR.begin(), SHELL.S.M.PAR.end()), par);

    // The window's menu, as the program's resource gives it: the views
    // checked, the grids not.
    const std::vector<std::string> menu = {
        "&File [40002]", "&File > &Set Layered Model [40076]", "&File > ---", "&File > &Import [40035]",
        "&File > &Import > Well Log File [40074]", "&File > &Export [40035]",
        "&File > &Export > ASCII &Model File [40049]", "&File > &Export > ---",
        "&File > &Export > D&XF Graphics File [40059]", "&File > &Export > &CGM Graphics File [40029]",
        "&File > &Export > &WMF Graphics File [40030]", "&File > ---", "&File > &Print [40022]", "&File > ---",
        "&File > &Close [40075]", "&Edit [40043]", "&Edit > &Clear Segments [40077]", "&View [40023]",
        "&View > &Zoom [40024]", "&View > &Unzoom [40025]", "&View > ---", "&View > &Log [40078]",
        "&View > L&ayered [40085]", "&View > &Conductance [40080]", "&View > Conductance &Segments [40079]",
        "&View > ---", "&View > &Grid [40052]", "&View > &Grid > Major on Log [40081]",
        "&View > &Grid > Minor on Log [40082]", "&View > &Grid > Major on Conductance [40083]",
        "&View > &Grid > Minor on Conductance [40084]"};
    EXPECT_EQ(kt::menuOutline(SHELL.LOGWIN), menu);
    for (integer id : {CMD::VIEWLOG, CMD::VIEWLOGLAYERED, CMD::VIEWCOND, CMD::VIEWCONDSEG}) {
        EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, id).checked) << id;
        EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, id).enabled) << id;
    }
    for (integer id : {CMD::MAJORLOG, CMD::MINORLOG, CMD::MAJORCOND, CMD::MINORCOND})
        EXPECT_FALSE(kt::menuItem(SHELL.LOGWIN, id).checked) << id;

    // A second import from the window itself replaces the log in the same
    // window, one segment again.
    const integer win = SHELL.LOGWIN;
    cut_beds();
    std::ofstream(data / "bh9.LOG", std::ios::binary) << "5 0 20\n15 0 40\n25 0 80\n";
    screen.reset();
    import(win, "bh9.LOG");
    EXPECT_EQ(SHELL.LOGWIN, win);
    EXPECT_EQ(SHELL.WELLLOG.NSAMP, 3);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 3}));
    EXPECT_EQ(kt::windowTitle(win), "Well Log [bh9]");
    EXPECT_TRUE(log_drawn(screen, "bh9"));
}

TEST_F(WellLogWindow, ACancelledOrFailedImportChangesNothing) {
    // Cancelled before any window was open: none opens.
    kt::cancelFile();
    pick(CMD::IMPORTWELL);
    EXPECT_EQ(SHELL.LOGWIN, 0);
    EXPECT_TRUE(SHELL.IERR);

    import();
    cut_beds();
    const integer win = SHELL.LOGWIN;
    // Cancel in the column dialog, and a file that holds no log: the log,
    // its segments and the window stay.
    kt::answerFile("bh7.LOG");
    kt::answerDialog(FLATDLG::LOG, 2);
    log_pick(CMD::IMPORTWELL);
    std::ofstream(data / "empty.LOG", std::ios::binary) << "no numbers here\n";
    kt::answerFile("empty.LOG");
    kt::answerDialog(FLATDLG::LOG, 1);
    kt::answerMessageBox(1);
    log_pick(CMD::IMPORTWELL);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(SHELL.LOGWIN, win);
    EXPECT_EQ(SHELL.WELLLOG.WLNAME, fstr<24>("bh7"));
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 8, 17, 25}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("NO WELL LOG SAMPLES IN FILE: ", 0), 0u) << messages()[0];
}

// The column dialog proposes columns the file has: a log of depth and
// resistivity alone had been offered the resistivity in column 3, and OK
// as proposed read no sample ("NO WELL LOG SAMPLES IN FILE"). A title's
// words are no column; a file with the settings' columns keeps them, and
// OK keeps the columns read for the next import.
TEST_F(WellLogWindow, TheColumnDialogProposesColumnsTheFileHas) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<real> res;
        integer depthcol, rescol;  // the settings after OK
    };
    const Case cases[] = {
        {"depth and resistivity alone", "10 50\n20 50\n30 400\n", {50, 50, 400}, 1, 2},
        {"a title of three words over two columns", "Borehole BH-2 log\n10, 50\n20, 60\n", {50, 60}, 1, 2},
        {"the settings' columns", "10 41 50\n20 42 60\n", {50, 60}, 1, 3},
    };
    FLATCOLUMNS& F = FLATCOLS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F.WELLDEPTH = 1;
        F.WELLRESIST = 3;
        std::ofstream(data / "bh2.LOG", std::ios::binary) << c.file;
        kt::clearPrompts();
        import(0, "bh2.LOG");
        EXPECT_TRUE(messages().empty());
        ASSERT_EQ(SHELL.WELLLOG.NSAMP, integer(c.res.size()));
        for (integer k = 1; k <= SHELL.WELLLOG.NSAMP; ++k) EXPECT_EQ(SHELL.WELLLOG.WLRES(k), c.res[std::size_t(k - 1)]);
        EXPECT_EQ(F.WELLDEPTH, c.depthcol);
        EXPECT_EQ(F.WELLRESIST, c.rescol);
    }
}

TEST_F(WellLogWindow, ClicksMakeAndRemoveSegments) {
    import();
    // Left clicks insert at the sample nearest their depth, in either panel.
    cut_beds();
    // Once more on a boundary, and far from any sample: nothing new, but
    // the window is drawn again.
    screen.reset();
    click(1, 3.0f, sample_y(8) + 0.05f, 3000);
    click(1, 3.0f, 0.5f, 4000);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 8, 17, 25}));
    EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 2u);
    // A slow release is no click.
    mouse_at(kit::MsgMouseDown, 1, 3.0f, sample_y(12), 5000);
    mouse_at(kit::MsgMouseUp, 1, 3.0f, sample_y(12), 5400);
    run();
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 8, 17, 25}));

    // A right click on a boundary's point of the conductance curve removes it.
    const auto [x, y] = cond_at(17);
    click(3, x + 0.1f, y + 0.1f, 6000);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 8, 25}));

    // Clear Segments: one segment over the whole log.
    log_pick(CMD::CLEARSEGMENTS);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 25}));
}

TEST_F(WellLogWindow, ARightClickOnTheConductanceShownAloneMeasuresWhereItIsDrawn) {
    import();
    cut_beds();
    // The log panel hidden: the conductance takes the whole width, from the
    // log panel's place. The click at its drawn boundary removes it.
    log_pick(CMD::VIEWLOG);
    log_pick(CMD::VIEWLOGLAYERED);
    const GNFRAME2 scaled = SHELL.LOGFRAME;
    const auto [x, y] = cond_at(8);
    EXPECT_LT(x, 5.25f) << "drawn left of where the frame as scaled puts the panel";
    click(3, x, y);
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 17, 25}));
    EXPECT_EQ(std::memcmp(&scaled, &SHELL.LOGFRAME, sizeof scaled), 0) << "the frames stay as scaled";
}

TEST_F(WellLogWindow, SetLayeredModelGivesTheSoundingTheSegmentsModel) {
    import();
    cut_beds();
    SHELL.S.LSAVED = true;
    SHELL.S.LSYNTH = true;
    // A model the user had fixed and bounded in places.
    for (integer i = 1; i <= SHELL.S.M.NPAR; ++i) SHELL.S.M.LFIX(i) = SHELL.S.M.LMTP(i) = i % 2 == 0;
    screen.reset();
    log_pick(CMD::SETLAYERED);
    EXPECT_TRUE(messages().empty());
    const SOUNDING& S = SHELL.S;
    const WELLLOGREC& W = SHELL.WELLLOG;
    ASSERT_EQ(S.M.NLAYER, 3);
    ASSERT_EQ(S.M.NPAR, 5);
    // The beds' own resistivities: 50 down to 80 m, 10 down to 170 m and
    // 400 below; the first layer reaches up to the surface.
    EXPECT_FLOAT_EQ(S.M.PAR(1), 50.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(2), 10.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(3), 400.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(4), 80.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(5), 90.0f);
    // Free and unbounded for the inversion.
    for (integer i = 1; i <= S.M.NPAR; ++i) {
        EXPECT_FALSE(S.M.LFIX(i)) << i;
        EXPECT_FALSE(S.M.LMTP(i)) << i;
    }
    EXPECT_TRUE(MODELSHAPEOK(S.M));
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LSYNTH);
    // The sounding window follows: drawn with the new model, its status bar
    // counting the layers.
    EXPECT_TRUE(log_drawn(screen, "Default Data"));
    EXPECT_EQ(kt::statusBarText(2), "  3 Layers");

    // The inversion takes the model as it is.
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);
    pick(CMD::ITERATE);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(S.M.NLAYER, 3);
    for (integer i = 1; i <= S.M.NPAR; ++i) EXPECT_TRUE(std::isfinite(S.M.PAR(i))) << i;

    // With depths in the model the boundaries are the log depths.
    SHELL.S.M.LDEPTH = true;
    log_pick(CMD::SETLAYERED);
    EXPECT_FLOAT_EQ(S.M.PAR(4), 80.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(5), 170.0f);
    // One segment: one layer, the log's total thickness over its total
    // conductance.
    log_pick(CMD::CLEARSEGMENTS);
    log_pick(CMD::SETLAYERED);
    EXPECT_EQ(S.M.NLAYER, 1);
    EXPECT_FLOAT_EQ(S.M.PAR(1), 240.0f / W.WLCOND(25));
}

// EM conductivity data keep their model as conductivities: the beds of 50
// and 10 ohm-m become 20 and 100 mS/m, not values read as mS/m.
TEST_F(WellLogWindow, SetLayeredModelOnConductivityDataGivesConductivities) {
    std::ofstream(data / "ems.DAT") << "9800 3.66 1 30 40\n9800 3.66 2 25 33\n";
    kt::answerFile("ems.DAT");
    kt::answerDialog(FLATDLG::EMS, 1,
                     {kt::typed(FLATDLG::EMSFREQUENCY, "1"), kt::typed(FLATDLG::EMSSPACING, "2"),
                      kt::typed(FLATDLG::EMSHEIGHT, "3"), kt::typed(FLATDLG::HMD, "4"), kt::typed(FLATDLG::VMD, "5")});
    pick(CMD::IMPORTEMC);
    ASSERT_TRUE(LISEMC(SHELL.S.STYPE));
    import();
    cut_beds();
    log_pick(CMD::SETLAYERED);
    EXPECT_TRUE(messages().empty());
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.M.NLAYER, 3);
    EXPECT_NEAR(S.M.PAR(1), 20.0f, 1e-3f);
    EXPECT_NEAR(S.M.PAR(2), 100.0f, 1e-2f);
    EXPECT_FLOAT_EQ(S.M.PAR(4), 80.0f);
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_TRUE(messages().empty());
}

TEST_F(WellLogWindow, TheModelExportFromTheWindowWritesTheLogsModel) {
    import();
    cut_beds();
    const WELLLOGREC& W = SHELL.WELLLOG;
    kt::answerFile("bh7model");
    log_pick(CMD::EXPORTMODEL);
    const std::string text = slurp(data / "bh7model.MDL");
    auto rho = [&](integer a, integer b) { return (W.WLDEPTH(b) - W.WLDEPTH(a)) / (W.WLCOND(b) - W.WLCOND(a)); };
    const std::string expect = "        DATASET: bh7" + std::string(21, ' ') + "\n" +
                               "        LAYER  RESISTIVITY    THICKNESS        DEPTH\n" + "            1" +
                               fmt_f(rho(1, 8), 13, 1) + fmt_f(80, 13, 1) + fmt_f(80, 13, 1) + "\n" +
                               "            2" + fmt_f(rho(8, 17), 13, 1) + fmt_f(90, 13, 1) + fmt_f(170, 13, 1) +
                               "\n" + "            3" + fmt_f(rho(17, 25), 13, 1) + "\n";
    EXPECT_EQ(text, expect);
    // From the main window the same command writes the sounding's model.
    kt::answerFile("sounding");
    pick(CMD::EXPORTMODEL);
    EXPECT_NE(slurp(data / "sounding.MDL").find("DATASET: Default Data"), std::string::npos);
}

TEST_F(WellLogWindow, PrintAndTheGraphicsExportsFromTheWindowAreTheLogs) {
    import();
    cut_beds();
    kt::answerPrinter("log.pdf");
    log_pick(CMD::PRINT);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    ASSERT_TRUE(fs::exists(data / "log.pdf"));
    EXPECT_EQ(slurp(data / "log.pdf").substr(0, 5), "%PDF-");
    if (std::system(("pdftotext -layout " + (data / "log.pdf").string() + " " + (data / "log.txt").string() +
                     " 2>/dev/null")
                        .c_str()) == 0) {
        const std::string t = slurp(data / "log.txt");
        EXPECT_NE(t.find("bh7"), std::string::npos) << t;
        EXPECT_NE(t.find("Cumulative Conductance"), std::string::npos) << t;
        EXPECT_EQ(t.find("Default Data"), std::string::npos) << "not the sounding window";
        EXPECT_EQ(t.find('\f'), t.rfind('\f')) << "one page, no report";
    }
    EXPECT_EQ(kit::KitCursorShape(), 0);

    // The CGM file of the log window holds its texts, not the sounding's;
    // that of the main window the sounding's. Each selector offers the name
    // of what it exports.
    kt::answerFile("log");
    log_pick(CMD::EXPORTCGM);
    EXPECT_EQ(kt::prompts().back().start, "bh7.CGM");
    const cgm::Metafile m = cgm::read(slurp(data / "log.CGM"));
    EXPECT_TRUE(m.faults.empty()) << cgm::describe(m);
    EXPECT_NE(std::find(m.texts.begin(), m.texts.end(), "bh7"), m.texts.end());
    EXPECT_EQ(std::find(m.texts.begin(), m.texts.end(), "Default Data"), m.texts.end());
    kt::answerFile("sounding");
    pick(CMD::EXPORTCGM);
    EXPECT_EQ(kt::prompts().back().start, "Default Data.CGM");
    const cgm::Metafile s = cgm::read(slurp(data / "sounding.CGM"));
    EXPECT_NE(std::find(s.texts.begin(), s.texts.end(), "Default Data"), s.texts.end());
    EXPECT_EQ(std::find(s.texts.begin(), s.texts.end(), "bh7"), s.texts.end());
    for (integer id : {CMD::EXPORTDXF, CMD::EXPORTWMF}) {
        kt::answerFile("log");
        log_pick(id);
    }
    EXPECT_GT(fs::file_size(data / "log.DXF"), 0u);
    EXPECT_GT(fs::file_size(data / "log.WMF"), 0u);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
}

TEST_F(WellLogWindow, SwitchesFlipTheirFlagsAndMarksAndGridsKeepTheirOrder) {
    import();
    struct Case {
        integer id;
        logical VIEWFLAGS::*flag;
    };
    for (const Case& c : {Case{CMD::VIEWLOG, &VIEWFLAGS::LVIEWLOG}, Case{CMD::VIEWLOGLAYERED, &VIEWFLAGS::LVIEWLOGLAYERED},
                          Case{CMD::VIEWCOND, &VIEWFLAGS::LVIEWCOND}, Case{CMD::VIEWCONDSEG, &VIEWFLAGS::LVIEWCONDSEG}}) {
        for (bool want : {false, true}) {
            screen.reset();
            log_pick(c.id);
            EXPECT_EQ(bool(VIEW.*c.flag), want) << c.id;
            EXPECT_EQ(kt::menuItem(SHELL.LOGWIN, c.id).checked, want) << c.id;
            EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u) << c.id;
        }
    }
    // A minor grid brings its major grid along; the major grid off takes
    // the minor one with it.
    log_pick(CMD::MINORLOG);
    EXPECT_TRUE(VIEW.LGRIDNL && VIEW.LGRIDJL);
    EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, CMD::MAJORLOG).checked);
    log_pick(CMD::MAJORLOG);
    EXPECT_FALSE(VIEW.LGRIDNL || VIEW.LGRIDJL);
    EXPECT_FALSE(kt::menuItem(SHELL.LOGWIN, CMD::MINORLOG).checked);
    log_pick(CMD::MINORCOND);
    EXPECT_TRUE(VIEW.LGRIDNC && VIEW.LGRIDJC);
    EXPECT_FALSE(VIEW.LGRIDJL);
    // The flags outlive the window; a window opened again shows them.
    log_pick(CMD::VIEWCONDSEG);
    log_pick(CMD::CLOSELOG);
    EXPECT_EQ(SHELL.LOGWIN, 0);
    import();
    EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, CMD::MAJORCOND).checked);
    EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, CMD::MINORCOND).checked);
    EXPECT_FALSE(kt::menuItem(SHELL.LOGWIN, CMD::VIEWCONDSEG).checked);
    EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, CMD::VIEWLOG).checked);
    // The grids are settings.
    pick(CMD::EXIT);
    const std::string ini = slurp(program / "QVSN.INI");
    EXPECT_NE(ini.find("LGRIDJC=T"), std::string::npos);
    EXPECT_NE(ini.find("LGRIDNC=T"), std::string::npos);
    EXPECT_NE(ini.find("LGRIDJL=F"), std::string::npos);
}

TEST_F(WellLogWindow, ZoomAndUnzoomActOnTheWindowTheyComeFrom) {
    import();
    const GNFRAME2 scaled = SHELL.LOGFRAME;
    const GNFRAME2 data_frames = SHELL.DATAFRAME;
    log_pick(CMD::ZOOM);
    EXPECT_TRUE(VIEW.LZOOM);
    EXPECT_TRUE(kt::menuItem(SHELL.LOGWIN, CMD::ZOOM).checked);
    EXPECT_TRUE(kt::menuItem(0, CMD::ZOOM).checked);
    // A box over 60..160 m of the log panel.
    mouse_at(kit::MsgMouseDown, 1, 2.0f, sample_y(6), 1000);
    mouse_at(kit::MsgMouseMove, 1, 3.0f, sample_y(11), 1400);
    mouse_at(kit::MsgMouseMove, 1, 4.0f, sample_y(16), 1500);
    mouse_at(kit::MsgMouseUp, 1, 4.0f, sample_y(16), 1600);
    run();
    const GNFRAME& G = SHELL.LOGFRAME(1);
    EXPECT_GT(G.YMIN, 0.0f);
    EXPECT_LE(G.YMIN, 60.0f);
    EXPECT_GE(G.YMIN + real(G.NDIVY) * G.YSTEP, 160.0f);
    EXPECT_LT(G.YMIN + real(G.NDIVY) * G.YSTEP, 250.0f);
    EXPECT_EQ(SHELL.LOGFRAME(2).YMIN, G.YMIN) << "one depth axis";
    EXPECT_EQ(std::memcmp(&data_frames, &SHELL.DATAFRAME, sizeof data_frames), 0) << "the sounding's plots stay";
    // Unzoom from the window: the log's own ranges again.
    log_pick(CMD::UNZOOM);
    EXPECT_EQ(std::memcmp(&scaled, &SHELL.LOGFRAME, sizeof scaled), 0);
    // Zoom off from the main window takes both marks off.
    pick(CMD::ZOOM);
    EXPECT_FALSE(kt::menuItem(SHELL.LOGWIN, CMD::ZOOM).checked);
    EXPECT_FALSE(kt::menuItem(0, CMD::ZOOM).checked);
}

// The window's mouse never reaches the sounding's plots: a press over the
// place the data panel has in the main window arms no drag of the model.
TEST_F(WellLogWindow, AMouseInTheWindowDragsNothingOfTheSounding) {
    install_fakes();
    import();
    VIEW.LMODONDAT = true;
    lay_out_frames();
    Calls& c = calls();
    c.near_element = 1;
    c.near_x0 = 0;
    c.near_x1 = 10000;
    c.near_y0 = 0;
    c.near_y1 = 10000;
    c.hit_point = 3;
    c.hit_curve = 1;
    const std::vector<real> par(SHELL.S.M.PAR.begin(), SHELL.S.M.PAR.end());
    mouse_at(kit::MsgMouseMove, 0, 2.0f, 5.0f, 900);
    mouse_at(kit::MsgMouseDown, 1, 2.0f, 5.0f, 1000);
    mouse_at(kit::MsgMouseMove, 1, 2.5f, 5.5f, 1100);
    mouse_at(kit::MsgMouseUp, 1, 2.5f, 5.5f, 1200);
    run();
    EXPECT_EQ(c.rubbermodel, 0);
    EXPECT_EQ(c.forward, 0);
    EXPECT_EQ(MOUSE.HITPOINT[0], 0);
    EXPECT_EQ(std::vector<real>(SHELL.S.M.PAR.begin(), SHELL.S.M.PAR.end()), par);
}

TEST_F(WellLogWindow, ItsPlaceAndStateComeBackAfterARestart) {
    import();
    kit::KitWindowSelect(SHELL.LOGWIN);
    kit::KitWindowPlace(640, 420, 120, 90, kit::WinNormal);
    kit::KitProcessEvents();
    const integer w = kit::KitWindowInfo(1), h = kit::KitWindowInfo(2);
    // Closed by its frame: the place is kept.
    kt::requestClose(SHELL.LOGWIN);
    run();
    EXPECT_EQ(SHELL.LOGWIN, 0);
    EXPECT_EQ(WINGEOM.WELLLOG.W, w);
    EXPECT_EQ(WINGEOM.WELLLOG.H, h);
    pick(CMD::EXIT);
    const std::string ini = slurp(program / "QVSN.INI");
    auto kept = [&](const std::string& key) {
        const std::size_t at = ini.find("\n" + key);
        return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + 1 + key.size());
    };
    EXPECT_EQ(kept("WellLog W="), w) << ini;
    EXPECT_EQ(kept("WellLog H="), h) << ini;
    EXPECT_EQ(kept("WellLog X="), 120) << ini;

    restart();
    run();
    kit::DrawScreenDevice(&screen);
    import();
    ASSERT_GT(SHELL.LOGWIN, 0);
    kit::KitWindowSelect(SHELL.LOGWIN);
    EXPECT_EQ(kit::KitWindowInfo(1), w);
    EXPECT_EQ(kit::KitWindowInfo(2), h);
    EXPECT_EQ(kit::KitWindowInfo(9), kit::WinNormal);

    // Maximised at Exit (the window still open): the state is kept and the
    // normal place stays as it was.
    kit::KitWindowPlace(w, h, 120, 90, kit::WinMaximised);
    kit::KitProcessEvents();
    pick(CMD::EXIT);
    EXPECT_EQ(WINGEOM.WELLLOG.STATE, kit::WinMaximised);
    EXPECT_EQ(WINGEOM.WELLLOG.W, w);
    restart();
    run();
    import();
    kit::KitWindowSelect(SHELL.LOGWIN);
    EXPECT_EQ(kit::KitWindowInfo(9), kit::WinMaximised);
}

// A window left minimised at the end of a run opens in its normal place:
// the user who imports a log wants to see it.
TEST_F(WellLogWindow, AWindowLeftMinimisedOpensToBeSeen) {
    WINGEOM.WELLLOG.STATE = kit::WinMinimised;
    import();
    ASSERT_GT(SHELL.LOGWIN, 0);
    kit::KitProcessEvents();
    kit::KitWindowSelect(SHELL.LOGWIN);
    EXPECT_EQ(kit::KitWindowInfo(9), kit::WinNormal);
}

// The column dialog shown for the well-log window outlives the window: the
// window closed, the next import from the main window shows it again.
TEST_F(WellLogWindow, DialogsShownForTheWindowOutliveIt) {
    import();
    import(SHELL.LOGWIN);
    log_pick(CMD::CLOSELOG);
    EXPECT_EQ(SHELL.LOGWIN, 0);
    import();
    EXPECT_GT(SHELL.LOGWIN, 0);
    EXPECT_EQ(SHELL.WELLLOG.NSAMP, 25);
}

// Exit offers to save first; Cancel there goes back to work with the
// well-log window as it was, its segments included.
TEST_F(WellLogWindow, ExitCancelledAtTheSaveQuestionKeepsTheWindow) {
    import();
    cut_beds();
    SHELL.S.LSAVED = false;
    kt::answerDialog(DLG::SAVECHANGES, DLG::CANCEL);
    pick(CMD::EXIT);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_FALSE(SHELL.ENDED);
    ASSERT_GT(SHELL.LOGWIN, 0);
    EXPECT_TRUE(kit::KitWindowOpenNow(SHELL.LOGWIN));
    EXPECT_EQ(boundaries(), (std::vector<integer>{1, 8, 17, 25}));
    log_pick(CMD::SETLAYERED);
    EXPECT_EQ(SHELL.S.M.NLAYER, 3);

    // Answered No, the program ends with the window's place kept.
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    pick(CMD::EXIT);
    EXPECT_TRUE(SHELL.ENDED);
    EXPECT_EQ(SHELL.LOGWIN, 0);
}

// The window's View Properties, opened by a right click away from the
// boundaries: an edit is the dialog's own until Apply or OK, the
// resistivity page edits the log's captions and sizes, not the sounding
// window's, and steps that would divide by zero are refused (the counts'
// spins take 1 to 500 only).
// After work in the well-log window, a command of the main window works in
// the main window: its dialogs stand over it.
TEST_F(WellLogWindow, MainWindowCommandsWorkInTheMainWindow) {
    import();
    click(1, 3.0f, sample_y(8));
    ASSERT_EQ(kit::KitWindowCurrent(), SHELL.LOGWIN);
    kt::answerDialog(VIEWDLG::ABOUT, 1);
    pick(CMD::ABOUT);
    EXPECT_EQ(kt::pendingAnswers(), 0u);
    EXPECT_EQ(kit::KitWindowCurrent(), 0);
}

TEST_F(WellLogWindow, ViewPropertiesFromARightClick) {
    import();
    const GNFRAME2 scaled = SHELL.LOGFRAME;
    const real himodh = PLOTSET.HIMODH, offmodh = PLOTSET.OFFMODH;
    const fstr<40> clresm = AXIS_CAPTIONS(AXISCAPTIONS::CLRESM), cldept = AXIS_CAPTIONS(AXISCAPTIONS::CLDEPT);
    kt::answerMessageBox(1);
    kt::answerMessageBox(1);
    kt::whenIdle({[&] {
                      EXPECT_TRUE(kt::dialogShown(L::PROPERTIES));
                      EXPECT_EQ(kt::dialogTitle(L::RESISTPAGE), "Resistivity");
                      EXPECT_EQ(kt::fieldText(L::RESISTPAGE, L::RESISTCAPTION), "Resistivity (ohm-m)");
                      EXPECT_TRUE(kt::layoutProblems(L::PROPERTIES).empty());
                      for (const std::string& p : kt::layoutProblems(L::PROPERTIES)) ADD_FAILURE() << p;
                      for (integer page : {L::DEPTHPAGE, L::RESISTPAGE, L::CONDPAGE}) {
                          const fs::path png = output_dir() / ("well-log-view-properties-" + std::to_string(page) + ".png");
                          EXPECT_TRUE(kt::renderDialog(page, png.string()));
                          std::cout << "Well-log View Properties: " << png.string() << "\n";
                      }
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::RESISTCAPTION, "Log rho"));
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::RESISTHIGHCM, "0.635"));
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::DEPTHCOUNT, "3"));
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::DEPTHSTEP, "0"));
                  },
                  [&] {
                      // Nothing is kept before Apply.
                      EXPECT_EQ(LOGCAPTIONS.RESIST.trimmed(), "Resistivity (ohm-m)");
                      EXPECT_EQ(kt::fieldText(L::PROPERTIES, L::RESISTHIGHIN), "0.250");
                      EXPECT_TRUE(kt::pressButton(L::PROPERTIES, L::APPLY));
                  },
                  [&] {
                      // An increment of 0 refused, nothing taken.
                      EXPECT_TRUE(kt::dialogShown(L::PROPERTIES));
                      EXPECT_EQ(std::memcmp(&scaled, &SHELL.LOGFRAME, sizeof scaled), 0);
                      EXPECT_EQ(LOGCAPTIONS.RESIST.trimmed(), "Resistivity (ohm-m)");
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::DEPTHSTEP, "100"));
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::CONDSTEP, "0"));
                      EXPECT_TRUE(kt::pressButton(L::PROPERTIES, L::OK));
                  },
                  [&] {
                      EXPECT_TRUE(kt::dialogShown(L::PROPERTIES));
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::CONDSTEP, "0.5"));
                      EXPECT_TRUE(kt::pressButton(L::PROPERTIES, L::APPLY));
                  },
                  [&] {
                      EXPECT_EQ(LOGCAPTIONS.RESIST.trimmed(), "Log rho");
                      EXPECT_FLOAT_EQ(PLOTSET.HILOGH, 0.25f);
                      EXPECT_EQ(SHELL.LOGFRAME(1).NDIVY, 3);
                      EXPECT_FLOAT_EQ(SHELL.LOGFRAME(1).YSTEP, 100.0f);
                      EXPECT_FLOAT_EQ(real(SHELL.LOGFRAME(1).NDIVY) * SHELL.LOGFRAME(1).YLEN, -6.0f);
                      EXPECT_EQ(SHELL.LOGFRAME(2).NDIVY, 3);
                      EXPECT_FLOAT_EQ(SHELL.LOGFRAME(2).XSTEP, 0.5f);
                      // An edit after Apply goes with Cancel.
                      EXPECT_TRUE(kt::editField(L::PROPERTIES, L::DEPTHCAPTION, "Depth below collar"));
                      EXPECT_TRUE(kt::pressButton(L::PROPERTIES, L::CANCEL));
                  }});
    click(3, 9.8f, 0.2f);
    EXPECT_EQ(kt::pendingSteps(), 0u);
    EXPECT_FALSE(kt::dialogLoaded(L::PROPERTIES));
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_EQ(LOGCAPTIONS.DEPTH.trimmed(), "Depth (m)");
    ASSERT_EQ(messages().size(), 2u);
    // The sounding window's captions and sizes are its own.
    EXPECT_EQ(PLOTSET.HIMODH, himodh);
    EXPECT_EQ(PLOTSET.OFFMODH, offmodh);
    EXPECT_EQ(AXIS_CAPTIONS(AXISCAPTIONS::CLRESM), clresm);
    EXPECT_EQ(AXIS_CAPTIONS(AXISCAPTIONS::CLDEPT), cldept);
    // And its own View Properties still shows its own resistivity page.
    kt::whenIdle({[&] {
        EXPECT_EQ(kt::dialogTitle(VIEWDLG::MODELPAGE), "Rho");
        EXPECT_EQ(kt::fieldText(VIEWDLG::MODELPAGE, VIEWDLG::MODELCAPTION), clresm.trimmed());
        EXPECT_TRUE(kt::pressButton(VIEWDLG::RESIST, VIEWDLG::CANCEL));
    }});
    pick(CMD::PROPERTIES);
    EXPECT_EQ(kt::pendingSteps(), 0u);
}

TEST_F(WellLogWindow, RendersToAPicture) {
    import();
    cut_beds();
    log_pick(CMD::MAJORLOG);
    // Drawn on its own canvas this time.
    kit::DrawScreenDevice(nullptr);
    kit::Message m;
    m.win = SHELL.LOGWIN;
    kt::postMessage(kit::MsgExpose, m);
    run();
    const fs::path png = output_dir() / "well-log-window.png";
    ASSERT_TRUE(kt::renderWindow(SHELL.LOGWIN, png.string()));
    std::cout << "Well-log window: " << png.string() << "\n";
    const kt::Picture pic = kt::readPicture(png.string());
    ASSERT_GT(pic.width, 0);
    int ink = 0;
    for (int32_t p : pic.pixels) ink += p != 0xFFFFFF;
    EXPECT_GT(ink, 2000);
}

}  // namespace
}  // namespace apptest
