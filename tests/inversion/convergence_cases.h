// The soundings of the convergence table: every data kind the program
// inverts, each on earths a geophysicist meets with that method at its
// depths, as geometry and earths alone. Both the generator of the readings
// (tools/convergence_readings.cpp, which computes them without any of the
// program's code) and the table (tests/inversion/convergence_table.h, which runs
// the Calculate commands on them) read this one list, so a case cannot mean
// one thing to the readings and another to the inversion. No program header
// is included: the generator is built on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace convcases {

// ---- Random numbers --------------------------------------------------------------
// The noise of the readings and the drawn earths (convergence_drawn.h) are
// this table's own: the same on every machine and library.

// FNV-1a, 64 bits.
inline std::uint64_t hash_of(const std::string& key) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// SplitMix64 (Steele, Lea and Flood) and Box-Muller's normal deviates.
struct Random {
    std::uint64_t state;
    bool spare = false;
    double kept = 0;
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform on (0, 1].
    double uniform() { return double((next() >> 11) + 1) * 0x1.0p-53; }
    double gauss() {
        if (spare) {
            spare = false;
            return kept;
        }
        const double r = std::sqrt(-2 * std::log(uniform())), a = 2 * M_PI * uniform();
        kept = r * std::sin(a);
        spare = true;
        return r * std::cos(a);
    }
};

enum class Kind {
    SCHLUMBERGER,
    WENNER,
    DIPOLEDIPOLE,
    POLEDIPOLE,
    SCHLUMBERGERIP,
    EMCONDUCTIVITY,
    MAXMIN,
    MT,
    TEM
};
enum class Coils { HORIZONTALCOPLANAR, VERTICALCOPLANAR, VERTICALCOAXIAL };
enum class Loop { CENTRAL, COINCIDENT, FIXED };

// ---- The kinds by their method ---------------------------------------------------
// Every site that treats the kinds apart (the readings and their second
// method in tools/convergence_readings.cpp, the independent optimizer's
// forward routine and misfit in tools/convergence_fits.h, the sounding and
// forward routine of the table in tests/inversion/convergence_table.h, the rules
// of thumb below, the drawn ranges in convergence_drawn.h) asks on_kind, the
// one switch over the kinds. It hands the site's handlers the tag of the
// kind's method: a site without a handler for a method does not compile, so
// a kind added to that switch reaches every site (the build's -Wswitch holds
// the switch to every kind), and a method added has each site say what it
// does there.

// The electrode arrays of the DC kinds.
enum class DcArray { SCHLUMBERGER, WENNER, DIPOLEDIPOLE, POLEDIPOLE };

// The tags: a DC kind is its array, with IP or without.
struct Electrodes {
    DcArray array;
    bool ip;
};
struct ConductivityMeter {};
struct MaxMinCoils {};
struct MtStation {};
struct TransmitterLoop {};

template <class... F>
struct KindHandlers : F... {
    using F::operator()...;
};

// What the handler of HANDLERS that takes the tag of K's method gives.
template <class... F>
decltype(auto) on_kind(Kind k, F&&... handlers) {
    const KindHandlers<std::decay_t<F>...> h{std::forward<F>(handlers)...};
    switch (k) {
        case Kind::SCHLUMBERGER:
            return h(Electrodes{DcArray::SCHLUMBERGER, false});
        case Kind::WENNER:
            return h(Electrodes{DcArray::WENNER, false});
        case Kind::DIPOLEDIPOLE:
            return h(Electrodes{DcArray::DIPOLEDIPOLE, false});
        case Kind::POLEDIPOLE:
            return h(Electrodes{DcArray::POLEDIPOLE, false});
        case Kind::SCHLUMBERGERIP:
            return h(Electrodes{DcArray::SCHLUMBERGER, true});
        case Kind::EMCONDUCTIVITY:
            return h(ConductivityMeter{});
        case Kind::MAXMIN:
            return h(MaxMinCoils{});
        case Kind::MT:
            return h(MtStation{});
        case Kind::TEM:
            return h(TransmitterLoop{});
    }
    std::abort();
}

// Whether K is read through electrodes (a DC kind, with IP or without).
inline bool by_electrodes(Kind k) {
    return on_kind(
        k, [](Electrodes) { return true; }, [](auto) { return false; });
}

// Whether K's readings carry IP (a DC kind with IP): each layer has its
// frequency effect.
inline bool with_ip(Kind k) {
    return on_kind(
        k, [](Electrodes e) { return e.ip; }, [](auto) { return false; });
}

