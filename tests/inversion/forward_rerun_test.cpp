// A forward run gives the same synthetics, to the last bit, whatever ran
// before it on its thread: the derivative runs of an iteration and its
// damping trials, taken by whichever thread is free, give what a fresh run
// of their models gives, and so an iteration ends alike on any number of
// threads. Each run owns its working state; nothing of one run may reach the
// next, not even through what a thread keeps for its next run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "forward/dc_forward.h"
#include "forward/em_layered.h"
#include "forward/ems_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "tests/forward/dc_sounding.h"
#include "tests/forward/freq_fixture.h"
#include "tests/forward/tem_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;

namespace {

struct RerunKind {
    std::string what;
    FWDROUTINE fwd;
    SOUNDING S;
};

// Layers: values (resistivities, or conductivities for the EM conductivity
// meter) and thicknesses.
struct RerunEarth {
    std::vector<real> values, thick;
};

// The models of an iteration and more: the model, each value and every
// second thickness changed in turn as the derivative runs change them, a layer a thousand
// times more conductive than its neighbours (it hides the layers below from
// the higher frequencies and the early times), the top layer changed (every
// normalised quantity changes), a layer more, and the model again between
// them.
std::vector<RerunEarth> models(const RerunEarth& e, bool conductivities) {
    std::vector<RerunEarth> m = {e};
    for (std::size_t j = 0; j < e.values.size(); ++j) {
        RerunEarth d = e;
        d.values[j] *= 1.05f;
        m.push_back(d);
    }
    for (std::size_t j = 0; j < e.thick.size(); j += 2) {
        RerunEarth d = e;
        d.thick[j] *= 1.05f;
        m.push_back(d);
    }
    RerunEarth hidden = e;
    hidden.values[1] = e.values[1] * (conductivities ? 1e3f : 1e-3f);
    m.push_back(hidden);
    m.push_back(e);
    RerunEarth more = e;
    more.values.push_back(e.values.back() * 2);
    more.thick.push_back(e.thick.back() * 2);
    m.push_back(more);
    m.push_back(e);
    m.push_back(e);
    return m;
}

void install_rerun(SOUNDING& S, const RerunEarth& e) {
    qvtest::set_layers(S.M, S.M.NPROP, [&] {
        std::vector<real> v = e.values;
        // IP values of a two-property model.
        if (S.M.NPROP == 2)
            for (std::size_t j = 0; j < e.values.size(); ++j) v.push_back(real(5 + j));
        return v;
    }(), e.thick);
}

std::vector<RerunKind> kinds() {
    std::vector<RerunKind> k;
    const std::vector<real> spacings = test::log_spacings(1, 1000, 6);
    for (const fstr<20>& t : {TYPENAMES::SCHLUMBERGER, TYPENAMES::WENNER, TYPENAMES::POLEPOLE,
                              TYPENAMES::POLARDIPOLE, TYPENAMES::DIPOLEDIPOLE})
        k.push_back({t.trimmed(), CALC_DC, test::dc_sounding(t, spacings, {1}, {})});
    k.push_back({"Schlumberger with IP", CALC_IP, test::dc_sounding(TYPENAMES::SCHLUMBERGER, spacings, {1}, {}, 2)});
    for (const char* t : {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "})
        for (real h : {0.0f, 1.0f}) {
            std::vector<std::vector<real>> grid;
            for (real f : {110.0f, 440.0f, 1760.0f, 7040.0f, 28160.0f}) grid.push_back({f, 100, h});
            k.push_back({std::string(t) + (h > 0 ? "above the ground" : "on the ground"), CALC_MAXMIN,
                         freqtest::make_sounding(t, grid, 2, {1}, {})});
        }
    std::vector<std::vector<real>> ems;
    for (real h : {0.0f, 1.0f}) ems.push_back({6400, 10, h}), ems.push_back({1600, 40, h});
    k.push_back({"EM conductivity", CALC_EMS, freqtest::make_sounding("EM Conductivity Data", ems, 2, {1}, {})});
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, 10, 12);
    k.push_back({"central loop", CALC_TEM, temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {sweep})});
    k.push_back({"coincident loop", CALC_TEM, temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 100, 100, 0, 0, {sweep})});
    k.push_back(
        {"fixed loop, receiver outside", CALC_TEM, temtest::make_tem(TYPENAMES::FIXEDLOOP, 300, 300, 250, 40, {sweep})});
    for (RerunKind& kind : k)
        if (kind.fwd == CALC_TEM) temtest::set_model(kind.S, {100}, {});
    return k;
}

