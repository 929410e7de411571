// The drawn table: earths drawn at random over declared ranges, in
// arrangements the standing table (convergence_cases.h) does not hold, so
// that no row can be tuned to. A seed names a set; the generator of the
// readings (tools/convergence_readings.cpp, SET=drawn) and the table
// (bench/convergence_table.cpp --drawn) draw the same earths from it. A
// method is tuned on one seed and judged on another it has never run on.
//
// What is drawn, for every arrangement:
//   - 2 to 5 layers, equally often;
//   - the top layer's resistivity log-uniform over the range a survey of
//     that kind meets at its depths (Arrangement::top);
//   - each next layer 3 to 300 times more or less resistive than the one
//     above (log-uniform, up or down equally often, turned back where it
//     would leave Arrangement::bounds), so that conductive and resistive
//     basements, and conductors and resistors between, come equally;
//   - the boundaries log-uniform over the depths the readings see over
//     100 ohm-m (depths_seen), no layer thinner than 15 % of its depth: thin
//     layers come wherever two boundaries are drawn close;
//   - for resistivity with IP, each layer's frequency effect 0.5 to 10 %;
//   - one noisy draw per earth, at 1, 2, 3, 4 or 5 %, a fifth of the earths
//     at each.
// Values are rounded to two significant figures, so that an earth's name
// (earth_name) is the earth.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/inversion/convergence_cases.h"

namespace convcases {

// One arrangement of the drawn table: its geometry (a Config without
// earths), the range of its top layer's resistivity and the range no layer
// leaves (ohm-m).
struct Arrangement {
    Config config;
    double toplo, tophi;
    double lo, hi;
};

inline std::vector<Arrangement> drawn_arrangements() {
    // The top layer's range and the range no layer leaves, by kind: a
    // survey's near-surface resistivities for the electrode arrays and
    // MaxMin, more conductive ground for the conductivity meter, the crust's
    // for MT and the transients'.
    std::vector<Arrangement> a;
    for (const Config& c : drawn_geometries())
        a.push_back(on_kind(
            c.kind,
            [&](Electrodes) {
                return Arrangement{c, 10, 1000, 1, 20000};
            },
            [&](ConductivityMeter) {
                return Arrangement{c, 3, 300, 0.5, 5000};
            },
            [&](MaxMinCoils) {
                return Arrangement{c, 10, 3000, 1, 20000};
            },
            [&](MtStation) {
                return Arrangement{c, 3, 3000, 0.3, 30000};
            },
            [&](TransmitterLoop) {
                return Arrangement{c, 3, 1000, 0.5, 10000};
            }));
    return a;
}

// V to two significant figures.
inline double two_figures(double v) {
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return std::round(v / scale) * scale;
}

// One earth for arrangement A from G (see the head of the file).
inline Earth drawn_earth(const Arrangement& a, Random& g) {
    const auto logu = [&g](double lo, double hi) { return lo * std::pow(hi / lo, g.uniform()); };
    const int layers = 2 + int(g.next() % 4);
    Earth e;
    double rho = logu(a.toplo, a.tophi);
    e.rho.push_back(two_figures(rho));
    for (int k = 1; k < layers; ++k) {
        const double f = logu(3, 300);
        const bool up = g.next() & 1;
        double next = up ? rho * f : rho / f;
        if (next > a.hi || next < a.lo) next = up ? rho / f : rho * f;
        rho = std::clamp(next, a.lo, a.hi);
        e.rho.push_back(two_figures(rho));
    }
    const auto [lo, hi] = depths_seen(a.config);
    std::vector<double> d;
    for (int k = 1; k < layers; ++k) d.push_back(logu(lo, hi));
    std::sort(d.begin(), d.end());
    double top = 0;
    for (double& z : d) {
        z = std::max(z, top * 1.15);
        const double h = two_figures(std::max(z - top, 0.15 * top));
        e.h.push_back(h);
        top += h;
    }
    if (with_ip(a.config.kind))
        for (int k = 0; k < layers; ++k) e.ip.push_back(two_figures(logu(0.5, 10)));
    return e;
}

// The drawn set of SEED: for every arrangement COUNT earths (the two loops
// of the transients half as many each, COUNT for the kind), a fifth of
// them (and the rest of a count not divisible by five to the last) under
// each noise level of 1 to 5 %, as five Configs of the arrangement's name
// whose readings files are "<name>_n<level>" (dashes as underscores) in the
// set's own folder. Every arrangement draws from its own stream, so that a
// set's earths of one arrangement do not change with the others' counts.
inline std::vector<Config> drawn_configs(std::uint64_t seed, int count) {
    std::vector<Config> out;
    for (const Arrangement& a : drawn_arrangements()) {
        Random g(hash_of(std::to_string(seed) + "|" + a.config.name));
        std::set<std::string> names;  // two draws of one earth would share a row
        const int total = a.config.kind == Kind::TEM ? count / 2 : count;
        for (int level = 1; level <= 5; ++level) {
            Config c = a.config;
            c.data += "_n" + std::to_string(level);
            c.draws = {{1, double(level)}};
            const int n = level < 5 ? total / 5 : total - 4 * (total / 5);
            for (int k = 0; k < n; ++k) {
                Earth e = drawn_earth(a, g);
                if (names.insert(earth_name(e)).second) c.earths.push_back(e);
            }
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace convcases
