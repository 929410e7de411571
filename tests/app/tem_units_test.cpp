// A TEM sounding made with File > New > TEM as a user makes it: the voltage
// unit chosen in the data-type dialog is what the synthetics come in, on the
// receiver path the unit asks for, the same after Save As and Open; the time
// unit chosen stays as it was when the command is cancelled; a sweep
// without room for its last gate is told once per command; a value the unit
// needs that a file left out is named at the import and by every command
// that would compute it; and a sounding computes the same after every round
// trip through a file (USF, .QVR, flat file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/shell.h"
#include "dialogs/data_editors.h"
#include "graphics/view_settings.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"
#include "tests/forward/tem_fixture.h"
#include "tests/support/same.h"

namespace {

using namespace apptest;
using namespace qv::GRIDDLG;
namespace kt = kit::test;

std::string text(double v, const char* format) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

// The earth of the readings: 200 / 20 / 1000 ohm-m at 30 and 60 m.
const temtest::Earth EARTH{{200, 20, 1000}, {30, 60}};
constexpr double LOOP = 50, COIL = 100;

// dBz/dt at the centre of the 50 m loop, nV per m^2 per ampere, at T ms: the
// square's half-sides as angle integrals of circles by quadrature and Talbot's
// contour, none of the program's routines. Each gate's value is computed
// once, at the gate as first asked (the typed gate, or the sounding's gate
// in single precision, a part in 1e7 apart): a value costs a second in the
// unoptimised test build, and the cases ask for each gate up to four times.
double step(double t) {
    static std::map<float, double> known;
    const auto [at, added] = known.try_emplace(float(t), 0.0);
    if (added) at->second = -temtest::layered_square_central_dbdt(EARTH, LOOP, t * 1e-3) * 1e9;
    return at->second;
}

struct TemUnits : Session {
    void SetUp() override {
        Session::SetUp();
        GRIDEDITORS.reset();
    }

    // File > New > TEM: a central loop of one sweep in the unit chosen by
    // button UNIT, milliseconds and meters; the 50 m loop, 1 Hz, no ramp,
    // coil area 100, 1 A, 1 turn; 31 gates from 0.01 to 10 ms, the readings
    // the earth's step response in the unit (as a receiver of that unit
    // records it). Then the model and Calculate > Forward.
    void new_sounding(integer unit, double per_nvm2) {
        kt::answerDialog(DLG::TEMKIND, DLG::OK,
                         {kt::chosen(DLG::CENTRALLOOP), kt::chosen(unit), kt::chosen(DLG::MILLISEC),
                          kt::chosen(DLG::METERS), kt::typed(DLG::SWEEPS, "1")});
        const std::vector<double> gates = temtest::log_gates(0.01, 10, 31);
        kt::whenIdle({[&] {
            ASSERT_TRUE(kt::dialogShown(TEM));
            kt::editField(TEM, TEM_LOOPX, "50");
            kt::editField(TEM, TEM_LOOPY, "50");
            kt::editCell(TEM, TEM_SWEEPS, 2, 1, "1");
            kt::editCell(TEM, TEM_SWEEPS, 3, 1, "0");
            kt::editCell(TEM, TEM_SWEEPS, 4, 1, "100");
            kt::editCell(TEM, TEM_SWEEPS, 5, 1, "1");
            kt::editCell(TEM, TEM_SWEEPS, 6, 1, "1");
            for (integer i = 1; i <= 31; ++i) {
                const double t = gates[std::size_t(i - 1)];
                kt::editCell(TEM, GRID_TEM, 2, i, text(t, "%.5f"));
                kt::editCell(TEM, GRID_TEM, 3, i, text(step(t) * per_nvm2, "%.9g"));
            }
            kt::pressButton(TEM, OK);
        }});
        pick(CMD::NEWTEM);
        ASSERT_EQ(SHELL.S.NPTS, 31);
        temtest::set_model(SHELL.S, EARTH.rho, EARTH.h);
        pick(CMD::FORWARD);
        ASSERT_TRUE(SHELL.S.LSYNTH);
    }