bool same_real_bits(real a, real b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each model's synthetics after the runs before it on the thread and after a
// fresh start, bit for bit. Models of 5, 14 and (DC) 40 layers, in
// thicknesses, and in depths for the DC kernels.
TEST(ForwardRerun, EveryForwardRoutineGivesTheSameSyntheticsWhateverRanBefore) {
    const RerunEarth five{{100, 30, 300, 10, 1000}, {10, 20, 40, 80}};
    RerunEarth fourteen, forty;
    for (int j = 0; j < 40; ++j) {
        const real v = real(100 * std::pow(3.0, std::sin(0.7 * j)));
        const real t = real(2 * std::pow(1.15, j));
        if (j < 14) fourteen.values.push_back(v), fourteen.thick.push_back(t);
        forty.values.push_back(v), forty.thick.push_back(t);
    }
    fourteen.thick.pop_back();
    forty.thick.pop_back();
    for (RerunKind& k : kinds()) {
        SCOPED_TRACE(k.what);
        const bool dc = k.fwd == CALC_DC || k.fwd == CALC_IP;
        std::vector<RerunEarth> earths = {five, fourteen};
        if (dc) earths.push_back(forty);
        for (const RerunEarth& base : earths)
            for (bool depths : {false, true}) {
                // Depths are the DC kernels' own to turn into thicknesses.
                if (depths && !dc) continue;
                SCOPED_TRACE(std::to_string(base.values.size()) + (depths ? " layers in depths" : " layers"));
                // EM conductivity: conductivities in mS/m.
                RerunEarth e = base;
                if (k.fwd == CALC_EMS)
                    for (real& v : e.values) v = 1000 / v;
                const std::vector<RerunEarth> seq = models(e, k.fwd == CALC_EMS);
                std::vector<SOUNDING> warm;
                for (const RerunEarth& m : seq) {
                    SOUNDING S = k.S;
                    install_rerun(S, m);
                    if (depths) {
                        const integer base0 = S.M.NPROP * S.M.NLAYER;
                        for (integer j = 2; j < S.M.NLAYER; ++j) S.M.PAR(base0 + j) += S.M.PAR(base0 + j - 1);
                        S.M.LDEPTH = true;
                    }
                    k.fwd(S);
                    warm.push_back(S);
                }
                for (std::size_t r = 0; r < seq.size(); ++r) {
                    // On a thread that has run nothing before.
                    SOUNDING S = warm[r];
                    std::thread([&] { k.fwd(S); }).join();
                    ASSERT_EQ(S.LSYNTH, warm[r].LSYNTH) << "model " << r;
                    for (integer c = 1; c <= S.NCOMP; ++c)
                        for (integer i = 1; i <= S.NPTS; ++i)
                            ASSERT_TRUE(same_real_bits(S.SVOLT(i, c), warm[r].SVOLT(i, c)))
                                << "model " << r << " point " << i << " column " << c << ": " << S.SVOLT(i, c)
                                << " fresh, " << warm[r].SVOLT(i, c) << " after the runs before";
                    EXPECT_TRUE(same_real_bits(S.RMSPCT, warm[r].RMSPCT)) << "model " << r;
                }
            }
    }
}

// Which thread takes which of an iteration's derivative runs and damping
// trials, after which runs of its own, depends on the threads' pace: an iteration of every kind, from a start
// three layers away from the model that made the readings, ends bit for bit
// where it ends with its runs in turn, with four threads and with eight.
TEST(ForwardRerun, AnIterationEndsAlikeOnOneFourAndEightThreads) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    const RerunEarth truth{{100, 30, 300, 10, 1000}, {10, 20, 40, 80}};
    RerunEarth start = truth;
    start.values[0] *= 1.2f, start.values[2] *= 0.7f, start.values[4] *= 1.5f;
    for (RerunKind& k : kinds()) {
        SCOPED_TRACE(k.what);
        RerunEarth t = truth, s = start;
        if (k.fwd == CALC_EMS) {
            for (real& v : t.values) v = 1000 / v;
            for (real& v : s.values) v = 1000 / v;
        }
        SOUNDING S = k.S;
        install_rerun(S, t);
        k.fwd(S);
        ASSERT_TRUE(S.LSYNTH);
        for (integer c = 1; c <= S.NCOMP; ++c)
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
        install_rerun(S, s);
        auto iterate = [&](integer threads) {
            RESET_INVERSIONSTATE();
            RESET_MODELHOOKS();
            SOUNDING R = S;
            FWDTHREADS = threads;
            integer imode = 0, istat = 0;
            k.fwd(R);
            InversionWork WORK;
            ONE_ITER(R, k.fwd, imode, istat, WORK);
            FWDTHREADS = 0;
            EXPECT_EQ(istat, 0);
            return R;
        };
        const SOUNDING inTurn = iterate(1);
        EXPECT_NE(inTurn.RMSPCT, 0);
        for (integer threads : {4, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_TRUE(qvtest::same_sounding(iterate(threads), inTurn, qvtest::exact));
        }
    }
}

}  // namespace
