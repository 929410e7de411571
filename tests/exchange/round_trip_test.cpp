// What the flat writers write, the flat readers read back: the data of every
// kind with the columns the writer's layout puts them in, and the models in
// thickness and depth mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "dialogs/new_sounding.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_data_readers.h"
#include "exchange/flat_model.h"
#include "exchange/flat_writers.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"
#include "tests/exchange/test_soundings.h"

namespace extest {
namespace {

using kit::test::answerDialog;
using kit::test::answerFile;
using kit::test::FieldEdit;
using kit::test::typed;

// A value written to six decimals, or to seven figures in exponent form,
// read back.
void expect_close(real got, real want, const std::string& what) {
    const double tol = std::max(6e-7, 2e-6 * std::fabs(double(want)));
    EXPECT_NEAR(got, want, tol) << what;
}

// The points of GOT are WANT's as written and read back: NCOL abscissae,
// NVOLTS values and (with ERRORS) the error bars, each within what six
// decimals or seven figures keep; no point masked.
void expect_same_data(const SOUNDING& got, const SOUNDING& want, integer ncol, integer nvolts, bool errors) {
    qvtest::Compare written;
    written.within = 2e-6;
    written.floor = 6e-7;
    written.only = {"NPTS", "NCOMP", "LVI", "TIME", "VOLTS"};
    if (errors) written.only.push_back("UVOLTS");
    written.columns = {{"TIME", ncol}, {"VOLTS", nvolts}};
    EXPECT_TRUE(qvtest::same_data(got, want, written));
    for (integer i = 1; i <= got.NPTS; ++i) EXPECT_FALSE(got.LMASK(i, 1)) << "point " << i;
}

struct RoundTrip : Exchange {
    // Writes W's observed data, then reads them into a fresh sounding of the
    // same kind with READER and the column dialog DIALOG answered with EDITS.
    SOUNDING trip(SOUNDING& W, void (*READER)(SOUNDING&, logical&), integer DIALOG, std::vector<FieldEdit> EDITS) {
        answerFile("trip");
        DATRIT(W, 0.0f, false);
        SOUNDING R, RM;
        default_pair(R, RM);
        R.STYPE = W.STYPE;
        R.LVI = W.LVI;
        R.ISNDVAR = W.ISNDVAR;
        R.DIPLEN = W.DIPLEN;
        answerFile("trip.DAT");
        answerDialog(DIALOG, 1, std::move(EDITS));
        logical IERR = true;
        READER(R, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(R.SNAME, fstr<24>("trip"));
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        fs::remove(tmp.path / "trip.DAT");
        kit::test::reset();
        return R;
    }
};

// A sounding of type TYPE with N points of NCOL abscissae and NV values
// (NCOMP components) filled by VALUE(i, column), as typed in a grid.
SOUNDING made(const fstr<20>& TYPE, integer N, integer NCOL, integer NCOMP, bool LVI,
              const std::function<real(integer, integer)>& T, const std::function<real(integer, integer)>& V) {
    SOUNDING S, SM;
    default_pair(S, SM);
    S.STYPE = TYPE;
    DATARESIZE(S, N, NCOL, NCOMP, LVI);
    for (integer i = 1; i <= N; ++i) {
        for (integer c = 1; c <= NCOL; ++c) S.TIME(i, c) = T(i, c);
        for (integer c = 1; c <= S.VOLTS->extent2(); ++c) S.VOLTS(i, c) = V(i, c);
    }
    if (NCOMP < 2) MODELRESIZE(S.M, 3, 1);
    else MODELRESIZE(S.M, 3, 2);
    return S;
}

TEST_F(RoundTrip, DCOfOtherArrays) {
    SOUNDING W = made(TYPENAMES::WENNER, 12, 1, 1, false, [](integer i, integer) { return 1.5f * real(i * i); },
                      [](integer i, integer) { return 100.0f / real(i) + 0.123456f; });
    expect_same_data(trip(W, FLATRESIN, FLATDLG::RES, {}), W, 1, 1, false);
}

TEST_F(RoundTrip, DCOfOtherArraysAsVoltageAndCurrent) {
    // Wenner readings whose apparent resistivity follows from their voltage
    // and current: 2 pi a V / I.
    SOUNDING W = made(TYPENAMES::WENNER, 8, 1, 1, true, [](integer i, integer) { return 2.0f * real(i); },
                      [](integer i, integer c) {
                          const double a = 2.0 * i, v = 0.5 / i, cur = 0.2;
                          return real(c == 1 ? 2 * 3.14159265358979 * a * v / cur : c == 2 ? v : cur);
                      });
    SOUNDING R = trip(W, FLATRESIN, FLATDLG::RES,
                      {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::RESIST, "4"), typed(FLATDLG::CURRENT, "5")});
    ASSERT_EQ(R.NPTS, 8);
    for (integer i = 1; i <= 8; ++i) {
        EXPECT_NEAR(R.VOLTS(i, 1), W.VOLTS(i, 1), 1e-5 * W.VOLTS(i, 1));
        expect_close(R.VOLTS(i, 2), W.VOLTS(i, 2), "voltage");
        expect_close(R.VOLTS(i, 3), W.VOLTS(i, 3), "current");
    }
}

TEST_F(RoundTrip, DCSchlumbergerWithAndWithoutIP) {
    SOUNDING W, WM;
    IPDATA(W, WM);
    SOUNDING R = trip(W, FLATRESIPIN, FLATDLG::RESIP,
                      {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::MN, "3"), typed(FLATDLG::RESIST, "4"),
                       typed(FLATDLG::IPDATA, "5")});
    expect_same_data(R, W, 2, 2, false);
    EXPECT_EQ(R.NPANEL, 2);

