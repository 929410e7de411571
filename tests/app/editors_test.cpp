// Whole sessions with the program's own data editors: a sounding typed in
// from File > New, corrected with Edit > Data, and an edit thrown away.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/commands.h"
#include "app/services.h"
#include "app/shell.h"
#include "dialogs/data_editors.h"
#include "kit/kit_grid.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "tests/app/grid_readings.h"
#include "tests/app/session.h"

namespace {

using namespace apptest;
using namespace qv::GRIDDLG;
namespace kt = kit::test;

struct Editors : Session {
    void SetUp() override {
        Session::SetUp();
        GRIDEDITORS.reset();
    }
    // File > Save As under NAME, then File > Open of the file written.
    void save_and_open(const std::string& name) {
        kt::answerFile(name);
        pick(CMD::SAVEAS);
        kt::answerFile(name + ".QVR");
        pick(CMD::OPEN);
    }
    // The TEM grid's loop (100 m square) and its one sweep's settings:
    // repetition frequency FREQ Hz, a receiver coil of 100 m**2, 10 A, one turn.
    static void type_tem_loop(const char* FREQ) {
        kt::editField(TEM, TEM_LOOPX, "100");
        kt::editField(TEM, TEM_LOOPY, "100");
        kt::editCell(TEM, TEM_SWEEPS, 2, 1, FREQ);
        kt::editCell(TEM, TEM_SWEEPS, 4, 1, "100");
        kt::editCell(TEM, TEM_SWEEPS, 5, 1, "10");
        kt::editCell(TEM, TEM_SWEEPS, 6, 1, "1");
    }
};

TEST_F(Editors, NewDcSoundingTypedInThenEdited) {
    start();
    // New DC sounding: Wenner, apparent resistivities typed into the grid.
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::WENNER), kt::chosen(DLG::RHOAONLY)});
    const char* rho[] = {"100", "90", "70", "50", "40", "45"};
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(RHOA));
        for (integer i = 1; i <= 6; ++i) {
            kt::editCell(RHOA, GRID_RHOA, 2, i, std::to_string(i * 2));
            kt::editCell(RHOA, GRID_RHOA, 3, i, rho[i - 1]);
        }
        kt::pressButton(RHOA, OK);
    }});
    pick(CMD::NEWDC);
    const SOUNDING& S = SHELL.S;
    EXPECT_NE(title().find("[New DC Data *"), std::string::npos);
    ASSERT_EQ(S.NPTS, 6);
    EXPECT_EQ(S.STYPE, TYPENAMES::WENNER);
    EXPECT_FLOAT_EQ(S.TIME(6, 1), 12.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 70.0f);
    EXPECT_GE(S.M.NLAYER, 1);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));

    // A forward run, then Edit > Data: one reading corrected; the synthetics
    // are gone and the twin shares the new data.
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    SHELL.S.LSAVED = true;
    kt::whenIdle({[&] {
        kt::editCell(RHOA, GRID_RHOA, 3, 2, "85");
        kt::pressButton(RHOA, OK);
    }});
    pick(CMD::EDITDATA);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 85.0f);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(S.SVOLT.extent1(), 6);
    EXPECT_TRUE(SHELL.SM.VOLTS.shares(S.VOLTS));

    // Rows deleted and then the edit cancelled: nothing changes.
    SHELL.S.LSAVED = true;
    kt::whenIdle({[&] {
        kt::pickCell(RHOA, GRID_RHOA, 2, 1);
        kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, CANCEL);
    }});
    pick(CMD::EDITDATA);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 2.0f);
    EXPECT_TRUE(S.LSAVED);

    // Every row deleted and OK: an empty grid counts as a cancel.
    kt::whenIdle({[&] {
        kt::pickCell(RHOA, GRID_RHOA, 2, 1);
        for (int k = 0; k < 6; ++k) kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, OK);
    }});
    pick(CMD::EDITDATA);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_FLOAT_EQ(S.VOLTS(6, 1), 45.0f);
    EXPECT_TRUE(S.LSAVED);
}

