// The check made before a command computes: every fault it names is one the
// forward routine cannot compute (and every sounding it passes is one the
// routine computes), with the point or layer and the words the user reads.
#include "forward/forward_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "forward/filters.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "forward/mt_forward.h"
#include "sounding/record_shape.h"
#include "tests/forward/dc_sounding.h"
#include "tests/forward/freq_fixture.h"

namespace qv {
namespace {

using test::dc_sounding;
namespace kt = kit::test;

constexpr real NaN = std::numeric_limits<real>::quiet_NaN();
constexpr real INF = std::numeric_limits<real>::infinity();

// The routine ran to a fit that means something.
bool computes(SOUNDING S, void (*fwd)(SOUNDING&)) {
    S.LSYNTH = false;
    fwd(S);
    return S.LSYNTH && std::isfinite(S.RMSLOG) && S.RMSLOG < 1e9f && S.RMSPCT < 1e9f;
}

// A three-layer DC sounding of the array: AB/2 (or the spacing) 1.5 .. 48 with
// MN a fifth of AB/2, or n 1..6 with a dipole length of 10 for the dipole
// arrays.
SOUNDING check_sounding(const fstr<20>& type, integer ncomp = 1) {
    const bool dipole = LDIPOLEARRAY(type);
    std::vector<real> spacing;
    for (integer i = 1; i <= 6; ++i) spacing.push_back(dipole ? real(i) : 1.5f * std::pow(2.0f, real(i - 1)));
    SOUNDING S = dc_sounding(type, spacing, {100, 20, 300}, {5, 20}, ncomp);
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0.2f * S.TIME(i, 1);
    return S;
}

struct CheckCase {
    const char* what;
    fstr<20> type;
    std::function<void(SOUNDING&)> change;
    integer point;      // 0: a fault of no one point
    std::string text;   // empty: no fault
    integer layer = 0;  // the layer named
    // The routine computes all the same, with a value of its own in place of
    // the one refused: the check keeps that from the user.
    bool repaired = false;
};

class ForwardCheck : public testing::Test {
protected:
    static void expect(const CheckCase& c, const SOUNDING& S, void (*fwd)(SOUNDING&)) {
        SCOPED_TRACE(c.what);
        const FORWARDFAULT f = FORWARDCHECK(S);
        EXPECT_EQ(f.TEXT, c.text);
        EXPECT_EQ(f.IPOINT, c.point);
        EXPECT_EQ(f.ILAYER, c.layer);
        EXPECT_EQ(computes(S, fwd), c.text.empty() || c.repaired) << "the routine and the check disagree";
    }
};

TEST_F(ForwardCheck, DcGeometryAsTheRoutineEvaluatesIt) {
    const fstr<20> SCHL = TYPENAMES::SCHLUMBERGER, DD = TYPENAMES::DIPOLEDIPOLE, PD = TYPENAMES::POLEDIPOLE;
    const std::string MN3 = "Point 3: MN must be smaller than AB (twice AB/2)";
    const std::string DIPLEN = "The dipole length must be greater than 0";
    const CheckCase cases[] = {
        {"Schlumberger as measured", SCHL, [](SOUNDING&) {}, 0, ""},
        {"MN equal to AB", SCHL, [](SOUNDING& S) { S.TIME(3, 2) = 2 * S.TIME(3, 1); }, 3, MN3},
        {"MN beyond AB", SCHL, [](SOUNDING& S) { S.TIME(3, 2) = 3 * S.TIME(3, 1); }, 3, MN3},
        {"MN infinite", SCHL, [](SOUNDING& S) { S.TIME(3, 2) = INF; }, 3, MN3},
        {"MN just inside AB", SCHL, [](SOUNDING& S) { S.TIME(3, 2) = 1.99f * S.TIME(3, 1); }, 0, ""},
        // With an MN of 0 the sounding is modelled with MN a tenth of AB/2.
        {"MN not used when one is 0", SCHL,
         [](SOUNDING& S) {
             S.TIME(3, 2) = 3 * S.TIME(3, 1);
             S.TIME(5, 2) = 0;
         },
         0, ""},
        {"MN not stored", SCHL,
         [](SOUNDING& S) {
             S.TIME(3, 2) = 3 * S.TIME(3, 1);
             S.NCOL = 1;
         },
         0, ""},
        {"AB/2 of 0", SCHL, [](SOUNDING& S) { S.TIME(4, 1) = 0; }, 4, "Point 4: AB/2 must be greater than 0"},
        {"AB/2 negative", SCHL, [](SOUNDING& S) { S.TIME(1, 1) = -2; }, 1,
         "Point 1: AB/2 must be greater than 0"},
        {"AB/2 not a number", SCHL, [](SOUNDING& S) { S.TIME(2, 1) = NaN; }, 2,
         "Point 2: AB/2 must be greater than 0"},
        {"Wenner spacing 0", TYPENAMES::WENNER, [](SOUNDING& S) { S.TIME(5, 1) = 0; }, 5,
         "Point 5: the spacing must be greater than 0"},
        {"Pole-Pole spacing negative", TYPENAMES::POLEPOLE, [](SOUNDING& S) { S.TIME(6, 1) = -3; }, 6,
         "Point 6: the spacing must be greater than 0"},
        {"Perpendicular spacing infinite", TYPENAMES::PERPENDICULAR, [](SOUNDING& S) { S.TIME(2, 1) = INF; },
         2, "Point 2: the spacing must be greater than 0"},
        {"Polar dipole as measured", TYPENAMES::POLARDIPOLE, [](SOUNDING&) {}, 0, ""},
        {"Dipole-Dipole as measured", DD, [](SOUNDING&) {}, 0, ""},
        {"Dipole-Dipole without a dipole length", DD, [](SOUNDING& S) { S.DIPLEN = 0; }, 0, DIPLEN},
        {"Dipole-Dipole dipole length not a number", DD, [](SOUNDING& S) { S.DIPLEN = NaN; }, 0, DIPLEN},
        {"Pole-Dipole negative dipole length", PD, [](SOUNDING& S) { S.DIPLEN = -5; }, 0, DIPLEN},
        {"Dipole-Dipole n of 0", DD, [](SOUNDING& S) { S.TIME(2, 1) = 0; }, 2,
         "Point 2: n must be greater than 0"},
        {"Pole-Dipole n negative", PD, [](SOUNDING& S) { S.TIME(6, 1) = -1; }, 6,
         "Point 6: n must be greater than 0"},
        // The misfit leaves masked points out, and so does the check.
        {"masked point with AB/2 of 0", SCHL,
         [](SOUNDING& S) {
             S.TIME(3, 1) = 0;
             S.LMASK(3, 1) = true;
         },
         0, ""},
        {"masked point, masks not in force", SCHL,
         [](SOUNDING& S) {
             S.TIME(3, 1) = 0;
             S.LMASK(3, 1) = true;
             S.LMASKON = false;
         },
         3, "Point 3: AB/2 must be greater than 0"},
        {"observed value not a number", TYPENAMES::WENNER, [](SOUNDING& S) { S.VOLTS(4, 1) = NaN; }, 4,
         "Point 4: the apparent resistivity is not a number"},
        {"masked observed value not a number", TYPENAMES::WENNER,
         [](SOUNDING& S) {
             S.VOLTS(4, 1) = NaN;
             S.LMASK(4, 1) = true;
         },
         0, ""},
        {"arrays shorter than the points", TYPENAMES::WENNER, [](SOUNDING& S) { S.NPTS = 9; }, 0,
         "The sounding's data are incomplete: they hold fewer values than its points"},
        {"no points", TYPENAMES::WENNER, [](SOUNDING& S) { S.NPTS = 0; }, 0,
         "The sounding has no data points"},
    };
    for (const CheckCase& c : cases) {
        SOUNDING S = check_sounding(c.type);
        c.change(S);
        expect(c, S, CALC_DC);
    }
}

TEST_F(ForwardCheck, LayeredModel) {
    const CheckCase cases[] = {
        {"no layers", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.M.NLAYER = 0; }, 0,
         "There is no layered model: enter one with Edit > Model"},
        {"values short of the layers", TYPENAMES::SCHLUMBERGER,
         [](SOUNDING& S) { S.M.PAR.allocate(3, 10.0f); }, 0,
         "The layered model is incomplete: its values do not match its layers"},
        {"resistivity not a number", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.M.PAR(2) = NaN; }, 0,
         "Layer 2: the resistivity must be a finite number", 2},
        {"thickness not a number", TYPENAMES::WENNER, [](SOUNDING& S) { S.M.PAR(4) = NaN; }, 0,
         "Layer 1: the thickness must be a finite number", 1},
        {"depths out of order", TYPENAMES::SCHLUMBERGER,
         [](SOUNDING& S) {
             S.M.LDEPTH = true;
             S.M.PAR(4) = 30;
             S.M.PAR(5) = 10;
         },
         0, "Layer 2: the depth must be greater than the depth of layer 1", 2},
        {"equal depths", TYPENAMES::DIPOLEDIPOLE,
         [](SOUNDING& S) {
             S.M.LDEPTH = true;
             S.M.PAR(4) = S.M.PAR(5) = 10;
         },
         0, "Layer 2: the depth must be greater than the depth of layer 1", 2},
        {"resistivity of 0", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.M.PAR(2) = 0; }, 0,
         "Layer 2: the resistivity must be greater than 0", 2, true},
        {"negative half-space", TYPENAMES::WENNER, [](SOUNDING& S) { S.M.PAR(3) = -300; }, 0,
         "Layer 3: the resistivity must be greater than 0", 3, true},
        {"thickness of 0", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.M.PAR(5) = 0; }, 0,
         "Layer 2: the thickness must be greater than 0", 2, true},
        {"first depth at the surface", TYPENAMES::SCHLUMBERGER,
         [](SOUNDING& S) {
             S.M.LDEPTH = true;
             S.M.PAR(4) = 0;
             S.M.PAR(5) = 25;
         },
         0, "Layer 1: the depth must be greater than 0", 1, true},
        {"depths in order", TYPENAMES::SCHLUMBERGER,
         [](SOUNDING& S) {
             S.M.LDEPTH = true;
             S.M.PAR(4) = 5;
             S.M.PAR(5) = 25;
         },
         0, ""},
    };
    for (const CheckCase& c : cases) {
        SOUNDING S = check_sounding(c.type);
        c.change(S);
        expect(c, S, CALC_DC);
    }
    // An infinite thickness is a half-space of its layer to the forward
    // routine, but no model an inversion can vary: it is refused too.
    SOUNDING S = check_sounding(TYPENAMES::WENNER);
    S.M.PAR(4) = INF;
    EXPECT_EQ(FORWARDCHECK(S).TEXT, "Layer 1: the thickness must be a finite number");

    // Without the model only the data are asked for: the estimates make it.
    S = check_sounding(TYPENAMES::SCHLUMBERGER);
    S.M.NLAYER = 0;
    EXPECT_FALSE(FORWARDCHECK(S, false));
    S.TIME(2, 2) = 5 * S.TIME(2, 1);
    EXPECT_EQ(FORWARDCHECK(S, false).TEXT, "Point 2: MN must be smaller than AB (twice AB/2)");
}

