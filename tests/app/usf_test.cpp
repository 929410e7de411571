// Whole sessions with File > Export > USF Data File, File > Import > USF
// Data File and File > Import > ... > TEM Data from VOKRA .TEM file: the
// soundings written and read back from the menu and the Import Data button,
// every Cancel and failed read leaving the sounding, its name and its saved
// flag as they were, and a name from a file that cannot choose what Save
// replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "app/shell.h"
#include "exchange/usf_format.h"
#include "exchange/usf_lines.h"
#include "exchange/usf_readers.h"
#include "exchange/usf_writers.h"
#include "graphics/view_settings.h"
#include "kit/draw_device.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resources.h"
#include "sounding/record_shape.h"
#include "tests/app/import_files.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"
#include "tests/graphics/soundings.h"
#include "tests/exchange/test_soundings.h"
#include "tests/forward/tem_fixture.h"

namespace apptest {
namespace {

TEST_F(Session, UsfImportFromTheMenuAndTheImportDataButton) {
    install_fakes();
    start();
    run();
    std::ofstream(data / "tem.USF", std::ios::binary) << usf_tem_file("Ridge 7");
    VIEW.LMODONDAT = true;
    const int refreshes = calls().refresh;
    answerFile("tem.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_TRUE(messages().empty());
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(S.NPTS, 53);
    EXPECT_EQ(S.NSWEEP, 3);
    EXPECT_EQ(title(), titled("Ridge 7"));
    EXPECT_EQ(kt::toolbarCommands(0), TOOLBARCOMMANDS(RES::TOOLBAR_TEM));
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_FALSE(VIEW.LMODONDAT);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_EQ(S.SVOLT.extent1(), 53);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(SHELL.SM.SNAME, S.SNAME);
    EXPECT_EQ(SHELL.SM.SVOLT.extent1(), 53);
    EXPECT_FALSE(SHELL.SM.LERRBAR);
    EXPECT_GT(calls().refresh, refreshes);

    // The Import Data button lists the same command; a sounding with unsaved
    // changes is offered for saving first.
    std::ofstream(data / "em.USF", std::ios::binary)
        << "//SOUNDINGS: 1\n//END\n/ARRAY: EM Conductivity Data\n/SOUNDING_NAME: \"EM 3\"\n/END\n"
           "INDEX, FREQUENCY, SPACING, HEIGHT, HMD, VMD\n1 9800 3.66 1 30 40\n2 9800 3.66 2 25 33\n/END\n";
    kt::answerPopup(CMD::IMPORTUSF);
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerFile("em.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    EXPECT_TRUE(kt::pressToolbarButton(0, CMD::IMPORTDATA));
    run();
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(S.STYPE, TYPENAMES::EMCONDUCTIVITY);
    EXPECT_EQ(S.NPTS, 2);
    EXPECT_EQ(S.ISNDVAR, 1);
    EXPECT_EQ(kt::toolbarCommands(0), TOOLBARCOMMANDS(RES::TOOLBAR_EMC));
    EXPECT_EQ(title(), titled("EM 3"));
}

TEST_F(Session, UsfExportFromTheMenu) {
    install_fakes();
    start();
    run();
    const Snapshot before(title());
    answerFile("default");
    pick(CMD::EXPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u);
    const std::string text = slurp(data / "default.USF");
    std::string want;
    USFWRITEMAINHEAD(1, want);
    USFWRITEDC(SHELL.S, want);
    EXPECT_EQ(text, want);
    EXPECT_NE(text.find("/ARRAY: Schlumberger Array  \r\n"), std::string::npos);
    EXPECT_NE(text.find("INDEX, SPACING, RESISTIVITY, MN\r\n"), std::string::npos);
    before.expect_unchanged(title());

    // An MT sounding is refused, with nothing asked and nothing written.
    SHELL.S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    answerMessageBox(1);
    pick(CMD::EXPORTUSF);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("MT soundings cannot be exported to a USF file.", 0), 0u);
    EXPECT_EQ(kt::prompts().back().kind, kt::Prompt::MessageBox);
}

TEST_F(Session, TemRoundTripThroughTheMenu) {
    install_fakes();
    start();
    run();
    SOUNDING tem, temsm;
    TEMDATA(tem, temsm);
    tem.SNAME = "Loop 4";
    tem.VUNIT = "(nT/sec)  ";
    tem.RAMP(2) = 21.15f;
    tem.TSHIFT(3) = 0.02f;
    tem.LMASK(3, 1) = true;
    TEMDATA(SHELL.S, SHELL.SM);
    SHELL.S.data() = tem.data();
    SHELL.S.unshare();
    COPYDATAPART(SHELL.SM, SHELL.S);
    SHELL.S.LSAVED = true;
    answerFile("loop4");
    pick(CMD::EXPORTUSF);
    // Something else comes in between.
    SHELL.S.TIME(1, 1) = 99;
    SHELL.S.RAMP(2) = 0;
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    SHELL.S.LSAVED = false;
    answerFile("loop4.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, tem.NPTS);
    EXPECT_EQ(S.SNAME, tem.SNAME);
    EXPECT_EQ(S.VUNIT, tem.VUNIT);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_NEAR(S.TIME(i, 1), tem.TIME(i, 1), 1e-6f * tem.TIME(i, 1)) << i;
        EXPECT_NEAR(S.VOLTS(i, 1), tem.VOLTS(i, 1), 1e-6f * std::fabs(tem.VOLTS(i, 1))) << i;
        EXPECT_EQ(bool(S.LMASK(i, 1)), bool(tem.LMASK(i, 1))) << i;
    }
    for (integer k = 1; k <= 3; ++k) {
        EXPECT_EQ(S.NSET(k), tem.NSET(k));
        EXPECT_NEAR(S.RAMP(k), tem.RAMP(k), 1e-5f);
        EXPECT_NEAR(S.TSHIFT(k), tem.TSHIFT(k), 1e-8f);
    }
}

TEST_F(Session, TemInVoltsPerAmpComesBackModelledAsItWas) {
    // A sounding in V/Amp (whose synthetics the forward routine scales to
    // that unit) written as USF and read back: its voltages keep their
    // meaning, so its synthetics stand to its data as they did.
    install_fakes(false);
    start();
    run();
    TEMDATA(SHELL.S, SHELL.SM);
    SOUNDING& S = SHELL.S;
    S.VUNIT = UNITLABELS::VAMP;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) *= 1e-6f;
    COPYDATAPART(SHELL.SM, S);
    S.LSAVED = true;
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    const integer n = S.NPTS;
    std::vector<double> before(std::size_t(n + 1));
    for (integer i = 1; i <= n; ++i) before[std::size_t(i)] = double(S.SVOLT(i, 1)) / S.VOLTS(i, 1);
    const real v1 = S.VOLTS(1, 1);

    answerFile("vamp");
    pick(CMD::EXPORTUSF);
    const std::string text = slurp(data / "vamp.USF");
    EXPECT_NE(text.find("/VOLTAGE_UNITS: V/AMP\r\n"), std::string::npos);
    // The file's voltages are volts per amp.
    const std::size_t row = text.find("\r\n           1,");
    ASSERT_NE(row, std::string::npos);
    EXPECT_NEAR(std::stod(USFWORDS(text.substr(row + 2, 60))[2]), v1, 1e-6 * std::fabs(v1));

    S.LSAVED = true;
    answerFile("vamp.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(S.NPTS, n);
    EXPECT_NEAR(S.VOLTS(1, 1), v1 * 1e6f, 1e-5f * std::fabs(v1 * 1e6f));
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= n; ++i)
        EXPECT_NEAR(double(S.SVOLT(i, 1)) / S.VOLTS(i, 1), before[std::size_t(i)],
                    1e-3 * std::fabs(before[std::size_t(i)]))
            << i;
}

TEST_F(Session, FailedUsfAndTemImportsLeaveEverythingAsItWas) {
    install_fakes();
    start();
    std::ofstream(data / "words.USF") << "only words\n";
    std::ofstream(data / "dc.USF") << "//SOUNDINGS: 1\n//END\n/ARRAY: Wenner Array\n/END\nINDEX, SPACING, "
                                      "RESISTIVITY\n1 1 100\n/END\n";
    std::ofstream(data / "words.TEM") << "     name      CLHZ     1.000  VOKRA-Z\n";
    // Files that read up to a data line that is not a number.
    std::string usf = usf_tem_file("Bad 9");
    const std::size_t gate = usf.find("0.", usf.find("INDEX, TIME"));
    ASSERT_NE(gate, std::string::npos);
    usf[gate + 2] = 'x';
    std::ofstream(data / "badvalue.USF", std::ios::binary) << usf;
    std::string tem = vokra_file();
    const std::size_t exponent = tem.rfind('E');
    ASSERT_NE(exponent, std::string::npos);
    tem[exponent] = 'x';
    std::ofstream(data / "badline.TEM", std::ios::binary) << tem;
    SHELL.S.LSAVED = false;
    run();
    expect_nothing_changes({
        {"save prompt", CMD::IMPORTUSF, [] { answerDialog(DLG::SAVECHANGES, DLG::CANCEL); }},
        {"file selector", CMD::IMPORTUSF,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             kt::cancelFile();
         }},
        {"the choice", CMD::IMPORTUSF,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerFile("dc.USF");
             answerDialog(DLG::INTEGER, DLG::CANCEL);
         }},
        {"a kind not imported", CMD::IMPORTUSF,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerFile("dc.USF");
             answerDialog(DLG::INTEGER, DLG::OK);
             answerMessageBox(1);
         }},
        {"not a USF file", CMD::IMPORTUSF,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerFile("words.USF");
             answerMessageBox(1);
         }},
        {"a TEM file that ends in its header", CMD::IMPORTVOKRA,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerFile("words.TEM");
             answerMessageBox(1);
         }},
        {"the TEM file selector", CMD::IMPORTVOKRA,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             kt::cancelFile();
         }},
    });
    EXPECT_FALSE(SHELL.S.LSAVED);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "Sounding 1 of this file is of the type \"Wenner Array\".\r\nQVSN imports only EM "
                  "Conductivity Data and Fixed Loop, Central Loop and Coincident Loop TEM soundings "
                  "from USF files.",
                  "Error at line 1\r\nFile is not USF format",
                  "PREMATURE END OF FILE AT LINE;    2",
              }));

    // A saved sounding stays saved, under its name, when a file fails at a
    // data line.
    SHELL.S.LSAVED = true;
    kt::clearPrompts();
    expect_nothing_changes({
        {"a USF data line", CMD::IMPORTUSF,
         [] {
             answerFile("badvalue.USF");
             answerDialog(DLG::INTEGER, DLG::OK);
             answerMessageBox(1);
         }},
        {"a .TEM data line", CMD::IMPORTVOKRA,
         [] {
             answerFile("badline.TEM");
             answerMessageBox(1);
         }},
    });
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error at line 26\r\nError reading floating point value: 0.X850000E-05",
                              "READ ERROR AT LINE   14"}));
}

