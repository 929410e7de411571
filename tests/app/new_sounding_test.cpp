// File > New after work on another sounding, with the program's own editors:
// the new sounding starts from its kind's header, not the one shown before;
// the menu offers what can run on it; a view of another kind is not applied
// to it; the model follows the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/commands.h"
#include "app/shell.h"
#include "dialogs/data_editors.h"
#include "graphics/mt_depth_curves.h"
#include "graphics/view_settings.h"
#include "kit/draw_device.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "tests/app/grid_readings.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"
#include "tests/support/same.h"

namespace apptest {
namespace {

using namespace qv::GRIDDLG;
namespace kt = kit::test;

// N readings (N up to 4) typed into the MaxMin grid at 444, 888, 1777 and
// 3555 Hz, then OK.
void type_maxmin_readings(integer N) {
    const char* f[] = {"444", "888", "1777", "3555"};
    for (integer i = 1; i <= N; ++i) {
        kt::editCell(MAXMIN, GRID_MAXMIN, 2, i, f[i - 1]);
        kt::editCell(MAXMIN, GRID_MAXMIN, 3, i, "-2.5");
        kt::editCell(MAXMIN, GRID_MAXMIN, 5, i, "4.1");
    }
    kt::pressButton(MAXMIN, OK);
}

struct NewSounding : Session {
    void SetUp() override {
        Session::SetUp();
        GRIDEDITORS.reset();
    }
    // The sounding shown: one laid out in feet, somewhere else, turned,
    // inverted (its resolution matrix made), with its instrument named.
    void somewhere_in_feet() {
        SOUNDING& S = SHELL.S;
        S.LUNIT = UNITLABELS::FEET;
        S.XEAST = 5000.2f;
        S.YNORTH = 7000.8f;
        S.ZELEV = 312.5f;
        S.AZIM = 45.5f;
        S.SINSTR = "EM-31 Mk2";
        S.LRESOLV = true;
        S.LSAVED = true;
        MENUSFORKIND();
        ASSERT_TRUE(kt::menuItem(0, CMD::ANALYZE).enabled);
    }
    // Imports four Wenner readings of resistivity alone in place of the
    // sounding shown (not saved), drawing into SCREEN meanwhile.
    void import_wenner(kit::Recorder& screen) {
        std::ofstream(data / "wenner.DAT") << "2 100\n4 90\n8 70\n16 50\n";
        kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::WENNER), kt::chosen(DLG::RHOAONLY)});
        kt::answerFile("wenner.DAT");
        kt::answerDialog(FLATDLG::RES, 1, {kt::typed(FLATDLG::SPACING, "1"), kt::typed(FLATDLG::RESIST, "2")});
        kit::DrawScreenDevice(&screen);
        SHELL.S.LSAVED = false;
        pick(CMD::IMPORTDC);
        kit::DrawScreenDevice(nullptr);
    }
};

// The texts of the page drawn last.
std::vector<std::string> last_page(const kit::Recorder& rec) {
    std::vector<std::string> texts;
    for (const kit::DrawPrim& p : rec.prims) {
        if (p.kind == kit::DrawPrim::Clear) texts.clear();
        if (p.kind == kit::DrawPrim::Text) texts.push_back(p.text);
    }
    return texts;
}

// "New EM Conductivity Sounding" after a sounding in feet: the grid shows
// metres, location and azimuth 0; the azimuth typed reaches the sounding and
// its USF file; nothing of the sounding before is carried over.
TEST_F(NewSounding, StartsFromItsKindsOwnHeader) {
    start();
    somewhere_in_feet();
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(EMS));
        EXPECT_EQ(kt::fieldText(EMS, UNITS), "(meters)  ");
        for (integer f : {EASTING, NORTHING, ELEVATION, AZIMUTH}) EXPECT_EQ(kt::fieldText(EMS, f), "0.0") << f;
        type_ems_readings();
        kt::editField(EMS, AZIMUTH, "30");
        kt::editField(EMS, EASTING, "120.5");
        kt::pressButton(EMS, OK);
    }});
    pick(CMD::NEWEMC);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_EQ(S.LUNIT, UNITLABELS::METERS);
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_FLOAT_EQ(S.XEAST, 120.5f);
    EXPECT_FLOAT_EQ(S.YNORTH, 0.0f);
    EXPECT_FLOAT_EQ(S.ZELEV, 0.0f);
    EXPECT_FLOAT_EQ(S.AZIM, 30.0f);
    EXPECT_EQ(S.SINSTR.trimmed().find("EM-31"), std::string::npos);

    kt::answerFile("new.USF");
    pick(CMD::EXPORTUSF);
    const std::string usf = slurp(data / "new.USF");
    EXPECT_NE(usf.find("/AZIMUTH:      30.0000000\r\n"), std::string::npos) << usf;
    EXPECT_NE(usf.find("/LENGTH_UNITS: M\r\n"), std::string::npos) << usf;
    EXPECT_NE(usf.find("/LOCATION:     120.5000000,       0.0000000,       0.0000000\r\n"), std::string::npos)
        << usf;
}

