// The built-in test soundings: the values they are defined with, and records
// that keep every rule of the sounding record, so that the tests of the
// exchange files can start from them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/exchange/test_soundings.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

// What every test sounding holds: arrays sized by its counts, the sweeps
// closing at the last point, pens that show, SM sharing the data.
void expect_consistent(const SOUNDING& S, const SOUNDING& SM) {
    // The model and inversion shape checks come first; the lines after them tie each array's
    // extent to the count that sizes it, so a sounding that resizes an array without its count, or
    // a count without its array, fails here.
    EXPECT_TRUE(MODELSHAPEOK(S.M));
    EXPECT_TRUE(INVERSIONSHAPEOK(S));
    EXPECT_EQ(S.TIME->extent1(), S.NPTS);
    EXPECT_EQ(S.TIME->extent2(), S.NCOL);
    EXPECT_EQ(S.VOLTS->extent2(), S.NCOMP);
    EXPECT_EQ(S.LOGDAT->size(), S.NCOMP);
    EXPECT_EQ(S.NPANEL, S.NCOMP);
    EXPECT_EQ(S.NSET->size(), S.NSWEEP);
    // NSET holds the running end of each sweep, so its last entry must equal NPTS; for TEMDATA the
    // three ends are 20, 37 and 53.
    EXPECT_EQ(S.NSET(S.NSWEEP), S.NPTS);
    // Each sweep from 1 to NSWEEP must carry a nonzero KCALC pen; a failure prints the sweep
    // number.
    for (integer k = 1; k <= S.NSWEEP; ++k) EXPECT_NE(S.KCALC(k), 0) << k;
    // The five per-sweep transmitter arrays (current, ramp, frequency, area, delay) each hold
    // exactly one value per sweep.
    for (const Array1<real>* a : {&*S.AMPS, &*S.RAMP, &*S.FREQ, &*S.AREA, &*S.TSHIFT}) EXPECT_EQ(a->size(), S.NSWEEP);
    // SM shares S's TIME and VOLTS arrays rather than holding copies, while its SVOLT synthetics
    // are its own array, sized to S's points and components.
    EXPECT_TRUE(SM.TIME.shares(S.TIME));
    EXPECT_TRUE(SM.VOLTS.shares(S.VOLTS));
    EXPECT_EQ(SM.SVOLT.extent1(), S.NPTS);
    EXPECT_EQ(SM.SVOLT.extent2(), S.NCOMP);
    // S carries no results, limits or fixes yet has its masks switched on; SM has every result
    // flag cleared and is neither saved nor weighted by error bars.
    EXPECT_FALSE(S.LSYNTH || S.LRESOLV || S.LBOUNDS || S.LVI);
    EXPECT_TRUE(S.LMASKON);
    EXPECT_FALSE(SM.LSYNTH || SM.LRESOLV || SM.LBOUNDS || SM.LSAVED || SM.LERRBAR);
}

TEST(TestSoundings, IPData) {
    SOUNDING S, SM;
    IPDATA(S, SM);
    expect_consistent(S, SM);
    EXPECT_EQ(S.SNAME, fstr<24>("Test IP Data"));
    EXPECT_EQ(S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_EQ(S.IPUNIT, UNITLABELS::PFE);
    ASSERT_EQ(S.NPTS, 17);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 2.6f);
    EXPECT_FLOAT_EQ(S.TIME(17, 2), 121.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(10, 1), 15.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(10, 2), 23.6f);
    EXPECT_EQ(S.M.NLAYER, 4);
    EXPECT_EQ(S.M.NPAR, 11);
    EXPECT_FLOAT_EQ(S.M.PAR(11), 14.0f);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_EQ(SM.M.NPROP, 2);
    EXPECT_TRUE(SM.M.LOCCAM);
}