TEST_F(Session, VokraTemFileFromTheMenu) {
    install_fakes();
    start();
    run();
    std::ofstream(data / "ridge.TEM", std::ios::binary) << vokra_file();
    VIEW.LMODONDAT = true;
    answerFile("ridge.TEM");
    pick(CMD::IMPORTVOKRA);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_TRUE(messages().empty());
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(S.SINSTR, fstr<20>("Geonics"));
    EXPECT_EQ(S.NPTS, 8);
    EXPECT_EQ(title(), titled("RIDGE12"));
    EXPECT_EQ(kt::toolbarCommands(0), TOOLBARCOMMANDS(RES::TOOLBAR_TEM));
    EXPECT_FALSE(VIEW.LMODONDAT);
    EXPECT_FALSE(S.LSAVED);
    // Every gate has its error: both models weigh by them.
    EXPECT_TRUE(S.LERRBAR);
    EXPECT_TRUE(SHELL.SM.LERRBAR);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(SHELL.SM.SVOLT.extent1(), 8);
    EXPECT_EQ(calls().editor, 0) << "no grid is shown";
}

TEST_F(Session, AUsfVoltageUnitOutsideTheTableIsReadAsVAm2SayingWhereToChangeIt) {
    // "/VOLTAGE_UNITS: mV" had been named as not recognized, and the readings
    // then read as V/AM2 without a word of it. The one message of the import
    // says which unit they were read in and how to have another; the
    // readings are the file's volts per amp-square metre in (nV/A-m^2), and
    // the sounding computes.
    start();
    run();
    std::ofstream(data / "mv.USF", std::ios::binary)
        << "//SOUNDINGS: 1\n//END\n/ARRAY: CENTRAL LOOP TEM\n/SOUNDING_NAME: MV1\n/VOLTAGE_UNITS: mV\n"
           "/LOOP_SIZE: 100, 100\n/COIL_SIZE: 100\n/CURRENT: 1\n/FREQUENCY: 5\n/END\nTIME, VOLTAGE\n"
           "1E-4, 2E-9\n1E-3, 5E-12\n2E-3, 1E-12\n/END\n";
    answerFile("mv.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    answerMessageBox(1);
    pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Error at line 5\r\nVoltage units not recognized: mV        \r\nThe readings are "
                              "taken as V/AM2, shown as (nV/A-m^2). To read them in another unit, change "
                              "/VOLTAGE_UNITS in the file to V/AMP, V/AM2, V/M2 or T/SEC and import it again."});
    SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_EQ(title(), titled("MV1"));
    EXPECT_EQ(S.VUNIT, UNITLABELS::USFNVAM2);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 2);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 0.005f);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 0.1f);
    temtest::set_model(S, {100}, {});
    kt::clearPrompts();
    pick(CMD::FORWARD);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(S.LSYNTH);
}

