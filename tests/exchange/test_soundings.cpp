/*
 * Builds three fixed test soundings, each with its twin SM: a Schlumberger sounding with IP, an MT
 * sounding with error bars, and a fixed-loop TEM sounding of three sweeps. Each builder calls
 * SHAPE first, which sizes every array and sets the shared header. It then fills the points,
 * sweeps and model parameters, and calls FINISH last. FINISH applies SHIFTP to the filled S,
 * copies S's data into SM, and sizes SM's synthetics from S, so it must come after all filling.
 */
#include "tests/exchange/test_soundings.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "forward/segment_shifts.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// The counts of a test sounding and of its model.
struct COUNTS {
    // The brace lists below give these in this order. IPDATA's {17, 2, 2, 1, 4, 2} is 17 points,
    // AB/2 and MN columns, two components, one sweep, and four layers of two properties.
    integer NPTS, NCOL, NCOMP, NSWEEP, NLAYER, NPROP;
};

// Every array of S sized by C, zeros in them, no point masked, no limits,
// nothing fixed; the header texts and flags the three share. A failed
// allocation of these few values leaves nothing to test with: the program
// stops.
void SHAPE(SOUNDING& S, const COUNTS& C, const char* NAME, const fstr<20>& TYPE, const char* INSTRUMENT) {
    // SYNTHRESIZE(S, S) comes last because it sizes from S after the model, data and sweep arrays
    // have their new sizes.
    if (!MODELRESIZE(S.M, C.NLAYER, C.NPROP) || !DATARESIZE(S, C.NPTS, C.NCOL, C.NCOMP, false) ||
        !SWEEPRESIZE(S, C.NSWEEP) || !SYNTHRESIZE(S, S))
        std::abort();
    S.SNAME = NAME;
    S.STYPE = TYPE;
    S.SINSTR = INSTRUMENT;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.NPANEL = C.NCOMP;
    S.LMASKON = true;
    S.M.LOCCAM = S.M.LDEPTH = false;
    S.LSYNTH = S.LRESOLV = S.LBOUNDS = false;
    for (integer k = 1; k <= C.NSWEEP; ++k) S.KCALC(k) = SWEEPPEN(k);
}

// Writes PAR(1), PAR(2) and so on, in the list's order, without changing NPAR. The lists are
// resistivities, then IP values, then the NLAYER - 1 distances: IPDATA's 11 values are 4 × 2 + 3,
// MTDATA's 13 are 7 + 6, and TEMDATA's 5 are 3 + 2.
void SETPAR(MODEL& M, std::initializer_list<real> PAR) {
    integer j = 0;
    for (real v : PAR) M.PAR(++j) = v;
}

// Sets LOGDAT for components 1, 2 and so on; components past the list keep what SHAPE left.
void SETLOG(SNDDATA& D, std::initializer_list<bool> LOG) {
    integer k = 0;
    for (bool on : LOG) D.LOGDAT(++k) = on;
}

// The steps after S is filled: SM's model kind, results and synthetics, the
// segment bookkeeping, and SM's share of S's data.
void FINISH(SOUNDING& S, SOUNDING& SM, integer SMNPROP, bool OCCAM) {
    // SM gets its own property count and flags; the Occam flag is only ever turned on here, never
    // off.
    SM.M.NPROP = SMNPROP;
    SM.LSYNTH = SM.LRESOLV = SM.LBOUNDS = SM.LSAVED = SM.LERRBAR = false;
    if (OCCAM) SM.M.LOCCAM = true;
    // Runs on the filled S, before the copy, so SM takes S's data as SHIFTP leaves it.
    SHIFTP(S);
    COPYDATAPART(SM, S);
    if (!SYNTHRESIZE(SM, S)) std::abort();
}

constexpr integer IPN = 17;
constexpr real IPAB2[IPN] = {2.6f, 3.81f, 5.61f, 8.24f, 12.1f, 17.8f, 26, 38.1f, 56.1f,
                             82.4f, 121, 178,  260,   381,   561,   824,  1210};
constexpr real IPRHO[IPN] = {17.8f, 21.1f, 27.2f, 33.1f, 37.6f, 35.5f, 33.5f, 28.2f, 21.9f,
                             15,    9.4f,  7.5f,  6.6f,  5.4f,  5.9f,  6,     5.3f};
constexpr real IPPFE[IPN] = {2.9f, 4.1f, 5.3f, 6.6f, 7.9f, 9.6f, 12.1f, 16, 21, 23.6f, 17.8f, 6.8f, 2.1f, 1.9f, 2, 2, 2};

