// TEM voltages in each unit a sounding can hold, against references made
// without the program's routines: the textbook late-time formula of the
// central loop, the long-double tables of tools/tem_reference.cpp, the
// coincident loop as a sheet of dipoles and the layered central loop by
// quadrature and Talbot's contour. The forward routine and the
// apparent-resistivity conversion must agree on what a unit carries: the
// receiver's emf per ampere ("uV/Amp", "V/Amp"), per ampere and square metre
// of receiver ("nV/Am**2"), or per square metre for the current that flowed
// ("nV/m**2"), the transmitter's turns always counted.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "inversion/inversion.h"
#include "forward/tem_apparent.h"
#include "forward/tem_forward.h"
#include "forward/tem_receiver.h"
#include "forward/tem_units.h"
#include "tests/forward/tem_forward_fixture.h"
#include "tests/forward/tem_reference_tables.h"

using namespace qv;
using temtest::Sweep;

namespace {

// What a reading in a unit carries, as the unit's name says.
struct Unit {
    fstr<10> label;
    bool peramp, perarea;
    double nano;  // nanovolts in one of the unit
};
const Unit UNITS[] = {
    {UNITLABELS::UVAMP, true, false, 1e3},
    {UNITLABELS::VAMP, true, false, 1e9},
    {UNITLABELS::NVAM2, true, true, 1},
    {UNITLABELS::NVM2, false, true, 1},
    // The USF reader's labels and the older microvolts per square metre.
    {UNITLABELS::USFUVAMP, true, false, 1e3},
    {UNITLABELS::USFNVAM2, true, true, 1},
    {UNITLABELS::NTSEC, false, true, 1},
    {UNITLABELS::UVM2, false, true, 1e3},
    // A label of no unit reads as the TEM data-type dialog shows it.
    {"(mV)      ", false, true, 1},
};

// The sweeps' transmitter and receiver: currents 1 and 3 A, turns 1 and 2,
// coil areas 1 and 100 m^2, every combination.
struct Rig {
    real amps;
    integer turns;
    real area;
};
std::vector<Rig> rigs() {
    std::vector<Rig> v;
    for (real amps : {1.0f, 3.0f})
        for (integer turns : {1, 2})
            for (real area : {1.0f, 100.0f}) v.push_back({amps, turns, area});
    return v;
}

// One sweep per setup, each with the same gates (ms).
std::vector<Sweep> sweeps_of(const std::vector<double>& gates) {
    std::vector<Sweep> sw;
    for (const Rig& u : rigs()) {
        Sweep s;
        s.gates = gates;
        s.amps = u.amps;
        s.turns = u.turns;
        s.area = u.area;
        sw.push_back(s);
    }
    return sw;
}

// The reading in UNIT of an emf of E nV per m^2 of receiver per ampere-turn,
// for the rig U and a receiver of AREA m^2.
double reading(double E, const Unit& unit, const Rig& u, double area) {
    return E * u.turns * (unit.peramp ? 1.0 : u.amps) * (unit.perarea ? 1.0 : area) / unit.nano;
}

// The late-time central loop: dBz/dt = I a^2 sigma^1.5 mu0^2.5 / (20 sqrt(pi)
// t^2.5) for a circle of radius a; a square of side L has a^2 = L^2 / pi. In
// nV per m^2 per ampere at T seconds.
double late_central(double L, double rho, double t) {
    const double a2 = L * L / M_PI;
    return a2 * std::pow(1 / rho, 1.5) * std::pow(temtest::MU0, 2.5) /
           (20 * std::sqrt(M_PI) * std::pow(t, 2.5)) * 1e9;
}

std::string trace(const Unit& unit, const Rig& u) {
    return unit.label.trimmed() + ", " + std::to_string(u.amps) + " A, " + std::to_string(u.turns) +
           " turns, " + std::to_string(u.area) + " m^2";
}

}  // namespace

TEST_F(TemForward, LateTimeCentralLoopInEveryUnit) {
    // A 100 ohm-m half-space under a 40 m square loop from 1.2 to 20 ms,
    // where the late-time formula holds to 0.1 %. The unit per ampere and
    // square metre of receiver ("nV/Am**2", "(nV/A-m^2)") takes the
    // per-sweep receiver path, which PerSweepPathDiffersFromThePlainByGateAndDelay
    // checks against the same formula.
    const double L = 40, rho = 100;
    const std::vector<double> gates = {1.2, 2, 5, 10, 20};
    for (const Unit& unit : UNITS) {
        if (unit.peramp && unit.perarea) continue;
        SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, real(L), real(L), 0, 0, sweeps_of(gates));
        temtest::set_model(S, {rho}, {});
        S.VUNIT = unit.label;
        CALC_TEM(S);
        ASSERT_TRUE(S.LSYNTH) << unit.label.trimmed();
        integer i = 0;
        for (const Rig& u : rigs()) {
            for (double g : gates) {
                ++i;
                const double ref = reading(late_central(L, rho, g * 1e-3), unit, u, u.area);
                EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 3e-3) << trace(unit, u) << " t " << g;
            }
        }
        // The textbook's number: 0.00144 uV/A at 5 ms (the third gate) with
        // a 100 m^2 coil (the second rig).
        if (unit.label == UNITLABELS::UVAMP) {
            EXPECT_NEAR(S.SVOLT(integer(gates.size()) + 3, 1), 0.00144, 0.00001);
        }
    }
}