// A file whose voltage unit is not recognized is read in the format's
// default unit, where its earliest gates come out too large for any plot:
// they had been left off the plot without a word (the panel's note named
// curves, not readings). The data panel names them; the others are drawn.
TEST_F(Session, ReadingsNoPlotCanShowAreNamedOnThePanel) {
    start();
    run();
    std::ofstream(data / "mvbig.USF", std::ios::binary)
        << "//SOUNDINGS: 1\n//END\n/ARRAY: CENTRAL LOOP TEM\n/SOUNDING_NAME: MV2\n/VOLTAGE_UNITS: mV\n"
           "/LOOP_SIZE: 100, 100\n/COIL_SIZE: 100\n/CURRENT: 1\n/FREQUENCY: 5\n/END\nTIME, VOLTAGE\n"
           "1E-5, 800\n2E-5, 140\n4E-5, 25\n8E-5, 4.4\n1.6E-4, 0.78\n3.2E-4, 0.14\n/END\n";
    answerFile("mvbig.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    answerMessageBox(1);  // the unit not recognized
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    pick(CMD::IMPORTUSF);
    kit::DrawScreenDevice(nullptr);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    ASSERT_EQ(SHELL.S.NPTS, 6);
    EXPECT_TRUE(drawn(screen, "Readings 1 to 3 not drawn: the plot cannot show them (Edit > Data lists them)"));
    EXPECT_FALSE(drawn(screen, "Readings 4"));
}

// A file's field FIELD (0-based column, width) of line LINE (1-based)
// replaced by TEXT, right-aligned.
std::string with_field(std::string file, int line, std::size_t column, std::size_t width, const std::string& text) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = file.find('\n', at) + 1;
    file.replace(at + column, width, std::string(width - text.size(), ' ') + text);
    return file;
}