// The apparent resistivity of array A at abscissa X (AB/2, a or n) from the
// pole-pole values PP(r) of an earth, in the precision T of the reference
// that gives them: Schlumberger with MN a tenth of AB/2, as the program takes
// a sounding without potential spacings; Wenner; dipole-dipole and
// pole-dipole with dipoles of DIPOLE (m) at separation factor n.
template <class T, class PP>
T array_reading(DcArray a, T x, T dipole, PP pp) {
    switch (a) {
        case DcArray::SCHLUMBERGER: {
            const T s = x, b = T(0.05L) * x;
            return (s * s - b * b) / (2 * b) * (pp(s - b) / (s - b) - pp(s + b) / (s + b));
        }
        case DcArray::WENNER:
            return 2 * pp(x) - pp(2 * x);
        case DcArray::DIPOLEDIPOLE:
            return x * (x + 1) * (x + 2) / 2 *
                   (pp(x * dipole) / x - 2 * pp((x + 1) * dipole) / (x + 1) + pp((x + 2) * dipole) / (x + 2));
        case DcArray::POLEDIPOLE:
            return x * (x + 1) * (pp(x * dipole) / x - pp((x + 1) * dipole) / (x + 1));
    }
    std::abort();
}

// A layered model as a user types it: resistivities (ohm-m, top first;
// for EM conductivity data too), thicknesses (m) and, for resistivity with
// IP, each layer's frequency effect (percent). Empty RHO: none.
struct Start {
    std::vector<double> rho, h, ip;
};

// Resistivities (ohm-m, top first), thicknesses (m) and, for resistivity
// with IP, each layer's frequency effect (percent). TYPED_OVERRIDE is the
// start a user typed for this earth where it is not the rule of
// typed_start() (the starts of the faults found on these earths).
struct Earth {
    std::vector<double> rho, h, ip;
    Start typed_override = {};
};

// How far beyond the earth's own range of resistivities a model's layers
// may lie (a factor either way): the table's range rule, and the box the
// independent optimizer's fits are held to, since a fit it reaches only by
// a layer the rule forbids is no fit the program may be asked for.
constexpr double RANGEFACTOR = 30;

// "100/10/500 h5/20", with " ip1/8/2" for IP: the earth itself names it.
inline std::string earth_name(const Earth& e) {
    std::string n;
    auto join = [&n](const char* lead, const std::vector<double>& v) {
        n += lead;
        for (std::size_t k = 0; k < v.size(); ++k) {
            char b[32];
            std::snprintf(b, sizeof b, k ? "/%g" : "%g", v[k]);
            n += b;
        }
    };
    join("", e.rho);
    join(" h", e.h);
    if (!e.ip.empty()) join(" ip", e.ip);
    return n;
}

// One noisy draw of an earth's readings: its number in the case keys and
// the noise (percent of each reading, one standard deviation).
struct Draw {
    int id;
    double level;
};

// The draws of the kinds that run fast: three of 2.5 % (1 to 3), one of 1 %
// (4) and one of 5 % (5); the transients run slower and take one of each
// level (1, 4 and 5).
inline std::vector<Draw> five_draws() { return {{1, 2.5}, {2, 2.5}, {3, 2.5}, {4, 1}, {5, 5}}; }
inline std::vector<Draw> three_draws() { return {{1, 2.5}, {4, 1}, {5, 5}}; }

// One arrangement of one kind and the earths it is read over. What the
// stored readings hold per point (READINGS, one line each):
//   DC arrays: apparent resistivity (ohm-m); with IP also the apparent
//     frequency effect (percent);
//   EM conductivity: apparent conductivity (mS/m) of the horizontal dipoles
//     (vertical coplanar coils), then of the vertical ones (horizontal
//     coplanar coils);
//   MaxMin: in-phase and quadrature, percent of the primary field;
//   MT: apparent resistivity (ohm-m) and impedance phase (degrees);
//   TEM: dBz/dt (T/s per ampere) at the receiver, or for the coincident
//     loop the loop's own voltage (V per ampere), after the transmitter's
//     waveform: a step turn-off, or with FREQ the bipolar current (on a
//     quarter period, off a quarter period, then the other way) with a
//     linear turn-off of RAMP microseconds.
struct Config {
    std::string name;  // the table's kind column
    std::string data;  // stem of the readings file under tests/data/convergence/
    Kind kind;
    std::vector<double> x;  // AB/2 or a (m), n, frequency (Hz) or gate time (ms); EM conductivity: unused
    double dipole = 0;      // dipole length (m) of the dipole arrays
    std::vector<std::array<double, 3>> coils;  // EM conductivity: frequency (Hz), spacing (m), height (m)
    Coils coil = Coils::HORIZONTALCOPLANAR;    // MaxMin
    double separation = 0, height = 0;         // MaxMin (m)
    Loop loop = Loop::CENTRAL;                 // TEM: transmitter loop X by Y, receiver at (CX, CY)
    double lx = 0, ly = 0, cx = 0, cy = 0;
    std::string unit = "nV/m**2   ";      // TEM voltage unit label, as the record holds it
    double amps = 1, area = 1, freq = 0;  // TEM sweep: current, receiver area, repetition (Hz)
    double ramp = 0;                      // TEM sweep: the turn-off ramp (microseconds)
    std::vector<Earth> earths;
    std::vector<Draw> draws = five_draws();
    // Stated error bars: each draw's noise grows from its level at the first
    // point to three times it at the last (the late gates, the long periods),
    // and the readings carry that as their error bars.
    bool errorbars = false;
    // A reading (1-based point and component; point 0: none) that the noise
    // made an outlier in every draw, and that the user has masked.
    int outlier_point = 0, outlier_component = 1;