// Commands the new sounding cannot run are greyed: no equivalence analysis
// before it is inverted, no layered estimate for EM conductivity readings
// (they are not a resistivity curve), which keep the item.
TEST_F(NewSounding, OffersOnlyWhatCanRunOnIt) {
    start();
    somewhere_in_feet();
    kt::whenIdle({[&] {
                      // The grid takes no reading without a coil spacing.
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED1, "100");
                      kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(MAXMIN));
                      type_maxmin_readings(3);
                  }});
    pick(CMD::NEWMAXMIN);
    ASSERT_EQ(SHELL.S.NPTS, 3);
    EXPECT_EQ(SHELL.S.LUNIT, UNITLABELS::METERS) << "the MaxMin dialog offers metres";
    EXPECT_FALSE(kt::menuItem(0, CMD::ANALYZE).enabled);
    EXPECT_FALSE(kt::toolbarButton(0, CMD::ANALYZE).enabled);

    install(kind("EMConductivity"));
    EXPECT_TRUE(kt::menuItem(0, CMD::ESTLAYERED).present);
    EXPECT_FALSE(kt::menuItem(0, CMD::ESTLAYERED).enabled);
    EXPECT_FALSE(kt::toolbarButton(0, CMD::ESTLAYERED).present);
    install(kind("Schlumberger"));
    EXPECT_TRUE(kt::menuItem(0, CMD::ESTLAYERED).enabled);
}

// The MaxMin kind dialog keeps itself open on a coil spacing or a frequency
// no reading can be computed with, or a text that is not a number, naming
// it once; the values typed over it then reach the grid. A height of 0 is
// the coils on the ground.
TEST_F(NewSounding, TheMaxMinKindDialogRefusesAFixedValueNoReadingCanHave) {
    struct Case {
        const char* what;
        integer varies;  // the radio button of the quantity the sounding varies
        const char* fixed1;
        const char* fixed2;
        const char* message;
        const char* good1;
        const char* good2;
        std::vector<std::string> grid;  // the grid's fixed fields then
    };
    const Case cases[] = {
        {"frequency sounding, spacing 0", DLG::FREQSOUNDING, "0", "0", "Spacing must be greater than 0", "100", "0",
         {"100.0", "0.0"}},
        {"spacing sounding, frequency below 0", DLG::SPACINGSOUNDING, "1", "-440", "Frequency must be greater than 0",
         "1", "440", {"1.0", "440.0"}},
        {"height sounding, frequency not a number", DLG::HEIGHTSOUNDING, "4x0", "50",
         "Frequency: \"4x0\" is not a number.", "440", "50", {"440.0", "50.0"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        const SOUNDING before = qvtest::snapshot(SHELL.S);
        const std::size_t earlier = messages().size();
        std::vector<std::string> told;
        std::vector<std::string> grid;
        // The fixed fields follow the radio button once the dialog has
        // taken its click.
        kt::whenIdle({[&] { kt::clickRadio(DLG::MAXMINKIND, c.varies); },
                      [&] {
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED1, c.fixed1);
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED2, c.fixed2);
                          kt::answerMessageBox(1);
                          kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                      },
                      [&] {
                          ASSERT_TRUE(kt::dialogShown(DLG::MAXMINKIND));
                          told = messages();
                          told.erase(told.begin(), told.begin() + std::ptrdiff_t(earlier));
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED1, c.good1);
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED2, c.good2);
                          kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                      },
                      [&] {
                          ASSERT_TRUE(kt::dialogShown(MAXMIN));
                          grid = {kt::fieldText(MAXMIN, FIXED1), kt::fieldText(MAXMIN, FIXED2)};
                          kt::pressButton(MAXMIN, CANCEL);
                      }});
        pick(CMD::NEWMAXMIN);
        EXPECT_EQ(kt::pendingSteps(), 0u);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], c.message);
        EXPECT_EQ(grid, c.grid);
        EXPECT_TRUE(qvtest::same_sounding(SHELL.S, before, qvtest::exact));
    }
}