// A receiver position or loop size that is no number, or one beyond every
// survey (1e30), had got in from a file without a word: Forward, the
// iterations and Estimate Smooth Model then computed nothing and said
// nothing, and the USF export wrote "/COIL_LOCATION: NaN", which the
// program's own import refuses. The readers refuse such a file, naming the
// value and its line; nothing of the sounding changes. The value is quoted
// as the user can tell it from the reach: a fixed field's text as the file
// writes it (its "1E30" had been quoted as the 1.000E+27 its three decimals
// make of it), and a number in the digits that show it beyond the reach
// (-1000000100 had been quoted as -1.000E+09).
TEST_F(Session, AFileGeometryThatIsNoNumberIsRefusedAndNamed) {
    install_fakes();
    start();
    run();
    const std::string siro = sirotem_file("TLHZ", 200, 100, 0, 0), generic = vokra_file();
    const std::string usf = usf_tem_file("Far 1");
    const std::size_t coil = usf.find("/COIL_LOCATION:"), loop = usf.find("/LOOP_SIZE:");
    ASSERT_NE(coil, std::string::npos);
    ASSERT_NE(loop, std::string::npos);
    auto usf_line = [&](std::size_t at, const std::string& text) {
        std::string t = usf;
        t.replace(at, t.find('\n', at) - at, text);
        return t;
    };
    auto line_of = [&](std::size_t at) { return 1 + std::count(usf.begin(), usf.begin() + long(at), '\n'); };
    const std::string reach = ": it must be a number between -1000000 and 1000000";
    const struct Case {
        const char* what;
        integer command;
        std::string file;
        std::string said;
    } cases[] = {
        {"a Sirotem receiver easting of NaN", CMD::IMPORTVOKRA, with_field(siro, 1, 47, 13, "NaN"),
         "GEOMETRY OUT OF RANGE AT LINE    1\r\nThe Receiver Coil Easting is NaN" + reach},
        {"a Sirotem receiver northing of Infinity", CMD::IMPORTVOKRA, with_field(siro, 1, 60, 13, "Infinity"),
         "GEOMETRY OUT OF RANGE AT LINE    1\r\nThe Receiver Coil Northing is Infinity" + reach},
        {"a Sirotem receiver easting of 1e30", CMD::IMPORTVOKRA, with_field(siro, 1, 47, 13, "1.0E+30"),
         "GEOMETRY OUT OF RANGE AT LINE    1\r\nThe Receiver Coil Easting is 1.0E+30" + reach},
        {"a Sirotem loop side of -1e30", CMD::IMPORTVOKRA, with_field(siro, 1, 19, 10, "-1.0E+30"),
         "GEOMETRY OUT OF RANGE AT LINE    1\r\nThe Loop Size X is -1.0E+30" + reach},
        {"a geometry line's receiver easting of 1e30", CMD::IMPORTVOKRA, with_field(generic, 5, 15, 10, "1.0E+30"),
         "GEOMETRY OUT OF RANGE AT LINE    5\r\nThe Receiver Coil Easting is 1.0E+30" + reach},
        {"a Sirotem receiver easting written 1E30", CMD::IMPORTVOKRA, with_field(siro, 1, 47, 13, "1E30"),
         "GEOMETRY OUT OF RANGE AT LINE    1\r\nThe Receiver Coil Easting is 1E30" + reach},
        {"a geometry line's loop side written 2E9", CMD::IMPORTVOKRA, with_field(generic, 5, 5, 10, "2E9"),
         "GEOMETRY OUT OF RANGE AT LINE    5\r\nThe Loop Size X is 2E9" + reach},
        {"a USF location just past the reach", CMD::IMPORTUSF, usf_line(loop, "/LOCATION: -1000000100, 0, 0"),
         "Error at line " + std::to_string(line_of(loop)) +
             "\r\nThe Easting is -1.0000001E+09: it must be a number between -1000000000 and 1000000000"},
        {"a USF coil location of 1e30", CMD::IMPORTUSF, usf_line(coil, "/COIL_LOCATION: 1E30, 0"),
         "Error at line " + std::to_string(line_of(coil)) + "\r\nThe Receiver Coil Easting is 1.000E+30" + reach},
        {"a USF loop size of 2e9", CMD::IMPORTUSF, usf_line(loop, "/LOOP_SIZE: 100, 2E9"),
         "Error at line " + std::to_string(line_of(loop)) + "\r\nThe Loop Size Y is 2.000E+09" + reach},
        {"a USF location of 1e30", CMD::IMPORTUSF, usf_line(loop, "/LOCATION: 1E30, 0, 0"),
         "Error at line " + std::to_string(line_of(loop)) +
             "\r\nThe Easting is 1.000E+30: it must be a number between -1000000000 and 1000000000"},
        {"a USF azimuth of 1e30", CMD::IMPORTUSF, usf_line(loop, "/AZIMUTH: 1E30"),
         "Error at line " + std::to_string(line_of(loop)) + "\r\nThe Azimuth is 1.000E+30" + reach},
    };
    SHELL.S.LSAVED = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isusf = c.command == CMD::IMPORTUSF;
        const std::string name = isusf ? "far.USF" : "far.TEM";
        std::ofstream(data / name, std::ios::binary) << c.file;
        kt::clearPrompts();
        expect_nothing_changes({{c.what, c.command, [&] {
                                     answerFile(name);
                                     if (isusf) answerDialog(DLG::INTEGER, DLG::OK);
                                     answerMessageBox(1);
                                 }}});
        EXPECT_EQ(messages(), std::vector<std::string>{c.said});
        EXPECT_TRUE(SHELL.S.LSAVED);
    }
}