TEST_F(TemForward, EveryLoopAndUnitAgainstTheReferenceTables) {
    // Central, fixed (receiver off the centre, near a corner, outside) and
    // coincident loops over a conductor and a resistive layer, every unit and
    // setup, from 10 us to 100 ms, within 0.5 %. The coincident loop's
    // receiver is the loop, one turn of its area; its readings in
    // "nV/Am**2" take the plain path (the other loops' take the per-sweep
    // path, checked in PerSweepPathDiffersFromThePlainByGateAndDelay).
    for (const temref::Case& c : temref::CASES) {
        const std::string earth = temref::EARTHS[c.earth].name;
        if (c.kind == temref::Kind::Circle) continue;
        const bool coincident = c.kind == temref::Kind::Coincident;
        const bool central = !coincident && c.cx == 0 && c.cy == 0 && c.x == c.y;
        const real X = coincident ? real(c.a * std::sqrt(M_PI)) : real(c.x);
        const real Y = coincident ? X : real(c.y);
        const fstr<20> type = coincident ? TYPENAMES::COINCIDENTLOOP
                              : central  ? TYPENAMES::CENTRALLOOP
                                         : TYPENAMES::FIXEDLOOP;
        std::vector<double> gates;
        for (double t : temref::TIMES) gates.push_back(t * 1e3);
        // A receiver outside sees the field turn over; the synthetics take
        // the sign of the first observed voltage (1).
        const double sign = coincident ? 1 : RECEIVEROUTSIDE(X, Y, real(c.cx), real(c.cy)) ? 1 : -1;
        for (const Unit& unit : UNITS) {
            if (!coincident && unit.peramp && unit.perarea) continue;
            SCOPED_TRACE(std::string(c.loop) + " on " + earth + " in " + unit.label.trimmed());
            SOUNDING S = temtest::make_tem(type, X, Y, real(c.cx), real(c.cy), sweeps_of(gates));
            const temref::Earth& e = temref::EARTHS[c.earth];
            temtest::set_model(S, std::vector<double>(e.rho, e.rho + e.nlayer),
                               std::vector<double>(e.h, e.h + e.nlayer - 1));
            S.VUNIT = unit.label;
            CALC_TEM(S);
            ASSERT_TRUE(S.LSYNTH);
            integer i = 0;
            for (const Rig& u : rigs()) {
                for (int j = 0; j < temref::NTIMES; ++j) {
                    ++i;
                    // nV per m^2 of receiver per ampere: dBz/dt, or the
                    // coincident loop's emf over its area.
                    const double E =
                        coincident ? c.value[j] * 1e9 / (double(X) * X) : sign * c.value[j] * 1e9;
                    const double ref = reading(E, unit, u, coincident ? double(X) * X : u.area);
                    EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 5e-3)
                        << trace(unit, u) << " t " << gates[std::size_t(j)];
                }
            }
        }
    }
}