    std::vector<real> synthetics() const {
        std::vector<real> v;
        for (integer i = 1; i <= SHELL.S.NPTS; ++i) v.push_back(SHELL.S.SVOLT(i, 1));
        return v;
    }
};

TEST_F(TemUnits, TheUnitChosenForANewSoundingReachesItsSynthetics) {
    // In "nV/m**2" the synthetics are the step response for the current
    // typed, within 1 % from 0.01 to 10 ms: 4.72e4 at 0.01 ms, where they
    // had been 24 times that on the receiver path of "nV/Am**2".
    start();
    new_sounding(DLG::NVM2, 1.0);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.VUNIT, UNITLABELS::NVM2);
    for (integer i = 1; i <= S.NPTS; ++i)
        EXPECT_NEAR(S.SVOLT(i, 1) / step(S.TIME(i, 1)), 1.0, 0.01) << "t " << S.TIME(i, 1);
    EXPECT_NEAR(S.SVOLT(1, 1), 4.72e4f, 0.01e4f);

    // Saved and opened again it computes the same.
    const std::vector<real> before = synthetics();
    kt::answerFile("units");
    pick(CMD::SAVEAS);
    kt::answerFile("units.QVR");
    pick(CMD::OPEN);
    ASSERT_EQ(SHELL.S.NPTS, 31);
    pick(CMD::FORWARD);
    EXPECT_EQ(synthetics(), before);

    // In "micro Volts per Amp" they are the coil's emf per ampere: times the
    // coil's 100 m^2, in microvolts.
    kt::answerDialog(DLG::SAVECHANGES, 7);
    new_sounding(DLG::UVAMP, COIL * 1e-3);
    EXPECT_EQ(SHELL.S.VUNIT, UNITLABELS::UVAMP);
    for (integer i = 1; i <= SHELL.S.NPTS; ++i)
        EXPECT_NEAR(SHELL.S.SVOLT(i, 1) / (step(SHELL.S.TIME(i, 1)) * COIL * 1e-3), 1.0, 0.01)
            << "t " << SHELL.S.TIME(i, 1);
}

// The TEM grid shows and reads the gates in the sounding's own time unit, or
// for a new one in the unit its kind dialog chose. A New or an import of TEM data cancelled after that dialog's
// OK (in the grid, the file selector, the column dialog, or on a file that
// does not read) leaves the unit as it was: the sounding shown keeps its
// gates in milliseconds in Edit > Data.
TEST_F(TemUnits, ACancelledNewOrImportLeavesTheTimeUnitAsItWas) {
    start();
    new_sounding(DLG::NVM2, 1.0);
    std::ofstream(data / "tem.DAT") << "100 50000\n200 12000\n400 2500\n";
    std::ofstream(data / "words.DAT") << "only words\nin this file\n";
    const SOUNDING& S = SHELL.S;
    const SOUNDING before = qvtest::snapshot(S);
    auto kind = [](integer unit) {
        kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(DLG::CENTRALLOOP), kt::chosen(unit)});
    };
    auto columns = [] {
        kt::answerDialog(FLATDLG::TEM, 1, {kt::typed(FLATDLG::TIME, "1"), kt::typed(FLATDLG::VOLTAGE, "2")});
    };
    const struct {
        const char* what;
        integer command;
        std::function<void()> answers;
    } cases[] = {
        {"New, Cancel in the grid", CMD::NEWTEM,
         [&] {
             kind(DLG::MICROSEC);
             kt::whenIdle({[] {
                 // The grid took the unit chosen: the Cancel is of a real choice.
                 EXPECT_EQ(kt::columnHeader(TEM, GRID_TEM, 2), "T Sw 1 (us)");
                 kt::pressButton(TEM, CANCEL);
             }});
         }},
        {"import, file selector cancelled", CMD::IMPORTTEM,
         [&] {
             kind(DLG::SECONDS);
             kt::cancelFile();
         }},
        {"import, column dialog cancelled", CMD::IMPORTTEM,
         [&] {
             kind(DLG::MICROSEC);
             kt::answerFile("tem.DAT");
             kt::answerDialog(FLATDLG::TEM, DLG::CANCEL);
         }},
        {"import, a file without readings", CMD::IMPORTTEM,
         [&] {
             kind(DLG::SECONDS);
             kt::answerFile("words.DAT");
             columns();
             kt::answerMessageBox(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.answers();
        pick(c.command);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
        kt::whenIdle({[] {
            EXPECT_EQ(kt::columnHeader(TEM, GRID_TEM, 2), "T Sw 1 (ms)");
            EXPECT_EQ(kt::cellText(TEM, GRID_TEM, 2, 1), "0.01000");
            kt::pressButton(TEM, CANCEL);
        }});
        pick(CMD::EDITDATA);
    }
}

TEST_F(TemUnits, ASweepWithoutRoomForItsLastGateIsToldOncePerCommand) {
    install_fakes(false);
    start();
    install(kind("CentralLoopTEM"));
    // The first sweep's last gate is at 0.3 ms: 833 Hz at most.
    SHELL.S.FREQ(1) = 1000;
    kt::clearPrompts();
    // A series of runs, and the runs of one Forward: one message each.
    for (integer command : {CMD::MULTIPLE, CMD::FORWARD}) {
        kt::answerMessageBox(1);
        pick(command);
        EXPECT_EQ(SHELL.S.RMSLOG, 1e10f);
    }
    const std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), 2u);
    for (const std::string& m : told)
        EXPECT_EQ(m.substr(0, 48), "FOR SWEEP     1, REPETITION FREQUENCY   1000.000");
    // A command that computes nothing says nothing.
    pick(CMD::LAYERED);
    EXPECT_EQ(messages().size(), 2u);
}

