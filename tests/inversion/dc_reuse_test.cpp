// The derivative runs of a resistivity or resistivity/IP iteration start
// their layer recursions from the record of the unperturbed model's run: a
// run with the record gives, to the last bit, what a run without one gives,
// whichever parameter it changes and by however much, and the record is
// indeed read (its states, and for IP the pass of true resistivities whole).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "forward/dc_forward.h"
#include "forward/dc_kernels.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "sounding/default_sounding.h"
#include "tests/forward/dc_sounding.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/ip_sounding.h"
#include "tests/support/same.h"

namespace qv {
namespace {

struct ReuseCase {
    std::string what;
    FWDROUTINE fwd;
    SOUNDING S;
};

// A smooth model's layers: N resistivities that wander over a decade and a
// half, and N - 1 thicknesses growing by a quarter from 1.
std::vector<real> smooth_rho(int n) {
    std::vector<real> r;
    for (int j = 0; j < n; ++j) r.push_back(real(100 * std::pow(10.0, 0.7 * std::sin(0.45 * j))));
    return r;
}
std::vector<real> smooth_thick(int n) {
    std::vector<real> t;
    for (int j = 0; j < n - 1; ++j) t.push_back(real(std::pow(1.25, j)));
    return t;
}

// S's thicknesses as depths of the layer bottoms.
void to_depths(SOUNDING& S) {
    const integer N = S.M.NLAYER, base = S.M.NPROP * N;
    real z = 0;
    for (integer j = 1; j < N; ++j) {
        z += S.M.PAR(base + j);
        S.M.PAR(base + j) = z;
    }
    S.M.LDEPTH = true;
}

// IP values for the layers of a two-property model, and observed apparent
// IP around them.
void give_ip(SOUNDING& S, real first) {
    const integer N = S.M.NLAYER;
    for (integer j = 1; j <= N; ++j) S.M.PAR(N + j) = first + real(3 * ((j * 7) % 5));
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 5.0f + real(i % 4);
}

std::vector<real> separations(int n) {
    std::vector<real> v;
    for (int i = 1; i <= n; ++i) v.push_back(real(i));
    return v;
}

// Default Data under a smooth model of as many layers as readings, alone and
// with IP; and layered models of 4 and 5 layers on every array, with
// thicknesses and with depths.
std::vector<ReuseCase> reuse_cases() {
    using test::dc_sounding;
    std::vector<ReuseCase> c;
    {
        SOUNDING S;
        DEFAULTSOUNDING(S);
        const int n = int(S.NPTS);
        qvtest::set_layers(S.M, 1, smooth_rho(n), smooth_thick(n));
        c.push_back({"Default Data, smooth model, thicknesses", CALC_DC, S});
        SOUNDING SM;
        MAKEIPSOUNDING(S, SM);
        to_depths(S);
        c.push_back({"Default Data with IP, smooth model, depths", CALC_IP, S});
    }
    const std::vector<real> ab2 = test::log_spacings(1.5, 800, 6);
    {
        SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, ab2, {60, 300, 15, 120}, {4, 12, 40});
        c.push_back({"Schlumberger, MN a tenth of AB, 4 layers, thicknesses", CALC_DC, S});
        // A resistivity and a thickness of 0, taken as 10 (and made 10 in the
        // model) by the kernels.
        S.M.PAR(2) = 0;
        S.M.PAR(6) = 0;
        c.push_back({"Schlumberger, a resistivity and a thickness of 0", CALC_DC, S});
    }
    {
        SOUNDING S = dc_sounding(TYPENAMES::WENNER, ab2, {200, 20, 500, 60, 5}, {2, 6, 30, 50});
        to_depths(S);
        c.push_back({"Wenner, 5 layers, depths", CALC_DC, S});
    }
    c.push_back({"pole-pole, 4 layers, thicknesses", CALC_DC,
                 dc_sounding(TYPENAMES::POLEPOLE, ab2, {10, 100, 1000, 30}, {3, 10, 25})});
    {
        SOUNDING S = dc_sounding(TYPENAMES::DIPOLEDIPOLE, separations(20), smooth_rho(16), smooth_thick(16));
        for (integer j = 1; j < 16; ++j) S.M.PAR(16 + j) *= 4;
        to_depths(S);
        c.push_back({"dipole-dipole, smooth model of 16 layers, depths", CALC_DC, S});
    }
    c.push_back(
        {"pole-dipole, 5 layers, thicknesses", CALC_DC,
         dc_sounding(TYPENAMES::POLEDIPOLE, separations(12), {50, 400, 20, 150, 900}, {5, 10, 20, 40})});
    for (const auto& t : {TYPENAMES::POLARDIPOLE, TYPENAMES::PERPENDICULAR})
        c.push_back({t.trimmed() + ", 4 layers, thicknesses", CALC_DC,
                     dc_sounding(t, ab2, {300, 30, 100, 3}, {5, 15, 60})});
    {
        SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, ab2, {100, 20, 400, 50}, {3, 12, 60}, 2);
        give_ip(S, 5);
        c.push_back({"Schlumberger with IP, 4 layers, thicknesses", CALC_IP, S});
        // Observed IP of 0 put the IP in linear mode.
        S.VOLTS(3, 2) = 0;
        to_depths(S);
        c.push_back({"Schlumberger with IP in linear mode, 4 layers, depths", CALC_IP, S});
    }
    {
        SOUNDING S =
            dc_sounding(TYPENAMES::DIPOLEDIPOLE, separations(15), {80, 10, 300, 40, 1000}, {4, 8, 16, 32}, 2);
        give_ip(S, 0);  // an IP value of 0: the raised resistivity is the true one
        to_depths(S);
        c.push_back({"dipole-dipole with IP, 5 layers, depths", CALC_IP, S});
    }
    return c;
}