// A Dipole-Dipole sounding typed in without its dipole length: OK names the
// missing length and keeps the grid open; with it the sounding computes. A
// dipole length lost afterwards (as a file may hold none) is named by the
// first command that would compute, once, and changes nothing.
TEST_F(Editors, DipoleLengthIsAskedForBeforeAnythingComputes) {
    start();
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::DIPOLEDIPOLE), kt::chosen(DLG::RHOAONLY)});
    kt::answerMessageBox(1);
    const char* rho[] = {"80", "95", "120", "150", "170", "180"};
    kt::whenIdle({[&] {
                      ASSERT_TRUE(kt::dialogShown(RHOA));
                      EXPECT_EQ(kt::fieldText(RHOA, DIPOLELENGTH), "0.0");
                      for (integer i = 1; i <= 6; ++i) {
                          kt::editCell(RHOA, GRID_RHOA, 2, i, std::to_string(i));
                          kt::editCell(RHOA, GRID_RHOA, 3, i, rho[i - 1]);
                      }
                      kt::pressButton(RHOA, OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(RHOA));
                      EXPECT_EQ(messages(),
                                std::vector<std::string>{"The dipole length must be greater than 0"});
                      kt::editField(RHOA, DIPOLELENGTH, "10");
                      kt::pressButton(RHOA, OK);
                  }});
    pick(CMD::NEWDC);
    SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 6);
    EXPECT_EQ(S.STYPE, TYPENAMES::DIPOLEDIPOLE);
    EXPECT_FLOAT_EQ(S.DIPLEN, 10.0f);
    EXPECT_EQ(messages().size(), 1u);
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    const real fit = S.RMSPCT;
    EXPECT_EQ(kt::statusBarText(3), fmt_f(fit, 8, 2) + "% RMS");

    S.DIPLEN = 0;
    S.LSAVED = true;
    for (integer id : {CMD::FORWARD, CMD::MULTIPLE}) {
        kt::clearPrompts();
        kt::answerMessageBox(1);
        pick(id);
        EXPECT_EQ(messages(), std::vector<std::string>{"The dipole length must be greater than 0"}) << id;
        EXPECT_TRUE(S.LSYNTH);
        EXPECT_EQ(S.RMSPCT, fit);
        EXPECT_TRUE(S.LSAVED);
        EXPECT_EQ(kt::statusBarText(3), fmt_f(fit, 8, 2) + "% RMS");
    }
}

// Voltages and currents of a Schlumberger sounding with MN longer than AB in
// one row: that row gives no apparent resistivity (the reading typed last in
// it is emptied as the user leaves it), and OK says why.
TEST_F(Editors, SchlumbergerMnBeyondAbIsNamedByTheGrid) {
    start();
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::SCHLUMBERGER), kt::chosen(DLG::VOLTCURRENT)});
    kt::answerMessageBox(1);
    // The user types cell by cell, the editor following each cell left.
    std::vector<kt::Step> steps;
    const char* ab[] = {"2", "4", "8", "16"};
    for (integer i = 1; i <= 4; ++i) {
        const std::string row[] = {ab[i - 1], i == 3 ? "20" : "1", "50", "100"};
        for (integer c = 2; c <= 5; ++c)
            steps.push_back([=] { kt::editCell(VI_SCHL, GRID_VI_SCHL, c, i, row[c - 2]); });
    }
    steps.push_back([] {
        kt::pickCell(VI_SCHL, GRID_VI_SCHL, 2, 1);
        kt::pressButton(VI_SCHL, OK);
    });
    steps.push_back([] {
        ASSERT_TRUE(kt::dialogShown(VI_SCHL));
        EXPECT_EQ(messages(), std::vector<std::string>{"Point 3: MN must be smaller than AB (twice AB/2)"});
        EXPECT_EQ(kit::KitGridInfo(GRID_VI_SCHL, 4), 3);
        EXPECT_EQ(kit::KitGridInfo(GRID_VI_SCHL, 5), 3);
    });
    // MN corrected and the reading typed again.
    for (integer c = 3; c <= 5; ++c)
        steps.push_back([=] {
            kt::editCell(VI_SCHL, GRID_VI_SCHL, c, 3, c == 3 ? "1" : c == 4 ? "50" : "100");
        });
    steps.push_back([] {
        kt::pickCell(VI_SCHL, GRID_VI_SCHL, 2, 1);
        kt::pressButton(VI_SCHL, OK);
    });
    kt::whenIdle(steps);
    pick(CMD::NEWDC);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 4);
    EXPECT_TRUE(S.LVI);
    EXPECT_FLOAT_EQ(S.TIME(3, 2), 1.0f);
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_EQ(messages().size(), 1u);
}