TEST(TemApparentUnits, LateHalfSpaceReadsAsItsResistivityInEveryUnit) {
    // Readings of a half-space in each unit and setup convert back to its
    // resistivity: the central loop and a square fixed loop with the receiver
    // off the centre from the late-time formula (2 to 50 ms), the coincident
    // loop from the dipole sheet (0.5 to 20 ms, where the all-time relation
    // holds to 0.1 %).
    struct Loop {
        fstr<20> type;
        real cx;
        std::vector<double> gates;
        double tol;
    };
    const Loop loops[] = {{TYPENAMES::CENTRALLOOP, 0, {2, 5, 10, 20, 50}, 3e-3},
                          {TYPENAMES::FIXEDLOOP, 25, {2, 5, 10, 20, 50}, 3e-3},
                          {TYPENAMES::COINCIDENTLOOP, 0, {0.5, 1, 2, 5, 10, 20}, 1.5e-3}};
    const real L = 100;
    for (const Loop& loop : loops) {
        const bool coincident = loop.type == TYPENAMES::COINCIDENTLOOP;
        for (double rho : {10.0, 100.0, 1000.0}) {
            // nV per m^2 of receiver per ampere at each gate.
            std::vector<double> E;
            for (double g : loop.gates)
                E.push_back(coincident
                                ? temtest::coincident_volts_per_amp(1 / rho, L / std::sqrt(M_PI), g * 1e-3) *
                                      1e9 / (double(L) * L)
                                : late_central(L, rho, g * 1e-3));
            for (const Unit& unit : UNITS) {
                SCOPED_TRACE(loop.type.trimmed() + " over " + std::to_string(rho) + " in " +
                             unit.label.trimmed());
                SOUNDING S = temtest::make_tem(loop.type, L, L, loop.cx, 0, sweeps_of(loop.gates));
                S.VUNIT = unit.label;
                integer i = 0;
                for (const Rig& u : rigs())
                    for (double e : E)
                        S.VOLTS(++i, 1) = real(reading(e, unit, u, coincident ? double(L) * L : u.area));
                std::vector<real> T(std::size_t(S.NPTS)), V(T.size()), RHO(T.size(), -1);
                for (integer p = 1; p <= S.NPTS; ++p) {
                    T[std::size_t(p - 1)] = S.TIME(p, 1);
                    V[std::size_t(p - 1)] = S.VOLTS(p, 1);
                }
                VTOPA_MAIN(T.data(), V.data(), RHO.data(), S.LOOPX, S.NPTS, S);
                i = 0;
                for (const Rig& u : rigs())
                    for (double g : loop.gates) {
                        ++i;
                        EXPECT_NEAR(RHO[std::size_t(i - 1)] / rho, 1.0, loop.tol)
                            << trace(unit, u) << " t " << g;
                    }
            }
        }
    }
}

namespace {

// Centroid (ms) of a sampled receiver response, linear between its samples
// and from 0 at time 0, by Simpson's rule.
double centroid(const real* T, const real* Y, integer n) {
    auto h = [&](double tau) {
        double pt = 0, py = 0;
        for (integer i = 0; i < n; ++i) {
            if (tau <= T[i]) return py + (Y[i] - py) * (tau - pt) / (T[i] - pt);
            pt = T[i];
            py = Y[i];
        }
        return 0.0;
    };
    const double end = T[n - 1];
    return temtest::simpson([&](double tau) { return tau * h(tau); }, 0, end, 4000) /
           temtest::simpson(h, 0, end, 4000);
}

}  // namespace

TEST_F(TemForward, PerSweepPathDiffersFromThePlainByGateAndDelay) {
    // Late in the transient of a 100 ohm-m half-space under a 40 m loop the
    // plain path gives the step response at the gate time, and the per-sweep
    // path (readings per ampere and square metre of receiver, under either
    // label) the mean over the gate from 0.885 t to 1.115 t of the step
    // response delayed by the receiver: the centroid of the damped
    // oscillator of its coil, 2 zeta / w0 (0.93 and 183000 rad/s for a coil
    // of 50 m^2 or more, 4.4e6 rad/s below), and that of its fixed response.
    // Both against the late-time formula, within 0.5 %, for either coil,
    // with the current, turns and area of each rig; the plain path in
    // "nV/m**2", whose readings count the current. The two labels of the
    // per-sweep unit give the same synthetics, the "(nV/A-m^2)" of a USF
    // file having taken the plain path before.
    const double L = 40, rho = 100;
    const std::vector<double> gates = {1, 2, 5, 10, 20};
    const double fixed = centroid(RXRESP16_TIME, RXRESP16_AMP, NRXRESP16);
    std::vector<real> first;
    for (const fstr<10>& label : {UNITLABELS::NVM2, UNITLABELS::NVAM2, UNITLABELS::USFNVAM2}) {
        const bool persweep = label != UNITLABELS::NVM2;
        SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, real(L), real(L), 0, 0, sweeps_of(gates));
        temtest::set_model(S, {rho}, {});
        S.VUNIT = label;
        EXPECT_EQ(TEMPERSWEEPPATH(S), persweep);
        CALC_TEM(S);
        ASSERT_TRUE(S.LSYNTH);
        integer i = 0;
        for (const Rig& u : rigs()) {
            const double coil = 2 * 0.93 / (u.area >= 50 ? 183000.0 : 4.4e6) * 1e3;
            const double delay = persweep ? fixed + coil : 0;
            for (double g : gates) {
                ++i;
                auto late = [&](double t) { return late_central(L, rho, (t - delay) * 1e-3); };
                const double ref =
                    persweep ? temtest::simpson(late, 0.885 * g, 1.115 * g, 40) / (0.23 * g) : late(g);
                const double per = u.turns * (persweep ? 1.0 : u.amps);
                EXPECT_NEAR(S.SVOLT(i, 1) / (ref * per), 1.0, 5e-3)
                    << label.trimmed() << ", " << u.area << " m^2, t " << g;
            }
        }
        if (!persweep) continue;
        std::vector<real> v;
        for (integer j = 1; j <= S.NPTS; ++j) v.push_back(S.SVOLT(j, 1));
        if (first.empty()) first = v;
        else EXPECT_EQ(v, first) << "the two labels of one unit";
    }
}