constexpr integer MTN = 40;
constexpr real MTPERIOD[MTN] = {
    0.0026f,  0.0035f,   0.0052f,   0.0069f,   0.0104f,   0.0139f,   0.0208f,   0.0278f,  0.0417f,  0.0556f,
    0.0833f,  0.1111f,   0.1667f,   0.2222f,   0.3333f,   0.4444f,   0.6667f,   0.8889f,  1.3333f,  1.7778f,
    2.6667f,  3.5556f,   5.3333f,   7.1111f,   10.6667f,  14.2222f,  21.3333f,  28.4444f, 42.6667f, 56.8889f,
    85.3333f, 113.7778f, 170.6667f, 227.5556f, 341.3333f, 455.1111f, 682.6667f, 910.2222f, 1365.3333f, 1820.4445f};
constexpr real MTRHO[MTN] = {8.5f,  9,    9.5f, 10,   10.5f, 10.9f, 11.2f, 11.5f, 11.7f, 11.8f,
                             11.8f, 11.4f, 11,   10.6f, 10.1f, 9.6f, 9.1f,  8.6f,  8.1f,  7.6f,
                             7.2f,  6.7f, 6.3f, 5.9f, 5.5f,  5.1f, 4.8f,  4.4f,  4.1f,  3.8f,
                             3.5f,  3.3f, 3,    2.8f, 2.6f,  2.4f, 2.2f,  2,     1.9f,  1.7f};
constexpr real MTPHASE[MTN] = {58.1f, 55.6f, 53.1f, 50.7f, 48.5f, 46.4f, 44.5f, 42.9f, 41.6f, 40.5f,
                               39.8f, 39.3f, 40,    42.4f, 44.8f, 47.2f, 49.5f, 51.7f, 53.8f, 55.9f,
                               57.8f, 59.7f, 61.4f, 62.9f, 64.3f, 65.5f, 66.6f, 67.5f, 68.2f, 68.7f,
                               69.1f, 69.2f, 68.7f, 68,    67.3f, 66.7f, 66,    65.3f, 64.7f, 64};
constexpr real MTRHOERR[MTN] = {1.8f, 1.7f, 1.5f, 1.4f, 1.2f, 1.1f, 1,    0.9f, 0.8f, 0.8f,
                                0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.8f, 0.8f, 0.8f, 0.9f,
                                1,    1.1f, 1.2f, 1.3f, 1.4f, 1.6f, 1.9f, 2.1f, 2.5f, 2.9f,
                                3.4f, 4.1f, 5,    6.1f, 7.5f, 9.3f, 11.6f, 14.7f, 18.8f, 24.3f};
constexpr real MTPHASEERR[MTN] = {0.3f, 0.3f, 0.2f, 0.2f, 0.1f, 0.1f, 0.1f, 0,     0,     0,
                                  0,    0,    0.1f, 0.2f, 0.3f, 0.5f, 0.8f, 1.1f,  1.5f,  1.9f,
                                  2.5f, 3.2f, 4,    4.9f, 5.9f, 7.1f, 8.4f, 9.8f,  11.4f, 13.2f,
                                  15.2f, 17.3f, 19.6f, 22.2f, 24.9f, 27.9f, 31.1f, 34.5f, 38.2f, 42.1f};

// The TEM sweeps: gates evenly spaced in log time between the first and the
// last, and the transmitter and receiver of each.
struct SWEEP {
    integer gates;
    real first, last;
    real amps, ramp, freq, area;
    integer swpint1, swpint2;
};
// The gates total 20 + 17 + 16 = 53, which is the n that TEMDATA counts.
constexpr SWEEP TEMSWEEPS[3] = {{20, 0.00685f, 0.701f, 0.5f, 4.2f, 285, 31.4f, 3, 47},
                                {17, 0.175f, 7.03f, 22, 75, 30, 100, 3, 37},
                                {16, 0.857f, 27.7f, 22, 75, 3, 100, 6, 37}};
// The voltage falls as a power of the time from the first gate to the last.
constexpr real TEMV0 = 114826.9f, TEMVEND = 0.921f;

}  // namespace

