#include "forward/tem_apparent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/forward/tem_fixture.h"

using namespace qv;
using temtest::Sweep;

namespace {

struct ApparentCurve {
    std::vector<real> t, v, rho;
};

ApparentCurve curve_of(const SOUNDING& S) {
    ApparentCurve c;
    for (integer i = 1; i <= S.NPTS; ++i) {
        c.t.push_back(S.TIME(i, 1));
        c.v.push_back(S.VOLTS(i, 1));
        c.rho.push_back(-1);
    }
    return c;
}

void convert(const SOUNDING& S, ApparentCurve& c) {
    VTOPA_MAIN(c.t.data(), c.v.data(), c.rho.data(), S.LOOPX, S.NPTS, S);
}

// A central-loop sounding whose voltages (nV per m^2 of receiver) follow the
// late-time law of a half-space of resistivity RHO.
SOUNDING late_time_sounding(double rho, real L, real amps, integer turns) {
    Sweep s;
    s.gates = temtest::log_gates(0.5, 50, 12);
    s.amps = amps;
    s.turns = turns;
    SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, L, L, 0, 0, {s});
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1) * 1e-3;
        S.VOLTS(i, 1) = real(-temtest::late_central_dbdt(double(amps) * turns * L * L, 1 / rho, t) * 1e9);
    }
    return S;
}

}  // namespace

TEST(TemApparent, LateTimeCentralLoopReturnsTheHalfSpace) {
    for (double rho : {3.0, 100.0, 5000.0}) {
        SOUNDING S = late_time_sounding(rho, 100, 8, 2);
        ApparentCurve c = curve_of(S);
        convert(S, c);
        for (integer i = 0; i < S.NPTS; ++i) EXPECT_NEAR(c.rho[i] / rho, 1.0, 2e-4) << rho << " " << c.t[i];
    }
}

// A central or coincident loop receives at its centre: whatever its record
// holds for the receiver position (no number, or a place outside the loop),
// its readings convert as with the receiver there. A central loop's
// receiver easting of NaN made every apparent resistivity NaN, and the plot
// drew none of the readings.
TEST(TemApparent, ALoopThatReceivesAtItsCentreConvertsWhateverTheReceiverHolds) {
    const real nan = std::numeric_limits<real>::quiet_NaN();
    const struct {
        fstr<20> type;
        real cx, cy;
    } cases[] = {{TYPENAMES::CENTRALLOOP, nan, 0},       {TYPENAMES::CENTRALLOOP, 0, nan},
                 {TYPENAMES::CENTRALLOOP, 500, 0},       {TYPENAMES::COINCIDENTLOOP, nan, nan},
                 {TYPENAMES::COINCIDENTLOOP, 500, -500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type.trimmed() << " receiver at " << c.cx << ", " << c.cy);
        SOUNDING centre = late_time_sounding(100, 100, 2, 1);
        centre.STYPE = c.type;
        SOUNDING S = centre;
        S.COILX = c.cx;
        S.COILY = c.cy;
        ApparentCurve a = curve_of(centre), b = curve_of(S);
        convert(centre, a);
        convert(S, b);
        for (integer i = 0; i < S.NPTS; ++i) {
            EXPECT_TRUE(std::isfinite(a.rho[i])) << a.t[i];
            EXPECT_EQ(b.rho[i], a.rho[i]) << a.t[i];
        }
    }
}

// The same voltages over the same loop give the same apparent resistivity
// whether the sounding is laid out in meters or in feet, for every formula:
// the late-time loops and magnetic fields, the coincident loop's all-time
// relation and a receiver outside the loop.
TEST(TemApparent, LengthsInFeetAreTheSameLoop) {
    const real ft = 1 / 0.3048f;
    const fstr<20> types[] = {TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP, TYPENAMES::FIXEDLOOP,
                              TYPENAMES::FIXEDLOOPRADIALH, TYPENAMES::FIXEDLOOPHORIZH};
    for (const fstr<20>& type : types) {
        for (real coilx : {20.0f, 150.0f}) {
            SCOPED_TRACE(testing::Message() << type.trimmed() << " receiver at " << coilx);
            SOUNDING M = late_time_sounding(100, 100, 2, 1);
            M.STYPE = type;
            M.COILX = coilx;
            SOUNDING F = late_time_sounding(100, 100, 2, 1);
            F.STYPE = type;
            F.LUNIT = UNITLABELS::FEET;
            F.LOOPX = F.LOOPY = 100 * ft;
            F.COILX = coilx * ft;
            ApparentCurve m = curve_of(M), f = curve_of(F);
            convert(M, m);
            convert(F, f);
            for (std::size_t i = 0; i < m.rho.size(); ++i) {
                ASSERT_NE(m.rho[i], -1.0f);
                EXPECT_NEAR(f.rho[i] / m.rho[i], 1.0, 1e-4) << "t " << m.t[i];
            }
        }
    }
}