// ---- A value the unit needs that the file left out ------------------------------

// The USF file of the report: a central loop of 100 m in V/AMP with a
// current of 4 A and no "/COIL_SIZE", 11 gates t = 1e-5 10^(0.3 i) s of
// v = 5e-8 (1000 t)^-2.5 V/A, i = 0..10.
std::string report_file() {
    std::string t =
        "//SOUNDINGS: 1\n//END\n\n/ARRAY: CENTRAL LOOP TEM\n/VOLTAGE_UNITS: V/AMP\n/POINTS: 11\n"
        "/SOUNDING_NAME: T1\n/SWEEPS: 1\n/SWEEP_NUMBER: 1\n/CURRENT: 4.0\n/LOOP_SIZE: 100.0, 100.0\n"
        "/RAMP_TIME: 0.0\n/FREQUENCY: 0.0\n/TIME_DELAY: 0.0\n/END\nTIME, VOLTAGE\n";
    for (int i = 0; i <= 10; ++i) {
        const double g = 1e-5 * std::pow(10.0, 0.3 * i);
        t += text(g, "%.6e") + ", " + text(5e-8 * std::pow(1000 * g, -2.5), "%.6e") + "\n";
    }
    return t + "/END\n";
}

// The half-space whose late transient the report's readings are, with a
// coil of AREA m^2: dBz/dt = I a^2 sigma^1.5 mu0^2.5 / (20 sqrt(pi) t^2.5),
// a^2 = L^2 / pi for the square loop of side L, times the coil's area, is
// 5e-8 (1000 t)^-2.5 V per ampere.
double report_rho(double area) {
    const double L = 100, a2 = L * L / M_PI;
    const double sigma15 = 5e-8 * std::pow(1000.0, -2.5) * 20 * std::sqrt(M_PI) /
                           (area * a2 * std::pow(temtest::MU0, 2.5));
    return 1 / std::pow(sigma15, 2.0 / 3);
}

const std::string COILAREA =
    "- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep table), which readings in (uV/Amp) need";
const std::string CANNOT = "This sounding cannot be computed until these values are typed in Edit > Data:\r\n";
const std::string STANDINS =
    "This sounding is computed with stand-ins for these values until they are typed in Edit > Data:\r\n";
// The report's file gives a /FREQUENCY of 0.0.
const std::string NOFREQUENCY =
    "- the repetition frequency of sweep 1 (Freq (Hz) in the sweep table): a single turn-off is assumed, without "
    "the earlier edges of the bipolar waveform";
// What the import and Open tell of the report's sounding, in one box.
const std::string REPORTNOTICE = CANNOT + COILAREA + "\r\n\r\n" + STANDINS + NOFREQUENCY;

// File > Import > USF Data File of the report's file in a started session:
// the import names the coil area the file left out, and the frequency it
// gave as 0.
void import_report(Session& session) {
    std::ofstream(session.data / "t1.USF", std::ios::binary) << report_file();
    kt::answerFile("t1.USF");
    kt::answerDialog(DLG::INTEGER, DLG::OK);
    kt::answerMessageBox(1);
    session.pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{REPORTNOTICE});
}