TEST_F(ForwardCheck, InducedPolarisation) {
    const CheckCase cases[] = {
        {"as measured", TYPENAMES::SCHLUMBERGER, [](SOUNDING&) {}, 0, ""},
        {"IP value not a number", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.VOLTS(2, 2) = NaN; }, 2,
         "Point 2: the IP value is not a number"},
        {"IP value of a masked IP reading", TYPENAMES::SCHLUMBERGER,
         [](SOUNDING& S) {
             S.VOLTS(2, 2) = NaN;
             S.LMASK(2, 2) = true;
         },
         0, ""},
        {"MN beyond AB", TYPENAMES::SCHLUMBERGER, [](SOUNDING& S) { S.TIME(3, 2) = 3 * S.TIME(3, 1); }, 3,
         "Point 3: MN must be smaller than AB (twice AB/2)"},
        {"IP model over data without IP", TYPENAMES::WENNER,
         [](SOUNDING& S) {
             const SOUNDING rho = check_sounding(TYPENAMES::WENNER, 1);
             S.data() = rho.data();
             S.SVOLT = rho.SVOLT;
         },
         0, "The model has IP values, but the sounding has no IP data"},
        {"IP value of a layer infinite", TYPENAMES::WENNER, [](SOUNDING& S) { S.M.PAR(6) = INF; }, 0,
         "Layer 3: the IP value must be a finite number", 3},
    };
    for (const CheckCase& c : cases) {
        SOUNDING S = check_sounding(c.type, 2);
        for (integer j = 4; j <= 6; ++j) S.M.PAR(j) = real(j);
        for (integer j = 7; j <= 8; ++j) S.M.PAR(j) = 10.0f * real(j);
        c.change(S);
        expect(c, S, CALC_IP);
    }
}