// The strokes of the sweep pens on the data plot of the window as last drawn.
int sweep_strokes(const kit::Recorder& rec) {
    constexpr float DATARIGHT = 6.3f;
    const SOUNDING& S = SHELL.S;
    int n = 0;
    for (integer k = 1; k <= S.NSWEEP; ++k) n += strokes(rec, S.KCALC(k), -100, DATARIGHT);
    return n;
}

// A sounding file whose receiver position is no number (a file saved after
// such an import). A fixed loop receives there: Open takes the sounding and
// says so, and every command that computes names the value to type, as it
// names a missing loop size, and computes nothing; the USF export writes no
// file its import would refuse. A central or coincident loop receives at its
// centre, whatever the record holds: the file opened with the same warning
// and its readings were not drawn, though Forward computed the sounding
// without a word. It now opens, draws and computes as with its receiver at
// the centre, and its USF file says so.
TEST_F(Session, ASoundingFileReceiverThatIsNoNumberIsNamedWhereverItWouldBeUsed) {
    start();
    run();
    const std::string reach = ": it must be a number between -1000000 and 1000000";
    const std::string missing =
        "This sounding cannot be computed until these values are typed in Edit > Data:\r\n- the receiver coil "
        "position (Receiver Coil Easting and Northing)";
    const real nan = std::numeric_limits<real>::quiet_NaN();
    kit::Recorder screen;
    int files = 0;
    for (const fstr<20>& type : {TYPENAMES::FIXEDLOOP, TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP}) {
        SCOPED_TRACE(type.trimmed());
        const bool fixed = type == TYPENAMES::FIXEDLOOP;
        install(gt::tem_sounding(type));
        SHELL.S.LBOUNDS = false;  // no bounds beside the equivalent models install gives
        const std::string file = "sound" + std::to_string(++files) + ".QVR";
        kt::clearPrompts();
        answerFile(file);
        pick(CMD::SAVEAS);
        std::string bytes = slurp(data / file);
        // The readings and synthetics the sound file draws.
        screen.reset();
        kit::DrawScreenDevice(&screen);
        answerFile(file);
        pick(CMD::OPEN);
        ASSERT_TRUE(messages().empty()) << messages()[0];
        const int sound = sweep_strokes(screen);
        ASSERT_GT(sound, 0);

        const std::size_t head = bytes.find("DATAHEAD");
        ASSERT_NE(head, std::string::npos);
        std::memcpy(bytes.data() + head + 20 + offsetof(DATAHEAD, COILX), &nan, 4);
        std::ofstream(data / "nan.QVR", std::ios::binary) << bytes;
        kt::clearPrompts();
        screen.reset();
        answerFile("nan.QVR");
        if (fixed) answerMessageBox(1);
        pick(CMD::OPEN);
        kit::DrawScreenDevice(nullptr);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        SOUNDING& S = SHELL.S;
        ASSERT_EQ(S.SNAME, fstr<24>("nan"));
        ASSERT_TRUE(std::isnan(S.COILX));
        if (fixed) {
            EXPECT_EQ(messages(), (std::vector<std::string>{
                                      "THE FILE GIVES THE SOUNDING A GEOMETRY NO SOUNDING CAN HAVE:\r\nThe Receiver "
                                      "Coil Easting is NaN" + reach + ".\r\nType a number in Edit > Data before the "
                                      "sounding is computed or exported."}));
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{});
            EXPECT_EQ(sweep_strokes(screen), sound);
        }
        const std::vector<integer> commands =
            fixed ? std::vector<integer>{CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE,
                                         CMD::ESTSMOOTH}
                  : std::vector<integer>{CMD::FORWARD};
        for (const integer command : commands) {
            SCOPED_TRACE(command);
            S.LSYNTH = false;
            kt::clearPrompts();
            if (fixed) answerMessageBox(1);
            pick(command);
            EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
            EXPECT_EQ(messages(), fixed ? std::vector<std::string>{missing} : std::vector<std::string>{});
            EXPECT_NE(bool(S.LSYNTH), fixed);
        }
        kt::clearPrompts();
        if (fixed) {
            answerMessageBox(1);
        } else {
            answerFile("nan.USF");
        }
        pick(CMD::EXPORTUSF);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        if (fixed) {
            EXPECT_EQ(messages(), std::vector<std::string>{
                                      "The sounding cannot be exported to a USF file until a number is typed in "
                                      "Edit > Data: the Receiver Coil Easting is NaN" + reach + "."});
            EXPECT_FALSE(fs::exists(data / "nan.USF"));
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{});
            const std::string usf = slurp(data / "nan.USF");
            EXPECT_NE(usf.find("/COIL_LOCATION:       0.0000000,       0.0000000"), std::string::npos) << usf;
            EXPECT_EQ(usf.find("NaN"), std::string::npos) << usf;
            fs::remove(data / "nan.USF");
        }
    }
}

