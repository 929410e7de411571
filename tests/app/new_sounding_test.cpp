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
                      const char* f[] = {"444", "888", "1777"};
                      for (integer i = 1; i <= 3; ++i) {
                          kt::editCell(MAXMIN, GRID_MAXMIN, 2, i, f[i - 1]);
                          kt::editCell(MAXMIN, GRID_MAXMIN, 3, i, "-2.5");
                          kt::editCell(MAXMIN, GRID_MAXMIN, 5, i, "4.1");
                      }
                      kt::pressButton(MAXMIN, OK);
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

}  // namespace
}  // namespace apptest
