// The convergence table's reading files as the table reads them
// (convtab::readings_of and convtab::build in tests/inversion/convergence_table.h):
// a draw's readings, its stated error bars and the masked outlier reach the
// sounding as the record holds them; every case of the table has its
// readings, its draws and the independent optimizer's fit in the files; and
// the start a user types follows its rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/inversion/convergence_table.h"

namespace convreadingstest {

using convcases::Config;
using convcases::Kind;

// Writes TEXT as STEM.txt in a folder of its own under the system's
// temporary folder and returns the folder.
std::string folder_with(const std::string& stem, const std::string& text) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_convreadings_" + stem + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (stem + ".txt")) << text;
    return dir.string();
}

Config mt3() {
    Config c = convcases::config("mt-test", Kind::MT, {100, 10, 1});
    c.earths = {{{100, 10, 1000}, {500, 2000}, {}}};
    return c;
}

Config tem(const char* name, convcases::Loop loop, double lx, double cx, const char* unit, double area) {
    Config c = convcases::config(name, Kind::TEM, {0.1, 1, 10});
    c.loop = loop;
    c.lx = c.ly = lx;
    c.cx = cx;
    c.unit = unit;
    c.area = area;
    c.earths = {{{100, 10, 300}, {20, 40}, {}}};
    return c;
}

// One reading file and what the sounding of one of its draws must hold.
struct Case {
    const char* what;
    Config config;
    std::string text;
    int draw;
    std::vector<std::vector<double>> volts, uvolts;  // expected, a row a point; no UVOLTS: not weighed
    std::vector<std::pair<int, int>> masked;         // 1-based
};

std::vector<Case> cases() {
    const std::string mt =
        "# a comment\n"
        "earth 100/10/1000 h500/2000\n"
        "# check 1e-11 by something\n"
        "clean\n100 45\n110 50\n120 55\n"
        "draw 1 2.5\n101 46\n111 51\n121 56\n"
        "draw 5 5\n102 47\n112 52\n122 57\n"
        "errors 5\n5 2.25\n6 2.5\n7 2.75\n"
        "lm typed 5 1.25 rho 90 9 900 h 450 1900\n";
    // A fixed loop read outside it whose transient changes sign (a linear
    // axis: the error bars are in the reading's unit and scale with it), in
    // uV/Amp with a 100 m^2 coil: the emf per ampere is 100 m^2 times dBz/dt,
    // 2e-9 T/s a 0.2 uV/A; a central loop in nV/m**2 for 1 A, -dBz/dt in nT/s
    // (a logarithmic axis: the error bars are percentages and stay).
    const std::string outside =
        "earth 100/10/300 h20/40\nclean\n2e-9\n5e-10\n-1e-10\n"
        "draw 4 1\n2.02e-9\n5.1e-10\n-0.99e-10\n"
        "errors 4\n2e-11\n5e-12\n1e-12\n";
    const std::string central =
        "earth 100/10/300 h20/40\nclean\n-3e-8\n-2e-9\n-1e-11\n"
        "draw 4 1\n-3.03e-8\n-1.98e-9\n-1.01e-11\n"
        "errors 4\n1\n2\n3\n";
    Config wenner = convcases::config("wenner-test", Kind::WENNER, {1, 2, 4});
    wenner.earths = {{{100, 10, 500}, {5, 20}, {}}};
    const std::string dc =
        "earth 100/10/500 h5/20\nclean\n100\n90\n70\n"
        "draw 2 2.5\n101\n162\n69\n"
        "mask 2 1\n";
    return {
        {"the readings without noise, not weighed", mt3(), mt, 0, {{100, 45}, {110, 50}, {120, 55}}, {}, {}},
        {"a draw without error bars", mt3(), mt, 1, {{101, 46}, {111, 51}, {121, 56}}, {}, {}},
        {"MT error bars: percent of the resistivity, degrees of phase",
         mt3(),
         mt,
         5,
         {{102, 47}, {112, 52}, {122, 57}},
         {{5, 2.25}, {6, 2.5}, {7, 2.75}},
         {}},
        {"a transient outside the loop in uV/Amp",
         tem("tem-out", convcases::Loop::FIXED, 200, 250, "uV/Amp    ", 100),
         outside,
         4,
         {{0.202}, {0.051}, {-0.0099}},
         {{2e-3}, {5e-4}, {1e-4}},
         {}},
        {"a transient inside the loop in nV/m**2",
         tem("tem-in", convcases::Loop::CENTRAL, 100, 0, "nV/m**2   ", 1),
         central,
         4,
         {{30.3}, {1.98}, {0.0101}},
         {{1}, {2}, {3}},
         {}},
        {"a masked outlier", wenner, dc, 2, {{101}, {162}, {69}}, {}, {{2, 1}}},
    };
}