    int components() const {
        return on_kind(
            kind, [](Electrodes e) { return e.ip ? 2 : 1; }, [](ConductivityMeter) { return 2; },
            [](MaxMinCoils) { return 2; }, [](MtStation) { return 2; }, [](TransmitterLoop) { return 1; });
    }
    int points() const { return kind == Kind::EMCONDUCTIVITY ? int(coils.size()) : int(x.size()); }
    // The noise level of draw ID (percent); 0 for the readings without noise.
    double level(int id) const {
        for (const Draw& d : draws)
            if (d.id == id) return d.level;
        return 0;
    }
};

// FROM to TO, PER values a decade, evenly in the logarithm (both ends kept).
inline std::vector<double> log_range(double from, double to, int per) {
    const int n = int(std::lround(std::fabs(std::log10(to / from)) * per));
    std::vector<double> v;
    for (int i = 0; i <= n; ++i) v.push_back(from * std::pow(to / from, double(i) / n));
    return v;
}

// N gate times from T0 to T1 ms, evenly in log time.
inline std::vector<double> gates(double t0, double t1, int n) {
    std::vector<double> g;
    for (int i = 0; i < n; ++i) g.push_back(t0 * std::pow(t1 / t0, double(i) / (n - 1)));
    return g;
}

// Near-surface resistivity earths for the electrode arrays (to some 100 m):
// a conductor under a resistive cover, a resistive layer over a conductive
// base, conductive cover on a resistive basement, a thin conductor, two of
// four layers, a resistive sequence over a very conductive basement, a thin
// resistive layer over a conductive sequence, a conductor between resistive
// layers over a very resistive basement, and a conductive cover on a
// resistive basement in two layers.
inline std::vector<Earth> dc_earths() {
    return {
        {{100, 10, 500}, {5, 20}, {}},
        {{20, 200, 5}, {3, 15}, {}},
        {{50, 10, 1000}, {8, 30}, {}},
        {{300, 10, 300}, {15, 2}, {}},
        {{30, 300, 10, 1000}, {2, 8, 30}, {}},
        {{500, 50, 200, 5}, {3, 15, 50}, {}},
        {{600, 60, 600, 2}, {2, 5, 30}, {}},
        {{100, 1000, 100, 10}, {1.5, 3, 10}, {}},
        {{500, 50, 5000}, {8, 10}, {}},
        {{80, 800}, {12}, {}},
    };
}

inline std::vector<Earth> ip_earths() {
    std::vector<Earth> e = dc_earths();
    const std::vector<std::vector<double>> ip = {{1, 8, 2},    {2, 1, 6},    {1, 5, 0.5}, {1, 10, 1},
                                                 {2, 1, 8, 1}, {1, 6, 2, 4}, {1, 5, 1, 8}, {1, 2, 6, 1},
                                                 {1, 8, 1},    {3, 1}};
    for (std::size_t k = 0; k < e.size(); ++k) e[k].ip = ip[k];
    return e;
}

// Ground-conductivity-meter earths (to some 30 m): clay under sand, a
// resistive cover, saline water under a resistive layer, a thin conductor,
// four layers, a conductive cover on a resistive basement, a resistive
// layer between a conductive cover and a very conductive base, clay under
// sand in two layers, a resistive layer between two conductors, and four
// alternating layers.
inline std::vector<Earth> emc_earths() {
    return {
        {{50, 5, 100}, {3, 8}, {}},
        {{200, 20, 500}, {2, 10}, {}},
        {{10, 100, 2}, {4, 10}, {}},
        {{100, 5, 200}, {6, 2}, {}},
        {{30, 300, 10, 100}, {1.5, 5, 15}, {}},
        {{20, 5, 500}, {3, 10}, {}},
        {{5, 50, 1}, {2, 6}, {}},
        {{100, 10}, {3}, {}},
        {{10, 200, 20}, {2, 5}, {}},
        {{40, 8, 40, 4}, {2, 3, 6}, {}},
    };
}