TEST(TemApparent, ReceiverOutsideUsesTheLoopArea) {
    // For a square the centre's Rd A is the loop's area, so a receiver outside
    // (which takes LOOPX LOOPY) gives the same resistivity for the same data.
    SOUNDING S = late_time_sounding(100, 100, 1, 1);
    ApparentCurve centre = curve_of(S);
    convert(S, centre);
    S.COILX = 80;
    ApparentCurve outside = curve_of(S);
    convert(S, outside);
    for (integer i = 0; i < S.NPTS; ++i) EXPECT_FLOAT_EQ(outside.rho[i], centre.rho[i]);
}

TEST(TemApparent, SignFollowsTheVoltageAndEarlyGatesKeepTheirValue) {
    SOUNDING S = late_time_sounding(100, 100, 1, 1);
    S.VOLTS(3, 1) = -S.VOLTS(3, 1);
    S.TIME(5, 1) = 0;
    ApparentCurve c = curve_of(S);
    c.rho[4] = 7;
    convert(S, c);
    EXPECT_LT(c.rho[2], 0.0f);
    EXPECT_NEAR(-c.rho[2] / 100, 1.0, 2e-4);
    EXPECT_EQ(c.rho[4], 7.0f);
}

TEST(TemApparent, CoincidentLoopAllTimeResistivityOfAHalfSpace) {
    // The all-time relation holds to 0.1 % once x of the inverse series is
    // below 0.5 and to 1 % below 1 (a few loop diffusion times); the voltages
    // are in uV/A.
    const real L = 100;
    const double a = L / std::sqrt(M_PI);
    for (double rho : {10.0, 100.0, 1000.0}) {
        Sweep s;
        s.gates = temtest::log_gates(0.01, 20, 16);
        SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, L, L, 0, 0, {s});
        S.VUNIT = UNITLABELS::UVAMP;
        for (integer i = 1; i <= S.NPTS; ++i)
            S.VOLTS(i, 1) = real(temtest::coincident_volts_per_amp(1 / rho, a, S.TIME(i, 1) * 1e-3) * 1e6);
        ApparentCurve c = curve_of(S);
        convert(S, c);
        for (integer i = 0; i < S.NPTS; ++i) {
            const real y = std::fabs(c.v[i]) * c.t[i] / (2513.2f * L);
            const real x = XOYSPI(y);
            if (x < 1) {
                EXPECT_NEAR(c.rho[i] / rho, 1.0, x < 0.5f ? 1e-3 : 1e-2) << rho << " " << c.t[i];
            }
        }
        // In volts per ampere the same curve reads the same.
        S.VUNIT = UNITLABELS::VAMP;
        ApparentCurve cv = curve_of(S);
        for (real& v : cv.v) v *= 1e-6f;
        convert(S, cv);
        for (integer i = 0; i < S.NPTS; ++i) EXPECT_NEAR(cv.rho[i] / c.rho[i], 1.0, 1e-5);
    }
}

TEST(TemApparent, CoincidentLoopZeroAndNegativeVoltages) {
    Sweep s;
    s.gates = {0.1, 0.2, 0.4};
    SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 100, 100, 0, 0, {s});
    ApparentCurve c = curve_of(S);
    c.v = {0.0f, 500.0f, -500.0f};
    c.t = {0.1f, 0.2f, 0.2f};
    convert(S, c);
    EXPECT_EQ(c.rho[0], 0.0f);
    EXPECT_GT(c.rho[1], 0.0f);
    EXPECT_FLOAT_EQ(c.rho[2], -c.rho[1]);
}

TEST(TemApparent, CoincidentLoopWideGateMovesTheTime) {
    // A gate wider than half its time is read 0.05 w later, and 0.07 w later
    // again while still narrower than twice the time.
    Sweep s;
    s.gates = {1.0, 1.0};
    SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 100, 100, 0, 0, {s});
    S.TIME(1, 2) = 0.6f;  // wide
    S.TIME(2, 2) = 0.01f;
    ApparentCurve wide = curve_of(S);
    wide.v = {300.0f, 300.0f};
    convert(S, wide);
    ApparentCurve moved = wide;
    moved.t = {1.0f, 1.0f + 0.12f * 0.6f};
    S.TIME(1, 2) = 0.01f;
    convert(S, moved);
    EXPECT_NEAR(wide.rho[0] / moved.rho[1], 1.0, 1e-5);
}