TEST(ConvergenceReadings, ADrawItsErrorBarsAndItsMaskReachTheSounding) {
    for (Case& c : cases()) {
        SCOPED_TRACE(c.what);
        c.config.data = c.config.name + std::to_string(c.draw);
        const std::string folder = folder_with(c.config.data, c.text);
        const convtab::Readings& r = convtab::readings_of(folder, c.config.data);
        const auto it = r.find(convcases::earth_name(c.config.earths[0]));
        ASSERT_NE(it, r.end());
        const qv::SOUNDING S = convtab::build(c.config, c.config.earths[0], it->second, c.draw);
        ASSERT_EQ(S.NPTS, qv::integer(c.volts.size()));
        for (qv::integer i = 1; i <= S.NPTS; ++i)
            for (qv::integer k = 1; k <= S.NCOMP; ++k) {
                const double want = c.volts[std::size_t(i - 1)][std::size_t(k - 1)];
                EXPECT_NEAR(S.VOLTS(i, k), want, 1e-6 * std::fabs(want)) << "reading " << i << ", " << k;
                if (!c.uvolts.empty()) {
                    const double u = c.uvolts[std::size_t(i - 1)][std::size_t(k - 1)];
                    EXPECT_NEAR(S.UVOLTS(i, k), u, 1e-6 * u) << "error bar " << i << ", " << k;
                }
                bool masked = false;
                for (const auto& [p, q] : c.masked) masked = masked || (p == i && q == k);
                EXPECT_EQ(bool(S.LMASK(i, k)), masked) << "mask " << i << ", " << k;
            }
        EXPECT_EQ(bool(S.LERRBAR), !c.uvolts.empty());
        if (!c.masked.empty()) {
            EXPECT_TRUE(S.LMASKON);
        }
        std::filesystem::remove_all(folder);
    }
}

// A draw the file does not hold, or readings that do not fit the
// arrangement, give no sounding rather than a wrong one; the optimizer's
// line is read whole.
TEST(ConvergenceReadings, WhatTheFileDoesNotHoldGivesNoSounding) {
    Config c = mt3();
    c.data = "mt-short";
    const std::string folder = folder_with(c.data,
                                           "earth 100/10/1000 h500/2000\nclean\n100 45\n110 50\n120 55\n"
                                           "draw 1 2.5\n101 46\n111 51\n"
                                           "draw 4 1\n101 46\n111 51\n121\n"
                                           "lm typed 4 0.75 rho 99 9.9 990 h 500 2000\n");
    const convtab::EarthReadings& e = convtab::readings_of(folder, c.data).at("100/10/1000 h500/2000");
    EXPECT_EQ(convtab::build(c, c.earths[0], e, 2).NPTS, 0) << "a draw not there";
    EXPECT_EQ(convtab::build(c, c.earths[0], e, 1).NPTS, 0) << "a point missing";
    EXPECT_EQ(convtab::build(c, c.earths[0], e, 4).NPTS, 0) << "a component missing";
    EXPECT_EQ(convtab::build(c, c.earths[0], e, 0).NPTS, 3);
    ASSERT_EQ(e.lm.count(4), 1u);
    EXPECT_DOUBLE_EQ(e.lm.at(4).fit, 0.75);
    EXPECT_EQ(e.lm.at(4).rho, (std::vector<double>{99, 9.9, 990}));
    EXPECT_EQ(e.lm.at(4).h, (std::vector<double>{500, 2000}));
    EXPECT_TRUE(e.lm.at(4).ip.empty());
    std::filesystem::remove_all(folder);
}