// MaxMin earths (to some 150 m): conductors under resistive overburden on a
// resistive basement, a thin conductor, two of four layers, a good conductor
// under a resistive cover, conductive overburden on resistive rock, a
// conductor between resistive rocks, and a deep good conductor under a
// layered cover. (For 300 / 3 / 1000 ohm-m the depth and thickness of the
// conductor, 20 and 10 m, are this table's.)
inline std::vector<Earth> maxmin_earths() {
    return {
        {{300, 10, 1000}, {20, 8}, {}},
        {{300, 30, 1000}, {10, 40}, {}},
        {{100, 10, 300}, {15, 30}, {}},
        {{500, 5, 1000}, {30, 3}, {}},
        {{200, 20, 2000, 10}, {10, 20, 40}, {}},
        {{1000, 100, 10, 300}, {10, 20, 30}, {}},
        {{300, 3, 1000}, {20, 10}, {}},
        {{30, 300}, {20}, {}},
        {{1000, 30, 3000}, {40, 20}, {}},
        {{500, 50, 5, 1000}, {10, 20, 10}, {}},
    };
}

// MT earths (to some tens of kilometres): a crustal conductor over a
// resistive basement, a resistive layer over a conductive one, a thin
// conductor, resistivity rising with depth, two of four layers, a conductor
// between resistive layers, a thin conductor in a very resistive crust,
// sediments over a resistive basement in two layers, and a conductive
// sedimentary sequence over a conductive mantle.
inline std::vector<Earth> mt_earths() {
    return {
        {{100, 10, 1000}, {500, 2000}, {}},
        {{30, 300, 3}, {1000, 5000}, {}},
        {{500, 5, 500}, {2000, 200}, {}},
        {{10, 100, 1000}, {300, 3000}, {}},
        {{300, 30, 1000, 10}, {500, 2000, 10000}, {}},
        {{10, 100, 3, 1000}, {200, 1000, 500}, {}},
        {{300, 30, 300}, {3000, 3000}, {}},
        {{1000, 10, 10000}, {1000, 100}, {}},
        {{20, 2000}, {1500}, {}},
        {{3, 100, 10}, {50, 2000}, {}},
    };
}

// TEM earths (to some 300 m): a conductor, conductive cover on a resistive
// basement, a thin conductor, a resistive layer over a conductive base, two
// of four layers, a very conductive basement under a resistive layer, a
// conductive basement under a resistive layer and a conductive cover, a
// resistive basement under a conductive cover in two layers, and a
// conductor between resistive layers. (For 10 / 100 / 1 ohm-m the
// thicknesses, 20 and 40 m, are this table's.)
inline std::vector<Earth> tem_earths() {
    return {
        {{100, 10, 300}, {20, 40}, {}},
        {{30, 10, 1000}, {40, 60}, {}},
        {{200, 5, 500}, {50, 5}, {}},
        {{20, 300, 5}, {15, 40}, {}},
        {{300, 30, 1000, 3}, {30, 50, 150}, {}},
        {{100, 20, 300, 10}, {20, 40, 80}, {}},
        {{10, 100, 1}, {20, 40}, {}},
        {{30, 300, 3}, {50, 150}, {}},
        {{50, 500}, {40}, {}},
        {{300, 20, 1000}, {60, 30}, {}},
    };
}

// Earth E with the start a user typed over it: three layers of RHO with
// boundaries at depths D1 and D2.
inline Earth typed(Earth e, double rho, double d1, double d2) {
    e.typed_override = {{rho, rho, rho}, {d1, d2 - d1}, {}};
    return e;
}

// An arrangement named NAME (its readings file the name with underscores)
// of KIND at abscissae X; the rest is set by the caller.
inline Config config(const std::string& name, Kind kind, const std::vector<double>& x = {}) {
    Config c;
    c.name = name;
    c.data = name;
    for (char& ch : c.data)
        if (ch == '-') ch = '_';
    c.kind = kind;
    c.x = x;
    return c;
}