// Beyond their readings (below), what stops the coil and MT routines is the
// model.
TEST_F(ForwardCheck, FrequencyKindsByTheirModels) {
    using freqtest::make_sounding;
    const std::vector<std::vector<real>> coils = {
        {9800, 1, 0}, {9800, 3.66f, 1}, {9800, 10, 0}, {9800, 40, 0}};
    const std::vector<std::vector<real>> freqs = freqtest::log_frequencies(1000, 0.1, 6);
    struct FreqCase {
        const char* what;
        SOUNDING S;
        void (*fwd)(SOUNDING&);
        std::function<void(SOUNDING&)> change;
        std::string text;
    };
    auto depths = [](real d1, real d2) {
        return [=](SOUNDING& S) {
            S.M.LDEPTH = true;
            S.M.PAR(4) = d1;
            S.M.PAR(5) = d2;
        };
    };
    FreqCase cases[] = {
        {"conductivity meter as measured",
         make_sounding("EM Conductivity Data", coils, 2, {20, 5, 50}, {3, 10}), CALC_EMS, [](SOUNDING&) {},
         ""},
        {"conductivity meter, top layer 0",
         make_sounding("EM Conductivity Data", coils, 2, {20, 5, 50}, {3, 10}), CALC_EMS,
         [](SOUNDING& S) { S.M.PAR(1) = 0; }, "Layer 1: the conductivity must be greater than 0"},
        {"conductivity meter, a depth of 0",
         make_sounding("EM Conductivity Data", coils, 2, {20, 5, 50}, {3, 10}), CALC_EMS, depths(0, 10),
         "Layer 1: the depth must be greater than 0"},
        {"conductivity meter, depths out of order",
         make_sounding("EM Conductivity Data", coils, 2, {20, 5, 50}, {3, 10}), CALC_EMS, depths(10, 3),
         "Layer 2: the depth must be greater than the depth of layer 1"},
        {"MaxMin as measured",
         make_sounding("Horizontal Coplanar ", {{880, 100, 1}, {3520, 100, 1}}, 2, {30, 5, 100}, {10, 20}),
         CALC_MAXMIN, [](SOUNDING&) {}, ""},
        {"MaxMin, negative top layer",
         make_sounding("Horizontal Coplanar ", {{880, 100, 1}, {3520, 100, 1}}, 2, {30, 5, 100}, {10, 20}),
         CALC_MAXMIN, [](SOUNDING& S) { S.M.PAR(1) = -30; },
         "Layer 1: the resistivity must be greater than 0"},
        {"MT as measured", make_sounding("Magnetotelluric Data", freqs, 2, {100, 10, 1000}, {500, 2000}),
         CALC_MT, [](SOUNDING&) {}, ""},
        {"MT, depths out of order",
         make_sounding("Magnetotelluric Data", freqs, 2, {100, 10, 1000}, {500, 2000}), CALC_MT,
         depths(2000, 500), "Layer 2: the depth must be greater than the depth of layer 1"},
    };
    for (FreqCase& c : cases) {
        c.change(c.S);
        const integer layer = c.text.empty() ? 0 : c.text.find("layer 1") != std::string::npos ? 2 : 1;
        expect({c.what, c.S.STYPE, {}, 0, c.text, layer}, c.S, c.fwd);
    }
}