// A new sounding whose editor is cancelled leaves the sounding before it.
TEST_F(Editors, NewSoundingCancelledInTheGrid) {
    start();
    const integer npts = SHELL.S.NPTS;
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::SCHLUMBERGER), kt::chosen(DLG::RHOAONLY)});
    kt::whenIdle({[&] {
        kt::editCell(RHOA_SCHL, GRID_RHOA_SCHL, 2, 1, "3");
        kt::pressButton(RHOA_SCHL, CANCEL);
    }});
    pick(CMD::NEWDC);
    EXPECT_EQ(SHELL.S.NPTS, npts);
    EXPECT_EQ(SHELL.S.SNAME.trimmed(), "Default Data");
}

}  // namespace

namespace {

// An MT sounding typed in: its errors become error bars, the model is fitted
// to the new data and the Calculate menu works on it at once.
TEST_F(Editors, NewMtSoundingTypedInAndInverted) {
    start();
    // A 100 ohm-m half-space: apparent resistivity 100, phase 45 at every
    // frequency.
    const char* freq[] = {"1000", "300", "100", "30", "10", "3", "1"};
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(MT));
        for (integer i = 1; i <= 7; ++i) {
            kt::editCell(MT, GRID_MT, 2, i, freq[i - 1]);
            kt::editCell(MT, GRID_MT, 3, i, "100");
            kt::editCell(MT, GRID_MT, 4, i, "5");
            kt::editCell(MT, GRID_MT, 6, i, "45");
            kt::editCell(MT, GRID_MT, 7, i, "2");
        }
        kt::pressButton(MT, OK);
    }});
    pick(CMD::NEWMT);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 7);
    EXPECT_EQ(S.STYPE, TYPENAMES::MAGNETOTELLURIC);
    EXPECT_TRUE(S.LERRBAR);
    EXPECT_FLOAT_EQ(S.UVOLTS(1, 1), 5.0f);
    EXPECT_EQ(S.NPANEL, 2);
    ASSERT_GE(S.M.NLAYER, 1);
    pick(CMD::MULTIPLE);
    ASSERT_TRUE(S.LSYNTH);
    EXPECT_LT(S.RMSPCT, 5.0f);

    save_and_open("mt1");
    ASSERT_EQ(S.NPTS, 7);
    EXPECT_FLOAT_EQ(S.UVOLTS(7, 2), 2.0f);
}

// A central-loop TEM sounding of one sweep: the sweep settings and the gates
// typed in, then a forward run.
TEST_F(Editors, NewTemSoundingTypedIn) {
    start();
    kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(DLG::CENTRALLOOP), kt::typed(DLG::SWEEPS, "1")});
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(TEM));
        kt::editField(TEM, TEM_LOOPX, "100");
        kt::editField(TEM, TEM_LOOPY, "100");
        kt::editCell(TEM, TEM_SWEEPS, 2, 1, "25");
        kt::editCell(TEM, TEM_SWEEPS, 3, 1, "");   // no ramp given: a ramp of 0
        kt::editCell(TEM, TEM_SWEEPS, 4, 1, "100");
        kt::editCell(TEM, TEM_SWEEPS, 5, 1, "10");
        kt::editCell(TEM, TEM_SWEEPS, 6, 1, "1");
        const char* t[] = {"0.1", "0.2", "0.4", "0.8", "1.6", "3.2"};
        const char* v[] = {"50000", "12000", "2500", "500", "90", "15"};
        for (integer i = 1; i <= 6; ++i) {
            kt::editCell(TEM, GRID_TEM, 2, i, t[i - 1]);
            kt::editCell(TEM, GRID_TEM, 3, i, v[i - 1]);
        }
        kt::pressButton(TEM, OK);
    }});
    pick(CMD::NEWTEM);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 6);
    EXPECT_EQ(S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(S.NSET(1), 6);
    EXPECT_FLOAT_EQ(S.FREQ(1), 25.0f);
    EXPECT_EQ(S.RAMP(1), 0.0f);
    EXPECT_FLOAT_EQ(S.LOOPX, 100.0f);
    EXPECT_FLOAT_EQ(S.TIME(4, 1), 0.8f);
    ASSERT_GE(S.M.NLAYER, 1);
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);

    save_and_open("tem1");
    ASSERT_EQ(S.NPTS, 6);
    EXPECT_FLOAT_EQ(S.VOLTS(6, 1), 15.0f);
}