// The arrangements the drawn table (convergence_drawn.h) draws its earths
// in, which this table lacked until faults were found on them, as geometry
// alone.
inline std::vector<Config> drawn_geometries() {
    std::vector<Config> a;
    const std::vector<double> n8 = {1, 2, 3, 4, 5, 6, 7, 8};
    // Wenner a of 0.5 to 200 m, six a decade; dipole-dipole and pole-dipole
    // with 5 m dipoles at n of 1 to 8; Schlumberger AB/2 of 1 to 1000 m,
    // five a decade (MN a tenth of AB/2), with IP and without.
    a.push_back(config("wenner-0.5-200", Kind::WENNER, log_range(0.5, 200, 6)));
    Config dd = config("dipole-dipole-5", Kind::DIPOLEDIPOLE, n8);
    dd.dipole = 5;
    a.push_back(dd);
    Config pd = config("pole-dipole-5", Kind::POLEDIPOLE, n8);
    pd.dipole = 5;
    a.push_back(pd);
    a.push_back(config("schlumberger-5", Kind::SCHLUMBERGER, log_range(1, 1000, 5)));
    a.push_back(config("schlumberger-ip-5", Kind::SCHLUMBERGERIP, log_range(1, 1000, 5)));
    // A conductivity meter's 10, 20 and 40 m coils (6400, 1600 and 400 Hz),
    // both dipoles, on the ground.
    Config emc = config("em-conductivity-10-40", Kind::EMCONDUCTIVITY);
    emc.coils = {{6400, 10, 0}, {1600, 20, 0}, {400, 40, 0}};
    a.push_back(emc);
    // MaxMin horizontal coplanar coils 100 m apart, a metre up, at eight
    // frequencies from 110 to 14080 Hz.
    std::vector<double> f8;
    for (int k = 0; k < 8; ++k) f8.push_back(110 * std::pow(2.0, k));
    Config mm = config("maxmin-hcp-100", Kind::MAXMIN, f8);
    mm.separation = 100;
    mm.height = 1;
    a.push_back(mm);
    // MT periods of 1e-3 to 1e4 s, four a decade.
    a.push_back(config("mt-1e-3-1e4", Kind::MT, log_range(1e3, 1e-4, 4)));
    // A coincident loop of 20 m, 25 gates from 5 us to 1 ms, in uV/Amp; a
    // fixed loop of 200 m read 300 m from its centre (200 m outside it), 31
    // gates from 0.02 to 20 ms, uV/Amp with a 100 m^2 receiver coil.
    Config co = config("tem-coincident-20", Kind::TEM, gates(0.005, 1, 25));
    co.loop = Loop::COINCIDENT;
    co.lx = co.ly = 20;
    co.unit = "uV/Amp    ";
    a.push_back(co);
    Config fx = config("tem-fixed-200-300", Kind::TEM, gates(0.02, 20, 31));
    fx.loop = Loop::FIXED;
    fx.lx = fx.ly = 200;
    fx.cx = 300;
    fx.unit = "uV/Amp    ";
    fx.area = 100;
    a.push_back(fx);
    return a;
}