// The coil area of 100 m^2 typed in the sweep table of Edit > Data (the grid
// asks for a repetition frequency as well: 1 Hz).
void type_coil_area(Session& session) {
    kt::whenIdle({[] {
        kt::editCell(TEM, TEM_SWEEPS, 4, 1, "100");
        kt::editCell(TEM, TEM_SWEEPS, 2, 1, "1");
        kt::pressButton(TEM, OK);
    }});
    session.pick(CMD::EDITDATA);
    ASSERT_EQ(SHELL.S.AREA(1), 100.0f);
}

TEST_F(TemUnits, ACoilAreaTheFileLeftOutIsNamedAtTheImportAndByEveryCommand) {
    // The sounding had no synthetics, no apparent resistivities and not a
    // word on the screen. It is named at the import; each command that would
    // compute it says so once and changes nothing; the apparent-resistivity
    // plot says why it shows no readings. With the coil area typed where the
    // message says, it computes: the readings are the late transient of
    // 466 ohm-m.
    EXPECT_NEAR(report_rho(100), 466, 0.5);
    start();
    import_report(*this);
    SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 11);
    ASSERT_EQ(S.VUNIT, UNITLABELS::USFUVAMP);
    temtest::set_model(S, {100}, {});

    const SOUNDING before = qvtest::snapshot(S);
    const SOUNDING smbefore = qvtest::snapshot(SHELL.SM);
    // (Analyze Equivalence waits for an inversion, which cannot run.)
    for (integer command : {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ESTSMOOTH}) {
        SCOPED_TRACE(command);
        kt::clearPrompts();
        kt::answerMessageBox(1);
        pick(command);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), std::vector<std::string>{CANNOT + COILAREA});
        EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
        EXPECT_TRUE(qvtest::same_sounding(SHELL.SM, smbefore, qvtest::exact));
    }
    // A layer split from the popup: the model is the user's edit, its
    // forward run is told once.
    kt::clearPrompts();
    MOUSE.POPUPLAYER = 1;
    kt::answerMessageBox(1);
    DOCOMMAND(CMD::SPLITLAYER);
    run();
    EXPECT_EQ(messages(), std::vector<std::string>{CANNOT + COILAREA});
    EXPECT_EQ(S.M.NLAYER, 2);
    EXPECT_FALSE(S.LSYNTH);
    temtest::set_model(S, {100}, {});

    // The voltages are drawn; back to apparent resistivity, the plot says
    // why it has no readings.
    kt::clearPrompts();
    pick(CMD::VOLTAGE);
    EXPECT_TRUE(VIEW.LVOLTVIEW);
    EXPECT_TRUE(messages().empty());
    kt::answerMessageBox(1);
    pick(CMD::VOLTAGE);
    EXPECT_FALSE(VIEW.LVOLTVIEW);
    EXPECT_EQ(messages(), std::vector<std::string>{"The readings cannot be shown as apparent resistivity until "
                                                   "these values are typed in Edit > Data:\r\n" +
                                                   COILAREA});

    // Typed in the sweep table, the sounding computes.
    type_coil_area(*this);
    kt::clearPrompts();
    temtest::set_model(S, {report_rho(100)}, {});
    pick(CMD::FORWARD);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(S.LSYNTH);
    // Late in the transient (2 ms on) the half-space's synthetics are the
    // readings, within 1 %.
    for (integer i = 9; i <= 11; ++i) EXPECT_NEAR(S.SVOLT(i, 1) / S.VOLTS(i, 1), 1.0, 0.01) << "t " << S.TIME(i, 1);
}

// The sounding of the report saved and reopened at the next start (Last
// File=): the reload names the coil area (and the frequency) once, over the
// window that shows the sounding, as File > Open does; its plot had no
// readings and not a word was said. Given the area (and the frequency) and
// saved, the next start says nothing.
TEST_F(TemUnits, ASoundingReopenedAtStartUpNamesTheValueItLacksOnce) {
    start();
    import_report(*this);
    kt::answerFile("t1");
    pick(CMD::SAVEAS);
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);

    restart([] { kt::answerMessageBox(1); });
    run();
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{REPORTNOTICE});
    EXPECT_EQ(title(), titled("t1"));
    ASSERT_EQ(SHELL.S.NPTS, 11);
    EXPECT_TRUE(SHELL.S.LSAVED);
    // Once: the loop and a redraw say nothing more.
    kt::clearPrompts();
    pick(CMD::UNZOOM);
    EXPECT_TRUE(messages().empty());

    // With the area typed and saved, the next start is silent.
    type_coil_area(*this);
    pick(CMD::SAVE);
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);
    restart();
    run();
    EXPECT_EQ(title(), titled("t1"));
    EXPECT_EQ(SHELL.S.AREA(1), 100.0f);
    EXPECT_TRUE(messages().empty());
}