TEST(TemUnitsPath, OneUnitOneReceiverPathWhicheverLabelNamesIt) {
    // The per-sweep path is the unit per ampere and square metre of
    // receiver, for the central and the fixed loop; a coincident loop, and
    // every other unit, take the plain path.
    for (const fstr<20>& type : {TYPENAMES::CENTRALLOOP, TYPENAMES::FIXEDLOOP, TYPENAMES::COINCIDENTLOOP}) {
        for (const Unit& unit : UNITS) {
            SOUNDING S = temtest::make_tem(type, 100, 100, 20, 0, {Sweep()});
            S.VUNIT = unit.label;
            EXPECT_EQ(TEMPERSWEEPPATH(S), unit.peramp && unit.perarea && type != TYPENAMES::COINCIDENTLOOP)
                << type.trimmed() << " in " << unit.label.trimmed();
        }
    }
}

TEST_F(TemForward, ReceiverPathFollowsTheSoundingWhateverRanBefore) {
    // A central loop in "nV/m**2" (50 m loop, 1 Hz, coil area 100) over
    // 200 / 20 / 1000 ohm-m at 30 and 60 m, 31 gates from 0.01 to 10 ms:
    // the step response of the square loop at every gate, within 1 %, as
    // the first run of the program and after runs of a coincident loop and
    // of a sounding in "nV/Am**2". The per-sweep path had been taken for
    // every unit until a coincident loop ran, 24 times too large at 0.01 ms.
    const temtest::Earth earth{{200, 20, 1000}, {30, 60}};
    auto repro = [&] {
        Sweep s;
        s.gates = temtest::log_gates(0.01, 10, 31);
        s.freq = 1;
        s.area = 100;
        return temtest::central(50, earth.rho, earth.h, s);
    };
    SOUNDING S = repro();
    CALC_TEM(S);
    ASSERT_TRUE(S.LSYNTH);
    std::vector<real> first;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1) * 1e-3;
        const double ref = -temtest::layered_square_central_dbdt(earth, 50, t) * 1e9;
        EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 0.01) << "t " << t;
        first.push_back(S.SVOLT(i, 1));
    }
    EXPECT_NEAR(S.SVOLT(1, 1), 4.72e4, 0.01e4);

    SOUNDING coin = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 50, 50, 0, 0, {temtest::wide_sweep()});
    temtest::set_model(coin, {100}, {});
    SOUNDING other = repro();
    other.VUNIT = UNITLABELS::NVAM2;
    for (SOUNDING* before : {&coin, &other}) {
        CALC_TEM(*before);
        SOUNDING again = repro();
        CALC_TEM(again);
        for (integer i = 1; i <= again.NPTS; ++i) EXPECT_EQ(again.SVOLT(i, 1), first[std::size_t(i - 1)]);
    }
}

TEST_F(TemForward, ASweepWithoutRoomForItsLastGateFailsWithoutAWord) {
    // 100 Hz leaves 2.5 ms for gates out to 10 ms. The command that starts
    // the runs tells the user; a run itself shows nothing (it may run on a
    // worker thread) and leaves nothing behind.
    Sweep s = temtest::wide_sweep();
    s.freq = 100;
    SOUNDING S = temtest::central(100, {100}, {}, s);
    kit::test::clearPrompts();
    for (int run = 0; run < 3; ++run) {
        CALC_TEM(S);
        EXPECT_EQ(S.RMSLOG, 1e10f);
        EXPECT_EQ(S.SVOLT(1, 1), 1e20f);
    }
    EXPECT_TRUE(kit::test::prompts().empty());
    S.FREQ(1) = 25;
    CALC_TEM(S);
    EXPECT_TRUE(S.LSYNTH);
}

