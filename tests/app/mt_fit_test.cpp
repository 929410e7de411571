// MT soundings of real EDI files imported as the user imports them, then
// fitted by the Calculate commands, each fit measured against an
// independent inversion of the same readings (tests/inversion/mt_reference_fit.h:
// an impedance recursion and a least-squares solver of its own): Estimate
// Smooth Model against a smooth model of 30 fixed layers under the roughness
// penalty the program's last step used, Multiple Iterations against a
// layered fit from the same start; with the error bars off, and on with the
// same weights in both. The files: tf_edi_rho_only.edi (resistivity and phase
// blocks) and the resistivities and phases of tf_edi_metronix.edi's
// impedances (tools/edi_rho_phase.py), whose error bars are alike from one
// reading to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/shell.h"
#include "kit/kit_test.h"
#include "inversion/inversion_state.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "tests/app/session.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tests/support/records.h"

namespace apptest {
namespace {

namespace kt = kit::test;

const fs::path EDIFILES = fs::path(QV_TEST_DATA) / "edi";

// The readings of S as the reference fits them. With ERRORBARS each value's
// error is its error bar in the residual's measure (a resistivity's
// percentage as the decades log10(1 + percentage / 100), a phase's degrees
// over (phase + 45) and ln 10), no better than 2 % (a phase no better than
// 0.573 degrees), and a value without an error bar takes the median of its
// curve's: the weighting the manual describes, written here on its own.
std::vector<mtref::Reading> readings_of(const SOUNDING& S, bool ERRORBARS) {
    std::vector<mtref::Reading> R;
    std::vector<double> rho, phase;
    const double ln10 = std::log(10.0);
    for (integer i = 1; i <= S.NPTS; ++i) {
        mtref::Reading d;
        d.f = S.TIME(i, 1);
        d.rho = S.VOLTS(i, 1);
        d.phase = S.VOLTS(i, 2);
        d.userho = !S.LMASK(i, 1);
        d.usephase = !S.LMASK(i, 2);
        if (ERRORBARS) {
            const double ur = S.UVOLTS(i, 1), up = S.UVOLTS(i, 2);
            d.srho = ur > 0 ? std::log10(1 + std::max(ur, 2.0) / 100) : 0;
            d.sphase = up > 0 ? std::max(up, 0.573) / ((std::fabs(d.phase) + 45) * ln10) : 0;
            if (d.srho > 0 && d.userho) rho.push_back(d.srho);
            if (d.sphase > 0 && d.usephase) phase.push_back(d.sphase);
        }
        R.push_back(d);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    if (ERRORBARS)
        for (mtref::Reading& d : R) {
            if (d.srho == 0) d.srho = median(rho);
            if (d.sphase == 0) d.sphase = median(phase);
        }
    return R;
}

// The reference smooth model: 30 layers whose interfaces run geometrically
// from half the shallowest Bostick depth of the readings to the deepest,
// from their mean log resistivity, under the roughness penalty MU.
double reference_smooth(const std::vector<mtref::Reading>& R, double MU) {
    double dlo = 1e30, dhi = 0, logrho = 0;
    int n = 0;
    for (const mtref::Reading& d : R) {
        if (!d.userho) continue;
        const double z = 356 * std::sqrt(d.rho / d.f);
        dlo = std::min(dlo, z);
        dhi = std::max(dhi, z);
        logrho += std::log10(d.rho);
        ++n;
    }
    const int layers = 30;
    std::vector<double> thick;
    const double step = std::pow(2 * dhi / dlo, 1.0 / (layers - 2));
    double z = dlo / 2, above = 0;
    for (int k = 0; k < layers - 1; ++k, z *= step) {
        thick.push_back(z - above);
        above = z;
    }
    return mtref::fit_percent(mtref::smooth_fit(R, thick, std::pow(10.0, logrho / n), MU), R);
}

struct FitCase {
    const char* name;
    const char* file;
    integer curve;
    std::vector<integer> masked;
};

// The damping the last iteration of the last Calculate command chose.
real LASTDAMPING = 0;
void keep_damping(InversionWork& W, bool ENDED) {
    if (ENDED) LASTDAMPING = W.DAMPING;
}

struct MTFit : Session, ::testing::WithParamInterface<FitCase> {
    void SetUp() override {
        Session::SetUp();
        SHELLHOOKS.COMMANDWORK = keep_damping;
        start();
        run();
    }

    // The curve of the file, through File > Import > ASCII Data File > MT
    // Data > EDI, with the points masked; ERRORBARS off: the sounding and its
    // smooth twin fitted without their error bars.
    void import(const FitCase& c, bool ERRORBARS) {
        if (!fs::exists(data / c.file)) fs::copy_file(EDIFILES / c.file, data / c.file);
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile(c.file);
        kt::answerDialog(DLG::INTEGER, DLG::OK);
        const integer curve = c.curve;
        kt::whenIdle({[curve] {
            kt::clickRadio(MTDLG::ROTATION, curve);
            kt::pressButton(MTDLG::ROTATION, 1);
        }});
        pick(CMD::IMPORTEDI);
        ASSERT_TRUE(messages().empty());
        ASSERT_TRUE(SHELL.S.LERRBAR);
        for (integer k : c.masked) SHELL.S.LMASK(k, 1) = SHELL.S.LMASK(k, 2) = true;
        SHELL.S.LERRBAR = SHELL.SM.LERRBAR = ERRORBARS;
    }
};

// The fit of Estimate Smooth Model within a fifth of the reference's.
TEST_P(MTFit, ASmoothModelFitsAsAnIndependentSmoothInversion) {
    for (bool errorbars : {false, true}) {
        SCOPED_TRACE(errorbars ? "error bars on" : "error bars off");
        import(GetParam(), errorbars);
        pick(CMD::ESTSMOOTH);
        EXPECT_TRUE(messages().empty());
        const SOUNDING& SM = SHELL.SM;
        // The program's step weighs the roughness of log10 resistivity by
        // half its damping, on residuals whose mean squared weight is 1.
        const double mu = LASTDAMPING / 2;
        const double reference = reference_smooth(readings_of(SM, errorbars), mu);
        EXPECT_LT(SM.RMSPCT, 1.2 * reference) << SM.M.NLAYER << " layers, roughness " << mu;
    }
}

// Multiple Iterations from four layers of 10 ohm-m (interfaces at 100 m,
// 1 km and 10 km) within a fifth of the reference's layered fit from there.
TEST_P(MTFit, MultipleIterationsFitAsAnIndependentLayeredInversion) {
    const mtref::Earth start{{10, 10, 10, 10}, {100, 900, 9000}};
    for (bool errorbars : {false, true}) {
        SCOPED_TRACE(errorbars ? "error bars on" : "error bars off");
        import(GetParam(), errorbars);
        SOUNDING& S = SHELL.S;
        qvtest::set_layers(S.M, 1, {10, 10, 10, 10}, {100, 900, 9000});
        S.M.LDEPTH = false;
        pick(CMD::MULTIPLE);
        EXPECT_TRUE(messages().empty());
        const std::vector<mtref::Reading> R = readings_of(S, errorbars);
        const double reference = mtref::fit_percent(mtref::layered_fit(R, start), R);
        EXPECT_LT(S.RMSPCT, 1.2 * reference);
    }
}

// Edit > Data, then OK with nothing changed, keeps the weighting the import
// gave: the smooth model is the one before, to the bit, and the status bar
// still calls its fit weighted; so after ticking "Use Masked Points?". (With
// the weighting cleared by the OK, this fit went from 0.96 % to 2.9 %.)
TEST_F(MTFit, EditDataKeepsTheWeightingOfTheErrorBars) {
    const FitCase c{"MetronixXy", "tf_edi_metronix_rho_phase.edi", MTDLG::XY, {}};
    import(c, true);
    pick(CMD::ESTSMOOTH);
    const SOUNDING weighted = SHELL.SM;
    EXPECT_NE(kt::statusBarText(5).find("% RMS weighted"), std::string::npos) << kt::statusBarText(5);
    // The same readings unweighted fit otherwise: the comparison below tells
    // the two apart.
    import(c, false);
    pick(CMD::ESTSMOOTH);
    const real plain = SHELL.SM.RMSPCT;
    EXPECT_GT(std::fabs(plain - weighted.RMSPCT), 0.1f * weighted.RMSPCT);
    EXPECT_EQ(kt::statusBarText(5).find("weighted"), std::string::npos) << kt::statusBarText(5);

    import(c, true);
    for (bool usemasked : {false, true}) {
        SCOPED_TRACE(usemasked ? "Use Masked Points? ticked" : "nothing changed");
        kt::whenIdle({[usemasked] {
            if (usemasked) kt::clickCheckBox(GRIDDLG::MT, GRIDDLG::USEMASKED);
            kt::pressButton(GRIDDLG::MT, GRIDDLG::OK);
        }});
        pick(CMD::EDITDATA);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_TRUE(SHELL.S.LERRBAR);
        EXPECT_TRUE(SHELL.SM.LERRBAR);
        EXPECT_EQ(bool(SHELL.S.LMASKON), !usemasked);
        pick(CMD::ESTSMOOTH);
        EXPECT_EQ(SHELL.SM.RMSPCT, weighted.RMSPCT);
        EXPECT_TRUE(qvtest::same_model(SHELL.SM.M, weighted.M, qvtest::exact));
        EXPECT_NE(kt::statusBarText(5).find("% RMS weighted"), std::string::npos) << kt::statusBarText(5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, MTFit,
    ::testing::Values(FitCase{"MetronixYx", "tf_edi_metronix_rho_phase.edi", MTDLG::YX, {}},
                      FitCase{"RhoOnlyXy", "tf_edi_rho_only.edi", MTDLG::XY, {}},
                      FitCase{"RhoOnlyYxMasked", "tf_edi_rho_only.edi", MTDLG::YX, {15, 16, 17}}),
    [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

// Where the error bars are alike from one reading to the next, weighing by
// them says little the plain fit does not: the model fitted with them fits
// the readings, unweighted, nearly as well as the one fitted without them.
// (Weighed by the size of each error bar in ohm-m and degrees, the smooth
// model of these readings ended at 26,000 %, against 3.5 % without.)
TEST_F(MTFit, ErrorBarsAlikeLeaveThePlainFitAsItWas) {
    const FitCase c{"MetronixYx", "tf_edi_metronix_rho_phase.edi", MTDLG::YX, {}};
    double plain[2] = {};
    for (bool errorbars : {false, true}) {
        import(c, errorbars);
        pick(CMD::ESTSMOOTH);
        const SOUNDING& SM = SHELL.SM;
        // The unweighted fit of the model, as the reference measures it.
        std::vector<double> thick;
        double above = 0;
        const integer nl = SM.M.NLAYER;
        mtref::Earth e;
        for (integer k = 1; k <= nl; ++k) e.rho.push_back(SM.M.PAR(k));
        for (integer k = 1; k < nl; ++k) {
            e.thick.push_back(SM.M.PAR(nl + k) - above);
            above = SM.M.PAR(nl + k);
        }
        plain[errorbars] = mtref::fit_percent(e, readings_of(SM, false));
    }
    EXPECT_LT(plain[1], 1.5 * plain[0]) << "without error bars " << plain[0] << " %";
}

}  // namespace
}  // namespace apptest