inline std::vector<Config> configs() {
    std::vector<Config> c;
    // Electrode arrays: Schlumberger AB/2 of 1 to 1000 m (MN a tenth of
    // AB/2), Wenner a of 1 to 464 m, dipole-dipole and pole-dipole with 10 m
    // dipoles at n of 1 to 30, pole-dipole with 20 m dipoles.
    const std::vector<double> n = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 23, 26, 30};
    c.push_back(config("schlumberger", Kind::SCHLUMBERGER, log_range(1, 1000, 6)));
    c.push_back(config("wenner", Kind::WENNER, log_range(1, 464.158883, 6)));
    c.push_back(config("dipole-dipole", Kind::DIPOLEDIPOLE, n));
    c.push_back(config("pole-dipole", Kind::POLEDIPOLE, n));
    c.push_back(config("pole-dipole-20", Kind::POLEDIPOLE, n));
    for (Config& k : c) {
        k.earths = dc_earths();
        if (k.kind == Kind::DIPOLEDIPOLE || k.kind == Kind::POLEDIPOLE) k.dipole = k.name == "pole-dipole-20" ? 20 : 10;
    }
    // Over 600 / 60 / 600 / 2 ohm-m a user typed 100 ohm-m with boundaries
    // at 1.5 and 6 m; the Wenner readings have an outlier at a = 10 m.
    c[0].earths[6] = typed(c[0].earths[6], 100, 1.5, 6);
    c[1].outlier_point = 7;
    c.push_back(config("schlumberger-ip", Kind::SCHLUMBERGERIP, log_range(1, 1000, 6)));
    c.back().earths = ip_earths();

    // A conductivity meter's readings: 1 m coils (14.6 kHz) on the ground
    // and half a metre up, 3.66 m coils (9.8 kHz) on the ground and a metre
    // up, 10, 20 and 40 m coils at 6400, 1600 and 400 Hz on the ground; an
    // outlier in the vertical dipoles of the 3.66 m coils on the ground.
    Config emc = config("em-conductivity", Kind::EMCONDUCTIVITY);
    emc.coils = {{14600, 1, 0}, {14600, 1, 0.5}, {9800, 3.66, 0}, {9800, 3.66, 1},
                 {6400, 10, 0}, {1600, 20, 0},   {400, 40, 0}};
    emc.earths = emc_earths();
    emc.outlier_point = 3;
    emc.outlier_component = 2;
    c.push_back(emc);

    // MaxMin: ten frequencies from 110 to 56320 Hz, coils 50 and 150 m
    // apart, a metre above the ground; an outlier in the quadrature of the
    // vertical coplanar coils 150 m apart at 1760 Hz. Vertical coaxial coils
    // 200 m apart at the six frequencies 222 to 7111 Hz of a field system.
    std::vector<double> mmf;
    for (int k = 0; k < 10; ++k) mmf.push_back(110 * std::pow(2.0, k));
    struct MM {
        const char* name;
        Coils coil;
    } arrangements[] = {{"hcp", Coils::HORIZONTALCOPLANAR},
                        {"vcp", Coils::VERTICALCOPLANAR},
                        {"vca", Coils::VERTICALCOAXIAL}};
    for (const MM& a : arrangements)
        for (double sep : {50.0, 150.0}) {
            Config m =
                config(std::string("maxmin-") + a.name + "-" + std::to_string(int(sep)), Kind::MAXMIN, mmf);
            m.coil = a.coil;
            m.separation = sep;
            m.height = 1;
            m.earths = maxmin_earths();
            if (a.coil == Coils::VERTICALCOPLANAR && sep == 150) m.outlier_point = 5, m.outlier_component = 2;
            c.push_back(m);
        }
    std::vector<double> six;
    for (int k = 0; k < 6; ++k) six.push_back(222.2 * std::pow(2.0, k));
    Config vca = config("maxmin-vca-200", Kind::MAXMIN, six);
    vca.coil = Coils::VERTICALCOAXIAL;
    vca.separation = 200;
    vca.height = 1;
    vca.earths = maxmin_earths();
    c.push_back(vca);

    // MT: 10 kHz to 1 mHz (periods of 1e-4 to 1e3 s), four frequencies a
    // decade; six a decade (43 frequencies), where users typed over 300 / 30
    // / 300 ohm-m 100 ohm-m with boundaries at 300 and 3000 m, and over 1000
    // / 10 / 10000 ohm-m 1303.8 ohm-m with boundaries at 2374 and 47436 m;
    // and six a decade with error bars, as an EDI file gives them, and an
    // outlier in the phase at 1 Hz.
    Config mt = config("mt", Kind::MT, log_range(1e4, 1e-3, 4));
    mt.earths = mt_earths();
    c.push_back(mt);
    Config mt43 = config("mt-43", Kind::MT, log_range(1e4, 1e-3, 6));
    mt43.earths = mt_earths();
    mt43.earths[6] = typed(mt43.earths[6], 100, 300, 3000);
    mt43.earths[7] = typed(mt43.earths[7], 1303.8, 2374, 47436);
    c.push_back(mt43);
    Config mte = config("mt-errorbars", Kind::MT, log_range(1e4, 1e-3, 6));
    mte.earths = mt_earths();
    mte.errorbars = true;
    mte.outlier_point = 25;
    mte.outlier_component = 2;
    c.push_back(mte);

    // TEM: 31 gates from 10 us to 10 ms (20 ms under the 300 m loop). The
    // central loops in nV/m**2 for 1 A and 1 m^2; the coincident loops in
    // uV/Amp; the fixed loops in uV/Amp with a 1000 m^2 receiver, 50 m and
    // 30 m off the centre of a 200 m loop, and 250 m from its centre, 150 m
    // outside it, where the transient changes sign.
    // The transients cost the table most of its time: every earth under the
    // central loop of 100 m, four (three, and the fault found over the
    // fourth) under the other loops.
    auto tem = [&](const char* name, Loop loop, double lx, double cx, double cy, const std::vector<double>& g,
                   const std::vector<std::size_t>& earths) {
        Config t = config(name, Kind::TEM, g);
        t.loop = loop;
        t.lx = t.ly = lx;
        t.cx = cx;
        t.cy = cy;
        for (std::size_t k : earths) t.earths.push_back(tem_earths()[k]);
        t.draws = three_draws();
        return t;
    };
    c.push_back(tem("tem-central-100", Loop::CENTRAL, 100, 0, 0, gates(0.01, 10, 31), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    c.push_back(tem("tem-central-300", Loop::CENTRAL, 300, 0, 0, gates(0.01, 20, 31), {0, 1, 3, 4}));
    c.push_back(tem("tem-coincident-100", Loop::COINCIDENT, 100, 0, 0, gates(0.01, 10, 31), {0, 2, 3, 4}));
    c.back().unit = "uV/Amp    ";
    c.back().outlier_point = 20;
    c.push_back(tem("tem-fixed-inside", Loop::FIXED, 200, 50, 30, gates(0.01, 10, 31), {0, 1, 3, 4}));
    c.back().unit = "uV/Amp    ";
    c.back().area = 1000;
    c.push_back(tem("tem-fixed-outside", Loop::FIXED, 200, 250, 0, gates(0.01, 10, 31), {0, 3, 4}));
    c.back().unit = "uV/Amp    ";
    c.back().area = 1000;
    // Beside them, outside the loop, a conductor between a cover and a
    // resistive basement, 100 / 10 / 1000 ohm-m at 40 and 15 m.
    c.back().earths.push_back({{100, 10, 1000}, {40, 15}, {}});

    // A coincident loop of 50 m, where over 10 / 100 / 1 ohm-m a user typed
    // boundaries at 28.1 and 51 m.
    c.push_back(tem("tem-coincident-50", Loop::COINCIDENT, 50, 0, 0, gates(0.01, 10, 31), {0, 3, 4}));
    c.back().unit = "uV/Amp    ";
    c.back().earths.push_back(typed(tem_earths()[6], 100, 28.1, 51));
    // A fixed loop of 400 m read 600 m from its centre, 400 m outside it:
    // uV/Amp, a 100 m^2 receiver coil, 1 A, 0.001 Hz, 31 gates from 0.05
    // to 50 ms (before 0.05 ms nothing has reached the receiver).
    c.push_back(tem("tem-fixed-400-600", Loop::FIXED, 400, 600, 0, gates(0.05, 50, 31), {0, 4, 7}));
    c.back().unit = "uV/Amp    ";
    c.back().area = 100;
    c.back().freq = 0.001;
    // A central loop of 40 m with 31 gates from 5 us to 5 ms, with error
    // bars as a field system states them (its late gates noisier).
    c.push_back(tem("tem-central-40", Loop::CENTRAL, 40, 0, 0, gates(0.005, 5, 31), {0, 1, 3, 4}));
    c.back().errorbars = true;

    // Field systems' bipolar waveforms over four earths: a central loop of
    // 100 m at 25 Hz (gates to 8 ms in the 10 ms off-time) and 2.5 Hz (to
    // 80 ms), of 300 m at 1 Hz (to 200 ms) and of 400 m at 0.25 Hz (to
    // 800 ms), with turn-off ramps of 50 to 200 us.
    struct Bipolar {
        const char* name;
        double loop, freq, ramp, first, last;
        int gates;
    } bipolar[] = {{"tem-bipolar-25", 100, 25, 50, 0.01, 8, 31},
                   {"tem-bipolar-2.5", 100, 2.5, 100, 0.01, 80, 37},
                   {"tem-bipolar-1", 300, 1, 150, 0.02, 200, 37},
                   {"tem-bipolar-0.25", 400, 0.25, 200, 0.05, 800, 37}};
    for (const Bipolar& b : bipolar) {
        Config t = tem(b.name, Loop::CENTRAL, b.loop, 0, 0, gates(b.first, b.last, b.gates), {0, 3, 4, 7});
        t.freq = b.freq;
        t.ramp = b.ramp;
        c.push_back(t);
    }

    // A field system's central loop: 100 m square, 1 Hz, 5 A, a 100 m^2
    // receiver coil, 41 gates from 10 us to 10 ms, over 50 / 500 / 5 / 500
    // ohm-m at 10, 50 and 10 m, read in uV/Amp and in nV/m**2; three draws
    // of 2.5 %.
    for (const char* unit : {"uV/Amp    ", "nV/m**2   "}) {
        Config t = config(std::string("tem-central-field-") + (unit[0] == 'u' ? "uvamp" : "nvm2"), Kind::TEM,
                          gates(0.01, 10, 41));
        t.data = "tem_central_field";
        t.loop = Loop::CENTRAL;
        t.lx = t.ly = 100;
        t.unit = unit;
        t.amps = 5;
        t.area = 100;
        t.freq = 1;
        t.earths = {{{50, 500, 5, 500}, {10, 50, 10}, {}}};
        c.push_back(t);
    }

    // Faults found on earths drawn outside this table, in the drawn table's
    // arrangements: dipole-dipole with 5 m dipoles over a thin conductor
    // between resistors and over a conductor under a resistive cover, where
    // Estimate Layered Model gave two layers; Schlumberger five a decade
    // over a resistive basement under a conductor, where the estimate gave a
    // top layer a tenth of a metre thick that ran off, and over five
    // alternating layers; the 10 to 40 m coils of a conductivity meter over
    // four layers, where the smooth model ran off; and the 200 m fixed loop
    // read 300 m from its centre over a conductive basement, where a user
    // typed 100 ohm-m with boundaries at 50 and 100 m.
    const auto geometry = [](const std::string& name) {
        for (const Config& g : drawn_geometries())
            if (g.name == name) return g;
        return Config{};
    };
    Config dd = geometry("dipole-dipole-5");
    dd.earths = {{{30, 300, 3, 300}, {2, 3, 6}, {}}, {{500, 50, 5}, {5, 10}, {}}};
    c.push_back(dd);
    Config s5 = geometry("schlumberger-5");
    s5.earths = {{{1000, 100, 3000}, {10, 30}, {}}, {{400, 40, 400, 40, 4}, {1.5, 3, 10, 30}, {}}};
    c.push_back(s5);
    Config em = geometry("em-conductivity-10-40");
    em.earths = {{{10, 100, 5, 50}, {3, 8, 15}, {}}};
    c.push_back(em);
    Config fx = geometry("tem-fixed-200-300");
    fx.earths = {typed({{300, 30, 3}, {40, 100}, {}}, 100, 50, 100)};
    fx.draws = three_draws();
    c.push_back(fx);
    return c;
}

// Whether component K (1-based) of C's readings ROWS (one row a point) is
// drawn and fitted on a logarithmic axis: every component but the IP of
// resistivity with IP, MaxMin's two and the MT phase; a transient unless the
// receiver is outside the loop and the readings change sign from the first
// to the last, as the TEM forward routine decides it.
inline bool log_axis(const Config& c, const std::vector<std::vector<double>>& rows, int k) {
    return on_kind(
        c.kind, [&](Electrodes e) { return !e.ip || k == 1; }, [](ConductivityMeter) { return true; },
        [](MaxMinCoils) { return false; }, [&](MtStation) { return k == 1; },
        [&](TransmitterLoop) {
            const bool outside = std::fabs(c.cx) > c.lx / 2 || std::fabs(c.cy) > c.ly / 2;
            return !outside || rows.empty() || rows.front()[0] / rows.back()[0] > 0;
        });
}

// ---- The start a user types -------------------------------------------------------

// The 1-2-5 value nearest V in the logarithm (1, 2, 5, 10, 20, ...): a depth
// as a user types it.
inline double round125(double v) {
    const double decade = std::pow(10.0, std::floor(std::log10(v)));
    double best = decade, gap = std::numeric_limits<double>::infinity();
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        const double g = std::fabs(std::log(v / (m * decade)));
        if (g < gap) gap = g, best = m * decade;
    }
    return best;
}