TEST_F(TemForward, CoincidentReadingsInvertToTheirEarth) {
    // Readings of a 50 m coincident loop over 100 / 10 / 300 ohm-m at 20 and
    // 40 m from the long-double tables, 10 us to 100 ms, in "nV/Am**2" and in
    // "nV/m**2" with 3 A and 2 turns, invert back to their earth within 2 %
    // from a start far off. Taken as microvolts per ampere, the first had
    // inverted to a wrong earth without a word.
    const temref::Case* found = nullptr;
    for (const temref::Case& c : temref::CASES)
        if (std::string(c.loop) == "coincident50" && std::string(temref::EARTHS[c.earth].name) == "conductor")
            found = &c;
    ASSERT_NE(found, nullptr);
    const temref::Case& c = *found;
    const double L = c.a * std::sqrt(M_PI);
    for (const Unit& unit : {UNITS[2], UNITS[3]}) {
        SCOPED_TRACE(unit.label.trimmed());
        Sweep s;
        for (double t : temref::TIMES) s.gates.push_back(t * 1e3);
        s.amps = 3;
        s.turns = 2;
        SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, real(L), real(L), 0, 0, {s});
        S.VUNIT = unit.label;
        const Rig rig{3, 2, 1};
        for (integer i = 1; i <= S.NPTS; ++i)
            S.VOLTS(i, 1) = real(reading(c.value[i - 1] * 1e9 / (L * L), unit, rig, L * L));
        temtest::set_model(S, {200, 25, 150}, {15, 60});
        GNFRAME2 dataframe{}, modelframe{};
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr =
            MORE_ITER(S, CALC_TEM, STOPREC{0.999f, 0.05f, 40}, istat, WORK, {&dataframe, &modelframe, 3});
        EXPECT_EQ(istat, 0);
        EXPECT_LT(S.RMSPCT, 0.2f);
        const double truth[] = {100, 10, 300, 20, 40};
        for (integer j = 1; j <= 5; ++j)
            EXPECT_NEAR(S.M.PAR(j) / truth[j - 1], 1.0, 0.02) << "parameter " << j;
    }
}

// ---- Values a unit needs that a record lacks ---------------------------------------

namespace {

// Three sweeps of three gates, each 1 A, 1 turn and a coil of 100 m^2,
// under a 100 m loop (the fixed loop's receiver off the centre), over
// 100 ohm-m.
SOUNDING three_unit_sweeps(const fstr<20>& type, const fstr<10>& unit) {
    Sweep s;
    s.gates = {0.1, 1, 10};
    s.area = 100;
    SOUNDING S = temtest::make_tem(type, 100, 100, type == TYPENAMES::FIXEDLOOP ? 20.0f : 0.0f, 0, {s, s, s});
    S.VUNIT = unit;
    temtest::set_model(S, {100}, {});
    return S;
}

// The gaps as a line: "area 2 3; current 1; loop".
std::string gaps_of(const std::vector<TEMGAP>& gaps) {
    std::string t;
    for (const TEMGAP& g : gaps) {
        if (!t.empty()) t += "; ";
        const char* names[] = {"loop", "receiver", "turns", "current", "area", "frequency"};
        t += names[int(g.WHAT)];
        // Appended piece by piece: GCC 12 warns of a bound beyond any object
        // in the insert a " " + string makes, at -O2.
        for (integer k : g.SWEEPS) {
            t += ' ';
            t += std::to_string(k);
        }
    }
    return t;
}
std::string gaps_of(const SOUNDING& S, bool forward) { return gaps_of(TEMMISSING(S, forward)); }

struct NeedCase {
    const char* what;
    fstr<20> type;
    fstr<10> unit;
    std::function<void(SOUNDING&)> lack;
    std::string forward, readings;  // the gaps of the forward run and of the readings' conversion
};

const NeedCase NEEDS[] = {
    {"uV/Amp: the emf of the coil", TYPENAMES::CENTRALLOOP, UNITLABELS::UVAMP, [](SOUNDING& S) { S.AREA(2) = 0; },
     "area 2", "area 2"},
    {"the USF file's V/AMP without COIL_SIZE", TYPENAMES::FIXEDLOOP, UNITLABELS::USFUVAMP,
     [](SOUNDING& S) { S.AREA.fill(0.0f); }, "area 1 2 3", "area 1 2 3"},
    {"V/Amp, an area that is not a number", TYPENAMES::CENTRALLOOP, UNITLABELS::VAMP,
     [](SOUNDING& S) { S.AREA(3) = std::nanf(""); }, "area 3", "area 3"},
    {"nV/Am**2: the area chooses the receiver's response, the forward routine takes the smaller coil's",
     TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2, [](SOUNDING& S) { S.AREA(1) = 0; }, "", ""},
    {"(nV/A-m^2): the same unit", TYPENAMES::FIXEDLOOP, UNITLABELS::USFNVAM2, [](SOUNDING& S) { S.AREA(1) = 0; },
     "", ""},
    {"nV/m**2: the current, and no area", TYPENAMES::FIXEDLOOP, UNITLABELS::NVM2,
     [](SOUNDING& S) {
         S.AMPS(3) = 0;
         S.AREA.fill(0.0f);
     },
     "current 3", "current 3"},
    {"(nT/sec): a negative current", TYPENAMES::CENTRALLOOP, UNITLABELS::NTSEC, [](SOUNDING& S) { S.AMPS(1) = -1; },
     "current 1", "current 1"},
    {"uV/Amp: no current needed", TYPENAMES::CENTRALLOOP, UNITLABELS::UVAMP, [](SOUNDING& S) { S.AMPS.fill(0.0f); },
     "", ""},
    {"turns, in every unit", TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2, [](SOUNDING& S) { S.NTURNS(2) = 0; },
     "turns 2", "turns 2"},
    {"a coincident loop receives with itself", TYPENAMES::COINCIDENTLOOP, UNITLABELS::UVAMP,
     [](SOUNDING& S) { S.AREA.fill(0.0f); }, "", ""},
    {"a coincident loop without its size", TYPENAMES::COINCIDENTLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) { S.LOOPX = 0; }, "loop", "loop"},
    {"a central loop without its size", TYPENAMES::CENTRALLOOP, UNITLABELS::NVM2, [](SOUNDING& S) { S.LOOPX = 0; },
     "loop", "loop"},
    {"a central loop computes from one side, the formulas take both", TYPENAMES::CENTRALLOOP,
     UNITLABELS::NVM2, [](SOUNDING& S) { S.LOOPY = 0; }, "", "loop"},
    {"a fixed loop without its second side", TYPENAMES::FIXEDLOOP, UNITLABELS::NVM2, [](SOUNDING& S) { S.LOOPY = 0; },
     "loop", "loop"},
    {"a loop side beyond every survey", TYPENAMES::CENTRALLOOP, UNITLABELS::NVM2, [](SOUNDING& S) { S.LOOPX = 1e30f; },
     "loop", "loop"},
    {"a fixed loop's receiver that is not a number", TYPENAMES::FIXEDLOOP, UNITLABELS::NVM2,
     [](SOUNDING& S) { S.COILX = std::nanf(""); }, "receiver", "receiver"},
    {"a fixed loop's receiver beyond every survey", TYPENAMES::FIXEDLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) { S.COILY = -1e30f; }, "receiver", "receiver"},
    {"a receiver a kilometre from the loop", TYPENAMES::FIXEDLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) { S.COILY = 1000; }, "", ""},
    {"a central loop's receiver lies at its centre whatever the record holds", TYPENAMES::CENTRALLOOP,
     UNITLABELS::NVM2, [](SOUNDING& S) { S.COILX = std::nanf(""); }, "", ""},
    {"a sweep without points is not asked for", TYPENAMES::CENTRALLOOP, UNITLABELS::UVAMP,
     [](SOUNDING& S) {
         S.NSET(3) = S.NSET(2);
         S.AREA(3) = 0;
     },
     "", ""},
    {"several at once", TYPENAMES::CENTRALLOOP, UNITLABELS::NVM2,
     [](SOUNDING& S) {
         S.LOOPX = 0;
         S.AMPS(1) = S.AMPS(3) = 0;
         S.NTURNS(2) = 0;
     },
     "loop; turns 2; current 1 3", "loop; turns 2; current 1 3"},
    {"not a TEM sounding", TYPENAMES::SCHLUMBERGER, UNITLABELS::UVAMP, [](SOUNDING& S) { S.AREA.fill(0.0f); }, "",
     ""},
};

}  // namespace