// A .TEM file of the older product in its generic layout: one central-loop
// sweep of eight gates, the instrument CODE, the coil area AREA.
std::string tem_file(const char* code, double area) {
    const std::string X5(5, ' ');
    std::string t = X5 + "ridge12   CLHZ" + fmt_f(210, 10, 3) + "  " + code + "  " + fmt_f(4000, 13, 4) +
                    fmt_f(9000, 13, 4) + "\n     client\n     job\n" + X5 + fmt_f(10, 10, 3) + fmt_f(30, 10, 3) +
                    fmt_f(25, 10, 3) + fmt_f(area, 10, 3) + fmt_f(0, 10, 3) + fmt_i(1, 5) + fmt_i(20, 5) +
                    " T x\n" + X5 + fmt_f(50, 10, 3) + fmt_f(0, 10, 3) + fmt_f(0, 10, 3) + fmt_f(50, 10, 3) +
                    "\n  heading\n";
    for (int i = 1; i <= 8; ++i)
        t += fmt_i(i, 5) + fmt_e(0.1 * i, 13, 4) + fmt_e(500.0 / (i * i), 13, 4) + fmt_e(5, 13, 4) + "\n";
    return t;
}

TEST_F(TemUnits, EveryImportThatCanLeaveACoilAreaOutSaysSo) {
    // The older product's .TEM file of a Zonge receiver (microvolts per
    // amp) with no coil area, a flat file whose grid is cancelled over a
    // sounding without sweeps, and the .QVR file such a sounding was saved
    // in (as Orrindel writes one from a VOKRA record without a coil area),
    // opened again. A .TEM file with its coil area says nothing.
    start();
    std::ofstream(data / "zonge.TEM", std::ios::binary) << tem_file("ZONG", 0);
    std::ofstream(data / "whole.TEM", std::ios::binary) << tem_file("ZONG", 100);
    std::ofstream(data / "tem.DAT") << "0.1 50000\n0.2 12000\n0.4 2500\n";
    const auto names_the_area = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        const std::vector<std::string> told = messages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind(CANNOT, 0), 0u) << told[0];
        EXPECT_NE(told[0].find("- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep table), which "
                               "readings in uV/Amp need"),
                  std::string::npos)
            << told[0];
        kt::clearPrompts();
    };

    kt::answerFile("whole.TEM");
    pick(CMD::IMPORTVOKRA);
    ASSERT_EQ(SHELL.S.NPTS, 8);
    EXPECT_TRUE(messages().empty());

    SHELL.S.LSAVED = true;
    kt::answerFile("zonge.TEM");
    kt::answerMessageBox(1);
    pick(CMD::IMPORTVOKRA);
    ASSERT_EQ(SHELL.S.NPTS, 8);
    names_the_area(".TEM file");

    kt::answerFile("zonge");
    pick(CMD::SAVEAS);
    kt::answerFile("zonge.QVR");
    kt::answerMessageBox(1);
    pick(CMD::OPEN);
    ASSERT_EQ(SHELL.S.NPTS, 8);
    names_the_area("Open");

    // Over that sounding: the grid keeps its sweep, still without a coil
    // area, when it is cancelled.
    kt::answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(DLG::CENTRALLOOP), kt::chosen(DLG::UVAMP)});
    kt::answerFile("tem.DAT");
    kt::answerDialog(FLATDLG::TEM, 1, {kt::typed(FLATDLG::TIME, "1"), kt::typed(FLATDLG::VOLTAGE, "2")});
    kt::answerMessageBox(1);
    kt::whenIdle({[] { kt::pressButton(TEM, CANCEL); }});
    pick(CMD::IMPORTTEM);
    ASSERT_EQ(SHELL.S.NPTS, 3);
    names_the_area("flat file, the grid cancelled");
}