// Every case of the table has its readings in tests/data/convergence: each
// earth its readings without noise and each of its draws, of the
// arrangement's size, with the error bars where the arrangement states them,
// its mask, the second method's check, and the optimizer's fit of each draw
// the table holds to it (an earth of more layers than the typed start), so
// that a case list changed without its readings made again fails here.
TEST(ConvergenceReadings, EveryCaseHasItsReadingsDrawsAndFits) {
    const std::string folder = std::string(QV_TEST_DATA) + "/convergence";
    for (const Config& c : convtab::CONFIGS())
        for (const convcases::Earth& earth : c.earths) {
            const std::string name = convcases::earth_name(earth);
            SCOPED_TRACE(c.name + "|" + name);
            const convtab::Readings& r = convtab::readings_of(folder, c.data);
            const auto it = r.find(name);
            ASSERT_NE(it, r.end()) << "no readings in " << c.data << ".txt";
            const convtab::EarthReadings& e = it->second;
            EXPECT_GT(convtab::build(c, earth, e, 0).NPTS, 0);
            for (const convcases::Draw& d : c.draws) {
                const auto draw = e.draws.find(d.id);
                ASSERT_NE(draw, e.draws.end()) << "draw " << d.id;
                EXPECT_EQ(draw->second.level, d.level) << "draw " << d.id;
                EXPECT_EQ(draw->second.errors.empty(), !c.errorbars) << "draw " << d.id;
                EXPECT_GT(convtab::build(c, earth, e, d.id).NPTS, 0) << "draw " << d.id;
                const auto fit = e.lm.find(d.id);
                if (!(earth.rho.size() > convcases::typed_start(c, earth).rho.size()) && fit == e.lm.end())
                    continue;
                ASSERT_NE(fit, e.lm.end()) << "no optimizer's fit of draw " << d.id;
                EXPECT_TRUE(std::isfinite(fit->second.fit) && fit->second.fit >= 0) << "draw " << d.id;
                // A fit taken from an earlier run's report has no model.
                if (!fit->second.rho.empty()) {
                    EXPECT_EQ(fit->second.rho.size(), convcases::typed_start(c, earth).rho.size());
                }
            }
            EXPECT_EQ(e.masks.size(), c.outlier_point > 0 ? 1u : 0u);
        }
}

// The boundaries a user types: the 1-2-5 depths nearest a third and two
// thirds of the way, in the logarithm, between the shallowest and deepest
// depths the readings see over 100 ohm-m; a user's own start where the case
// has one.
TEST(ConvergenceReadings, TheTypedStartTakesRoundDepthsOrTheUsersOwn) {
    struct Row {
        const char* what;
        Config config;
        std::vector<double> h;
    };
    // Schlumberger AB/2 of 1 to 1000 m sees a third of them, 1/3 to 333 m:
    // 3.3 m and 33 m lie nearer 5 and 50 than 2 and 20 in the logarithm.
    // MT at 1e4 to 1e-3 Hz: Bostick depths 35.6 m to 112.6 km, so 524 m (to
    // 500) and 7.66 km (nearer 10 km than 5 km).
    // A loop's gates of 0.01 to 10 ms at a quarter of the diffusion depth:
    // 9.97 to 315 m, 31.5 m (to 20, by a hair) and 99.7 m (to 100).
    Config s = convcases::config("s", Kind::SCHLUMBERGER, convcases::log_range(1, 1000, 6));
    Config m = convcases::config("m", Kind::MT, convcases::log_range(1e4, 1e-3, 4));
    Config t = convcases::config("t", Kind::TEM, convcases::gates(0.01, 10, 31));
    for (const Row& row : {Row{"Schlumberger", s, {5, 45}}, Row{"MT", m, {500, 9500}}, Row{"TEM", t, {20, 80}}}) {
        SCOPED_TRACE(row.what);
        const convcases::Start st = convcases::typed_start(row.config);
        EXPECT_EQ(st.rho, (std::vector<double>{100, 100, 100}));
        ASSERT_EQ(st.h.size(), 2u);
        EXPECT_NEAR(st.h[0], row.h[0], 1e-9);
        EXPECT_NEAR(st.h[1], row.h[1], 1e-9);
    }
    convcases::Earth e{{300, 30, 300}, {3000, 3000}, {}};
    e.typed_override = {{100, 100, 100}, {300, 2700}, {}};
    const convcases::Start own = convcases::typed_start(m, e);
    EXPECT_EQ(own.h, (std::vector<double>{300, 2700}));
    EXPECT_EQ(convcases::typed_start(m, convcases::Earth{{1, 2, 3}, {4, 5}, {}}).h,
              (std::vector<double>{500, 9500}));
}