// A frequency or coil spacing of 0 or less gives a MaxMin reading of 0 and a
// conductivity or MT reading of no value (1e20), which the routines compute
// without a word: the check names it, as the sounding's where every point
// the misfit takes lacks it (with the place it is typed), else at its first
// point. A height of 0 or less is the coils on the ground.
TEST_F(ForwardCheck, CoilAndMtReadings) {
    using freqtest::make_sounding;
    auto maxmin = [](integer isndvar) {
        SOUNDING S = make_sounding("Horizontal Coplanar ", {{880, 100, 1}, {1760, 100, 1}, {3520, 100, 1}}, 2,
                                   {30, 5, 100}, {10, 20});
        S.ISNDVAR = isndvar;
        return S;
    };
    auto emc = [](integer mode) {
        SOUNDING S = make_sounding("EM Conductivity Data", {{9800, 3.66f, 1}, {9800, 10, 0}, {6400, 20, 0}}, 2,
                                   {20, 5, 50}, {3, 10});
        S.ISNDVAR = mode;
        return S;
    };
    auto mt = [] {
        return make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1000, 0.1, 4), 2, {100, 10, 1000},
                             {500, 2000});
    };
    auto every = [](integer j, real v) {
        return [=](SOUNDING& S) {
            for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, j) = v;
        };
    };
    auto at = [](integer i, integer j, real v) { return [=](SOUNDING& S) { S.TIME(i, j) = v; }; };
    // What the routine makes of the sounding: the reading named (or the
    // first) has no value; or it is computed and fits; or both, the reading
    // with no value left out of the fit; or it is not looked at.
    enum Routine { NOVALUE, FITS, LEFTOUT, UNASKED };
    struct ReadingCase {
        const char* what;
        SOUNDING S;
        void (*fwd)(SOUNDING&);
        std::function<void(SOUNDING&)> change;
        std::string text;
        integer point;  // the point named, or the point of no value left out
        Routine routine;
    };
    const std::string EVERYSPACING = "The coil spacing of every point must be greater than 0: type it in the ";
    ReadingCase cases[] = {
        {"MaxMin, fixed spacing left at 0", maxmin(1), CALC_MAXMIN, every(2, 0),
         "The coil spacing must be greater than 0: type it in the Spacing field of Edit > Data", 0, NOVALUE},
        {"MaxMin, fixed frequency left at 0", maxmin(2), CALC_MAXMIN, every(1, 0),
         "The frequency must be greater than 0: type it in the Frequency field of Edit > Data", 0, NOVALUE},
        {"MaxMin, fixed frequency negative", maxmin(3), CALC_MAXMIN, every(1, -880),
         "The frequency must be greater than 0: type it in the Frequency field of Edit > Data", 0, UNASKED},
        {"MaxMin, fixed height not a number", maxmin(1), CALC_MAXMIN, every(3, NaN),
         "The height must be a number: type it in the Height field of Edit > Data", 0, UNASKED},
        {"MaxMin, one varying frequency of 0", maxmin(1), CALC_MAXMIN, at(2, 1, 0),
         "Point 2: the frequency must be greater than 0", 2, NOVALUE},
        {"MaxMin, every varying spacing 0", maxmin(2), CALC_MAXMIN, every(2, 0),
         EVERYSPACING + "Freq (Hz) column of Edit > Data", 0, NOVALUE},
        {"MaxMin, coils on the ground", maxmin(3), CALC_MAXMIN, every(3, 0), "", 0, FITS},
        {"MaxMin, a height below the ground", maxmin(3), CALC_MAXMIN, at(2, 3, -1), "", 0, FITS},
        {"conductivity meter, every spacing 0", emc(1), CALC_EMS, every(2, 0),
         EVERYSPACING + "Spacing column of Edit > Data", 0, NOVALUE},
        {"conductivity meter, one spacing 0", emc(1), CALC_EMS, at(3, 2, 0),
         "Point 3: the coil spacing must be greater than 0", 3, NOVALUE},
        {"conductivity meter, a frequency not a number", emc(2), CALC_EMS, at(1, 1, NaN),
         "Point 1: the frequency must be greater than 0", 1, NOVALUE},
        {"conductivity meter, every height 0", emc(3), CALC_EMS, every(3, 0), "", 0, FITS},
        // The misfit leaves out a point whose dipoles it uses are all masked,
        // and so does the check.
        {"conductivity meter, spacing 0 at a masked point", emc(2), CALC_EMS,
         [](SOUNDING& S) {
             S.TIME(2, 2) = 0;
             S.LMASK(2, 1) = true;
         },
         "", 2, LEFTOUT},
        {"conductivity meter, spacing 0 masked in the dipole left out", emc(2), CALC_EMS,
         [](SOUNDING& S) {
             S.TIME(2, 2) = 0;
             S.LMASK(2, 2) = true;
         },
         "Point 2: the coil spacing must be greater than 0", 2, NOVALUE},
        {"MT, a frequency of 0", mt(), CALC_MT, at(3, 1, 0), "Point 3: the frequency must be greater than 0", 3,
         NOVALUE},
        {"MT, every frequency 0", mt(), CALC_MT, every(1, 0),
         "The frequency of every point must be greater than 0: type it in the Freq (Hz) column of Edit > Data", 0,
         NOVALUE},
        {"MT, one point at 0", make_sounding("Magnetotelluric Data", {{0}}, 2, {100}, {}), CALC_MT,
         [](SOUNDING&) {}, "Point 1: the frequency must be greater than 0", 1, NOVALUE},
        {"MaxMin, data shorter than the points", maxmin(1), CALC_MAXMIN, [](SOUNDING& S) { S.NPTS = 5; },
         "The sounding's data are incomplete: they hold fewer values than its points", 0, UNASKED},
    };
    for (ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(c.S);
        const FORWARDFAULT f = FORWARDCHECK(c.S);
        EXPECT_EQ(f.TEXT, c.text);
        EXPECT_EQ(f.IPOINT, c.text.empty() ? 0 : c.point);
        EXPECT_EQ(f.ILAYER, 0);
        // The estimates, which make their own model, hear of it too.
        SOUNDING bare = c.S;
        bare.M.NLAYER = 0;
        EXPECT_EQ(FORWARDCHECK(bare, false).TEXT, c.text);
        if (c.routine == UNASKED) continue;
        SOUNDING S = c.S;
        c.fwd(S);
        const integer i = std::max<integer>(c.point, 1);
        const bool none = LISMAXMIN(S.STYPE) ? S.SVOLT(i, 1) == 0 && S.SVOLT(i, 2) == 0
                                             : S.SVOLT(i, 1) >= 1e20f || S.SVOLT(i, 2) >= 1e20f;
        EXPECT_EQ(none, c.routine != FITS) << "the reading's value";
        if (c.routine != NOVALUE) {
            EXPECT_TRUE(computes(c.S, c.fwd));
        }
    }
}