// The shallowest and deepest depths (m) the readings of C see over 100
// ohm-m, by the rules of thumb a user has: a third of AB/2 for Schlumberger,
// half of a for Wenner, a fifth of (n + 2) a for dipole-dipole and 0.3 of
// (n + 1) a for pole-dipole; for a conductivity meter from three quarters of
// the shortest coil spacing (the horizontal dipoles) to one and a half of
// the longest (the vertical ones); for MaxMin coils the less of 0.6 of their
// separation and half a skin depth (503 sqrt(100 / f) m) at each frequency;
// for MT the Bostick depth 356 sqrt(100 / f); for a transient a quarter of
// the diffusion depth sqrt(2 t 100 / mu0) at each gate.
inline std::array<double, 2> depths_seen(const Config& c) {
    std::vector<double> d;
    const double rho = 100, mu0 = 4e-7 * M_PI;
    on_kind(
        c.kind,
        [&](Electrodes e) {
            const auto seen = [&](double x) {
                switch (e.array) {
                    case DcArray::SCHLUMBERGER:
                        return x / 3;
                    case DcArray::WENNER:
                        return x / 2;
                    case DcArray::DIPOLEDIPOLE:
                        return 0.2 * (x + 2) * c.dipole;
                    case DcArray::POLEDIPOLE:
                        return 0.3 * (x + 1) * c.dipole;
                }
                std::abort();
            };
            for (double x : c.x) d.push_back(seen(x));
        },
        [&](ConductivityMeter) {
            for (const auto& k : c.coils) d.push_back(0.75 * k[1]), d.push_back(1.5 * k[1]);
        },
        [&](MaxMinCoils) {
            for (double f : c.x) d.push_back(std::min(0.6 * c.separation, 0.5 * 503 * std::sqrt(rho / f)));
        },
        [&](MtStation) {
            for (double f : c.x) d.push_back(356 * std::sqrt(rho / f));
        },
        [&](TransmitterLoop) {
            for (double t : c.x) d.push_back(0.25 * std::sqrt(2 * t * 1e-3 * rho / mu0));
        });
    return {*std::min_element(d.begin(), d.end()), *std::max_element(d.begin(), d.end())};
}