// Every electrode arrangement of the table, standing and drawn, combines
// the pole-pole values (convcases::array_reading, which the generator and
// the independent optimizer both take) as its electrodes lie on the line:
// the reading is K (V(M) - V(N)) / I, each electrode's potential the sum of
// the current electrodes' pole-pole values over their distances, K the
// geometric factor from the same distances. The pole-pole values are those
// of no earth in particular, changing with distance, so that an electrode
// at the wrong distance shows; in double and in long double, the two
// precisions the references compute in.
TEST(ConvergenceReadings, EachArrayCombinesThePolePoleValuesAsItsElectrodesLie) {
    using ld = long double;
    const auto pp = [](ld r) { return 100 * (1 + 0.8L * std::tanh(std::log(r / 7))); };
    struct Line {
        ld a, b, m, n;  // the positions of A, B, M and N (m); B at infinity: INFINITY
    };
    // Schlumberger: AB/2 of x, MN a tenth of it about the centre; Wenner:
    // a = x; dipole-dipole: the dipoles' inner electrodes n dipoles apart;
    // pole-dipole: the far current electrode at infinity.
    const auto line = [](convcases::DcArray array, ld x, ld d) {
        switch (array) {
            case convcases::DcArray::SCHLUMBERGER:
                return Line{-x, x, -x / 20, x / 20};
            case convcases::DcArray::WENNER:
                return Line{0, 3 * x, x, 2 * x};
            case convcases::DcArray::DIPOLEDIPOLE:
                return Line{-d, 0, x * d, (x + 1) * d};
            case convcases::DcArray::POLEDIPOLE:
                return Line{0, INFINITY, x * d, (x + 1) * d};
        }
        return Line{};
    };
    const auto reading = [&](const Line& l) {
        const auto term = [&](ld p, ld source, auto f) {
            return std::isinf(source) ? 0 : f(std::fabs(p - source));
        };
        const auto v = [&](ld p) {
            const auto value = [&](ld r) { return pp(r) / r; };
            return term(p, l.a, value) - term(p, l.b, value);
        };
        const auto inverse = [](ld r) { return 1 / r; };
        const ld k = term(l.m, l.a, inverse) - term(l.m, l.b, inverse) - term(l.n, l.a, inverse) +
                     term(l.n, l.b, inverse);
        return (v(l.m) - v(l.n)) / k;
    };
    std::vector<Config> all = convcases::configs();
    for (const Config& g : convcases::drawn_geometries()) all.push_back(g);
    std::set<convcases::DcArray> seen;
    for (const Config& c : all) {
        if (!convcases::by_electrodes(c.kind)) continue;
        SCOPED_TRACE(c.name);
        const convcases::DcArray array = convcases::on_kind(
            c.kind, [](convcases::Electrodes e) { return e.array; },
            [](auto) -> convcases::DcArray { std::abort(); });
        seen.insert(array);
        for (double x : c.x) {
            const ld want = reading(line(array, x, c.dipole));
            const double in_double =
                convcases::array_reading<double>(array, x, c.dipole, [&](double r) { return double(pp(r)); });
            const ld in_long = convcases::array_reading<ld>(array, x, c.dipole, pp);
            EXPECT_NEAR(in_double / double(want), 1, 1e-12) << "at " << x;
            EXPECT_NEAR(double(in_long / want), 1, 1e-15) << "at " << x;
        }
    }
    EXPECT_EQ(seen.size(), 4u);
}