    // A model without IP: the resistivities alone.
    MODELRESIZE(W.M, 4, 1);
    SOUNDING R1 = trip(W, FLATRESIN, FLATDLG::RES,
                       {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::MN, "3"), typed(FLATDLG::RESIST, "4")});
    ASSERT_EQ(R1.NPTS, 17);
    EXPECT_EQ(R1.NCOMP, 1);
    for (integer i = 1; i <= 17; ++i) expect_close(R1.VOLTS(i, 1), W.VOLTS(i, 1), "resistivity");
}

TEST_F(RoundTrip, DCSchlumbergerReadWithoutItsMN) {
    // AB/2 alone, as a file read with no MN column gives it: written as the
    // other arrays are, and read back the same way.
    SOUNDING W = made(TYPENAMES::SCHLUMBERGER, 9, 1, 1, false, [](integer i, integer) { return 1.5f * real(i * i); },
                      [](integer i, integer) { return 80.0f - 3.25f * real(i); });
    SOUNDING R = trip(W, FLATRESIN, FLATDLG::RES, {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::MN, "0")});
    expect_same_data(R, W, 1, 1, false);
    EXPECT_EQ(R.NCOL, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(RoundTrip, DCWithIPAsVoltageAndCurrent) {
    // The default sounding's voltages and currents with an IP value.
    SOUNDING W, WM;
    default_pair(W, WM);
    SOUNDING V = made(TYPENAMES::SCHLUMBERGER, W.NPTS, 2, 2, true,
                      [&](integer i, integer c) { return W.TIME(i, c); },
                      [&](integer i, integer c) { return c == 2 ? 3.0f + real(i) : W.VOLTS(i, c == 1 ? 1 : c - 1); });
    SOUNDING R = trip(V, FLATRESIPIN, FLATDLG::RESIP,
                      {typed(FLATDLG::SPACING, "2"), typed(FLATDLG::MN, "3"), typed(FLATDLG::RESIST, "5"),
                       typed(FLATDLG::CURRENT, "6"), typed(FLATDLG::IPDATA, "7")});
    ASSERT_EQ(R.NPTS, 22);
    EXPECT_EQ(R.NCOMP, 2);
    EXPECT_TRUE(R.LVI);
    for (integer i = 1; i <= 22; ++i) {
        for (integer c = 2; c <= 4; ++c) expect_close(R.VOLTS(i, c), V.VOLTS(i, c), "voltage, current, IP");
        expect_close(R.TIME(i, 2), V.TIME(i, 2), "MN");
    }
}

// The fixed values a file does not carry come back from the kind dialog's
// choice.
TEST_F(RoundTrip, MaxMinSoundingsOfEachVaryingQuantity) {
    const real fixed[3] = {1777, 100, 1.5f};
    for (integer vary = 1; vary <= 3; ++vary) {
        SOUNDING W = made(
            TYPENAMES::VERTCOAXIAL, 9, 3, 2, false,
            [&](integer i, integer c) { return c == vary ? real(i) * 11.5f : fixed[c - 1]; },
            [](integer i, integer c) { return c == 1 ? -0.75f * real(i) : 2.125f * real(i) - 3; });
        W.ISNDVAR = vary;
        SOUNDING R = trip(W, FLATIPQDINFIXED, FLATDLG::MAXMIN,
                          {typed(FLATDLG::VARYING, std::to_string(vary + 1)), typed(FLATDLG::INPHASE, "5"),
                           typed(FLATDLG::QUADRATURE, "6")});
        SCOPED_TRACE(vary);
        expect_same_data(R, W, 3, 2, false);
    }
}

TEST_F(RoundTrip, EMConductivity) {
    SOUNDING W = made(TYPENAMES::EMCONDUCTIVITY, 6, 3, 2, false,
                      [](integer i, integer c) { return c == 1 ? 9800.0f : c == 2 ? 3.66f : 0.25f * real(i); },
                      [](integer i, integer c) { return real(10 * c + i) + 0.5f; });
    expect_same_data(trip(W, FLATEMSIN, FLATDLG::EMS,
                          {typed(FLATDLG::EMSFREQUENCY, "2"), typed(FLATDLG::EMSSPACING, "3"),
                           typed(FLATDLG::EMSHEIGHT, "4"), typed(FLATDLG::HMD, "5"), typed(FLATDLG::VMD, "6")}),
                     W, 3, 2, false);
}

TEST_F(RoundTrip, MTWithItsErrors) {
    SOUNDING W, WM;
    MTDATA(W, WM);
    SOUNDING R = trip(W, FLATMTIN, FLATDLG::MT,
                      {typed(FLATDLG::MTFREQUENCY, "2"), typed(FLATDLG::MTRESIST, "3"), typed(FLATDLG::MTPHASE, "4"),
                       typed(FLATDLG::RESERROR, "5"), typed(FLATDLG::PHASEERROR, "6")});
    expect_same_data(R, W, 1, 2, true);
    EXPECT_TRUE(R.LERRBAR);
}

TEST_F(RoundTrip, TEMSweepsComeBack) {
    SOUNDING W, WM;
    TEMDATA(W, WM);
    SOUNDING R = trip(W, FLATTEMINMS, FLATDLG::TEM, {typed(FLATDLG::TIME, "2"), typed(FLATDLG::VOLTAGE, "3")});
    expect_same_data(R, W, 2, 1, false);
    ASSERT_EQ(R.NSWEEP, 3);
    for (integer k = 1; k <= 3; ++k) EXPECT_EQ(R.NSET(k), W.NSET(k));
}

// ---- Models ------------------------------------------------------------------------

struct ModelTrip : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
    void write_model(const SOUNDING& W, const std::string& name) {
        answerFile(name);
        MODRIT(W);
    }
    bool read_model(const std::string& file, std::vector<FieldEdit> edits, int boxes = 0) {
        answerFile(file);
        answerDialog(FLATDLG::MODEL, 1, std::move(edits));
        for (int i = 0; i < boxes; ++i) kit::test::answerMessageBox(1);
        logical IERR = false;
        FLATMODLIN(S, IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        return IERR;
    }
    // Reads back a file MODRIT wrote of a model of NPROP properties, its
    // distances as thicknesses or, with DEPTH, as depths, from the columns
    // MODRIT writes them in.
    bool read_written(const std::string& file, integer NPROP, bool DEPTH) {
        const std::string dist = std::to_string(NPROP + (DEPTH ? 3 : 2));
        std::vector<FieldEdit> edits = {typed(FLATDLG::DISTANCE, dist), typed(FLATDLG::RESIST, "2"),
                                        kit::test::chosen(DEPTH ? FLATDLG::DEPTH : FLATDLG::THICKNESS)};
        if (NPROP == 2) edits.push_back(typed(FLATDLG::MODELIP, "3"));
        return read_model(file, edits);
    }
};

SOUNDING layered(integer NL, integer NPROP, bool DEPTH) {
    SOUNDING W, WM;
    default_pair(W, WM);
    W.SNAME = "Layered";
    W.IPUNIT = UNITLABELS::PFE;
    MODELRESIZE(W.M, NL, NPROP);
    for (integer i = 1; i <= NL; ++i) {
        W.M.PAR(i) = 10.0f * real(i) + 0.5f;
        if (NPROP == 2) W.M.PAR(NL + i) = real(i) + 0.5f;
    }
    real z = 0;
    for (integer i = 1; i < NL; ++i) {
        z += 5.0f * real(i);
        W.M.PAR(NPROP * NL + i) = DEPTH ? z : 5.0f * real(i);
    }
    W.M.LDEPTH = DEPTH;
    return W;
}

TEST_F(ModelTrip, WhatMODRITWritesReadsBackInThicknessAndDepthMode) {
    for (integer NL : {2, 3, 4, 7}) {
        const SOUNDING W = layered(NL, 1, false);
        const std::string name = "m" + std::to_string(NL) + ".MDL";
        write_model(W, name);
        // Thickness: the thickness column (3).
        ASSERT_FALSE(read_model(name, {typed(FLATDLG::DISTANCE, "3"), typed(FLATDLG::RESIST, "2"),
                                       kit::test::chosen(FLATDLG::THICKNESS)}))
            << NL;
        EXPECT_EQ(S.M.NLAYER, NL);
        EXPECT_EQ(S.M.NPAR, 2 * NL - 1);
        EXPECT_FALSE(S.M.LDEPTH);
        for (integer j = 1; j <= S.M.NPAR; ++j) EXPECT_FLOAT_EQ(S.M.PAR(j), W.M.PAR(j)) << NL << " " << j;
        EXPECT_TRUE(MODELSHAPEOK(S.M));
        for (integer j = 1; j <= S.M.NPAR; ++j) {
            EXPECT_EQ(S.M.PARU(j), 0.0f);
            EXPECT_FALSE(S.M.LFIX(j));
        }
        // Depth: the depth column (4).
        ASSERT_FALSE(read_model(name, {typed(FLATDLG::DISTANCE, "4"), kit::test::chosen(FLATDLG::DEPTH)})) << NL;
        const SOUNDING D = layered(NL, 1, true);
        EXPECT_TRUE(S.M.LDEPTH);
        for (integer j = 1; j <= S.M.NPAR; ++j) EXPECT_FLOAT_EQ(S.M.PAR(j), D.M.PAR(j)) << NL << " " << j;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ModelTrip, TwoPropertyModels) {
    const SOUNDING W = layered(4, 2, false);
    write_model(W, "ip.MDL");
    MODELRESIZE(S.M, 2, 2);
    S.IPUNIT = UNITLABELS::PFE;
    ASSERT_FALSE(read_model("ip.MDL", {typed(FLATDLG::DISTANCE, "4"), typed(FLATDLG::RESIST, "2"),
                                       typed(FLATDLG::MODELIP, "3")}));
    EXPECT_EQ(S.M.NLAYER, 4);
    EXPECT_EQ(S.M.NPROP, 2);
    // The half-space row's IP value comes back with it.
    for (integer j = 1; j <= 11; ++j) EXPECT_FLOAT_EQ(S.M.PAR(j), W.M.PAR(j)) << j;
}

TEST_F(ModelTrip, TablesEndWhereTheirRowsSayTheyEnd) {
    const struct {
        const char* what;
        std::string text;
        bool depth;
        std::vector<real> par;
    } cases[] = {
        {"a depth that does not increase ends the table there",
         "1 10 5\n2 20 15\n3 30 12\n4 40 30\n", true, {10, 20, 30, 5, 15}},
        {"asterisks in the distance column end the table there",
         "1 10 5\n2 20 *************\n3 30 12\n", false, {10, 20, 5}},
        {"the end of the file: the last full row is the half-space",
         "1 10 5\n2 20 7\n3 30 9\n", false, {10, 20, 30, 5, 7}},
        {"a short row after one full row",
         "title\n1 10 5\n2 20\n", false, {10, 20, 5}},
        {"a line of text within the table is passed over",
         "1 10 5\nthis is a comment line\n2 20 7\n3 30\n", false, {10, 20, 30, 5, 7}},
    };
    integer k = 0;
    for (const auto& c : cases) {
        const std::string name = "t" + std::to_string(++k) + ".MDL";
        write(name, c.text);
        const int boxes_expected = std::string(c.what).find("passed over") != std::string::npos ? 1 : 0;
        ASSERT_FALSE(read_model(name,
                                {typed(FLATDLG::DISTANCE, "3"), typed(FLATDLG::RESIST, "2"),
                                 kit::test::chosen(c.depth ? FLATDLG::DEPTH : FLATDLG::THICKNESS)},
                                boxes_expected))
            << c.what;
        ASSERT_EQ(S.M.NPAR, integer(c.par.size())) << c.what;
        for (integer j = 1; j <= S.M.NPAR; ++j) EXPECT_FLOAT_EQ(S.M.PAR(j), c.par[std::size_t(j - 1)]) << c.what;
    }
    EXPECT_EQ(boxes().back(), "LINES NOT READ FROM FILE: t5.MDL\r\nLINE 2: WORD 2 (is) IS NOT A NUMBER");
}

// What the export writes for a half-space (its one row, without distances)
// and for two layers, the import reads back: in thickness and depth mode,
// with one or two properties.
TEST_F(ModelTrip, OneAndTwoLayerModelsComeBack) {
    for (integer NPROP : {1, 2})
        for (integer NL : {1, 2})
            for (bool depth : {false, true}) {
                SCOPED_TRACE(std::to_string(NL) + " layers, " + std::to_string(NPROP) + " properties" +
                             (depth ? ", depth" : ""));
                const SOUNDING W = layered(NL, NPROP, depth);
                const std::string name = "few" + std::to_string(NL) + std::to_string(NPROP) + (depth ? "d" : "t") + ".MDL";
                write_model(W, name);
                MODELRESIZE(S.M, 5, NPROP);
                ASSERT_FALSE(read_written(name, NPROP, depth));
                ASSERT_EQ(S.M.NLAYER, NL);
                ASSERT_EQ(S.M.NPAR, W.M.NPAR);
                for (integer j = 1; j <= S.M.NPAR; ++j) EXPECT_FLOAT_EQ(S.M.PAR(j), W.M.PAR(j)) << j;
            }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ModelTrip, NoLayersOrACancelLeaveTheModel) {
    write("none.MDL", "        DATASET: x\n        LAYER  RESISTIVITY\n        notes only\n");
    const MODEL before = S.M;
    S.M.LDEPTH = false;
    EXPECT_TRUE(read_model("none.MDL", {kit::test::chosen(FLATDLG::DEPTH)}, 1));
    EXPECT_EQ(boxes().back().substr(0, 31), "NO MODEL LAYERS IN FILE: none.M");
    EXPECT_TRUE(S.M.PAR == before.PAR);
    EXPECT_EQ(S.M.NLAYER, before.NLAYER);
    EXPECT_FALSE(S.M.LDEPTH);

    write_model(layered(3, 1, false), "three.MDL");
    answerFile("three.MDL");
    answerDialog(FLATDLG::MODEL, 2, {kit::test::chosen(FLATDLG::DEPTH)});
    logical IERR = false;
    FLATMODLIN(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(S.M.PAR == before.PAR);
    EXPECT_FALSE(S.M.LDEPTH);
}

TEST_F(ModelTrip, SmallValuesKeepTheirFigures) {
    // One decimal would write a 0.04 ohm-m brine layer as 0.0 (which the
    // forward routines then replace by 10) and a 0.45 m topsoil as 0.5: below
    // 10 a value takes the decimals it needs.
    SOUNDING W = layered(4, 2, false);
    const real rho[4] = {0.04f, 0.45f, 2.3456f, 150.0f}, ip[4] = {0.5f, 1.25f, 3.0f, 7.5f};
    const real h[3] = {0.25f, 3.14159f, 25.0f};
    for (integer i = 1; i <= 4; ++i) {
        W.M.PAR(i) = rho[i - 1];
        W.M.PAR(4 + i) = ip[i - 1];
    }
    for (integer i = 1; i <= 3; ++i) W.M.PAR(8 + i) = h[i - 1];
    write_model(W, "small.MDL");
    const std::string text = read("small.MDL");
    // Values of 10 and more keep one decimal.
    EXPECT_NE(text.find("            4        150.0          7.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("         0.04"), std::string::npos) << text;
    MODELRESIZE(S.M, 4, 2);
    EXPECT_FALSE(read_model("small.MDL", {typed(FLATDLG::DISTANCE, "4"), typed(FLATDLG::RESIST, "2"),
                                          typed(FLATDLG::MODELIP, "3")}));
    ASSERT_EQ(S.M.NLAYER, 4);
    for (integer k = 1; k <= 11; ++k) EXPECT_NEAR(S.M.PAR(k), W.M.PAR(k), 1e-6f * std::fabs(W.M.PAR(k))) << k;
}

// A model exported and imported again is the same model, value for value,
// across the range a user records (brine to frozen ground, centimetre
// topsoils to kilometre sections, IP values of none to hundreds), in
// thickness and depth mode, with one and two properties: each column holds
// the digits that give its value back. The conductance and resistance
// columns, which no import reads, hold h / rho and h rho to the figures of a
// REAL (0.25 m of 30 ohm-m is 0.008333 S, where one decimal wrote 0.0).
TEST_F(ModelTrip, AModelExportedAndImportedIsTheSameModel) {
    const std::vector<real> rho = {30.0f, 0.0123f, 3.14159f, 15.25f, 99.99f, 1234.567f, 12345.68f, 98765.43f};
    const std::vector<real> ip = {0.0f, 0.005f, 1.25f, 17.333f, 250.5f, 999.9f, 3.3333333f, 42.42f};
    const std::vector<real> h = {0.25f, 0.033f, 1.75f, 12.345f, 150.05f, 1234.5f, 0.1f};
    const integer NL = integer(rho.size());
    for (integer NPROP : {1, 2})
        for (bool depth : {false, true}) {
            SCOPED_TRACE(std::to_string(NPROP) + (depth ? " properties, depths" : " properties, thicknesses"));
            SOUNDING W = layered(NL, NPROP, depth);
            W.ZELEV = 312.75f;
            real z = 0;
            for (integer i = 1; i <= NL; ++i) {
                W.M.PAR(i) = rho[std::size_t(i - 1)];
                if (NPROP == 2) W.M.PAR(NL + i) = ip[std::size_t(i - 1)];
                if (i == NL) break;
                z += h[std::size_t(i - 1)];
                W.M.PAR(NPROP * NL + i) = depth ? z : h[std::size_t(i - 1)];
            }
            const std::string name = "exact" + std::to_string(NPROP) + (depth ? "d" : "t") + ".MDL";
            write_model(W, name);

            // The conductance and resistance of the first layer, 13 columns
            // each after the layer number, the values and the thickness,
            // depth and elevation.
            std::istringstream text(read(name));
            std::string row;
            for (int k = 0; k < 3; ++k) std::getline(text, row);
            const std::size_t at = std::size_t(13 + 13 * (NPROP + 3));
            ASSERT_GE(row.size(), at + 26) << row;
            EXPECT_NEAR(std::stod(row.substr(at, 13)), 0.25 / 30.0, 1e-7 * (0.25 / 30.0)) << row;
            EXPECT_NEAR(std::stod(row.substr(at + 13, 13)), 0.25 * 30.0, 1e-7 * (0.25 * 30.0)) << row;

            MODELRESIZE(S.M, 3, NPROP);
            S.IPUNIT = UNITLABELS::PFE;
            ASSERT_FALSE(read_written(name, NPROP, depth));
            ASSERT_EQ(S.M.NLAYER, NL);
            ASSERT_EQ(S.M.NPAR, W.M.NPAR);
            EXPECT_EQ(bool(S.M.LDEPTH), depth);
            for (integer j = 1; j <= S.M.NPAR; ++j) EXPECT_EQ(S.M.PAR(j), W.M.PAR(j)) << j;
        }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ModelTrip, TheDialogOfAConductivityModel) {
    write_model(layered(3, 1, false), "c.MDL");
    kit::test::clearPrompts();
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    FLATRUN.MODELIPCOLUMN = 3;
    answerFile("c.MDL");
    answerDialog(FLATDLG::MODEL, 2);
    logical IERR = false;
    FLATMODLIN(S, IERR);
    EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Conductivity Model File|*.MDL|");
    EXPECT_EQ(kit::test::fieldText(FLATDLG::MODEL, FLATDLG::RESISTLABEL), "Column for Conductivity:");
    EXPECT_EQ(kit::test::fieldState(FLATDLG::MODEL, FLATDLG::MODELIP), kit::FieldHidden);
    EXPECT_EQ(FLATRUN.MODELIPCOLUMN, 0);
}

}  // namespace
}  // namespace extest