TEST(TemUnitsNeeds, WhatEachUnitNeedsAndTheRecordLacks) {
    for (const NeedCase& c : NEEDS) {
        SCOPED_TRACE(c.what);
        SOUNDING S = three_unit_sweeps(c.type, c.unit);
        EXPECT_EQ(gaps_of(S, true), "");
        c.lack(S);
        EXPECT_EQ(gaps_of(S, true), c.forward);
        EXPECT_EQ(gaps_of(S, false), c.readings);
        EXPECT_EQ(TEMMISSINGTEXT(S, true).empty(), c.forward.empty());
        EXPECT_EQ(TEMMISSINGTEXT(S, false).empty(), c.readings.empty());
    }
}

TEST(TemUnitsNeeds, TheMessageNamesTheValueTheSweepAndWhereToTypeIt) {
    // The USF file of a central loop in V/AMP without "/COIL_SIZE".
    SOUNDING S = three_unit_sweeps(TYPENAMES::CENTRALLOOP, UNITLABELS::USFUVAMP);
    S.AREA(1) = 0;
    EXPECT_EQ(TEMMISSINGTEXT(S),
              "This sounding cannot be computed until these values are typed in Edit > Data:\r\n"
              "- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep table), which readings in "
              "(uV/Amp) need");
    EXPECT_EQ(TEMMISSINGTEXT(S, false),
              "The readings cannot be shown as apparent resistivity until these values are typed in Edit > "
              "Data:\r\n- the receiver coil area of sweep 1 (Coil Area (m**2) in the sweep table), which "
              "readings in (uV/Amp) need");

    // Several values; runs of sweeps.
    Sweep w;
    w.gates = {1};
    S = temtest::make_tem(TYPENAMES::FIXEDLOOP, 0, 100, 20, 0, {w, w, w, w, w});
    S.VUNIT = UNITLABELS::VAMP;
    for (integer k : {1, 2, 3, 5}) S.AREA(k) = 0;
    S.NTURNS(2) = S.NTURNS(4) = 0;
    EXPECT_EQ(TEMMISSINGTEXT(S),
              "This sounding cannot be computed until these values are typed in Edit > Data:\r\n"
              "- the size of the transmitter loop (Loop Size)\r\n"
              "- the transmitter turns of sweeps 2 and 4 (Tx Turns in the sweep table), which every reading "
              "needs\r\n"
              "- the receiver coil area of sweeps 1 to 3 and 5 (Coil Area (m**2) in the sweep table), which "
              "readings in V/Amp need");
    S.VUNIT = UNITLABELS::NVM2;
    S.LOOPX = 100;
    S.NTURNS.fill(1);
    S.AMPS(1) = S.AMPS(2) = S.AMPS(4) = 0;
    EXPECT_EQ(TEMMISSINGTEXT(S),
              "This sounding cannot be computed until these values are typed in Edit > Data:\r\n"
              "- the current of sweeps 1, 2 and 4 (Current (A) in the sweep table), which readings in nV/m**2 "
              "need");
}