// File > New > MaxMin cancelled in its grid leaves the fixed coil spacing
// and height of the sounding shown as they were, though its kind dialog
// was left with OK and other values: Edit > Data then shows and keeps the
// sounding's own, and its synthetics do not change.
TEST_F(NewSounding, AMaxMinCancelledInItsGridLeavesTheFixedValuesAsTheyWere) {
    start();
    // A frequency sounding at 100 m spacing and 1 m height, typed in.
    kt::whenIdle({[&] {
                      ASSERT_TRUE(kt::dialogShown(DLG::MAXMINKIND));
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED1, "100");  // spacing
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED2, "1");    // height
                      kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                  },
                  [&] {
                      const char* f[] = {"444", "888", "1777", "3555"};
                      const char* inphase[] = {"-1.5", "-4.2", "-9.8", "-16"};
                      for (integer i = 1; i <= 4; ++i) {
                          kt::editCell(MAXMIN, GRID_MAXMIN, 2, i, f[i - 1]);
                          kt::editCell(MAXMIN, GRID_MAXMIN, 3, i, inphase[i - 1]);
                          kt::editCell(MAXMIN, GRID_MAXMIN, 5, i, "4.1");
                      }
                      kt::pressButton(MAXMIN, OK);
                  }});
    pick(CMD::NEWMAXMIN);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 4);
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    const SOUNDING before = qvtest::snapshot(S);

    // New > MaxMin again: 50 m and 3 m, OK, then Cancel in the grid.
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    kt::whenIdle({[&] {
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED1, "50");
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED2, "3");
                      kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(MAXMIN));
                      EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1), "50.0");
                      kt::pressButton(MAXMIN, CANCEL);
                  }});
    pick(CMD::NEWMAXMIN);
    EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));

    // Edit > Data and OK without a change.
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(MAXMIN));
        EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1), "100.0");
        EXPECT_EQ(kt::fieldText(MAXMIN, FIXED2), "1.0");
        kt::pressButton(MAXMIN, OK);
    }});
    pick(CMD::EDITDATA);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 2), 100.0f) << i;
        EXPECT_FLOAT_EQ(S.TIME(i, 3), 1.0f) << i;
    }
    pick(CMD::FORWARD);
    EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
}

// The voltage view of a TEM sounding is not applied to a DC sounding
// imported next: its apparent resistivities are drawn as such, under their
// own caption, and the voltage view is off when TEM data come again.
TEST_F(NewSounding, AViewOfOneKindIsNotAppliedToAnother) {
    start();
    install(kind("CentralLoopTEM"));
    pick(CMD::VOLTAGE);
    ASSERT_TRUE(VIEW.LVOLTVIEW);
    kit::Recorder screen;
    import_wenner(screen);
    ASSERT_EQ(SHELL.S.STYPE, TYPENAMES::WENNER);
    EXPECT_FALSE(VIEW.LVOLTVIEW);
    EXPECT_TRUE(drawn(screen, "Apparent Resistivity (ohm-m)"));
    EXPECT_FALSE(drawn(screen, "Received Voltage"));
    install(kind("CentralLoopTEM"));
    EXPECT_FALSE(kt::menuItem(0, CMD::VOLTAGE).checked);
}