// The form of fwd that keeps or reads a record, as the inversion calls it.
FWDREUSING reusing(FWDROUTINE fwd) { return fwd == CALC_IP ? CALC_IP_REUSING : CALC_DC_REUSING; }

// The record of S's run, as the inversion makes it before the derivative
// runs; the run itself into MADE when given.
FWDREUSEREC record_of(const SOUNDING& S, FWDROUTINE fwd, SOUNDING* made = nullptr) {
    FWDREUSEREC rec;
    rec.RECORDING = true;
    SOUNDING base = S;
    reusing(fwd)(base, &rec);
    rec.RECORDING = false;
    if (made != nullptr) *made = base;
    return rec;
}

SOUNDING run_with(const SOUNDING& S, FWDROUTINE fwd, FWDREUSEREC* rec) {
    SOUNDING R = S;
    reusing(fwd)(R, rec);
    return R;
}

template <typename T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The synthetics, fit errors, flags and model of two runs, bit for bit.
::testing::AssertionResult same_run(const SOUNDING& got, const SOUNDING& want) {
    for (integer c = 1; c <= want.NCOMP; ++c)
        for (integer i = 1; i <= want.NPTS; ++i)
            if (!same_bits(got.SVOLT(i, c), want.SVOLT(i, c)))
                return ::testing::AssertionFailure() << "synthetic " << i << "," << c << ": "
                                                     << got.SVOLT(i, c) << " instead of " << want.SVOLT(i, c);
    for (integer j = 1; j <= want.M.NPAR; ++j)
        if (!same_bits(got.M.PAR(j), want.M.PAR(j)))
            return ::testing::AssertionFailure()
                   << "parameter " << j << ": " << got.M.PAR(j) << " instead of " << want.M.PAR(j);
    if (!same_bits(got.RMSLOG, want.RMSLOG) || !same_bits(got.RMSPCT, want.RMSPCT) ||
        got.LSYNTH != want.LSYNTH)
        return ::testing::AssertionFailure()
               << "fit " << got.RMSLOG << " / " << got.RMSPCT << " / " << got.LSYNTH << " instead of "
               << want.RMSLOG << " / " << want.RMSPCT << " / " << want.LSYNTH;
    return ::testing::AssertionSuccess();
}