TEST_F(TemForward, AValueTheUnitNeedsAndTheRecordLacksComputesNothingWithoutAWord) {
    // A run may be one of many on a worker thread: it shows nothing and
    // computes nothing, not even the sweeps that have their values (a fit
    // over part of the readings would pass for the fit of all). Given the
    // value, the sounding computes.
    kit::test::clearPrompts();
    for (const NeedCase& c : NEEDS) {
        if (c.forward.empty()) continue;
        SCOPED_TRACE(c.what);
        SOUNDING S = three_unit_sweeps(c.type, c.unit);
        c.lack(S);
        CALC_TEM(S);
        EXPECT_FALSE(S.LSYNTH);
        EXPECT_EQ(S.RMSLOG, 1e10f);
        for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 1e20f) << i;
    }
    EXPECT_TRUE(kit::test::prompts().empty());
    SOUNDING S = three_unit_sweeps(TYPENAMES::CENTRALLOOP, UNITLABELS::UVAMP);
    S.AREA(2) = 0;
    CALC_TEM(S);
    EXPECT_FALSE(S.LSYNTH);
    S.AREA(2) = 100;
    CALC_TEM(S);
    EXPECT_TRUE(S.LSYNTH);
}

// ---- Values the forward routine takes a stand-in for ------------------------------

namespace {

struct StandInCase {
    const char* what;
    fstr<20> type;
    fstr<10> unit;
    std::function<void(SOUNDING&)> lack;
    std::string assumed, missing;  // the stand-ins, and what the forward run lacks besides
};

const StandInCase STANDINS[] = {
    {"nV/Am**2 without a coil area", TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2, [](SOUNDING& S) { S.AREA(1) = 0; },
     "area 1", ""},
    {"(nV/A-m^2) of a USF file without any", TYPENAMES::FIXEDLOOP, UNITLABELS::USFNVAM2,
     [](SOUNDING& S) { S.AREA.fill(0.0f); }, "area 1 2 3", ""},
    {"an area that is not a number, or below 0", TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) {
         S.AREA(2) = std::nanf("");
         S.AREA(3) = -5;
     },
     "area 2 3", ""},
    {"an area below 50 m^2 is the smaller coil's own", TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) { S.AREA(1) = 10; }, "", ""},
    {"a coincident loop receives with itself", TYPENAMES::COINCIDENTLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) { S.AREA.fill(0.0f); }, "", ""},
    {"uV/Amp: the area sets the readings' scale", TYPENAMES::CENTRALLOOP, UNITLABELS::UVAMP,
     [](SOUNDING& S) { S.AREA(1) = 0; }, "", "area 1"},
    {"nV/m**2: no receiver's response, no area", TYPENAMES::FIXEDLOOP, UNITLABELS::NVM2,
     [](SOUNDING& S) { S.AREA.fill(0.0f); }, "", ""},
    {"a frequency, whatever the unit", TYPENAMES::FIXEDLOOP, UNITLABELS::NVM2, [](SOUNDING& S) { S.FREQ(2) = 0; },
     "frequency 2", ""},
    {"a frequency that is not a number", TYPENAMES::COINCIDENTLOOP, UNITLABELS::UVAMP,
     [](SOUNDING& S) { S.FREQ(1) = std::nanf(""); }, "frequency 1", ""},
    {"both, each with its sweeps", TYPENAMES::CENTRALLOOP, UNITLABELS::USFNVAM2,
     [](SOUNDING& S) {
         S.AREA(1) = 0;
         S.FREQ.fill(0.0f);
     },
     "area 1; frequency 1 2 3", ""},
    {"beside a value the run lacks", TYPENAMES::FIXEDLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) {
         S.LOOPY = 0;
         S.AREA(2) = 0;
     },
     "area 2", "loop"},
    {"a sweep without points is not named", TYPENAMES::CENTRALLOOP, UNITLABELS::NVAM2,
     [](SOUNDING& S) {
         S.NSET(3) = S.NSET(2);
         S.AREA(3) = 0;
         S.FREQ(3) = 0;
     },
     "", ""},
    {"not a TEM sounding", TYPENAMES::SCHLUMBERGER, UNITLABELS::NVAM2,
     [](SOUNDING& S) {
         S.AREA.fill(0.0f);
         S.FREQ.fill(0.0f);
     },
     "", ""},
};