// The time unit chosen for a new TEM sounding is the unit its gates are
// typed in: the sounding typed in microseconds, and the one typed in seconds,
// hold the gates of the one typed in milliseconds, in milliseconds, and give
// its synthetics. Edit > Data then shows the gates in the unit each was
// typed in.
TEST_F(Editors, NewTemSoundingTakesItsGatesInTheChosenTimeUnit) {
    start();
    struct Unit {
        integer button;
        const char* header;
        std::vector<const char*> gates;
    };
    const Unit units[] = {
        {DLG::MILLISEC, "T Sw 1 (ms)", {"0.1", "0.2", "0.4", "0.8", "1.6", "3.2"}},
        {DLG::MICROSEC, "T Sw 1 (us)", {"100", "200", "400", "800", "1600", "3200"}},
        {DLG::SECONDS, "T Sw 1 (s)", {"0.0001", "0.0002", "0.0004", "0.0008", "0.0016", "0.0032"}},
    };
    const real ms[] = {0.1f, 0.2f, 0.4f, 0.8f, 1.6f, 3.2f};
    const char* v[] = {"50000", "12000", "2500", "500", "90", "15"};
    const SOUNDING& S = SHELL.S;
    std::vector<real> synthetics;  // of the sounding typed in milliseconds
    Array1<real> model;
    for (const Unit& u : units) {
        SCOPED_TRACE(u.header);
        if (!S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerDialog(DLG::TEMKIND, DLG::OK,
                         {kt::chosen(DLG::CENTRALLOOP), kt::chosen(u.button), kt::typed(DLG::SWEEPS, "1")});
        kt::whenIdle({[&] {
            ASSERT_TRUE(kt::dialogShown(TEM));
            EXPECT_EQ(kt::columnHeader(TEM, GRID_TEM, 2), u.header);
            // Slow enough for gates taken a thousand times too late: a gate in
            // the wrong unit shows in the times and synthetics, not in the
            // sweep check.
            type_tem_loop("0.05");
            for (integer i = 1; i <= 6; ++i) {
                kt::editCell(TEM, GRID_TEM, 2, i, u.gates[std::size_t(i - 1)]);
                kt::editCell(TEM, GRID_TEM, 3, i, v[i - 1]);
            }
            kt::pressButton(TEM, OK);
        }});
        pick(CMD::NEWTEM);
        ASSERT_EQ(S.NPTS, 6);
        for (integer i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(S.TIME(i, 1), ms[i - 1]) << i;
        // Every sounding is computed with the same model.
        if (model.size() == 0) model = S.M.PAR;
        EXPECT_EQ(S.M.PAR, model);
        pick(CMD::FORWARD);
        ASSERT_TRUE(S.LSYNTH);
        if (synthetics.empty())
            for (integer i = 1; i <= 6; ++i) synthetics.push_back(S.SVOLT(i, 1));
        for (integer i = 1; i <= 6; ++i)
            EXPECT_NEAR(S.SVOLT(i, 1), synthetics[std::size_t(i - 1)],
                        1e-5f * std::fabs(synthetics[std::size_t(i - 1)]))
                << i;
    }

    // Edit > Data of the sounding shown: its gates in seconds, the unit chosen
    // last; OK without a change keeps every time as it was.
    const Array2<real> times = *S.TIME;
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(TEM));
        EXPECT_EQ(kt::columnHeader(TEM, GRID_TEM, 2), "T Sw 1 (s)");
        EXPECT_EQ(kt::cellText(TEM, GRID_TEM, 2, 6), "0.00320000");
        kt::pressButton(TEM, OK);
    }});
    pick(CMD::EDITDATA);
    EXPECT_EQ(*S.TIME, times);
}