// A grid's readings before they reach the sounding: the row named is the one
// to correct.
TEST_F(ForwardCheck, ReadingsOfAGrid) {
    const real ab[] = {1, 2, 4, 8};
    const real mn[] = {0.5f, 4, 10, 1};
    FORWARDFAULT f = DCREADINGSCHECK(TYPENAMES::SCHLUMBERGER, ab, mn, 4, 0);
    EXPECT_EQ(f.IPOINT, 2);
    EXPECT_EQ(f.TEXT, "Point 2: MN must be smaller than AB (twice AB/2)");
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::SCHLUMBERGER, ab, mn, 1, 0));
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::WENNER, ab, nullptr, 4, 0));
    f = DCREADINGSCHECK(TYPENAMES::POLEDIPOLE, ab, nullptr, 4, 0);
    EXPECT_EQ(f.IPOINT, 0);
    EXPECT_EQ(f.TEXT, "The dipole length must be greater than 0");
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::POLEDIPOLE, ab, nullptr, 4, 2.5f));
    // No readings, nothing to refuse.
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::DIPOLEDIPOLE, ab, nullptr, 0, 0));
    // Cells not yet typed (-999) or not positive are the grid's own to name.
    const real untyped[] = {-999, 0, 4};
    const real mnof[] = {50, 50, 50};
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::DIPOLEDIPOLE, untyped, nullptr, 2, 0));
    EXPECT_EQ(DCREADINGSCHECK(TYPENAMES::SCHLUMBERGER, untyped, mnof, 3, 0).IPOINT, 3);
    EXPECT_FALSE(DCREADINGSCHECK(TYPENAMES::SCHLUMBERGER, ab, untyped, 3, 0));
}

// The user hears of a fault in one warning box; a sounding that can be
// computed passes without a word.
TEST_F(ForwardCheck, UsableTellsTheUserOnce) {
    SOUNDING S = check_sounding(TYPENAMES::DIPOLEDIPOLE);
    EXPECT_TRUE(FORWARDUSABLE(S));
    EXPECT_TRUE(kt::prompts().empty());
    S.DIPLEN = 0;
    kt::answerMessageBox(1);
    EXPECT_FALSE(FORWARDUSABLE(S));
    ASSERT_EQ(kt::prompts().size(), 1u);
    EXPECT_EQ(kt::prompts()[0].kind, kt::Prompt::MessageBox);
    EXPECT_EQ(kt::prompts()[0].text, "The dipole length must be greater than 0");
}

}  // namespace
}  // namespace qv
