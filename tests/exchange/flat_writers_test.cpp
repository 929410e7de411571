// The flat data and model writers: their text byte for byte where the
// layout is fixed, values that fixed columns would lose, noise, and files
// that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "exchange/flat_writers.h"
#include "kit/kit_test.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"
#include "tests/exchange/test_soundings.h"

namespace extest {
namespace {

using kit::test::answerFile;
using kit::test::answerMessageBox;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A three-layer earth of 15, 30 and 100 ohm-m under 5 and 10 m, the
// surface at 200 m.
void three_layers(SOUNDING& S, bool depth) {
    S.SNAME = "Site A";
    S.STYPE = TYPENAMES::WENNER;
    S.ZELEV = 200;
    S.XEAST = S.YNORTH = 0;
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    MODELRESIZE(S.M, 3, 1);
    // Three resistivities, then two thickness-or-depth values. In depth mode the second is 15, the
    // bottom of layer 2 (5 + 10), so both modes describe the same earth and must write the same
    // text.
    const real par[5] = {15, 30, 100, 5, depth ? 15.0f : 10.0f};
    for (integer j = 1; j <= 5; ++j) S.M.PAR(j) = par[j - 1];
    S.M.LDEPTH = depth;
}

// The heading line every model and data file opens with: site name, north, east and elevation with
// two decimals.
const std::string DATASET =
    "        DATASET: Site A                   NORTH:         0.00 EAST:         0.00 ELEVATION:       200.00";
const std::string HEADING =
    "        LAYER  RESISTIVITY    THICKNESS        DEPTH    ELEVATION   LONG. COND.  T. RESIST.";

// Each test starts from the pair default_pair builds; tests that need another sounding overwrite S
// field by field.
struct FlatWriters : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
    // Writes through WRITE to NAME as the user names it in the selector; the
    // file's text.
    template <typename F>
    std::string written(const std::string& name, F write) {
        // The queued name answers the file selector. pendingAnswers() == 0 afterwards shows the
        // write took that answer and asked nothing else.
        answerFile(name);
        write();
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        return read(name);
    }
};

TEST_F(FlatWriters, TheThreeLayerModelInEitherMode) {
    // Conductance is thickness / resistivity (5/15 = 10/30 = 0.33333334) and transverse resistance
    // is thickness x resistivity (75, 300). Elevations are 200 - 5 = 195 and 200 - 15 = 185. The
    // half-space row has its resistivity only.
    const std::vector<std::string> want = {
        DATASET, HEADING,
        "            1         15.0          5.0          5.0        195.0   0.33333334         75.0",
        "            2         30.0         10.0         15.0        185.0   0.33333334        300.0",
        "            3        100.0"};
    for (bool depth : {false, true}) {
        three_layers(S, depth);
        const std::string text = written(depth ? "depth.MDL" : "thick.MDL", [&] { MODRIT(S); });
        EXPECT_EQ(lines(text), want) << "depth mode " << depth;
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Resistivity Model File|*.MDL|");
        // Clears the recorded prompts, so prompts()[0] in the next pass is that pass's selector.
        kit::test::reset();
    }
}

TEST_F(FlatWriters, FeetAndOhmFeetGiveSiemensAndOhmSquareMetres) {
    // Feet convert by 0.3048. With ohm-m, 5 ft / 15 = 0.1016 S and 75 x 0.3048 = 22.86. With
    // ohm-feet both factors convert: 1.524 m / 4.572 ohm-m = 0.3333 and 4.572 x 1.524 = 6.967728.
    const struct {
        fstr<10> lunit, runit;
        const char* row1;
        const char* row2;
    } cases[] = {
        {UNITLABELS::FEET, UNITLABELS::OHMM,
         "            1         15.0          5.0          5.0        195.0       0.1016        22.86",
         "            2         30.0         10.0         15.0        185.0       0.1016        91.44"},
        {UNITLABELS::FEET, UNITLABELS::OHMFEET,
         "            1         15.0          5.0          5.0        195.0   0.33333334     6.967728",
         "            2         30.0         10.0         15.0        185.0   0.33333334    27.870913"},
    };
    for (const auto& c : cases) {
        three_layers(S, false);
        S.LUNIT = c.lunit;
        S.RUNIT = c.runit;
        // A name per case, so the second case never meets an existing file and a replace prompt.
        const std::string name = c.runit == UNITLABELS::OHMM ? "feet.MDL" : "ohmfeet.MDL";
        const std::vector<std::string> got = lines(written(name, [&] { MODRIT(S); }));
        // The dataset line, the heading and three layer rows.
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[2], c.row1);
        EXPECT_EQ(got[3], c.row2);
        kit::test::reset();
    }
}