// ---- Values the forward routine computes without ------------------------------------

// A USF file of the central-loop sounding "L2" under a 100 m loop: HEAD the
// header's lines after its loop (unit, current, coil, frequency), then 11
// gates from 0.01 to 10 ms of a transient falling as t^-2.5; with SWEEP2,
// the header lines of a second sweep of the same gates.
std::string loop_file(const std::string& head, const std::string& sweep2 = "") {
    std::string t = "//SOUNDINGS: 1\n//END\n\n/ARRAY: CENTRAL LOOP TEM\n/SOUNDING_NAME: L2\n/LOOP_SIZE: 100, 100\n" +
                    head + (sweep2.empty() ? "" : "/SWEEPS: 2\n") + "/END\nTIME, VOLTAGE\n";
    const auto gates = [&t] {
        for (int i = 0; i <= 10; ++i) {
            const double g = 1e-5 * std::pow(10.0, 0.3 * i);
            t += text(g, "%.6e") + ", " + text(5e-10 * std::pow(1000 * g, -2.5), "%.6e") + "\n";
        }
    };
    gates();
    if (!sweep2.empty()) {
        t += "/SWEEP_NUMBER: 2\n" + sweep2 + "/END\n";
        gates();
    }
    return t + "/END\n";
}

// File > Import > USF Data File of FILE (written with TEXT) over a saved
// sounding, its notice answered.
void import_loop_file(Session& session, const std::string& file, const std::string& text) {
    std::ofstream(session.data / file, std::ios::binary) << text;
    SHELL.S.LSAVED = true;
    kt::clearPrompts();
    kt::answerFile(file);
    kt::answerDialog(DLG::INTEGER, DLG::OK);
    kt::answerMessageBox(1);
    session.pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
}

const std::string SMALLERCOIL =
    STANDINS +
    "- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep table): the response of the smaller "
    "receiver coil (below 50 m**2) is assumed; readings in (nV/A-m^2) do not depend on the area";

