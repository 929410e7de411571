// The rules each kind of readings gives the iteration (inversion/inversion_rules.h):
// decided from the sounding as its forward routine leaves it, from the
// model's form and from the command's form, and read by every step.
#include "inversion/inversion_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "tests/inversion/convergence_table.h"

namespace {

using namespace qv;
using M = RESIDUALMEASURE;

// The readings of the convergence table's arrangement NAME over its first
// earth, without noise, the true earth as the model, after one run of the
// kind's own forward routine (FWD receives it).
SOUNDING kind_sounding(const std::string& NAME, FWDROUTINE& FWD) {
    const convtab::Options o{true, std::string(QV_TEST_DATA) + "/convergence"};
    for (const convcases::Config& c : convtab::CONFIGS()) {
        if (c.name != NAME) continue;
        const convcases::Earth& e = c.earths[0];
        const convtab::Readings& r = convtab::readings_of(o.data, c.data);
        const auto it = r.find(convcases::earth_name(e));
        if (it == r.end()) break;
        SOUNDING S = convtab::build(c, e, it->second, 0);
        FWD = convtab::forward_of(c.kind, convcases::with_ip(c.kind), o);
        FWD(S);
        return S;
    }
    ADD_FAILURE() << "no readings of " << NAME;
    return SOUNDING();
}

// What the rules of one kind say, for its layered model.
struct KindRules {
    const char* kind;
    std::vector<M> measure;  // of each component
    bool signedlogs;         // a wrong sign misses by more than its magnitude says
    bool floors;             // relative readings have floors under their magnitudes
    real propertystep;       // decades
    bool riseheld, risefalls;
    bool exactnear;  // exact derivatives near the fit
    integer further;
    bool longer;
    bool stopbysize;  // the stop level measures the fit by the readings' size
    bool runstell;    // the residuals' runs tell a local minimum from noise
};

// Chargeabilities are relative differences. A transient read outside its
// loop changes sign: it is compared relative to each reading and held to
// short steps with further and longer steps after the search. MaxMin
// percentages are plain differences, and their stop level is measured
// against the readings' size; an MT phase is its own measure; EM
// conductivity compares signed logarithms of conductivities, whose resistive
// rise the resolution holds, as it holds MaxMin's. The runs of the residuals
// tell a local minimum over electrodes, EM conductivity and MT, not over
// MaxMin coils and transients, whose fits may take a conductor in a
// resistive host.
const KindRules KINDS[] = {
    {"schlumberger", {M::LOG}, false, false, 3.0f, false, false, false, 0, false, false, true},
    {"dipole-dipole", {M::LOG}, false, false, 3.0f, false, false, false, 0, false, false, true},
    {"schlumberger-ip", {M::LOG, M::RELATIVE}, false, false, 3.0f, false, false, false, 0, false, false, true},
    {"em-conductivity", {M::LOG, M::LOG}, true, false, 3.0f, true, true, false, 0, false, false, true},
    {"maxmin-hcp-50", {M::PLAIN, M::PLAIN}, false, false, 3.0f, true, false, false, 0, false, true, false},
    {"maxmin-vca-150", {M::PLAIN, M::PLAIN}, false, false, 3.0f, true, false, false, 0, false, true, false},
    {"mt", {M::LOG, M::PHASE}, false, false, 3.0f, false, false, false, 0, false, false, true},
    {"tem-central-100", {M::LOG}, false, false, 3.0f, false, false, false, 0, false, false, false},
    {"tem-fixed-inside", {M::LOG}, false, false, 3.0f, false, false, false, 0, false, false, false},
    {"tem-fixed-outside", {M::RELATIVE}, false, true, 0.5f, false, false, true, 2, true, false, false},
};

bool any_floor(const InversionRules& R) {
    for (const real f : R.FLOOR)
        if (f > 0) return true;
    return false;
}

TEST(InversionRules, EachKindComparesAndStepsAsItsForwardRoutineMeasures) {
    for (const KindRules& k : KINDS) {
        SCOPED_TRACE(k.kind);
        FWDROUTINE fwd = nullptr;
        const SOUNDING S = kind_sounding(k.kind, fwd);
        ASSERT_TRUE(S.LSYNTH);
        ASSERT_GE(S.M.NLAYER, 2);
        const InversionRules R = INVERSIONRULES(S, InversionWork());
        ASSERT_EQ(R.MEASURE.size(), k.measure.size());
        bool linear = false;
        for (integer j = 1; j <= S.NCOMP; ++j) {
            EXPECT_EQ(R.measure(j), k.measure[std::size_t(j - 1)]) << "component " << j;
            // The error bars weigh each residual in the same measure.
            EXPECT_EQ(R.measure(j), VALUEMEASURE(S, j)) << "component " << j;
            linear = linear || k.measure[std::size_t(j - 1)] == M::RELATIVE;
        }
        EXPECT_EQ(R.LINEAR, linear);
        EXPECT_EQ(R.SIGNEDLOGS, k.signedlogs);
        EXPECT_EQ(R.FLOOR.size(), S.NPTS * S.NCOMP);
        EXPECT_EQ(any_floor(R), k.floors);
        EXPECT_EQ(R.PROPERTYSTEP, k.propertystep);
        EXPECT_EQ(R.GEOMETRYSTEP, 0.3f);
        EXPECT_EQ(R.RISEHELD, k.riseheld);
        EXPECT_EQ(R.RISEFALLS, k.risefalls);
        EXPECT_EQ(R.EXACTBELOW > 0, k.exactnear);
        EXPECT_EQ(R.FURTHERSTEPS, k.further);
        EXPECT_EQ(R.LONGERSTEPS, k.longer);
        EXPECT_FALSE(R.OVERSHOOTCUT);
        EXPECT_EQ(R.STOPBYSIZE, k.stopbysize);
        EXPECT_EQ(R.RUNSTELL, k.runstell);
        EXPECT_EQ(R.HOSTFORM, !k.runstell);
        // A layered model's damping shortens its step.
        EXPECT_FALSE(R.ROUGHNESS);
        EXPECT_FALSE(R.DECADEBELOW);
    }
}

// The same readings under a smooth model, a model of one layer, a
// command's further series (longer steps asked for) and on a worker of a
// batch.
TEST(InversionRules, FollowTheModelAndTheCommandsForm) {
    struct Form {
        const char* kind;
        bool smooth;
        bool onelayer;
        bool longer;  // W.LONGER
        bool worker;  // W.STOP set
        integer further;
        bool longersteps, overshoot, riseheld;
        bool roughness, decadebelow;  // the damping's rules
    };
    const Form FORMS[] = {
        // A smooth model takes further steps and cuts an overshooting step;
        // none of its thin layers is resolved well enough to hold. Its
        // damping weighs its roughness, and its search goes a decade below a
        // best smallest damping.
        {"schlumberger", true, false, false, false, 2, false, true, false, true, true},
        {"maxmin-hcp-50", true, false, false, false, 2, false, true, false, true, true},
        {"tem-fixed-outside", true, false, false, false, 2, true, true, false, true, true},
        // A command's further series try longer steps, a smooth model's not.
        {"schlumberger", false, false, true, false, 0, true, false, false, false, false},
        {"em-conductivity", false, false, true, false, 0, true, false, true, false, false},
        {"schlumberger", true, false, true, false, 2, false, true, false, true, true},
        // One layer has nothing to step along, nor a roughness; flagged
        // smooth (a smooth estimate's pre-fit) its search still goes a decade
        // below.
        {"tem-fixed-outside", false, true, true, false, 0, false, false, false, false, false},
        {"schlumberger", true, true, false, false, 0, false, false, false, false, true},
        {"maxmin-hcp-50", true, true, false, false, 0, false, false, false, false, true},
        // A worker of a batch follows the same rules.
        {"tem-fixed-outside", false, false, false, true, 2, true, false, false, false, false},
        {"maxmin-hcp-50", false, false, false, true, 0, false, false, true, false, false},
        {"schlumberger", true, false, false, true, 2, false, true, false, true, true},
    };
    const std::atomic<bool> halt{false};
    for (const Form& f : FORMS) {
        SCOPED_TRACE(std::string(f.kind) + (f.smooth ? " smooth" : "") + (f.onelayer ? " one layer" : "") +
                     (f.longer ? " longer" : "") + (f.worker ? " worker" : ""));
        FWDROUTINE fwd = nullptr;
        SOUNDING S = kind_sounding(f.kind, fwd);
        if (f.onelayer) qvtest::set_layers(S.M, S.M.NPROP, std::vector<real>(std::size_t(S.M.NPROP), 100.0f), {});
        S.M.LOCCAM = f.smooth;
        InversionWork W;
        W.LONGER = f.longer;
        if (f.worker) W.STOP = &halt;
        const InversionRules R = INVERSIONRULES(S, W);
        EXPECT_EQ(R.FURTHERSTEPS, f.further);
        EXPECT_EQ(R.LONGERSTEPS, f.longersteps);
        EXPECT_EQ(R.OVERSHOOTCUT, f.overshoot);
        EXPECT_EQ(R.RISEHELD, f.riseheld);
        EXPECT_EQ(R.ROUGHNESS, f.roughness);
        EXPECT_EQ(R.DECADEBELOW, f.decadebelow);
    }
}

// A record with nothing to fit, or whose arrays do not hold its counts, gets
// the plain rules (but for those of its type and model form), never a read
// beyond an array.
TEST(InversionRules, ARecordWithNothingToFitGetsThePlainRules) {
    FWDROUTINE fwd = nullptr;
    SOUNDING S = kind_sounding("tem-fixed-outside", fwd);
    SOUNDING none = S;
    none.NPTS = 0;
    SOUNDING short_logdat = S;
    short_logdat.LOGDAT = Shared<Array1<logical>>();
    const std::atomic<bool> halt{false};
    InversionWork W;
    W.STOP = &halt;
    for (const SOUNDING* s : {&none, &short_logdat}) {
        const InversionRules R = INVERSIONRULES(*s, W);
        EXPECT_TRUE(R.MEASURE.empty());
        EXPECT_EQ(R.FLOOR.size(), 0);
        EXPECT_EQ(R.PROPERTYSTEP, 3.0f);
        EXPECT_EQ(R.FURTHERSTEPS, 0);
        EXPECT_FALSE(R.LONGERSTEPS);
        EXPECT_FALSE(R.RUNSTELL);
        EXPECT_TRUE(R.HOSTFORM);
    }
}

// A single iteration decides its rules on the run it begins with: a
// transient whose log flags were left as a comparison of magnitudes set
// them (the smooth estimate's half-space pre-fit does) is iterated as the
// sign-changing transient its forward routine finds it to be, to the bit.
TEST(InversionRules, ASingleIterationDecidesOnTheRunItBeginsWith) {
    FWDROUTINE fwd = nullptr;
    const SOUNDING S = kind_sounding("tem-fixed-outside", fwd);
    ASSERT_FALSE(S.LOGDAT(1));
    SOUNDING fresh = convtab::fresh(S), stale = convtab::fresh(S);
    // A start off the earth, so that the step has somewhere to go.
    for (SOUNDING* s : {&fresh, &stale})
        for (integer i = 1; i <= s->M.NLAYER; ++i) s->M.PAR(i) *= 3;
    stale.LOGDAT(1) = true;
    integer imode = 0, istat = 0;
    RESET_INVERSIONSTATE();
    InversionWork freshwork, stalework;
    ONE_ITER(fresh, fwd, imode, istat, freshwork);
    ASSERT_EQ(istat, 0);
    RESET_INVERSIONSTATE();
    ONE_ITER(stale, fwd, imode, istat, stalework);
    ASSERT_EQ(istat, 0);
    EXPECT_FALSE(stale.LOGDAT(1));
    EXPECT_EQ(convtab::result_bits(stale), convtab::result_bits(fresh));
    EXPECT_NE(fresh.M.PAR(1), S.M.PAR(1) * 3) << "the iteration took no step";
}

// An iteration on a worker of a batch writes nothing of the progress sink the
// window's thread keeps (it would race with that thread), even one its work
// record names; one on the window's thread reports to it.
TEST(InversionRules, AWorkersIterationLeavesTheWindowsProgressAlone) {
    for (const bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "worker" : "window");
        FWDROUTINE fwd = nullptr;
        SOUNDING S = kind_sounding("schlumberger", fwd);
        for (integer i = 1; i <= S.M.NLAYER; ++i) S.M.PAR(i) *= 2;
        RESET_INVERSIONSTATE();
        const std::atomic<bool> halt{false};
        ProgressSink sink;
        sink.TSTART = -7;
        sink.COMMAND = true;
        sink.TCOMMAND = -100;  // long enough ago for the dialog to come up
        sink.NOW = PROGRESSSTATE{true, PROGRESSKIND::INVERSION, "", 3, 2};
        InversionWork W;
        W.PROGRESS = &sink;
        if (worker) W.STOP = &halt;
        integer imode = 0, istat = 0;
        ONE_ITER(S, fwd, imode, istat, W);
        ASSERT_EQ(istat, 0);
        EXPECT_TRUE(S.LRESOLV);
        EXPECT_EQ(sink.TSTART == -7, worker);
        EXPECT_EQ(bool(sink.SHOWN), !worker);
        EXPECT_EQ(sink.NOW.ON, worker);
        EXPECT_EQ(sink.NOW.VALUE == 2, worker);
        RESET_INVERSIONSTATE();
    }
}

}  // namespace