// A USF error column went into the record as a percentage of its reading,
// whatever it held, and came back out of the export changed: a negative
// error (-0.5 as -2.7 for a conductivity, as -0.0017 for a transient), one
// beyond any reading (1E19 as 5.4E19, 1E30 as 0), and the error of a reading
// of 0 (1, 1.449E-6 as 0). An error no instrument gives is now refused at
// its line, as a number that is none is; a reading of 0 keeps its error,
// the import says how it weighs, and the export writes the file's number.
TEST_F(Session, UsfErrorsAreRefusedOrWrittenBackAsTheFileGaveThem) {
    install_fakes();
    start();
    run();
    const auto em = [](const std::string& reading, const std::string& error) {
        return "//SOUNDINGS: 1\n//END\n/ARRAY: EM Conductivity Data\n/SOUNDING_NAME: \"EM 5\"\n/END\n"
               "INDEX, FREQUENCY, SPACING, HEIGHT, HMD, ERROR_BAR, MASK\n1 9800 3.66 1 " +
               reading + " " + error + " 1\n2 9800 3.66 2 25 1 1\n/END\n";
    };
    const auto tem = [](const std::string& reading, const std::string& error) {
        return "//SOUNDINGS: 1\n//END\n/ARRAY: CENTRAL LOOP TEM\n/SOUNDING_NAME: T5\n/VOLTAGE_UNITS: V/AM2\n"
               "/LOOP_SIZE: 100, 100\n/COIL_SIZE: 100\n/CURRENT: 1\n/FREQUENCY: 5\n/END\n"
               "INDEX, TIME, VOLTAGE, ERROR_BAR, MASK\n1 1E-4 " +
               reading + " " + error + " 1\n2 1E-3 2.9E-7 1E-8 1\n/END\n";
    };
    const std::string zero =
        " of 0, the first at line %: no fit counts a reading of 0, so its error weighs nothing. It is kept "
        "as the "
        "file gives it, and written back when the sounding is exported.";
    const auto note = [&](int line) {
        std::string t = "The file gives an error for 1 reading" + zero;
        t.replace(t.find('%'), 1, std::to_string(line));
        return t;
    };
    const struct Case {
        const char* what;
        std::string file;
        std::string said;  // the message; a refusal when no error comes back
        double back;       // the error the export writes, in the file's unit
        std::size_t word;  // its word on the first data line
    } cases[] = {
        {"a conductivity's negative error", em("18.5", "-0.5"),
         "Error at line 7\r\nError bar out of range: -0.5 is negative", 0, 0},
        {"a transient's negative error", tem("2.9E-4", "-0.5"),
         "Error at line 12\r\nError bar out of range: -0.5 is negative", 0, 0},
        {"a conductivity's error of 1E19", em("18.5", "1E19"),
         "Error at line 7\r\nError bar out of range: 1E19 is larger than any reading", 0, 0},
        {"a conductivity's error of 1E30", em("18.5", "1E30"),
         "Error at line 7\r\nError bar out of range: 1E30 is larger than any reading", 0, 0},
        {"a transient's error of 1E19", tem("2.9E-4", "1E19"),
         "Error at line 12\r\nError bar out of range: 1E19 is larger than any reading", 0, 0},
        {"a transient's error 1E12 times its reading", tem("1E-15", "1E-3"),
         "Error at line 12\r\nError bar out of range: 1E-3 is more than 100000000 times its reading", 0, 0},
        {"a conductivity of 0", em("0", "1"), note(7), 1, 5},
        {"a transient of 0", tem("0", "1.449E-6"), note(12), 1.449e-6, 3},
        {"an ordinary conductivity's error", em("18.5", "0.5"), "", 0.5, 5},
        {"an ordinary transient's error", tem("2.9E-4", "1.5E-5"), "", 1.5e-5, 3},
    };
    SHELL.S.LSAVED = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(data / "errors.USF", std::ios::binary) << c.file;
        kt::clearPrompts();
        const auto answers = [&] {
            answerFile("errors.USF");
            answerDialog(DLG::INTEGER, DLG::OK);
            if (!c.said.empty()) answerMessageBox(1);
        };
        if (c.back == 0) {
            expect_nothing_changes({{c.what, CMD::IMPORTUSF, answers}});
            EXPECT_EQ(messages(), std::vector<std::string>{c.said});
            EXPECT_TRUE(SHELL.S.LSAVED);
            continue;
        }
        answers();
        pick(CMD::IMPORTUSF);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said});
        ASSERT_EQ(SHELL.S.NPTS, 2);
        const std::string back = "back" + std::to_string(&c - cases);
        answerFile(back);
        pick(CMD::EXPORTUSF);
        const std::string text = slurp(data / (back + ".USF"));
        const std::size_t row = text.find("\r\n           1,");
        ASSERT_NE(row, std::string::npos);
        const std::vector<std::string> words =
            USFWORDS(text.substr(row + 2, text.find('\r', row + 2) - row - 2));
        ASSERT_GT(words.size(), c.word);
        EXPECT_NEAR(std::stod(words[c.word]), c.back, 1e-6 * c.back) << words[c.word];
        SHELL.S.LSAVED = true;
    }
}