// Every parameter stepped as an iteration steps it (by a tenth; a depth
// that would reach the next one goes down a tenth instead, which is how the
// inversion steps it), and by ten and a tenth, so that the recursion's
// cut-offs move: the run that reads the unperturbed model's record is the
// run without one, to the bit. Both kinds read the record on the way.
TEST(DcReuse, EveryParameterSteppedGivesTheSameBitsWithTheRecordAsWithout) {
    for (const ReuseCase& k : reuse_cases()) {
        SCOPED_TRACE(k.what);
        SOUNDING S = k.S;
        k.fwd(S);
        ASSERT_TRUE(S.LSYNTH);
        // The run that makes the record is a run of the model as any other
        // (a series of iterations uses it as such).
        SOUNDING made;
        FWDREUSEREC rec = record_of(S, k.fwd, &made);
        ASSERT_NE(rec.RECORD, nullptr);
        EXPECT_TRUE(same_run(made, run_with(S, k.fwd, nullptr)));
        DCREUSED = {};
        const MODEL& M = S.M;
        const integer NPL = M.NPROP * M.NLAYER;
        for (integer i = 1; i <= M.NPAR; ++i) {
            const real p = M.PAR(i);
            real step = 1.1f * p;
            if (M.LDEPTH && i > NPL && i < M.NPAR && step >= M.PAR(i + 1)) step = 0.9f * p;
            for (const real v : {step, 10 * p, 0.1f * p}) {
                SCOPED_TRACE("parameter " + std::to_string(i) + " to " + std::to_string(v));
                SOUNDING R = S;
                R.M.PAR(i) = v;
                EXPECT_TRUE(same_run(run_with(R, k.fwd, &rec), run_with(R, k.fwd, nullptr)));
            }
        }
        EXPECT_GT(DCREUSED.RESUMED, 0);
        if (k.fwd == CALC_IP) {
            EXPECT_GT(DCREUSED.PASSES, 0);
        }
    }
    DCREUSED = {};
}

// What a derivative run takes from the record: the steps below the layer it
// changes, for each evaluation the unperturbed run made (nearly all of them
// when the top layer changes, none when the bottom one does), and, with IP,
// the whole pass of true resistivities when only an IP value changes.
TEST(DcReuse, ARunTakesTheStepsBelowTheLayerItChanges) {
    struct Step {
        const char* what;
        bool ip;
        integer par;        // the parameter stepped by a tenth, 0: none
        bool most_resumed;  // at least nine in ten evaluations start from the record
        long passes;        // passes taken whole
    };
    const Step steps[] = {
        {"resistivity, nothing changed", false, 0, false, 1},
        {"resistivity, top layer", false, 1, true, 0},
        {"resistivity, bottom layer", false, -1, false, 0},
        {"resistivity and IP, nothing changed", true, 0, false, 2},
        {"resistivity and IP, top resistivity", true, 1, true, 0},
        {"resistivity and IP, top layer's IP value", true, -2, true, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        SOUNDING S;
        DEFAULTSOUNDING(S);
        const int n = int(S.NPTS);
        qvtest::set_layers(S.M, 1, smooth_rho(n), smooth_thick(n));
        if (st.ip) {
            SOUNDING SM;
            MAKEIPSOUNDING(S, SM);
        }
        const FWDROUTINE fwd = st.ip ? CALC_IP : CALC_DC;
        FWDREUSEREC rec = record_of(S, fwd);
        const auto* kept = dynamic_cast<const DCRECORD*>(rec.RECORD.get());
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->PASSES.size(), st.ip ? 2u : 1u);
        std::size_t evals = 0;
        for (const DCPASSREC& p : kept->PASSES) {
            EXPECT_TRUE(p.COMPLETE);
            EXPECT_EQ(p.NLAYER, n);
            evals += p.EVALS.size();
        }
        ASSERT_GT(evals, std::size_t(S.NPTS) * 10);
        // The pass of raised resistivities alone when an IP value changes.
        const std::size_t changed_pass = st.par == -2 ? kept->PASSES[0].EVALS.size() : evals;
        const integer par = st.par == -1 ? n : st.par == -2 ? n + 1 : st.par;
        SOUNDING R = S;
        if (par > 0) R.M.PAR(par) *= 1.1f;
        DCREUSED = {};
        const SOUNDING with = run_with(R, fwd, &rec);
        const DCREUSECOUNTS used = DCREUSED;
        EXPECT_TRUE(same_run(with, run_with(R, fwd, nullptr)));
        EXPECT_EQ(used.PASSES, st.passes);
        if (st.most_resumed)
            EXPECT_GE(used.RESUMED, long(changed_pass * 9 / 10));
        else
            EXPECT_EQ(used.RESUMED, 0);
    }
    DCREUSED = {};
}

