#include "sounding/record_shape.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

using namespace qv;
using namespace qvtest;

namespace {

// A sounding whose every array holds what its counts say: 5 points of two
// components, a two-layer IP model, masks and error bars in force.
SOUNDING whole() {
    SOUNDING S;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    EXPECT_TRUE(DATARESIZE(S, 5, 2, 2, false));
    EXPECT_TRUE(SWEEPRESIZE(S, 1));
    EXPECT_TRUE(SYNTHRESIZE(S, S));
    EXPECT_TRUE(MODELRESIZE(S.M, 2, 2));
    S.LMASKON = true;
    S.LERRBAR = true;
    return S;
}

}  // namespace

TEST(RecordSizing, ModelResizeSetsTheCountsOrLeavesTheModelAlone) {
    struct Case {
        integer nlayer, nprop, nextra;
        integer npar;  // -1: refused
    };
    const Case cases[] = {
        {1, 1, 0, 1},          {7, 1, 0, 13},   {3, 2, 0, 8},   {4, 1, 1, 8},  // the Grounding Impedance maximum
        {0, 1, 0, -1},         {-3, 1, 0, -1},  {2, 0, 0, -1},  {2, 3, 0, -1}, {2, -1, 0, -1},
        {2, 1, -1, -1},        {INT32_MAX, 2, 0, -1},  // more parameters than an integer counts
        {(1 << 25) + 1, 1, 0, -1},  // more than one array may be given
        {2, 1, INT32_MAX, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nlayer) + " layers, " + std::to_string(c.nprop) + " properties, " +
                     std::to_string(c.nextra) + " extra");
        MODEL M;
        ASSERT_TRUE(MODELRESIZE(M, 2, 1));
        M.PAR.fill(42.0f);
        M.LFIX.fill(logical(true));
        M.LDEPTH = true;
        const bool ok = MODELRESIZE(M, c.nlayer, c.nprop, c.nextra);
        EXPECT_EQ(ok, c.npar >= 0);
        EXPECT_TRUE(bool(M.LDEPTH)) << "the header words stay";
        if (!ok) {
            EXPECT_EQ(M.NLAYER, 2);
            EXPECT_EQ(M.NPAR, 3);
            EXPECT_EQ(M.PAR(3), 42.0f) << "the model is untouched";
            continue;
        }
        EXPECT_EQ(M.NLAYER, c.nlayer);
        EXPECT_EQ(M.NPROP, c.nprop);
        EXPECT_EQ(M.NPAR, c.npar);
        for (const Array1<real>* a : {&M.PAR, &M.PARU, &M.PARD}) {
            ASSERT_EQ(a->size(), c.npar);
            for (real v : *a) EXPECT_EQ(v, 0.0f);
        }
        for (const Array1<logical>* a : {&M.LFIX, &M.LMTP}) {
            ASSERT_EQ(a->size(), c.npar);
            for (logical v : *a) EXPECT_FALSE(bool(v));
        }
        EXPECT_EQ(MODELSHAPEOK(M), c.nextra == 0);
        EXPECT_TRUE(MODELVALUESOK(M));
    }
}

TEST(RecordSizing, DataResizeThroughEitherTwinResizesTheSharedArrays) {
    Plot p = make_plot(Kind::DC);
    SOUNDING& S = p.S;
    SOUNDING& SM = p.SM;
    COPYDATAPART(SM, S);
    S.SVOLT.fill(-1.0f);
    // Through SM's handles: S has the same new arrays.
    ASSERT_TRUE(DATARESIZE(SM, 9, 2, 2, true));
    EXPECT_TRUE(SM.VOLTS.shares(S.VOLTS));
    EXPECT_TRUE(SM.LOGDAT.shares(S.LOGDAT));
    EXPECT_EQ(S.TIME->extent1(), 9);
    EXPECT_EQ(S.TIME->extent2(), 2);
    EXPECT_EQ(S.VOLTS->extent2(), 4) << "voltage and current follow the components";
    EXPECT_EQ(S.UVOLTS->extent2(), 2) << "error bars only for the components";
    EXPECT_EQ(S.LMASK->extent1(), 9);
    EXPECT_EQ(S.LOGDAT->size(), 2);
    for (logical m : *S.LOGDAT) EXPECT_FALSE(bool(m));
    // The counts are SM's until the data part is copied; the synthetics are
    // each record's own and not touched.
    EXPECT_EQ(SM.NPTS, 9);
    EXPECT_TRUE(bool(SM.LVI));
    EXPECT_EQ(S.SVOLT(1, 1), -1.0f);
    ASSERT_TRUE(SYNTHRESIZE(SM, SM));
    EXPECT_EQ(SM.SVOLT.extent1(), 9);
    EXPECT_EQ(SM.SVOLT.extent2(), 2);
    EXPECT_EQ(S.SVOLT(1, 1), -1.0f);

    ASSERT_TRUE(SWEEPRESIZE(S, 3));
    EXPECT_EQ(SM.NTURNS->size(), 3);
    EXPECT_EQ(SM.NTURNS(3), 1) << "one turn unless told";
    EXPECT_EQ(SM.SWPINT2->size(), 3);
}