// Data without IP arrive on a resistivity/IP model: the refit drops the IP
// values, and the window is left with one model panel across and no IP
// panel drawn.
TEST_F(NewSounding, DataWithoutIpTakeTheIpPanelOffTheModelPlot) {
    start();
    install(kind("ResistivityIP"));
    ASSERT_EQ(SHELL.S.M.NPROP, 2);
    EXPECT_NEAR(real(SHELL.MODELFRAME(1).NDIVX) * SHELL.MODELFRAME(1).XLEN, 1.25f, 1e-4f);
    kit::Recorder screen;
    import_wenner(screen);
    ASSERT_EQ(SHELL.S.M.NPROP, 1);
    EXPECT_NEAR(real(SHELL.MODELFRAME(1).NDIVX) * SHELL.MODELFRAME(1).XLEN, 2.5f, 1e-4f);
    const std::vector<std::string> last = last_page(screen);
    auto on_page = [&](const char* text) { return std::find(last.begin(), last.end(), text) != last.end(); };
    EXPECT_TRUE(on_page("wenner"));
    EXPECT_TRUE(on_page("Resistivity (ohm-m)"));
    EXPECT_FALSE(on_page("IP Effect"));
}

// A panel is rescaled whenever what it shows changes: File > New of a DC/IP
// sounding lays out and draws its IP model panel at once; after an MT import
// with the Bostick curve shown, the model plot's depths take the curve of
// the new readings in.
TEST_F(NewSounding, ThePanelsFollowWhatTheyShow) {
    start();
    kt::answerDialog(DLG::DCIPKIND, DLG::OK, {kt::chosen(DLG::WENNER), kt::chosen(DLG::RHOAIPONLY)});
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(RHOAIP));
        const char* rho[] = {"100", "80", "60", "50", "45", "50"};
        for (integer i = 1; i <= 6; ++i) {
            kt::editCell(RHOAIP, GRID_RHOAIP, 2, i, std::to_string(i * 3));
            kt::editCell(RHOAIP, GRID_RHOAIP, 3, i, rho[i - 1]);
            kt::editCell(RHOAIP, GRID_RHOAIP, 5, i, std::to_string(2 + i));
        }
        kt::pressButton(RHOAIP, OK);
    }});
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    pick(CMD::NEWDCIP);
    kit::DrawScreenDevice(nullptr);
    ASSERT_EQ(SHELL.S.M.NPROP, 2);
    const GNFRAME& ip = SHELL.MODELFRAME(2);
    EXPECT_FLOAT_EQ(ip.XORG, 8.5f);
    EXPECT_GE(ip.NDIVX, 1);
    EXPECT_NEAR(real(ip.NDIVX) * ip.XLEN, 1.25f, 1e-4f) << "the IP panel is laid out";
    bool drawn_ip = false;
    for (const kit::DrawPrim& p : screen.texts()) drawn_ip |= p.text == "IP Effect" && p.x1 > 7.25f;
    EXPECT_TRUE(drawn_ip) << "the IP model panel is drawn";

    install(kind("MT"));
    pick(CMD::BOSTICK);
    ASSERT_TRUE(VIEW.LBOSTICK);
    // Readings four decades lower in frequency reach far deeper.
    std::ofstream(data / "deep.DAT") << "0.01 10 45 1 2\n0.001 20 50 2 3\n0.0001 60 52 3 4\n0.00001 200 55 3 4\n"
                                        "0.000001 400 50 3 4\n";
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    kt::answerFile("deep.DAT");
    kt::answerDialog(FLATDLG::MT, 1, {kt::typed(FLATDLG::PHASEERROR, "5")});
    SHELL.S.LSAVED = false;
    pick(CMD::IMPORTMT);
    ASSERT_EQ(SHELL.S.NPTS, 5);
    std::vector<real> B;
    integer nb = 0;
    MTDEPTHCURVE(SHELL.S, MTCURVE::BOSTICK, B, nb);
    ASSERT_GT(nb, 2);
    const GNFRAME& m = SHELL.MODELFRAME(1);
    const double top = std::pow(10.0, m.IEXPY), bottom = std::pow(10.0, m.IEXPY + m.NDIVY);
    // The curve's layer bottoms: its first NB - 1 depths (its last layer
    // reaches the foot of the axis).
    for (integer k = 1; k < nb; ++k) {
        EXPECT_GE(B[std::size_t(nb + k - 1)], top * 0.999) << k;
        EXPECT_LE(B[std::size_t(nb + k - 1)], bottom * 1.001) << k;
    }
}

// ---- Each sounding's own MaxMin fixed values and TEM time unit -----------------------
//
// A MaxMin sounding opened shows its own fixed values in the grid and in the
// printed report, whatever sounding was open before; a TEM sounding shows
// its gates in the unit it was typed or read in, and one opened from a file
// in milliseconds; the kind dialogs of File > New open on the sounding
// shown, and a New cancelled after them changes nothing.

