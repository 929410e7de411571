#include "sounding/default_sounding.h"

#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr integer NPTS = 22;

// AB/2 and MN of each reading (meters).
constexpr real AB2[NPTS] = {4, 5, 7, 10, 10, 15, 20, 30, 40, 40, 50, 70, 100, 150, 200, 200, 300, 400, 500, 500, 700, 909};
constexpr real MN[NPTS] = {0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 7.6f, 7.6f,
                           7.6f, 7.6f, 7.6f, 7.6f, 30.3f, 30.3f, 30.3f, 30.3f, 90.9f, 90.9f, 90.9f};
// Apparent resistivity, voltage and current of each reading, as recorded in
// the field book. The last three readings' resistivities do not follow from
// their voltage, current and geometry; they are kept as recorded.
constexpr real RHOA[NPTS] = {159.9f, 84.5f, 68.5f, 61.6f, 58.0f, 74.4f, 73.2f, 98.7f, 100.5f, 81.9f, 85.6f,
                             89.0f,  94.1f, 69.7f, 49.6f, 48.7f, 36.7f, 26.2f, 20.9f, 25.4f,  27.6f, 37.0f};
constexpr real VOLT[NPTS] = {72.0f, 26.0f, 10.0f, 4.4f, 7.8f,   3.8f,   1.75f, 1.1f, 0.6f,  2.5f,  3.25f,
                             2.6f,  1.14f, 0.3f,  0.15f, 0.59f, 0.205f, 0.095f, 0.05f, 0.12f, 0.11f, 0.09f};
constexpr real AMP[NPTS] = {28, 30, 28, 28, 28, 24, 20, 21, 20, 20, 39, 59, 50, 40, 50, 50, 52, 60, 62, 61, 101, 104};

constexpr integer NLAYER = 7;
constexpr real PAR[2 * NLAYER - 1] = {15, 15, 15, 15, 15, 15, 15, 1, 3.5f, 5, 10, 75, 200};

}  // namespace

void DEFAULTSOUNDING(SOUNDING& S) {
    S.SNAME = "Default Data";
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.SINSTR = "KVT Cables";
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.NSWEEP = 1;
    S.NPANEL = 1;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;

    // Apparent resistivity with the voltages and currents it came from.
    DATARESIZE(S, NPTS, 2, 1, true);
    for (integer i = 1; i <= NPTS; ++i) {
        S.TIME(i, 1) = AB2[i - 1];
        S.TIME(i, 2) = MN[i - 1];
        S.VOLTS(i, 1) = RHOA[i - 1];
        S.VOLTS(i, 2) = VOLT[i - 1];
        S.VOLTS(i, 3) = AMP[i - 1];
    }
    S.LOGDAT(1) = true;
    S.NSET.allocate(1, NPTS);
    S.KCALC.allocate(1, 2);
    S.AMPS.allocate(3, 0.0f);
    S.RAMP.allocate(3, 0.0f);
    S.FREQ.allocate(3, 0.0f);
    S.AREA.allocate(3, 0.0f);
    S.TSHIFT.allocate(3, 0.0f);
    S.NTURNS.allocate(3, 1);

    MODELRESIZE(S.M, NLAYER, 1);
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) = PAR[i - 1];
    S.M.LOCCAM = false;
    S.M.LDEPTH = false;

    S.LSYNTH = false;
    S.LRESOLV = false;
    S.LBOUNDS = false;
    S.LERRBAR = false;
    S.LSAVED = true;
    SYNTHRESIZE(S, S);
}

}  // namespace qv