TEST_F(FlatWriters, ConductivityAndIPModels) {
    S.SNAME = "Site A";
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    S.ZELEV = 200;
    // Two layers and one property: PAR(1..2) are the conductivities and PAR(3) the one thickness.
    MODELRESIZE(S.M, 2, 1);
    S.M.PAR(1) = 10;
    S.M.PAR(2) = 50;
    S.M.PAR(3) = 20;
    // The last columns are those of a 100 ohm-m layer, 20/100 = 0.2 and 20 x 100 = 2000, so a
    // conductivity of 10 counts here as a resistivity of 1000/10.
    std::vector<std::string> got = lines(written("emc.MDL", [&] { MODRIT(S); }));
    EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Conductivity Model File|*.MDL|");
    EXPECT_EQ(got, (std::vector<std::string>{
                       DATASET,
                       "        LAYER CONDUCTIVITY    THICKNESS        DEPTH    ELEVATION   LONG. COND.  T. RESIST.",
                       "            1         10.0         20.0         20.0        180.0          0.2       2000.0",
                       "            2         50.0"}));
    kit::test::reset();

    three_layers(S, false);
    S.IPUNIT = UNITLABELS::PFE;
    // Two properties: PAR holds three resistivities, then the IP values 2, 4, 6, then the
    // thicknesses 5 and 10. The IP column follows the resistivity under a heading that names
    // IPUNIT.
    MODELRESIZE(S.M, 3, 2);
    const real par[8] = {15, 30, 100, 2, 4, 6, 5, 10};
    for (integer j = 1; j <= 8; ++j) S.M.PAR(j) = par[j - 1];
    got = lines(written("ip.MDL", [&] { MODRIT(S); }));
    EXPECT_EQ(got, (std::vector<std::string>{
                       DATASET,
                       "        LAYER  RESISTIVITY   (pfe)         THICKNESS        DEPTH    ELEVATION   LONG. COND.  "
                       "T. RESIST.",
                       "            1         15.0          2.0          5.0          5.0        195.0   0.33333334"
                       "         75.0",
                       "            2         30.0          4.0         10.0         15.0        185.0   0.33333334"
                       "        300.0",
                       "            3        100.0          6.0"}));
}

TEST_F(FlatWriters, AZeroValueGivesAPlaceholderNotADivisionByZero) {
    three_layers(S, false);
    // A zero resistivity would divide the conductance by zero. That column is filled with
    // asterisks, and the transverse resistance is 5 x 0 = 0.
    S.M.PAR(1) = 0;
    std::vector<std::string> got = lines(written("zero.MDL", [&] { MODRIT(S); }));
    EXPECT_EQ(got[2], "            1          0.0          5.0          5.0        195.0*************          0.0");
    kit::test::reset();

    // As conductivity, the same zero puts the asterisks in the transverse resistance instead, and
    // the conductance is 0.
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    got = lines(written("zeroems.MDL", [&] { MODRIT(S); }));
    EXPECT_EQ(got[2], "            1          0.0          5.0          5.0        195.0          0.0*************");
}