struct KindChoice : Session {
    void SetUp() override {
        Session::SetUp();
        GRIDEDITORS.reset();
        PRINTSEL.reset();
        PRINTFONT.reset();
    }
    void TearDown() override {
        kt::DrawHardcopyTo(nullptr);
        PRINTSEL.reset();
        PRINTFONT.reset();
        Session::TearDown();
    }
    // File > New > MaxMin, a frequency sounding at coil spacing SPACING and
    // height HEIGHT (typed in the kind dialog), four frequencies typed into
    // the grid; then File > Save As NAME.
    void new_maxmin(const char* SPACING, const char* HEIGHT, const std::string& NAME) {
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::whenIdle({[&] {
                          ASSERT_TRUE(kt::dialogShown(DLG::MAXMINKIND));
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED1, SPACING);
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED2, HEIGHT);
                          kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                      },
                      [] { type_maxmin_readings(4); }});
        pick(CMD::NEWMAXMIN);
        ASSERT_EQ(SHELL.S.NPTS, 4);
        kt::answerFile(NAME);
        pick(CMD::SAVEAS);
        ASSERT_TRUE(SHELL.S.LSAVED);
    }
    // File > Open of FILE; with NOTICE, the notice of the values a TEM
    // sounding lacks is answered.
    void open(const std::string& FILE, bool NOTICE = false) {
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile(FILE);
        if (NOTICE) kt::answerMessageBox(1);
        pick(CMD::OPEN);
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }
    // Edit > Data, the MaxMin grid's two fixed fields as shown, then Cancel.
    std::vector<std::string> grid_fixed() {
        std::vector<std::string> shown;
        kt::whenIdle({[&] {
            shown = {kt::fieldText(MAXMIN, FIXED1), kt::fieldText(MAXMIN, FIXED2)};
            kt::pressButton(MAXMIN, CANCEL);
        }});
        pick(CMD::EDITDATA);
        return shown;
    }
    // File > Print of the data alone: the report's acquisition line.
    std::string report_line() {
        kit::Recorder job;
        kt::DrawHardcopyTo(&job);
        std::vector<kt::FieldEdit> data;
        for (integer id : {DLG::PRINTGRAPH, DLG::PRINTDATA, DLG::PRINTMODEL, DLG::PRINTBOUND, DLG::PRINTRESOLV,
                           DLG::PRINTMODELS})
            data.push_back(kt::ticked(id, id == DLG::PRINTDATA));
        kt::answerDialog(DLG::PRINT, DLG::OK, data);
        kt::answerPrinter("report.pdf");
        pick(CMD::PRINT);
        kt::DrawHardcopyTo(nullptr);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        for (const kit::DrawPrim& p : job.texts())
            if (p.text.rfind("Coil Spacing:", 0) == 0) return p.text;
        return "";
    }
    // The heading of the TEM grid's first time column in Edit > Data, then
    // Cancel.
    std::string time_header() {
        std::string shown;
        kt::whenIdle({[&] {
            shown = kt::columnHeader(TEM, GRID_TEM, 2);
            kt::pressButton(TEM, CANCEL);
        }});
        pick(CMD::EDITDATA);
        return shown;
    }
    // Imports FILE as flat TEM data, the time unit chosen by button UNIT;
    // the notice of the loop and current the file left out is answered.
    void import_tem(const std::string& FILE, integer UNIT) {
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(DLG::CENTRALLOOP), kt::chosen(UNIT)});
        kt::answerFile(FILE);
        kt::answerDialog(FLATDLG::TEM, 1, {kt::typed(FLATDLG::TIME, "1"), kt::typed(FLATDLG::VOLTAGE, "2")});
        kt::whenIdle({[] { kt::pressButton(TEM, CANCEL); }});
        kt::answerMessageBox(1);
        pick(CMD::IMPORTTEM);
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    }
};