TEST(TemApparent, InverseSeriesStartsAtItsLeadingTerm) {
    for (real y : {1e-8f, 1e-6f, 1e-4f}) {
        const double lead = 1.71 * 1.71 * std::pow(double(y), 2.0 / 3);
        EXPECT_NEAR(XOYSPI(y) / lead, 1.0, 3 * 2.381 / 1.71 * std::pow(double(y), 2.0 / 3) + 1e-6) << y;
    }
}

TEST(TemApparent, WireInstrumentDividesEveryVoltageByOneFactor) {
    const fstr<20> types[] = {TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP, TYPENAMES::FIXEDLOOP};
    real ratio = 0;
    for (const fstr<20>& type : types) {
        SOUNDING S = late_time_sounding(100, 100, 1, 1);
        S.STYPE = type;
        S.SINSTR = "LOTEM Generic       ";
        S.COILX = 30;
        S.COILY = 10;
        ApparentCurve c = curve_of(S);
        convert(S, c);
        for (integer i = 0; i < S.NPTS; ++i) {
            const real r = c.rho[i] / c.v[i];
            EXPECT_GT(r, 0.0f);
            if (ratio == 0) ratio = r;
            EXPECT_FLOAT_EQ(r, ratio);
        }
    }
}

TEST(TemApparent, LateTimeEntriesGoBothWays) {
    const fstr<20> types[] = {TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP, TYPENAMES::FIXEDLOOPRADIALH,
                              TYPENAMES::FIXEDLOOPHORIZH};
    for (const fstr<20>& type : types) {
        SOUNDING S = late_time_sounding(100, 100, 2, 1);
        S.STYPE = type;
        S.COILX = 20;
        ApparentCurve c = curve_of(S);
        VTOPA(c.t.data(), c.v.data(), c.rho.data(), S.LOOPX, S.NPTS, S);
        std::vector<real> back(c.v.size(), 0);
        VTOPA_ENTRY2(c.t.data(), back.data(), c.rho.data(), S.LOOPX, S.NPTS, S);
        for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i] / c.v[i], 1.0, 1e-4) << type.trimmed();
        // The zero-keeping entries give 0 for 0 and the same values otherwise.
        c.v[0] = 0;
        std::vector<real> rho3(c.v.size(), 5);
        VTOPA_ENTRY3(c.t.data(), c.v.data(), rho3.data(), S.LOOPX, S.NPTS, S);
        EXPECT_EQ(rho3[0], 0.0f);
        EXPECT_FLOAT_EQ(rho3[1], c.rho[1]);
        rho3[1] = 0;
        std::vector<real> v4(c.v.size(), 5);
        VTOPA_ENTRY4(c.t.data(), v4.data(), rho3.data(), S.LOOPX, S.NPTS, S);
        EXPECT_EQ(v4[1], 0.0f);
        EXPECT_NEAR(v4[2] / c.v[2], 1.0, 1e-4);
    }
}

TEST(TemApparent, CoincidentLateTimeEntryReturnsTheHalfSpaceLate) {
    const real L = 100;
    const double a = L / std::sqrt(M_PI), rho = 100;
    Sweep s;
    s.gates = {2, 5, 10};
    SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, L, L, 0, 0, {s});
    S.VUNIT = UNITLABELS::UVAMP;
    ApparentCurve c = curve_of(S);
    for (integer i = 0; i < 3; ++i) c.v[i] = real(temtest::coincident_volts_per_amp(1 / rho, a, c.t[i] * 1e-3) * 1e6);
    VTOPA(c.t.data(), c.v.data(), c.rho.data(), L, 3, S);
    for (integer i = 0; i < 3; ++i) EXPECT_NEAR(c.rho[i] / rho, 1.0, 5e-3) << c.t[i];
}

TEST(TemApparent, DipoleSheetReproducesTheCentralLoopClosedForm) {
    // The reference of the coincident loop rests on the dipole response; over
    // the loop's disk it must give Ward and Hohmann's loop formula.
    const double sigma = 0.01, a = 50;
    for (double t : {1e-5, 1e-4, 1e-3, 1e-2}) {
        auto f = [&](double r) { return r <= 0 ? 0.0 : temtest::dipole_dbdt(sigma, r, t) * 2 * M_PI * r; };
        const double disk = temtest::simpson(f, 0, a, 20000);
        EXPECT_NEAR(disk / temtest::wh_central_dbdt(1, sigma, a, t), 1.0, 1e-6) << t;
    }
}