// A model of three layers keeps no record (a derivative run would take one
// step or none from it), and the run asked to make one is a plain run; a
// record made for another routine is not read.
TEST(DcReuse, NoRecordForFewLayersNorReadFromAnotherRoutines) {
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "resistivity and IP" : "resistivity");
        SOUNDING S = test::dc_sounding(TYPENAMES::SCHLUMBERGER, test::log_spacings(1.5, 800, 6),
                                       {60, 300, 15}, {4, 12}, ip ? 2 : 1);
        const FWDROUTINE fwd = ip ? CALC_IP : CALC_DC;
        FWDREUSEREC rec;
        rec.RECORDING = true;
        SOUNDING base = S;
        reusing(fwd)(base, &rec);
        EXPECT_EQ(rec.RECORD, nullptr);
        EXPECT_TRUE(base.LSYNTH);
        EXPECT_TRUE(same_run(base, run_with(S, fwd, nullptr)));
    }

    class OTHERRECORD : public LAYERRECORD {};
    FWDREUSEREC other;
    other.RECORD = std::make_unique<OTHERRECORD>();
    SOUNDING F = test::dc_sounding(TYPENAMES::SCHLUMBERGER, test::log_spacings(1.5, 800, 6),
                                   {60, 300, 15, 120}, {4, 12, 40});
    DCREUSED = {};
    EXPECT_TRUE(same_run(run_with(F, CALC_DC, &other), run_with(F, CALC_DC, nullptr)));
    EXPECT_EQ(DCREUSED.RESUMED + DCREUSED.PASSES, 0);
    DCREUSED = {};
}

// A resistivity/IP run's pass of true resistivities takes the exponential
// factors of its pass of raised ones: its apparent resistivities and IP are,
// to the bit, those of the two resistivity runs made apart.
TEST(DcReuse, AnIPRunGivesWhatItsTwoResistivityRunsGiveApart) {
    for (const ReuseCase& k : reuse_cases()) {
        if (k.fwd != CALC_IP) continue;
        SCOPED_TRACE(k.what);
        SOUNDING R = k.S;
        DCREUSED = {};
        CALC_IP(R);
        ASSERT_TRUE(R.LSYNTH);
        EXPECT_GT(DCREUSED.SHARED, 0);
        const integer N = k.S.M.NLAYER;
        const real SC = IPSCALE(k.S.IPUNIT);
        SOUNDING raised = k.S, plain = k.S;
        for (integer j = 1; j <= N; ++j) raised.M.PAR(j) = (k.S.M.PAR(N + j) + SC) * k.S.M.PAR(j) / SC;
        CALC_DC(raised);
        CALC_DC(plain);
        for (integer i = 1; i <= R.NPTS; ++i) {
            SCOPED_TRACE(i);
            const real ip = SC * (raised.SVOLT(i, 1) - plain.SVOLT(i, 1)) / plain.SVOLT(i, 1);
            EXPECT_TRUE(same_bits(R.SVOLT(i, 1), plain.SVOLT(i, 1)))
                << R.SVOLT(i, 1) << " " << plain.SVOLT(i, 1);
            EXPECT_TRUE(same_bits(R.SVOLT(i, 2), ip)) << R.SVOLT(i, 2) << " " << ip;
        }
    }
    DCREUSED = {};
}

// The same records, evaluation for evaluation, and the same abscissas and
// blocks in them.
::testing::AssertionResult same_record(const FWDREUSEREC& got, const FWDREUSEREC& want) {
    const auto* g = dynamic_cast<const DCRECORD*>(got.RECORD.get());
    const auto* w = dynamic_cast<const DCRECORD*>(want.RECORD.get());
    if (g == nullptr || w == nullptr) return ::testing::AssertionFailure() << "no record";
    if (g->PASSES.size() != w->PASSES.size() || g->BYTES != w->BYTES)
        return ::testing::AssertionFailure() << g->PASSES.size() << " passes of " << g->BYTES << " bytes instead of "
                                             << w->PASSES.size() << " of " << w->BYTES;
    for (std::size_t k = 0; k < w->PASSES.size(); ++k) {
        const DCPASSREC &a = g->PASSES[k], &b = w->PASSES[k];
        if (a.EVALS.size() != b.EVALS.size() || a.FSTATES != b.FSTATES || a.DSTATES != b.DSTATES ||
            a.RHOA != b.RHOA || a.TOUCHED != b.TOUCHED || a.COMPLETE != b.COMPLETE ||
            !same_bits(a.COEF, b.COEF))
            return ::testing::AssertionFailure() << "pass " << k << " kept otherwise";
        for (std::size_t e = 0; e < b.EVALS.size(); ++e) {
            const DCPASSREC::EVAL &x = a.EVALS[e], &y = b.EVALS[e];
            if (x.K != y.K || x.DOUBLE != y.DOUBLE || x.AT != y.AT ||
                std::memcmp(x.LAMBDA, y.LAMBDA, sizeof(x.LAMBDA)) != 0)
                return ::testing::AssertionFailure() << "pass " << k << ", evaluation " << e << " kept otherwise";
        }
    }
    return ::testing::AssertionSuccess();
}

