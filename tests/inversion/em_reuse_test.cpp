// The derivative runs of the coil kinds (MaxMin and the EM conductivity
// meter) start their layer recursions from the record that the run of the
// iteration's unperturbed model keeps. That must not show: a run with the
// record gives the bits it gives without it, whichever parameter it changed
// and by however much, and an iteration ends on the same model with and
// without records, in turn and side by side. Nor must it show that the coil
// transforms ask for two kernel values at once and run their recursions side
// by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "forward/em_layered.h"
#include "forward/filters.h"
#include "forward/ems_forward.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

namespace emreuse {

using namespace qv;

struct CoilKind {
    std::string what;
    FWDROUTINE fwd;
    SOUNDING S;
};

// Every coil arrangement on the ground and 10 m above it, at frequencies
// from 110 Hz to 56 kHz 100 m apart (induction numbers from well below to
// well above 1); the conductivity meter's pairs on the ground and above it.
std::vector<CoilKind> coil_kinds() {
    std::vector<CoilKind> k;
    for (const char* t : {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "})
        for (real h : {0.0f, 10.0f}) {
            std::vector<std::vector<real>> grid;
            for (int i = 0; i < 6; ++i) grid.push_back({real(110 * std::pow(512.0, i / 5.0)), 100, h});
            k.push_back({std::string(t) + (h > 0 ? "above the ground" : "on the ground"), CALC_MAXMIN,
                         freqtest::make_sounding(t, grid, 2, {1}, {})});
        }
    std::vector<std::vector<real>> ems;
    for (real h : {0.0f, 1.0f}) {
        ems.push_back({6400, 10, h});
        ems.push_back({1600, 40, h});
        ems.push_back({9800, 3.66f, h});
    }
    k.push_back({"EM conductivity", CALC_EMS, freqtest::make_sounding("EM Conductivity Data", ems, 2, {1}, {})});
    return k;
}

// A layered model: resistivities (ohm-m), thicknesses (m).
struct Layers {
    std::string what;
    std::vector<real> values, thick;
};

// The smooth estimate's kind of model, many thin layers thickening with
// depth, and layered models of three and five layers with a conductor that
// hides what lies below it from the higher frequencies.
std::vector<Layers> earths() {
    Layers smooth{"smooth, 16 layers", {}, {}};
    for (int j = 0; j < 16; ++j) {
        smooth.values.push_back(real(100 * std::pow(4.0, std::sin(0.6 * j))));
        if (j < 15) smooth.thick.push_back(real(1.5 * std::pow(1.3, j)));
    }
    return {smooth,
            {"3 layers", {300, 30, 1000}, {10, 40}},
            {"5 layers", {100, 2, 300, 10, 1000}, {5, 8, 40, 80}}};
}

// A run's layers and a work state over them, as a forward routine makes
// them for its kernels.
struct KernelRun {
    EMRUNLAYERS layers;
    EMLAYERSTATE EMLAYERS{layers};
};

// E's layers (resistivities and thicknesses) into K, at a coil spacing of
// 100; false when they cannot be held.
bool layers_in_kernel(const Layers& E, KernelRun& K) {
    const integer n = integer(E.values.size());
    if (!EMALLOCATE(n, K.layers) || !EMALLOCATE(n, K.EMLAYERS)) return false;
    std::vector<real> par = E.values;
    par.insert(par.end(), E.thick.begin(), E.thick.end());
    EMSETLAYERS(par, n, 1, false, true, 1.0f, K.layers);
    K.EMLAYERS.EMSPACING = 100.0f;
    return true;
}

// S with the model of E: EM conductivities in mS/m, and with DEPTHS the
// depths of the layer bottoms in place of the thicknesses.
void install(SOUNDING& S, FWDROUTINE fwd, const Layers& E, bool DEPTHS) {
    std::vector<real> v = E.values;
    if (fwd == CALC_EMS)
        for (real& x : v) x = 1000 / x;
    qvtest::set_layers(S.M, 1, v, E.thick);
    if (!DEPTHS) return;
    const integer base = S.M.NLAYER;
    for (integer j = 2; j < S.M.NLAYER; ++j) S.M.PAR(base + j) += S.M.PAR(base + j - 1);
    S.M.LDEPTH = true;
}

bool same_value_bits(real a, real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The synthetics, fit errors and flags of two runs, bit for bit.
::testing::AssertionResult em_same_run(const SOUNDING& GOT, const SOUNDING& WANT) {
    if (GOT.LSYNTH != WANT.LSYNTH) return ::testing::AssertionFailure() << "LSYNTH differs";
    for (integer c = 1; c <= WANT.NCOMP; ++c)
        for (integer i = 1; i <= WANT.NPTS; ++i)
            if (!same_value_bits(GOT.SVOLT(i, c), WANT.SVOLT(i, c)))
                return ::testing::AssertionFailure() << "point " << i << " column " << c << ": " << GOT.SVOLT(i, c)
                                                     << " from the record, " << WANT.SVOLT(i, c) << " without";
    if (!same_value_bits(GOT.RMSLOG, WANT.RMSLOG) || !same_value_bits(GOT.RMSPCT, WANT.RMSPCT))
        return ::testing::AssertionFailure() << "fit errors " << GOT.RMSLOG << ", " << GOT.RMSPCT << " from the record, "
                                             << WANT.RMSLOG << ", " << WANT.RMSPCT << " without";
    return ::testing::AssertionSuccess();
}

// The form of fwd that keeps or reads a record, as the inversion finds it.
FWDREUSING em_reusing(FWDROUTINE fwd) {
    const FWDREUSING form = FWDREUSINGFORM(fwd);
    EXPECT_NE(form, nullptr);
    return form;
}

// The record of a run of S's model, as the inversion makes it.
FWDREUSEREC em_record_of(const SOUNDING& S, FWDROUTINE fwd) {
    FWDREUSEREC rec;
    rec.RECORDING = true;
    SOUNDING R = S;
    em_reusing(fwd)(R, &rec);
    rec.RECORDING = false;
    return rec;
}

// A run of S from REC; STARTS receives the kernel calls it took from it.
SOUNDING run_from(const SOUNDING& S, FWDROUTINE fwd, const FWDREUSEREC& rec, long long& STARTS) {
    SOUNDING R = S;
    const long long before = EMRECORDSTARTS;
    em_reusing(fwd)(R, const_cast<FWDREUSEREC*>(&rec));
    STARTS = EMRECORDSTARTS - before;
    return R;
}

// Every parameter of every model, stepped as the inversion steps it (by
// 1.1, or 0.9 for a depth that would pass the next) and by 10 and 0.1, so
// that the layer where the recursion is cut off moves up and down: the run
// from the unperturbed model's record gives the bits of the run without it.
TEST(EmReuse, EveryParameterSteppedGivesTheSameBitsFromTheRecord) {
    for (const CoilKind& k : coil_kinds())
        for (const Layers& e : earths())
            for (bool depths : {false, true}) {
                SCOPED_TRACE(k.what + ", " + e.what + (depths ? " in depths" : " in thicknesses"));
                SOUNDING S = k.S;
                install(S, k.fwd, e, depths);
                const FWDREUSEREC rec = em_record_of(S, k.fwd);
                ASSERT_GT(EMRECORDCALLS(rec.RECORD.get()), 0u);
                long long starts = 0, changed = 0;
                for (integer i = 1; i <= S.M.NPAR; ++i)
                    for (real f : {1.1f, 0.9f, 10.0f, 0.1f}) {
                        SCOPED_TRACE("parameter " + std::to_string(i) + " times " + std::to_string(f));
                        SOUNDING P = S;
                        P.M.PAR(i) = f * S.M.PAR(i);
                        SOUNDING plain = P;
                        k.fwd(plain);
                        long long n = 0;
                        const SOUNDING reused = run_from(P, k.fwd, rec, n);
                        EXPECT_TRUE(em_same_run(reused, plain));
                        // The top layer's value scales every wavenumber: nothing
                        // of the record applies.
                        if (i == 1) {
                            EXPECT_EQ(n, 0);
                        }
                        starts += n;
                        if (i > 1 && i <= S.M.NLAYER && f == 1.1f) changed += n > 0;
                    }
                EXPECT_GT(starts, 0);
                // A step of any value below the top one finds calls it can take.
                EXPECT_EQ(changed, S.M.NLAYER - 1);
            }
}

// The record holds every kernel call of the run that made it, and a run of
// the same model takes each of them from it; past the cap a record keeps
// fewer, and the calls it lacks are computed in full to the same bits.
TEST(EmReuse, TheRecordServesEveryCallItHoldsUpToItsCap) {
    const std::size_t cap = EMRECORDCAP;
    for (const CoilKind& k : coil_kinds()) {
        SCOPED_TRACE(k.what);
        SOUNDING S = k.S;
        install(S, k.fwd, earths()[0], false);
        SOUNDING plain = S;
        k.fwd(plain);
        const FWDREUSEREC rec = em_record_of(S, k.fwd);
        const std::size_t calls = EMRECORDCALLS(rec.RECORD.get());
        long long n = 0;
        EXPECT_TRUE(em_same_run(run_from(S, k.fwd, rec, n), plain));
        EXPECT_EQ(n, (long long)calls);

        EMRECORDCAP = 20000;
        const FWDREUSEREC capped = em_record_of(S, k.fwd);
        EMRECORDCAP = cap;
        const std::size_t kept = EMRECORDCALLS(capped.RECORD.get());
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, calls);
        SOUNDING P = S;
        P.M.PAR(8) *= 1.1f;
        SOUNDING plainP = P;
        k.fwd(plainP);
        EXPECT_TRUE(em_same_run(run_from(P, k.fwd, capped, n), plainP));
        EXPECT_GT(n, 0);
        EXPECT_LE(n, (long long)kept);
    }
    EMRECORDCAP = cap;
}

// A record of another model's layer count, or another sounding's readings,
// is not used: the run computes everything itself.
TEST(EmReuse, ARecordOfOtherLayersOrReadingsIsNotUsed) {
    std::vector<CoilKind> kinds = coil_kinds();
    const CoilKind& k = kinds[4];  // vertical coaxial coils on the ground
    SOUNDING S = k.S;
    install(S, k.fwd, earths()[2], false);
    const FWDREUSEREC rec = em_record_of(S, k.fwd);
    ASSERT_GT(EMRECORDCALLS(rec.RECORD.get()), 0u);

    SOUNDING more = k.S;
    install(more, k.fwd, {"6 layers", {100, 2, 300, 10, 1000, 50}, {5, 8, 40, 80, 100}}, false);
    // The spacings halved and the frequencies four times: the same induction
    // numbers to the bit, and so the same abscissae, but every normalised
    // thickness doubles.
    SOUNDING other = S;
    for (integer i = 1; i <= other.NPTS; ++i) other.TIME(i, 1) *= 4, other.TIME(i, 2) *= 0.5f;
    SOUNDING deeper = S;  // the bottom layer changed
    deeper.M.PAR(5) *= 1.1f;
    for (SOUNDING* P : {&more, &other}) {
        SOUNDING plain = *P;
        k.fwd(plain);
        long long n = 0;
        EXPECT_TRUE(em_same_run(run_from(*P, k.fwd, rec, n), plain));
        EXPECT_EQ(n, 0);
    }
    SOUNDING plain = deeper;
    k.fwd(plain);
    long long n = 0;
    EXPECT_TRUE(em_same_run(run_from(deeper, k.fwd, rec, n), plain));
}

// One iteration of a five-layer and of a smooth model from a start off the
// model that made the readings, with records and without, in turn and on
// four and eight threads side by side: the same sounding, bit for bit.
TEST(EmReuse, AnIterationEndsAlikeWithAndWithoutRecords) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    const Layers truth{"5 layers", {100, 2, 300, 10, 1000}, {5, 8, 40, 80}};
    Layers start = truth;
    start.values[0] *= 1.2f, start.values[2] *= 0.7f, start.values[4] *= 1.5f;
    Layers smooth = earths()[0];
    for (real& v : smooth.values) v = 150;
    for (const CoilKind& k : coil_kinds()) {
        for (const Layers* s : {&start, &smooth}) {
            SCOPED_TRACE(k.what + ", from " + s->what);
            SOUNDING S = k.S;
            install(S, k.fwd, truth, false);
            k.fwd(S);
            ASSERT_TRUE(S.LSYNTH);
            for (integer c = 1; c <= S.NCOMP; ++c)
                for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
            install(S, k.fwd, *s, false);
            auto iterate = [&](integer threads, bool off, long long& starts) {
                RESET_INVERSIONSTATE();
                RESET_MODELHOOKS();
                SOUNDING R = S;
                FWDTHREADS = threads;
                SIDEBYSIDEALWAYS = threads > 1;
                FWDREUSEOFF = off;
                integer imode = 0, istat = 0;
                k.fwd(R);
                const long long before = EMRECORDSTARTS;
                InversionWork WORK;
                ONE_ITER(R, k.fwd, imode, istat, WORK);
                starts = EMRECORDSTARTS - before;
                FWDTHREADS = 0;
                SIDEBYSIDEALWAYS = false;
                FWDREUSEOFF = false;
                EXPECT_EQ(istat, 0);
                return R;
            };
            long long starts = 0;
            const SOUNDING without = iterate(1, true, starts);
            EXPECT_EQ(starts, 0);
            EXPECT_NE(without.RMSPCT, 0);
            EXPECT_TRUE(qvtest::same_sounding(iterate(1, false, starts), without, qvtest::exact));
            // In turn the derivative runs go on this thread.
            EXPECT_GT(starts, 0);
            for (integer threads : {4, 8})
                for (bool off : {false, true}) {
                    SCOPED_TRACE(std::to_string(threads) + (off ? " threads, no records" : " threads with records"));
                    EXPECT_TRUE(qvtest::same_sounding(iterate(threads, off, starts), without, qvtest::exact));
                }
        }
    }
}

// ---- Two kernel calls at once -------------------------------------------

// The recursions of two abscissas side by side give the bits of two calls in
// turn, whichever layer cuts each of them off: the smooth model and one with
// a conductor, at abscissas from far below to far above the skin depth,
// paired near and far.
TEST(EmReuse, TwoRecursionsSideBySideGiveTheBitsOfTwoInTurn) {
    std::vector<real> lambdas;
    for (int k = -40; k <= 40; ++k) lambdas.push_back(real(std::pow(10.0, k / 10.0)));
    for (const Layers& e : earths())
        for (real b : {0.05f, 1.0f, 20.0f}) {
            SCOPED_TRACE(e.what + ", b " + std::to_string(b));
            KernelRun run;
            ASSERT_TRUE(layers_in_kernel(e, run));
            EMLAYERSTATE& E = run.EMLAYERS;
            EMNORMTHICK(b, E);
            for (std::size_t i = 0; i < lambdas.size(); ++i)
                for (std::size_t j : {i, (i + 1) % lambdas.size(), lambdas.size() - 1 - i}) {
                    const real l1 = lambdas[i], l2 = lambdas[j];
                    complex U1, W1, U2, W2, V1, Y1, V2, Y2;
                    RECUR1(l1 * l1, U1, W1, E);
                    RECUR1(l2 * l2, U2, W2, E);
                    RECUR2(l1 * l1, l2 * l2, V1, Y1, V2, Y2, E);
                    const complex got[] = {V1, Y1, V2, Y2}, want[] = {U1, W1, U2, W2};
                    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << l1 << " with " << l2;
                    complex k1, k2, r1, r2;
                    EMKDIFF2(l1, l2, k1, k2, E);
                    EMREFL2(l1, l2, r1, r2, E);
                    const complex got2[] = {k1, k2, r1, r2};
                    const complex want2[] = {EMKDIFF(l1, E), EMKDIFF(l2, E), EMREFL(l1, E), EMREFL(l2, E)};
                    EXPECT_EQ(std::memcmp(got2, want2, sizeof got2), 0) << l1 << " with " << l2;
                }
        }
}

// A kernel for FILTERWALK that writes down the abscissas it is called at,
// one at a time or (PAIRED) two at once.
template <typename V>
struct LoggedKernel {
    V (*f)(real);
    std::vector<real>* calls;
    V operator()(integer, real lambda) const {
        calls->push_back(lambda);
        return f(lambda);
    }
};
template <typename V>
struct LoggedPairs : LoggedKernel<V> {
    void pair(integer, real l1, integer, real l2, V& v1, V& v2) const {
        v1 = (*this)(0, l1);
        v2 = (*this)(0, l2);
    }
};

struct WalkCase {
    std::string what;
    real (*f)(real);
    complex (*c)(real);
    real G, R;
    bool edgeEnds;  // whether running off the upper end ends the walk
};

// The walk asking for two terms at once sums the same terms in the same
// order and stops where it stops one term at a time, with the same end and
// the same edges met; beyond the terms it uses it asks for at most one
// more per side. Kernels that die off on both sides, one that dies off on
// one side only, one that grows off the upper end of the table, one that
// vanishes, and the coil kernels (complex).
TEST(EmReuse, TheWalkAsksForTwoTermsAtOnceAndSumsAsOneByOne) {
    const std::vector<WalkCase> cases = {
        {"lambda e^-lambda", [](real l) { return l * std::exp(-l); }, nullptr, 1, 1, false},
        {"late start", [](real l) { return l * std::exp(-l); }, nullptr, 50, 1, false},
        {"early start", [](real l) { return l * std::exp(-l); }, nullptr, 1e-3f, 1, false},
        {"dies off above only", [](real l) { return 1 / (1 + l * l); }, nullptr, 1, 2, false},
        {"grows off the top, walk ends", [](real l) { return l * l; }, nullptr, 1, 1, true},
        {"grows off the top, side ends", [](real l) { return l * l; }, nullptr, 1, 1, false},
        {"vanishes", [](real) { return 0.0f; }, nullptr, 1, 1, false},
        {"complex, e^(-(1+i) lambda)", nullptr,
         [](real l) { return complex(std::exp(-l) * std::cos(l), -std::exp(-l) * std::sin(l)); }, 0.5f, 3, true},
    };
    for (const WalkCase& c : cases)
        for (integer order : {0, 1}) {
            SCOPED_TRACE(c.what + ", order " + std::to_string(order));
            const FILTERTABLE table = HANKELTABLE(order);
            std::vector<real> one, two;
            std::vector<bool> edgesOne, edgesTwo;
            const auto walk = [&](auto kernel, std::vector<bool>& edges, auto& result) {
                return FILTERWALK(
                    table, c.G, c.R, 1e-4f, kernel,
                    [&](bool top) {
                        edges.push_back(top);
                        return top && c.edgeEnds;
                    },
                    result);
            };
            FILTERWALKEND e1, e2;
            if (c.f != nullptr) {
                real r1 = -1, r2 = -1;  // left as they are when the sum vanishes
                e1 = walk(LoggedKernel<real>{c.f, &one}, edgesOne, r1);
                e2 = walk(LoggedPairs<real>{{c.f, &two}}, edgesTwo, r2);
                EXPECT_TRUE(same_value_bits(r1, r2)) << r1 << " one by one, " << r2 << " two at once";
            } else {
                complex r1(-1, 0), r2(-1, 0);
                e1 = walk(LoggedKernel<complex>{c.c, &one}, edgesOne, r1);
                e2 = walk(LoggedPairs<complex>{{c.c, &two}}, edgesTwo, r2);
                EXPECT_EQ(std::memcmp(&r1, &r2, sizeof r1), 0) << r1 << " one by one, " << r2 << " two at once";
            }
            EXPECT_EQ(e1, e2);
            EXPECT_EQ(edgesOne, edgesTwo);
            // Every abscissa of the walk one by one, in the order of its side.
            std::vector<real> extra = two;
            for (real l : one) {
                const auto at = std::find_if(extra.begin(), extra.end(), [l](real m) { return same_value_bits(l, m); });
                ASSERT_NE(at, extra.end()) << l;
                extra.erase(at);
            }
            EXPECT_LE(extra.size(), 2u);
            EXPECT_GT(one.size(), 5u);
        }
}

// The walk's complex modulus is the library's, bit for bit, over the whole
// range of single precision, for parts of any ratio and for infinite and
// undefined ones: where the walk stops cannot depend on which it uses.
TEST(EmReuse, TheWalksModulusIsTheLibrarys) {
    std::mt19937 g(12345);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> ratio(0.0f, 1.0f);
    std::uniform_int_distribution<int> scale(-30, 30);
    const auto check = [](complex z) {
        const real got = WALKMODULUS(z), want = std::abs(z);
        return std::memcmp(&got, &want, sizeof got) == 0;
    };
    long bad = 0;
    for (int k = 0; k < 2000000; ++k) {
        const real a = std::bit_cast<real>(bits(g));
        // Every other one with parts of nearly the same size.
        const real b = k % 2 ? std::bit_cast<real>(bits(g)) : a * std::ldexp(ratio(g), scale(g));
        if (!check(complex(a, b))) ++bad;
    }
    EXPECT_EQ(bad, 0);
    const real inf = std::numeric_limits<real>::infinity(), nan = std::numeric_limits<real>::quiet_NaN();
    const real big = std::numeric_limits<real>::max(), tiny = std::numeric_limits<real>::denorm_min();
    for (const complex z : {complex(inf, nan), complex(nan, -inf), complex(nan, 1), complex(big, big), complex(tiny, 0),
                            complex(0, 0), complex(-0.0f, tiny), complex(3, 4), complex(inf, 0)})
        EXPECT_TRUE(check(z)) << z;
}

// The coil responses' own transforms ask for their kernels two at a time and
// give the bits of the walk one by one: every arrangement's kernels on and
// above the ground, MaxMin's and the conductivity meter's, for the smooth
// and the layered models; and the MaxMin loop routines give the bits of
// the complex transform one by one of the kernel their coils take.
TEST(EmReuse, TheCoilTransformGivesTheBitsOfTheWalkOneByOne) {
    using ONE = void (*)(complex&, const real&, const real&, EMLAYERSTATE&);
    using TWO = void (*)(complex&, real, complex&, real, EMLAYERSTATE&);
    struct Coil {
        ONE k;
        TWO pair;
        integer order;
    };
    const std::vector<Coil> coils = {
        {QFG2, QFG2PAIR, 0}, {QFGA2, QFGA2PAIR, 0}, {QFG, QFGPAIR, 1}, {QFGAS, QFGASPAIR, 1}};
    for (const Layers& e : earths())
        for (real x : {1e-4f, 0.3f, 30.0f, 3e3f})
            for (real h : {0.0f, 5.0f}) {
                SCOPED_TRACE(e.what + ", x " + std::to_string(x) + ", height " + std::to_string(h));
                KernelRun run;
                ASSERT_TRUE(layers_in_kernel(e, run));
                EMLAYERSTATE& E = run.EMLAYERS;
                E.EMHEIGHT = h;
                const real b = std::sqrt(x);
                EMLOOPPREP(b, E);
                // The walk one by one of coil c's kernel.
                const auto single = [&](const Coil& c) {
                    complex v;
                    const auto kernel = [&](integer, real lambda) {
                        complex k;
                        c.k(k, lambda, b, E);
                        return k;
                    };
                    (void)FILTERWALK(HANKELTABLE(c.order), 1 / b, b, EMTOL, kernel, [](bool top) { return top; }, v);
                    return v;
                };
                for (const Coil& c : coils) {
                    complex paired;
                    QHANKL(
                        paired, 1 / b, [&](complex& C, const real& L, const real& R) { c.k(C, L, R, E); },
                        [&](complex& C1, real L1, complex& C2, real L2) { c.pair(C1, L1, C2, L2, E); }, b, EMTOL,
                        c.order);
                    const complex one = single(c);
                    EXPECT_EQ(std::memcmp(&paired, &one, sizeof paired), 0)
                        << "order " << c.order << ": " << paired << " two at once, " << one << " one by one";
                }
                const bool above = h > 0;
                complex got, want;
                QHLOOP(got, x, E);
                want = b * b * b * single(coils[above ? 1 : 0]);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " QHLOOP, " << want << " one by one";
                QVLOOP(got, x, E);
                want = x * single(coils[above ? 3 : 2]);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " QVLOOP, " << want << " one by one";
                // The conductivity meter's transforms, against the transform
                // of the same kernels one call at a time.
                real tol = EMTOL;
                const integer one = 1, zero = 0;
                const auto fgas = [&](const real& L) { return FGAS(L, E); };
                const auto fgs = [&](const real& L) { return FGS(L, E); };
                const auto fga2 = [&](const real& L) { return FGA2(L, E); };
                const auto fg2 = [&](const real& L) { return FG2(L, E); };
                const real hmd = x * (above ? HANKEL_ADAPT(1 / b, fgas, b, tol, one) : HANKEL_ADAPT(1 / b, fgs, b, tol, one));
                const real vmd =
                    b * b * b * (above ? HANKEL_ADAPT(1 / b, fga2, b, tol, zero) : HANKEL_ADAPT(1 / b, fg2, b, tol, zero));
                const real vc = VCLOOP(x, E), hc = HCLOOP(x, E);
                EXPECT_TRUE(same_value_bits(vc, hmd)) << vc << " two at once, " << hmd << " one by one";
                EXPECT_TRUE(same_value_bits(hc, vmd)) << hc << " two at once, " << vmd << " one by one";
            }
}

// A MaxMin run spreads its readings over the threads a split gives, with
// the bits of a run on one thread: every coil arrangement on the ground and
// above it, over each earth, plain and keeping a record (each reading's
// calls in a part of the record of their own).
TEST(EmReuse, AMaxMinRunSplitOverThreadsIsTheBitsOfOneOnOneThread) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    for (const CoilKind& kind : coil_kinds()) {
        if (kind.fwd != CALC_MAXMIN) continue;
        for (const Layers& earth : earths()) {
            SCOPED_TRACE(kind.what + ", " + earth.what);
            SOUNDING S = kind.S;
            install(S, CALC_MAXMIN, earth, false);
            auto run = [&](integer threads, bool recording) {
                RESET_INVERSIONSTATE();
                FWDTHREADS = threads;
                SOUNDING R = S;
                FWDREUSEREC reuse;
                reuse.RECORDING = recording;
                CALC_MAXMIN_REUSING(R, recording ? &reuse : nullptr);
                return R;
            };
            const SOUNDING one = run(1, false);
            ASSERT_TRUE(one.LSYNTH);
            for (const integer threads : {2, 4, 8}) {
                EXPECT_TRUE(qvtest::same_sounding(run(threads, false), one, qvtest::exact)) << threads;
                EXPECT_TRUE(qvtest::same_sounding(run(threads, true), one, qvtest::exact)) << threads;
            }
            // The record kept on one thread and the one kept in parts by
            // reading on four hold the same calls, and the derivative runs
            // from either take as many from it, to the same bits.
            auto record_on = [&](integer threads) {
                RESET_INVERSIONSTATE();
                FWDTHREADS = threads;
                return em_record_of(S, CALC_MAXMIN);
            };
            const FWDREUSEREC serial = record_on(1), parts = record_on(4);
            RESET_INVERSIONSTATE();
            ASSERT_GT(EMRECORDCALLS(serial.RECORD.get()), 0u);
            EXPECT_EQ(EMRECORDCALLS(parts.RECORD.get()), EMRECORDCALLS(serial.RECORD.get()));
            for (integer i = 2; i <= S.M.NPAR; ++i) {
                SOUNDING P = S;
                P.M.PAR(i) *= 1.1f;
                long long a = 0, b = 0;
                const SOUNDING fromSerial = run_from(P, CALC_MAXMIN, serial, a);
                const SOUNDING fromParts = run_from(P, CALC_MAXMIN, parts, b);
                EXPECT_TRUE(em_same_run(fromParts, fromSerial)) << "parameter " << i;
                EXPECT_EQ(b, a) << "parameter " << i;
                EXPECT_GT(a, 0) << "parameter " << i;
            }
        }
    }
}

}  // namespace emreuse