// A sounding whose fits do not weigh by its error bars (a .TEM file with a
// gate that has none) came back from a USF file of its own weighted by them:
// the export wrote the error column, and the import weighs by any error it
// reads. The file now says so, and the sounding comes back as it was, as a
// weighted one does.
TEST_F(Session, AUsfRoundTripKeepsTheWeightingAsItWas) {
    install_fakes();
    start();
    run();
    std::string partial = vokra_file();
    const std::size_t last = partial.rfind(fmt_e(5, 13, 4));
    ASSERT_NE(last, std::string::npos);
    partial.replace(last, 13, fmt_e(0, 13, 4));
    const struct {
        const char* what;
        std::string file;
        bool weighted;
    } cases[] = {{"a gate without its error", partial, false},
                 {"every gate with its error", vokra_file(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(data / "gates.TEM", std::ios::binary) << c.file;
        SHELL.S.LSAVED = true;
        kt::clearPrompts();
        answerFile("gates.TEM");
        pick(CMD::IMPORTVOKRA);
        ASSERT_EQ(SHELL.S.LERRBAR, c.weighted);
        const std::string usf = "gates" + std::to_string(c.weighted);
        answerFile(usf);
        pick(CMD::EXPORTUSF);
        SHELL.S.LSAVED = true;
        answerFile(usf + ".USF");
        answerDialog(DLG::INTEGER, DLG::OK);
        pick(CMD::IMPORTUSF);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_TRUE(messages().empty());
        ASSERT_EQ(SHELL.S.NPTS, 8);
        EXPECT_GT(SHELL.S.UVOLTS(1, 1), 0) << "the error bars come back";
        EXPECT_EQ(SHELL.S.LERRBAR, c.weighted);
        EXPECT_EQ(SHELL.SM.LERRBAR, c.weighted);
    }
}

// A USF file giving the receiver's map coordinates in /COIL_LOCATION was
// refused whole ("The Receiver Coil Northing is 5.499E+06 ..."), where a
// sounding file holding the same value opens and names it. The import takes
// it too, naming it at its line; the sounding is not computed until a
// position from the loop's centre is typed, as an opened one.
TEST_F(Session, AUsfReceiverOnTheMapIsTakenAndNamed) {
    install_fakes();
    start();
    run();
    std::string usf = usf_tem_file("Map 1");
    const std::size_t coil = usf.find("/COIL_LOCATION:");
    ASSERT_NE(coil, std::string::npos);
    usf.replace(coil, usf.find('\r', coil) - coil, "/COIL_LOCATION: 512000.0, 5.499E+06");
    std::ofstream(data / "map.USF", std::ios::binary) << usf;
    const long line = 1 + std::count(usf.begin(), usf.begin() + long(coil), '\n');
    SHELL.S.LSAVED = true;
    answerFile("map.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    answerMessageBox(1);
    pick(CMD::IMPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            "Error at line " + std::to_string(line) +
                "\r\nThe Receiver Coil Northing is 5.499E+06: it must be a number between -1000000 and "
                "1000000 (measured from the loop's centre, not on the map).\r\nThe sounding takes the file's "
                "value: type a number in Edit > Data before it is computed or exported."}));
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(title(), titled("Map 1"));
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(S.NPTS, 53);
    EXPECT_EQ(S.COILX, 512000.0f);
    EXPECT_EQ(S.COILY, 5.499e6f);
    EXPECT_FALSE(S.LSAVED);
    // Nor is it exported as it stands, as an opened one is not.
    kt::clearPrompts();
    answerMessageBox(1);
    pick(CMD::EXPORTUSF);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The sounding cannot be exported to a USF file until a number is typed in Edit > "
                              "Data: the Receiver Coil Northing is 5.499E+06: it must be a number between "
                              "-1000000 and 1000000."});
}