TEST_F(FlatWriters, EquivalentModelsOneBlockEachWithTheFeetCorrection) {
    three_layers(S, false);
    S.LUNIT = UNITLABELS::FEET;
    const integer NPAR = 5;
    // 2 x NPAR rows of NPAR parameters. Row k is the model scaled by 1 + 0.01k, so block 1 is 1.01
    // times the model.
    S.EQUIVA.allocate(2 * NPAR, NPAR);
    for (integer k = 1; k <= 2 * NPAR; ++k)
        for (integer j = 1; j <= NPAR; ++j) S.EQUIVA(k, j) = S.M.PAR(j) * (1.0f + 0.01f * real(k));
    S.LBOUNDS = true;
    const std::vector<std::string> got = lines(written("equiv.MDL", [&] { MODRITEQ(S); }));
    // Ten blocks of five lines each: a SET heading, the column heading and three layer rows.
    ASSERT_EQ(got.size(), 10u * 5u);
    for (integer k = 1; k <= 10; ++k) {
        const std::string& head = got[std::size_t(5 * (k - 1))];
        EXPECT_EQ(head.substr(0, 46), "        DATASET: Site A                   SET:") << k;
        // The set number is right-aligned in five characters after "SET:".
        EXPECT_EQ(head.substr(46, 5), std::string(5 - std::to_string(k).size(), ' ') + std::to_string(k));
        EXPECT_EQ(got[std::size_t(5 * (k - 1) + 1)], HEADING);
    }
    // Block 1: 15.15 ohm-m over 5.05 ft: C = 5.05 / 15.15 x 0.3048, every
    // value with the digits it takes (the REALs 5.05 and 15.15 are not
    // exactly a third apart).
    EXPECT_EQ(got[2], "            1        15.15         5.05         5.05       194.95  0.101600006    23.319487");
    // The model itself is not written.
    EXPECT_EQ(got[4], "            3        101.0");
}