TEST_F(TemUnits, AReceiverWithoutACoilAreaComputesAsTheSmallerCoilSayingSoOnce) {
    // Readings in V/AM2 from a file without /COIL_SIZE computed nothing
    // until an area was typed, though the area sets no scale of such
    // readings: it only chooses the receiver's response. The import, Open
    // and the reopen at start-up say once which response is computed and
    // where to type the area; Forward computes without a word, as with a
    // coil of 10 m^2 (the smaller coil) and not as with one of 100 m^2.
    // With the area typed in the sweep table, the next start is silent.
    start();
    import_loop_file(*this, "l2.USF", loop_file("/VOLTAGE_UNITS: V/AM2\n/CURRENT: 1\n/FREQUENCY: 5\n"));
    EXPECT_EQ(messages(), std::vector<std::string>{SMALLERCOIL});
    SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 11);
    EXPECT_EQ(S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(S.VUNIT, UNITLABELS::USFNVAM2);
    EXPECT_FLOAT_EQ(S.LOOPX, 100);
    EXPECT_EQ(S.AREA(1), 0.0f);
    EXPECT_FLOAT_EQ(S.FREQ(1), 5);
    EXPECT_FLOAT_EQ(S.AMPS(1), 1);

    temtest::set_model(S, {100}, {});
    const auto forward = [&](real area) {
        S.AREA(1) = area;
        kt::clearPrompts();
        pick(CMD::FORWARD);
        EXPECT_TRUE(messages().empty()) << area;
        EXPECT_TRUE(S.LSYNTH) << area;
        return synthetics();
    };
    const std::vector<real> none = forward(0);
    EXPECT_EQ(forward(10), none);
    EXPECT_NE(forward(100), none);
    EXPECT_EQ(forward(0), none);

    // Saved without an area, the sounding is named at Open and at the next
    // start, once each, and computes as it did.
    kt::answerFile("l2");
    pick(CMD::SAVEAS);
    kt::clearPrompts();
    kt::answerFile("l2.QVR");
    kt::answerMessageBox(1);
    pick(CMD::OPEN);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{SMALLERCOIL});
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);
    restart([] { kt::answerMessageBox(1); });
    run();
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{SMALLERCOIL});
    EXPECT_EQ(title(), titled("l2"));
    EXPECT_EQ(SHELL.S.AREA(1), 0.0f);
    kt::clearPrompts();
    pick(CMD::FORWARD);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(synthetics(), none);

    kt::whenIdle({[] {
        kt::editCell(TEM, TEM_SWEEPS, 4, 1, "100");
        kt::pressButton(TEM, OK);
    }});
    pick(CMD::EDITDATA);
    ASSERT_EQ(SHELL.S.AREA(1), 100.0f);
    pick(CMD::SAVE);
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);
    restart();
    run();
    EXPECT_EQ(title(), titled("l2"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(TemUnits, ARepetitionFrequencyTheFileLeftOutIsNamedOnceAndTypedInTheSweepTable) {
    // A /FREQUENCY of 0.0, or none, imported and computed without a word,
    // and Edit > Data then refused its OK ("Frequencies must be positive").
    // The import and Open name the frequency of each sweep that lacks one,
    // where to type it and what is computed meanwhile: a single turn-off.
    // Typed in the sweep table, it brings in the bipolar waveform's earlier
    // edges.
    start();
    const struct {
        const char* what;
        std::string file;
        const char* sweeps;
        real freq1, freq2;
    } cases[] = {
        {"/FREQUENCY: 0.0", loop_file("/VOLTAGE_UNITS: V/AMP\n/COIL_SIZE: 100\n/FREQUENCY: 0.0\n"), "sweep 1", 0, 0},
        {"no /FREQUENCY", loop_file("/VOLTAGE_UNITS: V/M2\n/CURRENT: 4\n"), "sweep 1", 0, 0},
        {"the second sweep's header gives 0",
         loop_file("/VOLTAGE_UNITS: V/AM2\n/COIL_SIZE: 100\n/CURRENT: 1\n/FREQUENCY: 5\n", "/FREQUENCY: 0\n"),
         "sweep 2", 5, 0},
    };
    SOUNDING& S = SHELL.S;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        import_loop_file(*this, "f.USF", c.file);
        EXPECT_EQ(messages(), std::vector<std::string>{STANDINS + "- the repetition frequency of " + c.sweeps +
                                                       " (Freq (Hz) in the sweep table): a single turn-off is "
                                                       "assumed, without the earlier edges of the bipolar waveform"});
        ASSERT_GE(S.NSWEEP, 1);
        EXPECT_EQ(S.FREQ(1), c.freq1);
        if (S.NSWEEP > 1) {
            EXPECT_EQ(S.FREQ(2), c.freq2);
        }
        temtest::set_model(S, {100}, {});
        kt::clearPrompts();
        pick(CMD::FORWARD);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(S.LSYNTH);
    }

    // Saved as it is, Open names it once; typed in the sweep table, the
    // grid's OK takes it and the synthetics change.
    const std::vector<real> single = synthetics();
    kt::answerFile("f");
    pick(CMD::SAVEAS);
    kt::clearPrompts();
    kt::answerFile("f.QVR");
    kt::answerMessageBox(1);
    pick(CMD::OPEN);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("- the repetition frequency of sweep 2 (Freq (Hz) in the sweep table)"),
              std::string::npos)
        << messages()[0];
    kt::clearPrompts();
    kt::whenIdle({[] {
        kt::editCell(TEM, TEM_SWEEPS, 2, 2, "5");
        kt::pressButton(TEM, OK);
    }});
    pick(CMD::EDITDATA);
    EXPECT_TRUE(messages().empty());
    ASSERT_FLOAT_EQ(S.FREQ(2), 5);
    pick(CMD::FORWARD);
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(S.LSYNTH);
    const std::vector<real> repeated = synthetics();
    for (integer i = 1; i <= S.NSET(1); ++i) EXPECT_EQ(repeated[std::size_t(i - 1)], single[std::size_t(i - 1)]) << i;
    EXPECT_NE(repeated, single);
}

// ---- Round trips ----------------------------------------------------------------------