// A fixed-loop sounding file whose loop size and receiver position are
// beyond every sounding's reach: Open shows one box naming each such value
// (it had shown the first alone, then a second box naming the loop and the
// receiver again).
TEST_F(Session, AFixedLoopFileWithALoopAndAReceiverNoSoundingCanHaveShowsOneBoxNamingBoth) {
    start();
    run();
    install(gt::tem_sounding(TYPENAMES::FIXEDLOOP));
    SHELL.S.LBOUNDS = false;
    answerFile("fixed.QVR");
    pick(CMD::SAVEAS);
    const std::string saved = slurp(data / "fixed.QVR");
    const std::size_t head = saved.find("DATAHEAD");
    ASSERT_NE(head, std::string::npos);
    const real nan = std::numeric_limits<real>::quiet_NaN();
    const std::string reach = ": it must be a number between -1000000 and 1000000";
    const std::string heading = "THE FILE GIVES THE SOUNDING A GEOMETRY NO SOUNDING CAN HAVE:\r\n";
    const std::string ending = ".\r\nType a number in Edit > Data before the sounding is computed or exported.";
    const struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, real>> values;  // offsets in the data header and what they hold
        std::vector<std::string> said;
    } cases[] = {
        {"a loop side of 1e30 and a receiver of NaN",
         {{offsetof(DATAHEAD, LOOPX), 1.0e30f}, {offsetof(DATAHEAD, COILX), nan}},
         {heading + "The Loop Size X is 1.000E+30" + reach + ";\r\nthe Receiver Coil Easting is NaN" + reach +
          ending}},
        {"both loop sides and both receiver coordinates",
         {{offsetof(DATAHEAD, LOOPX), -1.0e30f},
          {offsetof(DATAHEAD, LOOPY), 2.0e6f},
          {offsetof(DATAHEAD, COILX), 1000001.0f},
          {offsetof(DATAHEAD, COILY), -nan}},
         {heading + "The Loop Size X is -1.000E+30" + reach + ";\r\nthe Loop Size Y is 2.000E+06" + reach +
          ";\r\nthe Receiver Coil Easting is 1.000001E+06" + reach + ";\r\nthe Receiver Coil Northing is NaN" +
          reach + ending}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = saved;
        for (const auto& [at, v] : c.values) std::memcpy(bytes.data() + head + 20 + at, &v, 4);
        std::ofstream(data / "bad.QVR", std::ios::binary) << bytes;
        SHELL.S.LSAVED = true;
        kt::clearPrompts();
        answerFile("bad.QVR");
        for (std::size_t k = 0; k < c.said.size(); ++k) answerMessageBox(1);
        pick(CMD::OPEN);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), c.said);
        EXPECT_EQ(SHELL.S.SNAME, fstr<24>("bad"));
    }
}

TEST_F(Session, ASirotemFileGivesTheLoopAndTheReceiverOfItsFirstLine) {
    // Line 1 of a Sirotem .TEM file holds the loop's sides and the
    // receiver's position beside the instrument's name. They had been
    // passed over, and the sounding kept the loop of the one before (none
    // here): the import named the loop size as missing. Now it computes at
    // once, saying nothing.
    start();
    run();
    const struct {
        const char* loop;
        real x, y, cx, cy;
        fstr<20> type;
    } cases[] = {
        {"COHZ", 50, 50, 0, 0, TYPENAMES::COINCIDENTLOOP},
        {"CLHZ", 100, 100, 0, 0, TYPENAMES::CENTRALLOOP},
        {"TLHZ", 200, 100, 60, -20, TYPENAMES::FIXEDLOOP},
    };
    SOUNDING& S = SHELL.S;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        std::ofstream(data / "siro4.TEM", std::ios::binary) << sirotem_file(c.loop, c.x, c.y, c.cx, c.cy);
        S.LOOPX = S.LOOPY = S.COILX = S.COILY = 0;
        S.LSAVED = true;
        kt::clearPrompts();
        answerFile("siro4.TEM");
        pick(CMD::IMPORTVOKRA);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_TRUE(messages().empty());
        ASSERT_EQ(S.NPTS, 8);
        EXPECT_EQ(S.STYPE, c.type);
        EXPECT_EQ(S.SINSTR, fstr<20>("Sirotem MK-3"));
        EXPECT_EQ(S.VUNIT, UNITLABELS::UVAMP);
        EXPECT_EQ(S.LOOPX, c.x);
        EXPECT_EQ(S.LOOPY, c.y);
        EXPECT_EQ(S.COILX, c.cx);
        EXPECT_EQ(S.COILY, c.cy);
        EXPECT_EQ(S.AREA(1), 100.0f);
        EXPECT_EQ(S.FREQ(1), 6.25f);
        temtest::set_model(S, {100}, {});
        pick(CMD::FORWARD);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(S.LSYNTH);
    }
}

TEST_F(Session, ANameFromAFileCannotChooseWhatSaveReplaces) {
    install_fakes();
    start();
    run();
    fs::create_directories(data / "inner");
    std::ofstream(data / "inner" / "evil.USF", std::ios::binary) << usf_tem_file("../victim");
    std::ofstream(data / "victim.QVR") << "the user's own file\n";
    answerFile("inner/evil.USF");
    answerDialog(DLG::INTEGER, DLG::OK);
    pick(CMD::IMPORTUSF);
    ASSERT_EQ(SHELL.S.SNAME, fstr<24>("___victim"));
    // An imported sounding has no file yet: Save asks, offering the name made
    // safe in the folder the import's selector made current.
    kt::clearPrompts();
    answerFile("___victim.QVR");
    pick(CMD::SAVE);
    ASSERT_FALSE(kt::prompts().empty());
    EXPECT_EQ(kt::prompts().front().start, "___victim.QVR");
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_TRUE(fs::exists(data / "inner" / "___victim.QVR"));
    EXPECT_EQ(slurp(data / "victim.QVR"), "the user's own file\n");
    EXPECT_TRUE(SHELL.S.LSAVED);
}

}  // namespace
}  // namespace apptest