// Three sweeps as three_sweeps makes them, each repeating at 1 Hz.
SOUNDING three_repeating(const fstr<20>& type, const fstr<10>& unit) {
    SOUNDING S = three_unit_sweeps(type, unit);
    S.FREQ.fill(1.0f);
    return S;
}

}  // namespace

TEST(TemUnitsStandIns, WhatTheForwardRoutineComputesWithoutAndTheRecordLacks) {
    for (const StandInCase& c : STANDINS) {
        SCOPED_TRACE(c.what);
        SOUNDING S = three_repeating(c.type, c.unit);
        EXPECT_EQ(gaps_of(TEMASSUMED(S)), "");
        c.lack(S);
        EXPECT_EQ(gaps_of(TEMASSUMED(S)), c.assumed);
        EXPECT_EQ(gaps_of(S, true), c.missing);
        EXPECT_EQ(TEMASSUMEDTEXT(S).empty(), c.assumed.empty());
    }
}

TEST(TemUnitsStandIns, TheMessageNamesTheValueTheSweepWhereToTypeItAndWhatIsComputed) {
    SOUNDING S = three_repeating(TYPENAMES::CENTRALLOOP, UNITLABELS::USFNVAM2);
    S.AREA(1) = S.AREA(2) = 0;
    S.FREQ(3) = 0;
    EXPECT_EQ(TEMASSUMEDTEXT(S),
              "This sounding is computed with stand-ins for these values until they are typed in Edit > Data:\r\n"
              "- the receiver coil area of sweeps 1 and 2 (Coil Area (m**2) in the sweep table): the response of "
              "the smaller receiver coil (below 50 m**2) is assumed; readings in (nV/A-m^2) do not depend on the "
              "area\r\n"
              "- the repetition frequency of sweep 3 (Freq (Hz) in the sweep table): a single turn-off is assumed, "
              "without the earlier edges of the bipolar waveform");
}

TEST_F(TemForward, AReceiverWithoutACoilAreaRespondsAsTheSmallerCoil) {
    // Readings per ampere and square metre of receiver: a sweep without a
    // coil area computes, and to the bit as with a coil of 10 m^2 (the area
    // sets no scale of such readings and chooses the smaller coil's
    // response), not as with the larger coil of 100 m^2, whose slower
    // response shows at the first gates. The other sweeps keep their own.
    for (const fstr<20>& type : {TYPENAMES::CENTRALLOOP, TYPENAMES::FIXEDLOOP}) {
        for (const fstr<10>& unit : {UNITLABELS::NVAM2, UNITLABELS::USFNVAM2}) {
            SCOPED_TRACE(type.trimmed() + " in " + unit.trimmed());
            Sweep s;
            s.gates = {0.005, 0.01, 0.1, 1};
            s.freq = 25;
            s.area = 100;
            SOUNDING base = temtest::make_tem(type, 100, 100, type == TYPENAMES::FIXEDLOOP ? 20.0f : 0.0f, 0, {s, s});
            base.VUNIT = unit;
            temtest::set_model(base, {100, 10}, {20});
            const auto run = [&](real area) {
                SOUNDING S = base;
                S.AREA(1) = area;
                CALC_TEM(S);
                EXPECT_TRUE(S.LSYNTH) << area;
                return S;
            };
            const SOUNDING none = run(0), small = run(10), large = run(100);
            for (integer i = 1; i <= none.NPTS; ++i) EXPECT_EQ(none.SVOLT(i, 1), small.SVOLT(i, 1)) << i;
            EXPECT_GT(std::fabs(none.SVOLT(1, 1) / large.SVOLT(1, 1) - 1), 0.01f);
            for (integer i = none.NSET(1) + 1; i <= none.NPTS; ++i) EXPECT_EQ(none.SVOLT(i, 1), large.SVOLT(i, 1)) << i;
        }
    }
}