TEST_F(FlatWriters, DataFileOfEachKind) {
    // IPDATA gives 17 points, under two header lines. Each data row ends with a blank.
    IPDATA(S, SM);
    std::vector<std::string> got = lines(written("ip.DAT", [&] { DATRIT(S, 0.0f, false); }));
    ASSERT_EQ(got.size(), 2u + 17u);
    EXPECT_EQ(got[0], "        DATASET: Test IP Data             NORTH:         0.00 EAST:         0.00 ELEVATION:"
                      "         0.00");
    EXPECT_EQ(got[1], "       NUMBER         AB/2           MN  RESISTIVITY     IP VALUE");
    EXPECT_EQ(got[2], "            1     2.600000      0.260000     17.799999      2.900000 ");
    kit::test::reset();

    MTDATA(S, SM);
    got = lines(written("mt.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[1], "       NUMBER    FREQUENCY  RESISTIVITY        PHASE    RES ERROR  PHASE ERROR");
    EXPECT_EQ(got[2], "            1   384.615387      8.500000     58.099998      1.800000      0.300000 ");
    kit::test::reset();

    TEMDATA(S, SM);
    got = lines(written("tem.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[1], "       NUMBER         TIME      VOLTAGE");
    // Times too small for six decimals to show are written in exponent form.
    EXPECT_EQ(got[2], "            1 6.850000E-03 114826.898438 ");
    // Two header lines and 53 TEM points.
    EXPECT_EQ(got.size(), 2u + 53u);
    kit::test::reset();

    S.STYPE = TYPENAMES::VERTCOPLANAR;
    S.NCOL = 3;
    // One point in three columns (frequency, spacing, height) and two components (in-phase,
    // quadrature). row[3] and row[4] fill VOLTS.
    DATARESIZE(S, 1, 3, 2, false);
    const real row[5] = {1777, 100, 1, -2.5f, 4};
    for (integer c = 1; c <= 3; ++c) S.TIME(1, c) = row[c - 1];
    S.VOLTS(1, 1) = row[3];
    S.VOLTS(1, 2) = row[4];
    got = lines(written("mm.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[1], "       NUMBER    FREQUENCY      SPACING       HEIGHT     IN-PHASE   QUADRATURE");
    EXPECT_EQ(got[2], "            1  1777.000000    100.000000      1.000000     -2.500000      4.000000 ");
}

// The selector of a data export names the kind of data as the import of
// that kind does, and whether the file holds synthetics (a TEM sounding's
// synthetics were offered as "Flat ASCII Resistivity Data File"); the
// synthetics and the equivalent models are offered names of their own, so
// that taking the offer never replaces the data's or the model's file.
TEST_F(FlatWriters, SelectorsNameWhatTheyWriteAndOfferNamesOfTheirOwn) {
    using Build = void (*)(SOUNDING&, SOUNDING&);
    // Both builders start from default_pair and change only the type and shape, so the offered
    // names come from the default sounding's name.
    const Build maxmin = [](SOUNDING& W, SOUNDING& WM) {
        default_pair(W, WM);
        W.STYPE = TYPENAMES::VERTCOPLANAR;
        W.NCOL = 3;
        DATARESIZE(W, 1, 3, 2, false);
    };
    const Build emc = [](SOUNDING& W, SOUNDING& WM) {
        default_pair(W, WM);
        W.STYPE = TYPENAMES::EMCONDUCTIVITY;
        W.NCOL = 3;
        DATARESIZE(W, 1, 3, 2, false);
    };
    const struct Case {
        Build build;
        bool synthetic;
        const char* title;
        const char* offered;
    } cases[] = {
        {default_pair, false, "Flat ASCII Resistivity Data File", "Default Data.DAT"},
        {default_pair, true, "Flat ASCII Resistivity Synthetics File", "Default Data_SYN.DAT"},
        {IPDATA, false, "Flat ASCII Resistivity/IP Data File", "Test IP Data.DAT"},
        {IPDATA, true, "Flat ASCII Resistivity/IP Synthetics File", "Test IP Data_SYN.DAT"},
        {maxmin, true, "Flat ASCII MaxMin Synthetics File", "Default Data_SYN.DAT"},
        {emc, false, "Flat ASCII EM Conductivity Data File", "Default Data.DAT"},
        {MTDATA, true, "Flat ASCII MT Synthetics File", nullptr},
        {TEMDATA, false, "Flat ASCII TEM Data File", nullptr},
        {TEMDATA, true, "Flat ASCII TEM Synthetics File", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.build(S, SM);
        // Synthetic values and LSYNTH are set for every case, so the observed and synthetic
        // selectors differ only in what DATRIT's last argument asks for.
        S.SVOLT.allocate(S.NPTS, S.NCOMP);
        S.LSYNTH = true;
        kit::test::reset();
        // The selector returns cancel, so only its prompt is recorded and no file is made.
        kit::test::cancelFile();
        DATRIT(S, 0.0f, c.synthetic);
        ASSERT_EQ(kit::test::prompts().size(), 1u);
        EXPECT_EQ(kit::test::prompts()[0].caption, c.title);
        EXPECT_EQ(kit::test::prompts()[0].text, std::string(c.title) + "|*.DAT|");
        // Where a case gives no name, the expected start is built from the stem of the sounding's
        // own name.
        const std::string name = QVRSTEM(S.SNAME);
        EXPECT_EQ(kit::test::prompts()[0].start, c.offered ? std::string(c.offered)
                                                           : name + (c.synthetic ? "_SYN.DAT" : ".DAT"));
    }

    // The model and its equivalent models.
    three_layers(S, false);
    // Equivalent models must exist for MODRITEQ to offer its selector.
    S.EQUIVA.allocate(10, 5);
    S.LBOUNDS = true;
    kit::test::reset();
    kit::test::cancelFile();
    MODRIT(S);
    kit::test::cancelFile();
    MODRITEQ(S);
    ASSERT_EQ(kit::test::prompts().size(), 2u);
    // The model and its equivalents get different default names, so accepting both offers never
    // overwrites one with the other.
    EXPECT_EQ(kit::test::prompts()[0].start, "Site A.MDL");
    EXPECT_EQ(kit::test::prompts()[1].start, "Site A_EQUIV.MDL");
    EXPECT_EQ(kit::test::prompts()[1].caption, "Flat ASCII Resistivity Model File");
}

TEST_F(FlatWriters, VoltageAndCurrentAndTheDipoleLine) {
    // The default sounding: Schlumberger with voltages and currents.
    std::vector<std::string> got = lines(written("vi.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[1], "       NUMBER         AB/2           MN  RESISTIVITY      VOLTAGE      CURRENT");
    EXPECT_EQ(got[2], "            1     4.000000      0.800000    159.899994     72.000000     28.000000 ");
    kit::test::reset();

    // Dipole-dipole adds a dipole-length line before the column heading, so the heading moves to
    // got[2].
    S.STYPE = TYPENAMES::DIPOLEDIPOLE;
    S.DIPLEN = 25;
    got = lines(written("dd.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[1], "        DIPOLE LENGTH:     25.0");
    EXPECT_EQ(got[2], "       NUMBER      SPACING  RESISTIVITY      VOLTAGE      CURRENT");
    kit::test::reset();

    // With IP the IP value comes last, after the current.
    S.STYPE = TYPENAMES::WENNER;
    // One point, one column, two components, with the voltage and current columns included. VOLTS
    // then holds resistivity 10, IP 3, voltage 0.5 and current 2. The row is written as
    // resistivity, voltage, current and IP.
    DATARESIZE(S, 1, 1, 2, true);
    S.M.NPROP = 2;
    const real v[4] = {10, 3, 0.5f, 2};
    for (integer k = 1; k <= 4; ++k) S.VOLTS(1, k) = v[k - 1];
    S.TIME(1, 1) = 5;
    got = lines(written("vip.DAT", [&] { DATRIT(S, 0.0f, false); }));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], "       NUMBER      SPACING  RESISTIVITY      VOLTAGE      CURRENT     IP VALUE");
    EXPECT_EQ(got[2], "            1     5.000000     10.000000      0.500000      2.000000      3.000000 ");
}

TEST_F(FlatWriters, ValuesFixedColumnsWouldLoseAreWrittenInExponentForm) {
    S.STYPE = TYPENAMES::WENNER;
    DATARESIZE(S, 4, 1, 1, false);
    // Magnitudes that would overflow the fixed columns or round to zero: 1.5e6, 2.5e7, -2e5 and
    // 1.2e-7. They sit beside values that fit (3, 0, 999999, 0.1).
    const real big[4][2] = {{1.5e6f, 2.5e7f}, {3.0f, -2.0e5f}, {1.2e-7f, 0.0f}, {999999.0f, 0.1f}};
    for (integer i = 1; i <= 4; ++i) {
        S.TIME(i, 1) = big[i - 1][0];
        S.VOLTS(i, 1) = big[i - 1][1];
    }
    const std::vector<std::string> got = lines(written("big.DAT", [&] { DATRIT(S, 0.0f, false); }));
    EXPECT_EQ(got[2], "            1 1.500000E+06  2.500000E+07 ");
    EXPECT_EQ(got[3], "            2     3.000000 -2.000000E+05 ");
    EXPECT_EQ(got[4], "            3 1.200000E-07      0.000000 ");
    // 999999.000000 fills its 13 characters, so it runs into the number column but stays in fixed
    // form.
    EXPECT_EQ(got[5], "            4999999.000000      0.100000 ");
    // Zero is written as 0.000000, not as an overflow of asterisks.
    EXPECT_EQ(got[4].find('*'), std::string::npos);
}

TEST_F(FlatWriters, NoiseOnSyntheticsOnly) {
    S.STYPE = TYPENAMES::WENNER;
    const integer n = 400;
    DATARESIZE(S, n, 1, 1, false);
    // Sizes S's synthetics from S itself. Observed values are 50 and synthetics 100, so a column
    // of 50 shows observed data and 100 shows synthetics.
    SYNTHRESIZE(S, S);
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = real(i);
        S.VOLTS(i, 1) = 50;
        S.SVOLT(i, 1) = 100;
    }
    auto values = [](const std::string& text) {
        std::vector<double> v;
        const std::vector<std::string> l = lines(text);
        // Reads the resistivity column after the number and spacing columns. stod skips the
        // leading blanks and stops at the trailing one.
        for (std::size_t i = 2; i < l.size(); ++i) v.push_back(std::stod(l[i].substr(27, 14)));
        return v;
    };
    // Observed data are written as they are, whatever the noise.
    for (double x : values(written("obs.DAT", [&] { DATRIT(S, 5.0f, false); }))) EXPECT_EQ(x, 50.0);
    kit::test::reset();
    for (double x : values(written("syn0.DAT", [&] { DATRIT(S, 0.0f, true); }))) EXPECT_EQ(x, 100.0);
    kit::test::reset();

    // 5 % noise: each value its own factor 1 + 0.05 g, g standard normal.
    const std::vector<double> noisy = values(written("syn5.DAT", [&] { DATRIT(S, 5.0f, true); }));
    double mean = 0, var = 0;
    for (double x : noisy) mean += x / 100.0 - 1.0;
    mean /= n;
    for (double x : noisy) var += (x / 100.0 - 1.0 - mean) * (x / 100.0 - 1.0 - mean);
    const double sd = std::sqrt(var / (n - 1));
    // Four standard errors of the mean: 4 x 0.05 / sqrt(400) = 0.01.
    EXPECT_NEAR(mean, 0.0, 4 * 0.05 / std::sqrt(double(n)));
    EXPECT_NEAR(sd, 0.05, 0.01);
    kit::test::reset();
    // The noise runs on from one export to the next.
    EXPECT_NE(values(written("syn5b.DAT", [&] { DATRIT(S, 5.0f, true); })), noisy);
}

TEST_F(FlatWriters, SmoothSyntheticsFollowTheSmoothModel) {
    IPDATA(S, SM);
    // One property leaves the IP column out. The value written is SM's synthetic, not IPDATA's
    // observed 17.8.
    SM.M.NPROP = 1;
    SYNTHRESIZE(SM, S);
    const std::vector<std::string> got = lines(written("sm.DAT", [&] { DATRIT(SM, 0.0f, true); }));
    EXPECT_EQ(got[1], "       NUMBER         AB/2           MN  RESISTIVITY");
    EXPECT_EQ(got[2], "            1     2.600000      0.260000      0.000000 ");
}

TEST_F(FlatWriters, NoPointsGiveTheHeaderOnly) {
    S.STYPE = TYPENAMES::WENNER;
    DATARESIZE(S, 0, 1, 1, false);
    // Zero points still write the dataset line and the heading.
    EXPECT_EQ(lines(written("none.DAT", [&] { DATRIT(S, 0.0f, false); })).size(), 2u);
}

TEST_F(FlatWriters, ACancelledSelectorWritesNothing) {
    kit::test::cancelFile();
    MODRIT(S);
    kit::test::cancelFile();
    DATRIT(S, 0.0f, false);
    // Neither writer shows a message, and the temporary directory gets no file.
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(fs::is_empty(tmp.path));
}

TEST_F(FlatWriters, AFailedWriteIsReportedAndTheOldFileStays) {
    write("kept.DAT", "old content\n");
    write("kept.MDL", "old model\n");
    for (const char* name : {"kept.DAT", "kept.MDL"}) {
        answerFile(name);
        // Both files exist, so the first box asks to replace and the second reports the failure.
        answerMessageBox(1);  // replace it?
        answerMessageBox(1);  // the failure
        // Makes the write step fail after the user has agreed to replace. The files' old contents
        // must survive.
        kit::test::failSave(kit::test::SaveStep::Write);
        if (std::string(name).ends_with("DAT")) DATRIT(S, 0.0f, false);
        else MODRIT(S);
        ASSERT_EQ(boxes().size(), 2u) << name;
        EXPECT_EQ(boxes()[1], "CANNOT WRITE FILE: " + (tmp.path / name).string());
        kit::test::reset();
    }
    EXPECT_EQ(read("kept.DAT"), "old content\n");
    EXPECT_EQ(read("kept.MDL"), "old model\n");
}

}  // namespace
}  // namespace extest