// The start a user types for a sounding of C without an estimate: three
// layers of 100 ohm-m (10 mS/m for EM conductivity data), IP values of 2
// percent where the readings have IP, and the two boundaries at the round
// depths (1-2-5 series, round125) nearest the points a third and two thirds
// of the way in the logarithm from the shallowest to the deepest depth the
// readings see (depths_seen): d1 = round125(dmin (dmax / dmin)^(1/3)),
// d2 = round125(dmin (dmax / dmin)^(2/3)), d2 the next round depth beyond
// when the two meet.
inline Start typed_start(const Config& c) {
    const auto [lo, hi] = depths_seen(c);
    const double d1 = round125(lo * std::cbrt(hi / lo));
    double d2 = round125(lo * std::cbrt(hi / lo) * std::cbrt(hi / lo));
    if (!(d2 > d1 * 1.5)) d2 = round125(d1 * 2.2);
    Start s;
    s.rho = {100, 100, 100};
    s.h = {d1, d2 - d1};
    if (with_ip(c.kind)) s.ip = {2, 2, 2};
    return s;
}

// The start typed for earth E of C: the one the user typed over that earth
// where the case names it, else the rule above.
inline Start typed_start(const Config& c, const Earth& e) {
    return e.typed_override.rho.empty() ? typed_start(c) : e.typed_override;
}

}  // namespace convcases