// A flat TEM file in microseconds: the grid the import opens shows the
// gates as the file has them, and the sounding holds them in milliseconds.
TEST_F(Editors, TemImportInMicrosecondsShowsTheFilesGates) {
    start();
    std::ofstream(data / "tem.DAT") << "100 50000\n200 12000\n400 2500\n800 500\n";
    kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(DLG::CENTRALLOOP), kt::chosen(DLG::MICROSEC)});
    kt::answerFile("tem.DAT");
    kt::answerDialog(FLATDLG::TEM, 1, {kt::typed(FLATDLG::TIME, "1"), kt::typed(FLATDLG::VOLTAGE, "2")});
    kt::whenIdle({[] {
        EXPECT_EQ(kt::columnHeader(TEM, GRID_TEM, 2), "T Sw 1 (us)");
        const char* shown[] = {"100.00", "200.00", "400.00", "800.00"};
        for (integer i = 1; i <= 4; ++i) EXPECT_EQ(kt::cellText(TEM, GRID_TEM, 2, i), shown[i - 1]) << i;
        type_tem_loop("25");
        kt::pressButton(TEM, OK);
    }});
    if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    pick(CMD::IMPORTTEM);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 4);
    const real ms[] = {0.1f, 0.2f, 0.4f, 0.8f};
    for (integer i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(S.TIME(i, 1), ms[i - 1]) << i;
}

// An EM conductivity sounding of both dipoles typed in, saved and read back.
TEST_F(Editors, NewEmConductivitySoundingTypedIn) {
    start();
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(EMS));
        type_ems_readings();
        kt::pressButton(EMS, OK);
    }});
    pick(CMD::NEWEMC);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_EQ(S.STYPE, TYPENAMES::EMCONDUCTIVITY);
    EXPECT_EQ(S.NSWEEP, 2);
    ASSERT_GE(S.M.NLAYER, 1);
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);

    save_and_open("ems1");
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_FLOAT_EQ(S.TIME(3, 2), 40.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), 25.0f);
}

}  // namespace

namespace {

// A MaxMin spacing sounding: the kind dialog's fixed values reach every row,
// and the sounding computes at once.
TEST_F(Editors, NewMaxMinSoundingTypedIn) {
    start();
    kt::whenIdle({[&] {
                      ASSERT_TRUE(kt::dialogShown(DLG::MAXMINKIND));
                      kt::clickRadio(DLG::MAXMINKIND, DLG::SPACINGSOUNDING);
                  },
                  [&] {
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED1, "1");      // height
                      kt::editField(DLG::MAXMINKIND, DLG::FIXED2, "1760");   // frequency
                      kt::pressButton(DLG::MAXMINKIND, DLG::OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(MAXMIN));
                      EXPECT_EQ(kt::fieldText(MAXMIN, FIXED1LABEL), "Height:");
                      const char* sp[] = {"25", "50", "100", "150"};
                      const char* inph[] = {"-2.5", "-6.1", "-12.3", "-15"};
                      const char* quad[] = {"4.1", "7.9", "10.2", "9.8"};
                      for (integer i = 1; i <= 4; ++i) {
                          kt::editCell(MAXMIN, GRID_MAXMIN, 2, i, sp[i - 1]);
                          kt::editCell(MAXMIN, GRID_MAXMIN, 3, i, inph[i - 1]);
                          kt::editCell(MAXMIN, GRID_MAXMIN, 5, i, quad[i - 1]);
                      }
                      kt::pressButton(MAXMIN, OK);
                  }});
    pick(CMD::NEWMAXMIN);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 4);
    EXPECT_EQ(S.ISNDVAR, 2);
    EXPECT_EQ(S.NCOL, 3);
    for (integer i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), 1760.0f) << i;
        EXPECT_FLOAT_EQ(S.TIME(i, 3), 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(S.TIME(3, 2), 100.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), -6.1f);
    ASSERT_GE(S.M.NLAYER, 1);
    pick(CMD::FORWARD);
    EXPECT_TRUE(S.LSYNTH);

    // It reads back from its file as it was typed.
    save_and_open("maxmin1");
    ASSERT_EQ(S.NPTS, 4);
    EXPECT_EQ(S.STYPE, TYPENAMES::HORIZCOPLANAR);
    EXPECT_FLOAT_EQ(S.TIME(4, 2), 150.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(4, 2), 9.8f);
}

}  // namespace