void IPDATA(SOUNDING& S, SOUNDING& SM) {
    SHAPE(S, {IPN, 2, 2, 1, 4, 2}, "Test IP Data", TYPENAMES::SCHLUMBERGER, "KVT Cables");
    S.IPUNIT = UNITLABELS::PFE;
    for (integer i = 1; i <= IPN; ++i) {
        S.TIME(i, 1) = IPAB2[i - 1];
        // Each MN spacing is one tenth of its AB/2, for example 0.26 for 2.6.
        S.TIME(i, 2) = IPAB2[i - 1] * 0.1f;
        S.VOLTS(i, 1) = IPRHO[i - 1];
        S.VOLTS(i, 2) = IPPFE[i - 1];
    }
    SETLOG(S, {true, false});
    S.NSET(1) = IPN;
    SETPAR(S.M, {5, 5, 5, 5, 8, 8, 8, 8, 1, 25, 14});
    S.LSAVED = true;
    S.LERRBAR = false;
    FINISH(S, SM, 2, true);
}

void MTDATA(SOUNDING& S, SOUNDING& SM) {
    SHAPE(S, {MTN, 1, 2, 1, 7, 1}, "Test MT Data", TYPENAMES::MAGNETOTELLURIC, "KVT Cables");
    for (integer i = 1; i <= MTN; ++i) {
        // The abscissa is the frequency, 1 / period: the first period, 0.0026, gives about 384.6.
        S.TIME(i, 1) = 1.0f / MTPERIOD[i - 1];
        S.VOLTS(i, 1) = MTRHO[i - 1];
        S.VOLTS(i, 2) = MTPHASE[i - 1];
        S.UVOLTS(i, 1) = MTRHOERR[i - 1];
        S.UVOLTS(i, 2) = MTPHASEERR[i - 1];
    }
    SETLOG(S, {true, false});
    S.NSET(1) = MTN;
    SETPAR(S.M, {5, 5, 5, 5, 5, 5, 5, 166.7f, 237, 1030.9f, 327.1f, 351.7f, 9561.1f});
    S.LSAVED = true;
    // Error bars are on because UVOLTS holds both components' errors.
    S.LERRBAR = true;
    FINISH(S, SM, 1, true);
}

void TEMDATA(SOUNDING& S, SOUNDING& SM) {
    integer n = 0;
    for (const SWEEP& w : TEMSWEEPS) n += w.gates;
    SHAPE(S, {n, 2, 1, 3, 3, 1}, "Test TEM Data", TYPENAMES::FIXEDLOOP, "Geonics");
    S.LOOPX = S.LOOPY = 76.0f;
    S.COILX = S.COILY = 0.0f;
    const real tfirst = TEMSWEEPS[0].first, tlast = TEMSWEEPS[2].last;
    // Chosen so that V0 (t / tfirst)^-power falls to TEMVEND at tlast. ln(114826.9 / 0.921) ≈
    // 11.73 and ln(27.7 / 0.00685) ≈ 8.30, so power ≈ 1.41.
    const real power = std::log(TEMV0 / TEMVEND) / std::log(tlast / tfirst);
    integer i = 0;
    for (integer k = 1; k <= 3; ++k) {
        const SWEEP& w = TEMSWEEPS[k - 1];
        for (integer g = 0; g < w.gates; ++g) {
            ++i;
            // Log-spaced gates: g = 0 gives first and g = gates - 1 gives last. A sweep needs at
            // least two gates, or the exponent divides by zero.
            const real t = w.first * std::pow(w.last / w.first, real(g) / real(w.gates - 1));
            S.TIME(i, 1) = t;
            S.VOLTS(i, 1) = TEMV0 * std::pow(t / tfirst, -power);
        }
        // NSET(k) is the running index of sweep k's last point: 20, 37, 53.
        S.NSET(k) = i;
        S.AMPS(k) = w.amps;
        S.RAMP(k) = w.ramp;
        S.FREQ(k) = w.freq;
        S.AREA(k) = w.area;
        S.TSHIFT(k) = 0;
        S.NTURNS(k) = 1;
        S.SWPINT1(k) = w.swpint1;
        S.SWPINT2(k) = w.swpint2;
    }
    // The last gate ends exactly on the voltage of the record.
    S.VOLTS(n, 1) = TEMVEND;
    // Setting both end voltages removes the rounding of pow, so the first and last points are
    // exactly TEMV0 and TEMVEND.
    S.VOLTS(1, 1) = TEMV0;
    SETLOG(S, {true});
    S.SVOLT.fill(1.0E20f);
    SETPAR(S.M, {10, 10, 10, 50, 50});
    S.LSAVED = false;
    S.LERRBAR = false;
    FINISH(S, SM, 1, false);
}

}  // namespace qv