TEST(TestSoundings, MTData) {
    SOUNDING S, SM;
    MTDATA(S, SM);
    expect_consistent(S, SM);
    EXPECT_EQ(S.STYPE, TYPENAMES::MAGNETOTELLURIC);
    ASSERT_EQ(S.NPTS, 40);
    // TIME holds frequencies, so the inverses are periods in seconds: 1 / 384.6 Hz is about 0.0026
    // s, and 1 / 0.00055 Hz is about 1820 s.
    EXPECT_NEAR(1.0f / S.TIME(1, 1), 0.0026f, 1e-7f);
    EXPECT_NEAR(1.0f / S.TIME(40, 1), 1820.4445f, 0.01f);
    // Periods rise by 4/3 and 3/2 in turn.
    for (integer i = 2; i <= 40; ++i) {
        // The ratio of one frequency to the next equals the ratio of the later period to the
        // earlier one; for i = 2 it should be about 4/3 and for i = 3 about 1.5, within 0.02.
        const double f = S.TIME(i - 1, 1) / S.TIME(i, 1);
        EXPECT_NEAR(f, i % 2 == 0 ? 4.0 / 3.0 : 1.5, 0.02) << i;
    }
    // lo and plo start at 1e9 and hi and phi at zero, above and below every reading, so the loop's
    // first point replaces all four.
    real lo = 1e9, hi = 0, plo = 1e9, phi = 0;
    for (integer i = 1; i <= 40; ++i) {
        lo = std::min(lo, S.VOLTS(i, 1));
        hi = std::max(hi, S.VOLTS(i, 1));
        plo = std::min(plo, S.VOLTS(i, 2));
        phi = std::max(phi, S.VOLTS(i, 2));
    }
    EXPECT_FLOAT_EQ(lo, 1.7f);
    EXPECT_FLOAT_EQ(hi, 11.8f);
    EXPECT_FLOAT_EQ(plo, 39.3f);
    EXPECT_FLOAT_EQ(phi, 69.2f);
    EXPECT_FLOAT_EQ(S.UVOLTS(1, 1), 1.8f);
    EXPECT_FLOAT_EQ(S.UVOLTS(40, 2), 42.1f);
    EXPECT_EQ(S.M.NLAYER, 7);
    EXPECT_FLOAT_EQ(S.M.PAR(13), 9561.1f);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_TRUE(S.LERRBAR);
}

TEST(TestSoundings, TEMDataKeepsTheRulesOfTheRecord) {
    SOUNDING S, SM;
    TEMDATA(S, SM);
    expect_consistent(S, SM);
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(S.SINSTR, fstr<20>("Geonics"));
    ASSERT_EQ(S.NPTS, 53);
    // Two TIME columns, and NCOL says so; the second is all zero.
    EXPECT_EQ(S.NCOL, 2);
    // Compared exactly, because the second column is set to zero and not computed.
    for (integer i = 1; i <= 53; ++i) EXPECT_EQ(S.TIME(i, 2), 0.0f);
    ASSERT_EQ(S.NSWEEP, 3);
    EXPECT_EQ(S.NSET(1), 20);
    EXPECT_EQ(S.NSET(2), 37);
    EXPECT_EQ(S.NSET(3), 53);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 0.00685f);
    EXPECT_NEAR(S.TIME(20, 1), 0.701f, 1e-6f);
    EXPECT_NEAR(S.TIME(21, 1), 0.175f, 1e-6f);
    EXPECT_NEAR(S.TIME(53, 1), 27.7f, 1e-4f);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 114826.9f);
    EXPECT_FLOAT_EQ(S.VOLTS(53, 1), 0.921f);
    // Within a sweep the voltage falls from gate to gate; points 21 and 38 open sweeps 2 and 3
    // (just after NSET 20 and 37), where it starts high again, so they are skipped.
    for (integer i = 2; i <= 53; ++i)
        if (i != 21 && i != 38) {
            EXPECT_LT(S.VOLTS(i, 1), S.VOLTS(i - 1, 1)) << i;
        }
    // Expected values per sweep, indexed k - 1 for sweep k: the first sweep runs at 0.5 A and 285
    // Hz, the other two at 22 A and 30 and 3 Hz.
    const real amps[3] = {0.5f, 22, 22}, freq[3] = {285, 30, 3};
    const integer pens[3] = {2, 4, 6}, int1[3] = {3, 3, 6}, int2[3] = {47, 37, 37};
    for (integer k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(S.AMPS(k), amps[k - 1]);
        EXPECT_FLOAT_EQ(S.FREQ(k), freq[k - 1]);
        EXPECT_EQ(S.KCALC(k), pens[k - 1]);
        EXPECT_EQ(S.SWPINT1(k), int1[k - 1]);
        EXPECT_EQ(S.SWPINT2(k), int2[k - 1]);
    }
    // 1.0E20 marks a synthetic that has not been computed.
    EXPECT_FLOAT_EQ(S.SVOLT(30, 1), 1.0E20f);
    // Limits are set (to none) for every parameter.
    EXPECT_EQ(S.M.PARU.size(), 5);
    EXPECT_EQ(S.M.PARD.size(), 5);
    EXPECT_FLOAT_EQ(S.LOOPX, 76.0f);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(SM.M.NPROP, 1);
}

}  // namespace
}  // namespace extest