TEST(RecordSizing, RefusedDataCountsLeaveTheDataAlone) {
    struct Case {
        const char* what;
        std::function<bool(SNDDATA&)> resize;
    };
    const std::vector<Case> cases = {
        {"negative points", [](SNDDATA& D) { return DATARESIZE(D, -1, 1, 1, false); }},
        {"no abscissa column", [](SNDDATA& D) { return DATARESIZE(D, 4, 0, 1, false); }},
        {"no component", [](SNDDATA& D) { return DATARESIZE(D, 4, 1, 0, false); }},
        {"too many points", [](SNDDATA& D) { return DATARESIZE(D, INT32_MAX, 3, 2, true); }},
        {"too many columns", [](SNDDATA& D) { return DATARESIZE(D, 1 << 20, 1 << 20, 1, false); }},
        {"negative sweeps", [](SNDDATA& D) { return SWEEPRESIZE(D, -2); }},
        {"too many sweeps", [](SNDDATA& D) { return SWEEPRESIZE(D, INT32_MAX); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = make_plot(Kind::TEM_CENTRAL);
        const SNDDATA before = p.S.data();
        EXPECT_FALSE(c.resize(p.S));
        EXPECT_EQ(p.S.NPTS, before.NPTS);
        EXPECT_EQ(p.S.NSWEEP, before.NSWEEP);
        EXPECT_TRUE(p.S.TIME.shares(before.TIME));
        EXPECT_TRUE(*p.S.TIME == *before.TIME);
        EXPECT_TRUE(*p.S.AMPS == *before.AMPS);
    }
    SOUNDING S;
    S.NPTS = INT32_MAX;
    S.NCOMP = 2;
    EXPECT_FALSE(SYNTHRESIZE(S, S));
    EXPECT_FALSE(S.SVOLT.allocated());
}

TEST(RecordShape, EachCheckAcceptsAWholeRecordAndRefusesWhatItReadsShort) {
    struct Case {
        const char* what;
        std::function<void(SOUNDING&)> change;
        bool values, model, data, inversion;  // MODELVALUESOK, MODELSHAPEOK, DATASHAPEOK(S, 1, 2), INVERSIONSHAPEOK
    };
    const std::vector<Case> cases = {
        {"whole", [](SOUNDING&) {}, true, true, true, true},
        {"short PAR", [](SOUNDING& s) { s.M.PAR.allocate(4); }, false, false, true, false},
        {"short LMTP", [](SOUNDING& s) { s.M.LMTP.allocate(4); }, true, false, true, false},
        {"no PARD", [](SOUNDING& s) { s.M.PARD.deallocate(); }, true, false, true, false},
        {"NPAR below the layers", [](SOUNDING& s) { s.M.NPAR = 4; }, false, false, true, false},
        {"NPAR past the layers", [](SOUNDING& s) { s.M.NPAR = 6; }, false, false, true, false},
        {"an extra parameter held",
         [](SOUNDING& s) { ASSERT_TRUE(MODELRESIZE(s.M, 2, 2, 1)); }, true, false, true, false},
        {"no layer", [](SOUNDING& s) { s.M.NLAYER = 0; }, false, false, true, false},
        {"negative layers", [](SOUNDING& s) { s.M.NLAYER = -2; }, false, false, true, false},
        {"three properties", [](SOUNDING& s) { s.M.NPROP = 3; }, false, false, true, false},
        {"negative points", [](SOUNDING& s) { s.NPTS = -1; }, true, true, false, false},
        {"more points than held", [](SOUNDING& s) { s.NPTS = 6; }, true, true, false, false},
        {"one column of VOLTS", [](SOUNDING& s) { s.VOLTS.allocate(5, 1); }, true, true, false, false},
        {"short synthetics", [](SOUNDING& s) { s.SVOLT.allocate(4, 2); }, true, true, false, false},
        {"no abscissae", [](SOUNDING& s) { s.TIME.deallocate(); }, true, true, false, true},
        {"mask in force, none held", [](SOUNDING& s) { s.LMASK.deallocate(); }, true, true, false, false},
        {"no mask, none in force",
         [](SOUNDING& s) {
             s.LMASK.deallocate();
             s.LMASKON = false;
         },
         true, true, true, true},
        {"weighted, no error bars", [](SOUNDING& s) { s.UVOLTS.deallocate(); }, true, true, true, false},
        {"unweighted, no error bars",
         [](SOUNDING& s) {
             s.UVOLTS.deallocate();
             s.LERRBAR = false;
         },
         true, true, true, true},
        {"short LOGDAT", [](SOUNDING& s) { s.LOGDAT.allocate(1); }, true, true, true, false},
        {"no component", [](SOUNDING& s) { s.NCOMP = 0; }, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = whole();
        c.change(S);
        EXPECT_EQ(MODELVALUESOK(S.M), c.values);
        EXPECT_EQ(MODELSHAPEOK(S.M), c.model);
        EXPECT_EQ(DATASHAPEOK(S, 1, 2), c.data);
        EXPECT_EQ(FORWARDSHAPEOK(S, 1, 2), c.data && c.values);
        EXPECT_EQ(INVERSIONSHAPEOK(S), c.inversion);
    }
    // A run reads only the columns it asks for.
    SOUNDING S = whole();
    S.TIME.allocate(5, 1);
    EXPECT_TRUE(DATASHAPEOK(S, 1, 2));
    EXPECT_FALSE(DATASHAPEOK(S, 3, 2));
    EXPECT_TRUE(DATASHAPEOK(S, 0, 2));
    S.VOLTS.allocate(5, 1);
    EXPECT_TRUE(DATASHAPEOK(S, 1, 1));
}

TEST(RecordKinds, EveryTypeNameAgainstEveryPredicate) {
    using namespace TYPENAMES;
    struct Case {
        const fstr<20>* name;
        bool dc, maxmin, emc, mt, landmt, mtplot, looptem, transient;
    };
    const Case cases[] = {
        {&SCHLUMBERGER, true, false, false, false, false, false, false, false},
        {&WENNER, true, false, false, false, false, false, false, false},
        {&DIPOLEDIPOLE, true, false, false, false, false, false, false, false},
        {&POLEDIPOLE, true, false, false, false, false, false, false, false},
        {&POLEPOLE, true, false, false, false, false, false, false, false},
        {&PERPENDICULAR, true, false, false, false, false, false, false, false},
        {&POLARDIPOLE, true, false, false, false, false, false, false, false},
        {&GROUNDINGIMPEDANCE, true, false, false, false, false, false, false, false},
        {&VERTCOPLANAR, false, true, false, false, false, false, false, false},
        {&HORIZCOPLANAR, false, true, false, false, false, false, false, false},
        {&VERTCOAXIAL, false, true, false, false, false, false, false, false},
        {&EMCONDUCTIVITY, false, false, true, false, false, false, false, false},
        {&MAGNETOTELLURIC, false, false, false, true, true, true, false, false},
        {&SEAFLOORMTTE, false, false, false, true, false, false, false, false},
        {&SEAFLOORMTTM, false, false, false, true, false, false, false, false},
        {&MTPREVIEW, false, false, false, false, false, true, false, false},
        {&FIXEDLOOP, false, false, false, false, false, false, true, true},
        {&CENTRALLOOP, false, false, false, false, false, false, true, true},
        {&COINCIDENTLOOP, false, false, false, false, false, false, true, true},
        {&FIXEDLOOPRADIALH, false, false, false, false, false, false, false, true},
        {&FIXEDLOOPHORIZH, false, false, false, false, false, false, false, true},
        {&CIRCULARLOOPRADH, false, false, false, false, false, false, false, true},
        {&MARINETEMBSIDE, false, false, false, false, false, false, false, false},
        {&MARINETEMINLINE, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const fstr<20>& t = *c.name;
        SCOPED_TRACE(std::string(t.view()));
        EXPECT_EQ(LISDC(t), c.dc);
        EXPECT_EQ(LISMAXMIN(t), c.maxmin);
        EXPECT_EQ(LISEMC(t), c.emc);
        EXPECT_EQ(LISMT(t), c.mt);
        EXPECT_EQ(LISLANDMT(t), c.landmt);
        EXPECT_EQ(LISMTPLOT(t), c.mtplot);
        EXPECT_EQ(LISLOOPTEM(t), c.looptem);
        EXPECT_EQ(LISTRANSIENT(t), c.transient);
        EXPECT_EQ(NEXTRAPAR(t), &t == &GROUNDINGIMPEDANCE ? 1 : 0);
    }
    // A name that differs only in its padding is no name the predicates know.
    const fstr<20> shifted(" Magnetotelluric Dat");
    EXPECT_FALSE(LISMT(shifted) || LISLANDMT(shifted) || LISMTPLOT(shifted));
}

// An error stated in a reading's unit is kept as a percentage of the reading
// where the reading is drawn on a logarithmic axis, as it stands elsewhere,
// and comes back as it was stated; a reading of 0, of which no percentage
// states an error, keeps its error in its unit; an error of a reading not
// there, or one not there, is no error bar.
TEST(ErrorBars, KeptAsAPercentageOrInTheReadingsUnitByKindAndComponent) {
    using namespace TYPENAMES;
    struct Case {
        const fstr<20>* type;
        integer J;
        real V, E, bar;
    };
    const Case cases[] = {
        {&MAGNETOTELLURIC, 1, 200, 10, 5},     // ohm-m to percent
        {&MAGNETOTELLURIC, 2, 40, 2, 2},       // degrees stay
        {&SCHLUMBERGER, 1, 50, 1, 2},          // an apparent resistivity
        {&SCHLUMBERGER, 2, 12, 0.5f, 0.5f},    // an IP value in its unit
        {&EMCONDUCTIVITY, 2, 40, 4, 10},       // either dipole a percentage
        {&CENTRALLOOP, 1, -2e-3f, 1e-4f, 5},   // a voltage of either sign
        {&HORIZCOPLANAR, 1, -4, 0.5f, 0.5f},   // percent of the primary field stays
        {&MTPREVIEW, 3, 25, 5, 20},            // the preview's yx resistivity
        {&MTPREVIEW, 4, 30, 1.5f, 1.5f},       // and its phase
        {&MAGNETOTELLURIC, 1, 0, 3, 3},        // a reading of 0 keeps its error as it stands
        {&CENTRALLOOP, 1, 0, 1.449e-6f, 1.449e-6f},
        {&MAGNETOTELLURIC, 1, 1e20f, 3, 0},    // nor of a reading not there
        {&MAGNETOTELLURIC, 1, 100, 1e20f, 0},  // nor an error not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type->view()) + " " + std::to_string(c.J));
        const real bar = ERRORBAROF(*c.type, c.J, c.V, c.E);
        EXPECT_NEAR(bar, c.bar, 1e-5f * c.bar);
        if (c.bar > 0) {
            EXPECT_NEAR(ERRORINUNIT(*c.type, c.J, c.V, bar), c.E, 1e-5f * c.E);
        }
    }
}
namespace {

// The geometry of a file's sounding: each value a sounding may hold is one
// finite number within its reach (a thousand kilometres for the layout, a
// billion for a map coordinate); the first that is not is named with its
// field and value, in as many digits as show it beyond the reach. The loop
// counts for the transients alone, whose computations read it, and the
// receiver for those it places: a central or coincident loop receives at
// its centre, whatever the record holds.
TEST(RecordGeometry, EveryValueNoSoundingCanHoldIsNamed) {
    const real nan = std::numeric_limits<real>::quiet_NaN(), inf = std::numeric_limits<real>::infinity();
    const std::string layout = ": it must be a number between -1000000 and 1000000";
    const struct Case {
        const char* what;
        real SNDDATA::*field;
        real value;
        fstr<20> type;
        std::string said;
    } cases[] = {
        {"a far receiver", &SNDDATA::COILX, 1.0e30f, TYPENAMES::FIXEDLOOP,
         "the Receiver Coil Easting is 1.000E+30" + layout},
        {"a receiver of NaN", &SNDDATA::COILY, nan, TYPENAMES::FIXEDLOOP, "the Receiver Coil Northing is NaN" + layout},
        {"a loop of infinity", &SNDDATA::LOOPX, inf, TYPENAMES::CENTRALLOOP, "the Loop Size X is Infinity" + layout},
        {"a loop of minus infinity", &SNDDATA::LOOPY, -inf, TYPENAMES::COINCIDENTLOOP,
         "the Loop Size Y is -Infinity" + layout},
        {"a receiver a kilometre out", &SNDDATA::COILX, -1000.0f, TYPENAMES::FIXEDLOOP, ""},
        {"a receiver at the reach", &SNDDATA::COILY, 1.0e6f, TYPENAMES::FIXEDLOOP, ""},
        {"a receiver past the reach", &SNDDATA::COILY, 1.5e6f, TYPENAMES::FIXEDLOOP,
         "the Receiver Coil Northing is 1.500E+06" + layout},
        {"a receiver a metre past the reach", &SNDDATA::COILY, 1000001.0f, TYPENAMES::FIXEDLOOP,
         "the Receiver Coil Northing is 1.000001E+06" + layout},
        {"a loop a sixteenth of a metre short of the reach", &SNDDATA::LOOPX, -1000000.0625f,
         TYPENAMES::CENTRALLOOP, "the Loop Size X is -1.0000001E+06" + layout},
        {"a resistivity sounding's coil words", &SNDDATA::COILX, nan, TYPENAMES::SCHLUMBERGER, ""},
        {"a central loop's receiver of NaN", &SNDDATA::COILX, nan, TYPENAMES::CENTRALLOOP, ""},
        {"a coincident loop's far receiver", &SNDDATA::COILY, 1.0e30f, TYPENAMES::COINCIDENTLOOP, ""},
        {"a northing of a map grid in feet", &SNDDATA::YNORTH, 3.2e7f, TYPENAMES::SCHLUMBERGER, ""},
        {"an easting of NaN", &SNDDATA::XEAST, nan, TYPENAMES::SCHLUMBERGER,
         "the Easting is NaN: it must be a number between -1000000000 and 1000000000"},
        {"an elevation of 1e30", &SNDDATA::ZELEV, 1.0e30f, TYPENAMES::MAGNETOTELLURIC,
         "the Elevation is 1.000E+30: it must be a number between -1000000000 and 1000000000"},
        {"a dipole length of 1e20", &SNDDATA::DIPLEN, 1.0e20f, TYPENAMES::DIPOLEDIPOLE,
         "the Dipole Length is 1.000E+20" + layout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D;
        D.STYPE = c.type;
        D.*c.field = c.value;
        EXPECT_EQ(GEOMETRYFAULTTEXT(D), c.said);
    }
    // Every value no sounding can hold is named, not the first alone.
    SNDDATA D;
    D.STYPE = TYPENAMES::FIXEDLOOP;
    D.LOOPX = 1.0e30f;
    D.COILX = nan;
    EXPECT_EQ(GEOMETRYFAULTTEXT(D), "the Loop Size X is 1.000E+30" + layout +
                                        ";\r\nthe Receiver Coil Easting is NaN" + layout);
}

// The curve an MT import took, as its suffix names it on the sounding.
TEST(RecordKinds, TheMtCurveANameEndsWith) {
    const struct {
        const char* name;
        integer curve;
    } cases[] = {{"RIDGEXY", 1}, {"RIDGEYX", 2}, {"SITE9Inv", 3}, {"tf_edi_rho_onlyXY  ", 1},
                 {"SITE9", 0},   {"XY", 0},      {"Inv", 0},      {"", 0},
                 {"RIDGEyx", 0}, {"RIDGEXY 2", 0}};
    for (const auto& c : cases) EXPECT_EQ(MTCURVEOFNAME(fstr<24>(c.name)), c.curve) << c.name;
    for (integer k = 1; k <= 3; ++k) EXPECT_EQ(MTCURVEOFNAME(fstr<24>("A" + std::string(MTCURVESUFFIX(k)))), k);
}

}  // namespace