// The drawn earths keep the ranges the drawn table declares, over many
// seeds: 2 to 5 layers, each equally often; every layer 3 to 300 times the
// one above (to the two figures the values are rounded to) and within its
// arrangement's bounds; the top layer within its range; no layer thinner
// than 15 % of its depth and the boundaries within the depths the readings
// see; IP values of 0.5 to 10 %; a fifth of the earths at each noise level.
// A seed draws the same earths every time, and two seeds other earths.
TEST(ConvergenceReadings, DrawnEarthsKeepTheirDeclaredRanges) {
    const double slack = 1.06;  // two significant figures either side
    for (const convcases::Arrangement& a : convcases::drawn_arrangements()) {
        SCOPED_TRACE(a.config.name);
        std::array<int, 6> layers{};
        const auto [lo, hi] = convcases::depths_seen(a.config);
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            convcases::Random g(seed);
            const convcases::Earth e = convcases::drawn_earth(a, g);
            ASSERT_GE(e.rho.size(), 2u);
            ASSERT_LE(e.rho.size(), 5u);
            ++layers[e.rho.size()];
            ASSERT_EQ(e.h.size(), e.rho.size() - 1);
            EXPECT_GE(e.rho[0], a.toplo / slack);
            EXPECT_LE(e.rho[0], a.tophi * slack);
            double top = 0;
            for (std::size_t k = 0; k < e.rho.size(); ++k) {
                EXPECT_GE(e.rho[k], a.lo / slack);
                EXPECT_LE(e.rho[k], a.hi * slack);
                if (k > 0) {
                    const double contrast = std::max(e.rho[k] / e.rho[k - 1], e.rho[k - 1] / e.rho[k]);
                    EXPECT_GE(contrast, 3 / slack / slack) << convcases::earth_name(e);
                    // A contrast turned back at a bound may come short of 3,
                    // never beyond 300.
                    EXPECT_LE(contrast, 300 * slack * slack) << convcases::earth_name(e);
                }
                if (k + 1 < e.rho.size()) {
                    EXPECT_GE(e.h[k], 0.15 * top / slack) << convcases::earth_name(e);
                    top += e.h[k];
                }
            }
            EXPECT_GE(e.h[0], lo / slack);
            EXPECT_LE(top, hi * 1.15 * 1.15 * 1.15 * slack) << convcases::earth_name(e);
            EXPECT_EQ(e.ip.size(), convcases::with_ip(a.config.kind) ? e.rho.size() : 0u);
            for (double m : e.ip) EXPECT_TRUE(m >= 0.5 / slack && m <= 10 * slack) << m;
        }
        for (int n = 2; n <= 5; ++n) EXPECT_GT(layers[std::size_t(n)], 30) << n << " layers";
    }
    const std::vector<Config> one = convcases::drawn_configs(7, 50), again = convcases::drawn_configs(7, 50),
                              other = convcases::drawn_configs(8, 50);
    ASSERT_EQ(one.size(), 5 * convcases::drawn_arrangements().size());
    std::size_t same = 0, all = 0;
    for (std::size_t k = 0; k < one.size(); ++k) {
        ASSERT_EQ(one[k].draws.size(), 1u);
        EXPECT_EQ(one[k].draws[0].level, double(k % 5 + 1));
        EXPECT_EQ(one[k].earths.size(), std::size_t(one[k].kind == Kind::TEM ? 5 : 10));
        ASSERT_EQ(one[k].earths.size(), again[k].earths.size());
        for (std::size_t e = 0; e < one[k].earths.size(); ++e) {
            EXPECT_EQ(convcases::earth_name(one[k].earths[e]), convcases::earth_name(again[k].earths[e]));
            same += e < other[k].earths.size() &&
                    convcases::earth_name(one[k].earths[e]) == convcases::earth_name(other[k].earths[e]);
            ++all;
        }
    }
    EXPECT_LT(same, all / 20);
}

}  // namespace convreadingstest