// A run spread over threads point by point (every case split, however
// small) gives one thread's bits and keeps one thread's record, laid out
// alike; the derivative runs read it as they read that one, and CALC_IP's
// second pass still takes the first's factors.
TEST(DcReuse, ARunSplitOverThreadsGivesOneThreadsBitsAndRecord) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    for (const ReuseCase& k : reuse_cases()) {
        SCOPED_TRACE(k.what);
        auto on = [&](integer threads, auto&& what) {
            FWDTHREADS = threads;
            SIDEBYSIDEALWAYS = threads > 1;
            DCREUSED = {};
            what();
            const DCREUSECOUNTS used = DCREUSED;
            FWDTHREADS = 0;
            SIDEBYSIDEALWAYS = false;
            return used;
        };
        SOUNDING one = k.S, split = k.S;
        const DCREUSECOUNTS plain1 = on(1, [&] { k.fwd(one); });
        const DCREUSECOUNTS plain4 = on(4, [&] { k.fwd(split); });
        EXPECT_TRUE(same_run(split, one));
        EXPECT_EQ(plain4.SHARED, plain1.SHARED);
        if (k.fwd == CALC_IP) {
            EXPECT_GT(plain4.SHARED, 0);
        }

        SOUNDING made1, made4;
        FWDREUSEREC rec1, rec4;
        on(1, [&] { rec1 = record_of(k.S, k.fwd, &made1); });
        on(4, [&] { rec4 = record_of(k.S, k.fwd, &made4); });
        EXPECT_TRUE(same_run(made4, made1));
        EXPECT_TRUE(same_record(rec4, rec1));
        SOUNDING R = k.S;
        R.M.PAR(1) *= 1.1f;
        SOUNDING from1, from4;
        const DCREUSECOUNTS read1 = on(1, [&] { from1 = run_with(R, k.fwd, &rec1); });
        const DCREUSECOUNTS read4 = on(1, [&] { from4 = run_with(R, k.fwd, &rec4); });
        EXPECT_TRUE(same_run(from4, from1));
        EXPECT_EQ(read4.RESUMED, read1.RESUMED);
        EXPECT_GT(read4.RESUMED, 0);
    }
    DCREUSED = {};
}

// An iteration on Default Data's smooth model, resistivity alone and with
// IP, ends with the same sounding, to the bit, whether its derivative runs
// read a record or not, in turn and side by side on four threads.
TEST(DcReuse, AnIterationEndsAlikeWithAndWithoutTheRecord) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "resistivity and IP" : "resistivity");
        SOUNDING S;
        DEFAULTSOUNDING(S);
        const int n = int(S.NPTS);
        qvtest::set_layers(S.M, 1, smooth_rho(n), smooth_thick(n));
        if (ip) {
            SOUNDING SM;
            MAKEIPSOUNDING(S, SM);
        }
        const FWDROUTINE fwd = ip ? CALC_IP : CALC_DC;
        auto iterate = [&](bool reuse, integer threads) {
            RESET_INVERSIONSTATE();
            RESET_MODELHOOKS();
            FWDREUSEOFF = !reuse;
            FWDTHREADS = threads;
            SIDEBYSIDEALWAYS = threads > 1;
            SOUNDING R = S;
            integer imode = 0, istat = 0;
            fwd(R);
            DCREUSED = {};
            InversionWork WORK;
            ONE_ITER(R, fwd, imode, istat, WORK);
            const long used = DCREUSED.RESUMED;
            FWDREUSEOFF = false;
            FWDTHREADS = 0;
            SIDEBYSIDEALWAYS = false;
            EXPECT_EQ(istat, 0);
            if (threads == 1) {
                EXPECT_EQ(used > 0, reuse);
            }
            return R;
        };
        const SOUNDING plain = iterate(false, 1);
        bool moved = false;
        for (integer j = 1; j <= S.M.NPAR; ++j) moved = moved || plain.M.PAR(j) != S.M.PAR(j);
        EXPECT_TRUE(moved);
        for (const integer threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_TRUE(qvtest::same_sounding(iterate(true, threads), plain, qvtest::exact));
            EXPECT_TRUE(qvtest::same_sounding(iterate(false, threads), plain, qvtest::exact));
        }
    }
    DCREUSED = {};
}

}  // namespace
}  // namespace qv