// A sounding in nV/Am**2 (the per-sweep receiver path) of two sweeps over
// 200 / 20 / 1000 ohm-m: a 100 m central loop, or a fixed loop of 100 by
// 80 m with the receiver off its centre; each sweep with its ramp, repetition
// frequency and delay, one coil above 50 m^2 and one below. Gate times with
// few figures, so that every file holds them whole.
SOUNDING nvam2_sounding(const fstr<20>& type) {
    // Gates (ms), current (A), ramp (us), repetition frequency (Hz), coil
    // area (m^2), delay (ms), turns.
    const temtest::Sweep a{{0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1}, 4, 20, 30, 100, 0.005f, 1};
    const temtest::Sweep b{{0.1, 0.2, 0.5, 1, 2, 5, 10}, 10, 80, 3, 10, 0, 2};
    const bool fixed = type == TYPENAMES::FIXEDLOOP;
    SOUNDING S = temtest::make_tem(type, 100, fixed ? 80.0f : 100.0f, fixed ? 20.0f : 0.0f, fixed ? 10.0f : 0.0f,
                                   {a, b});
    S.VUNIT = UNITLABELS::NVAM2;
    S.SNAME = "Loop 9";
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(1e4 * std::pow(S.TIME(i, 1), -2.5));
    temtest::set_model(S, EARTH.rho, EARTH.h);
    return S;
}

TEST_F(TemUnits, AnNvAm2SoundingComputesTheSameAfterEveryRoundTrip) {
    // File > Export > USF writes nV/Am**2 as "V/AM2", which reads back as
    // "(nV/A-m^2)", the same unit: the synthetics of the same model come
    // back (within the seven figures of the file's times and delays), where
    // they had been up to 85 % (fixed loop 74 %) off early on the plain
    // path. Then Save As and Open give them back exactly, and the flat data
    // file, read again as nV/Am**2 (the TEM data dialog's label of the unit)
    // with the sweeps the grid keeps, gives them back too.
    start();
    for (const fstr<20>& type : {TYPENAMES::CENTRALLOOP, TYPENAMES::FIXEDLOOP}) {
        SCOPED_TRACE(type.trimmed());
        install(nvam2_sounding(type));
        SOUNDING& S = SHELL.S;
        const std::string name = type == TYPENAMES::FIXEDLOOP ? "fixed" : "central";
        const MODEL model = S.M;
        kt::clearPrompts();
        pick(CMD::FORWARD);
        ASSERT_TRUE(S.LSYNTH);
        const std::vector<real> before = synthetics();
        const auto same = [&](const char* trip, double tol) {
            SCOPED_TRACE(trip);
            ASSERT_EQ(S.NPTS, integer(before.size()));
            EXPECT_TRUE(qvtest::same_model(S.M, model, qvtest::exact));
            pick(CMD::FORWARD);
            EXPECT_TRUE(messages().empty());
            ASSERT_TRUE(S.LSYNTH);
            for (integer i = 1; i <= S.NPTS; ++i)
                EXPECT_NEAR(S.SVOLT(i, 1) / before[std::size_t(i - 1)], 1.0, tol) << "t " << S.TIME(i, 1);
        };

        kt::answerFile(name);
        pick(CMD::EXPORTUSF);
        S.LSAVED = true;
        kt::answerFile(name + ".USF");
        kt::answerDialog(DLG::INTEGER, DLG::OK);
        pick(CMD::IMPORTUSF);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(S.VUNIT, UNITLABELS::USFNVAM2);
        same("USF", 1e-5);
        const std::vector<real> usf = synthetics();

        kt::answerFile(name);
        pick(CMD::SAVEAS);
        kt::answerFile(name + ".QVR");
        pick(CMD::OPEN);
        EXPECT_EQ(S.VUNIT, UNITLABELS::USFNVAM2);
        same(".QVR", 1e-5);
        EXPECT_EQ(synthetics(), usf);

        kt::answerFile(name + ".DAT");
        pick(CMD::EXPORTDATA);
        S.LSAVED = true;
        kt::answerDialog(DLG::TEMKIND, DLG::OK,
                         {kt::chosen(type == TYPENAMES::FIXEDLOOP ? DLG::FIXEDLOOP : DLG::CENTRALLOOP),
                          kt::chosen(DLG::NVAM2), kt::chosen(DLG::MILLISEC)});
        kt::answerFile(name + ".DAT");
        kt::answerDialog(FLATDLG::TEM, 1, {kt::typed(FLATDLG::TIME, "2"), kt::typed(FLATDLG::VOLTAGE, "3")});
        kt::whenIdle({[] { kt::pressButton(TEM, OK); }});
        pick(CMD::IMPORTTEM);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(S.VUNIT, UNITLABELS::NVAM2);
        same("flat file", 1e-5);
    }
}

}  // namespace