// Two MaxMin soundings saved and opened in turn: each shows its own fixed
// values, in the grid and in the report, never those of the one open before.
TEST_F(KindChoice, EachMaxMinSoundingOpenedShowsItsOwnFixedValues) {
    start();
    new_maxmin("100", "1.5", "near");
    new_maxmin("50", "3", "far");
    struct Case {
        const char* file;
        std::vector<std::string> grid;
        const char* report;
    };
    const Case cases[] = {
        {"near.QVR", {"100.0", "1.5"}, "Coil Spacing:    100.0 Instrument Height:      1.5"},
        {"far.QVR", {"50.0", "3.0"}, "Coil Spacing:     50.0 Instrument Height:      3.0"},
        {"near.QVR", {"100.0", "1.5"}, "Coil Spacing:    100.0 Instrument Height:      1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        open(c.file);
        EXPECT_EQ(grid_fixed(), c.grid);
        EXPECT_EQ(report_line(), c.report);
    }
}

// File > New > MaxMin opens its kind dialog on the fixed values of the
// sounding shown; values typed there and cancelled in the grid, or in the
// dialog itself, leave the sounding as it was, its own values in the grid.
TEST_F(KindChoice, ANewMaxMinCancelledLeavesTheSoundingsFixedValues) {
    start();
    new_maxmin("100", "1.5", "near");
    const SOUNDING before = qvtest::snapshot(SHELL.S);
    for (bool in_grid : {true, false}) {
        SCOPED_TRACE(in_grid ? "Cancel in the grid" : "Cancel in the kind dialog");
        std::vector<std::string> offered;
        kt::whenIdle({[&] {
                          offered = {kt::fieldText(DLG::MAXMINKIND, DLG::FIXED1),
                                     kt::fieldText(DLG::MAXMINKIND, DLG::FIXED2)};
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED1, "25");
                          kt::editField(DLG::MAXMINKIND, DLG::FIXED2, "7");
                          kt::pressButton(DLG::MAXMINKIND, in_grid ? DLG::OK : DLG::CANCEL);
                      }});
        if (in_grid)
            kt::whenIdle({[] {
                EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1), "25.0");
                kt::editCell(MAXMIN, GRID_MAXMIN, 2, 1, "444");
                kt::pressButton(MAXMIN, CANCEL);
            }});
        pick(CMD::NEWMAXMIN);
        EXPECT_EQ(offered, (std::vector<std::string>{"100", "1.5"}));
        EXPECT_TRUE(qvtest::same_sounding(SHELL.S, before, qvtest::exact));
        EXPECT_EQ(grid_fixed(), (std::vector<std::string>{"100.0", "1.5"}));
    }
}

// A TEM sounding shows its gates in the unit they were read in; another
// sounding read does not take it, and one opened from its file shows
// milliseconds, the unit the file keeps. A New TEM offers the unit of the
// TEM sounding shown; cancelled in its grid, it leaves that unit.
TEST_F(KindChoice, EachTemSoundingShowsItsGatesInItsOwnUnit) {
    start();
    std::ofstream(data / "us.DAT") << "100 50000\n200 12000\n400 2500\n";
    std::ofstream(data / "ms.DAT") << "0.1 50000\n0.2 12000\n0.4 2500\n";
    import_tem("us.DAT", DLG::MICROSEC);
    EXPECT_FLOAT_EQ(SHELL.S.TIME(1, 1), 0.1f);
    EXPECT_EQ(time_header(), "T Sw 1 (us)");
    kt::answerFile("inus");
    pick(CMD::SAVEAS);

    // New TEM: the kind dialog offers microseconds; Cancel in the grid.
    const SOUNDING before = qvtest::snapshot(SHELL.S);
    kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::typed(DLG::SWEEPS, "1")});
    std::string offered;
    kt::whenIdle({[&] {
        offered = kt::columnHeader(TEM, GRID_TEM, 2);
        kt::pressButton(TEM, CANCEL);
    }});
    pick(CMD::NEWTEM);
    EXPECT_EQ(offered, "T Sw 1 (us)");
    EXPECT_TRUE(qvtest::same_sounding(SHELL.S, before, qvtest::exact));
    EXPECT_EQ(SHELL.S.ITEMTUNIT, 1);

    import_tem("ms.DAT", DLG::MILLISEC);
    EXPECT_EQ(time_header(), "T Sw 1 (ms)");
    open("inus.QVR", true);
    EXPECT_FLOAT_EQ(SHELL.S.TIME(1, 1), 0.1f);
    EXPECT_EQ(time_header(), "T Sw 1 (ms)");
}

}  // namespace
}  // namespace apptest
