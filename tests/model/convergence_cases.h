// The soundings of the convergence table: every data kind the program
// inverts, each on earths a geophysicist meets with that method at its
// depths, as geometry and earths alone. Both the generator of the readings
// (tools/convergence_readings.cpp, which computes them without any of the
// program's code) and the table (tests/model/convergence_table.h, which runs
// the Calculate commands on them) read this one list, so a case cannot mean
// one thing to the readings and another to the inversion. No program header
// is included: the generator is built on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace convcases {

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
        return kind == Kind::SCHLUMBERGER || kind == Kind::WENNER || kind == Kind::DIPOLEDIPOLE ||
                       kind == Kind::POLEDIPOLE || kind == Kind::TEM
                   ? 1
                   : 2;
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
// base, conductive cover on a resistive basement, a thin conductor, and two
// of four layers.
inline std::vector<Earth> dc_earths() {
    return {
        {{100, 10, 500}, {5, 20}, {}},         {{20, 200, 5}, {3, 15}, {}},
        {{50, 10, 1000}, {8, 30}, {}},         {{300, 10, 300}, {15, 2}, {}},
        {{30, 300, 10, 1000}, {2, 8, 30}, {}}, {{500, 50, 200, 5}, {3, 15, 50}, {}},
    };
}

inline std::vector<Earth> ip_earths() {
    std::vector<Earth> e = dc_earths();
    const std::vector<std::vector<double>> ip = {{1, 8, 2},  {2, 1, 6},    {1, 5, 0.5},
                                                 {1, 10, 1}, {2, 1, 8, 1}, {1, 6, 2, 4}};
    for (std::size_t k = 0; k < e.size(); ++k) e[k].ip = ip[k];
    return e;
}

// Ground-conductivity-meter earths (to some 30 m): clay under sand, a
// resistive cover, saline water under a resistive layer, a thin conductor,
// four layers, and a conductive cover on a resistive basement.
inline std::vector<Earth> emc_earths() {
    return {
        {{50, 5, 100}, {3, 8}, {}},  {{200, 20, 500}, {2, 10}, {}},          {{10, 100, 2}, {4, 10}, {}},
        {{100, 5, 200}, {6, 2}, {}}, {{30, 300, 10, 100}, {1.5, 5, 15}, {}}, {{20, 5, 500}, {3, 10}, {}},
    };
}

// MaxMin earths (to some 150 m): conductors under resistive overburden on a
// resistive basement, a thin conductor, and two of four layers.
inline std::vector<Earth> maxmin_earths() {
    return {
        {{300, 10, 1000}, {20, 8}, {}},          {{300, 30, 1000}, {10, 40}, {}},
        {{100, 10, 300}, {15, 30}, {}},          {{500, 5, 1000}, {30, 3}, {}},
        {{200, 20, 2000, 10}, {10, 20, 40}, {}}, {{1000, 100, 10, 300}, {10, 20, 30}, {}},
    };
}

// MT earths (to some tens of kilometres): a crustal conductor over a
// resistive basement, a resistive layer over a conductive one, a thin
// conductor, resistivity rising with depth, and two of four layers.
inline std::vector<Earth> mt_earths() {
    return {
        {{100, 10, 1000}, {500, 2000}, {}},
        {{30, 300, 3}, {1000, 5000}, {}},
        {{500, 5, 500}, {2000, 200}, {}},
        {{10, 100, 1000}, {300, 3000}, {}},
        {{300, 30, 1000, 10}, {500, 2000, 10000}, {}},
        {{10, 100, 3, 1000}, {200, 1000, 500}, {}},
    };
}

// TEM earths (to some 300 m): a conductor, conductive cover on a resistive
// basement, a thin conductor, a resistive layer over a conductive base, and
// two of four layers.
inline std::vector<Earth> tem_earths() {
    return {
        {{100, 10, 300}, {20, 40}, {}},
        {{30, 10, 1000}, {40, 60}, {}},
        {{200, 5, 500}, {50, 5}, {}},
        {{20, 300, 5}, {15, 40}, {}},
        {{300, 30, 1000, 3}, {30, 50, 150}, {}},
        {{100, 20, 300, 10}, {20, 40, 80}, {}},
    };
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

inline std::vector<Config> configs() {
    std::vector<Config> c;
    // Electrode arrays: Schlumberger AB/2 of 1 to 1000 m (MN a tenth of
    // AB/2), Wenner a of 1 to 464 m, dipole-dipole and pole-dipole with 10 m
    // dipoles at n of 1 to 30.
    const std::vector<double> n = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 23, 26, 30};
    c.push_back(config("schlumberger", Kind::SCHLUMBERGER, log_range(1, 1000, 6)));
    c.push_back(config("wenner", Kind::WENNER, log_range(1, 464.158883, 6)));
    c.push_back(config("dipole-dipole", Kind::DIPOLEDIPOLE, n));
    c.push_back(config("pole-dipole", Kind::POLEDIPOLE, n));
    for (Config& k : c) {
        k.earths = dc_earths();
        if (k.kind == Kind::DIPOLEDIPOLE || k.kind == Kind::POLEDIPOLE) k.dipole = 10;
    }
    c.push_back(config("schlumberger-ip", Kind::SCHLUMBERGERIP, log_range(1, 1000, 6)));
    c.back().earths = ip_earths();

    // A conductivity meter's readings: 1 m coils (14.6 kHz) on the ground
    // and half a metre up, 3.66 m coils (9.8 kHz) on the ground and a metre
    // up, 10, 20 and 40 m coils at 6400, 1600 and 400 Hz on the ground.
    Config emc = config("em-conductivity", Kind::EMCONDUCTIVITY);
    emc.coils = {{14600, 1, 0}, {14600, 1, 0.5}, {9800, 3.66, 0}, {9800, 3.66, 1},
                 {6400, 10, 0}, {1600, 20, 0},   {400, 40, 0}};
    emc.earths = emc_earths();
    c.push_back(emc);

    // MaxMin: ten frequencies from 110 to 56320 Hz, coils 50 and 150 m
    // apart, a metre above the ground.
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
            c.push_back(m);
        }

    // MT: 10 kHz to 1 mHz, four frequencies a decade.
    Config mt = config("mt", Kind::MT, log_range(1e4, 1e-3, 4));
    mt.earths = mt_earths();
    c.push_back(mt);

    // TEM: 31 gates from 10 us to 10 ms (20 ms under the 300 m loop). The
    // central loops in nV/m**2 for 1 A and 1 m^2; the coincident loop in
    // uV/Amp; the fixed loops in uV/Amp with a 1000 m^2 receiver, 50 m and
    // 30 m off the centre of a 200 m loop, and 250 m from its centre, 150 m
    // outside it, where the transient changes sign.
    auto tem = [&](const char* name, Loop loop, double lx, double cx, double cy, double last) {
        Config t = config(name, Kind::TEM, gates(0.01, last, 31));
        t.loop = loop;
        t.lx = t.ly = lx;
        t.cx = cx;
        t.cy = cy;
        t.earths = tem_earths();
        t.draws = three_draws();
        return t;
    };
    c.push_back(tem("tem-central-100", Loop::CENTRAL, 100, 0, 0, 10));
    c.push_back(tem("tem-central-300", Loop::CENTRAL, 300, 0, 0, 20));
    c.push_back(tem("tem-coincident-100", Loop::COINCIDENT, 100, 0, 0, 10));
    c.back().unit = "uV/Amp    ";
    c.push_back(tem("tem-fixed-inside", Loop::FIXED, 200, 50, 30, 10));
    c.back().unit = "uV/Amp    ";
    c.back().area = 1000;
    c.push_back(tem("tem-fixed-outside", Loop::FIXED, 200, 250, 0, 10));
    c.back().unit = "uV/Amp    ";
    c.back().area = 1000;
    // Beside them, outside the loop, a conductor between a cover and a
    // resistive basement, 100 / 10 / 1000 ohm-m at 40 and 15 m.
    c.back().earths.push_back({{100, 10, 1000}, {40, 15}, {}});

    // A field system's central loop: 100 m square, 1 Hz, 5 A, a 100 m^2
    // receiver coil, 41 gates from 10 us to 10 ms, over 50 / 500 / 5 / 500
    // ohm-m at 10, 50 and 10 m, read in uV/Amp and in nV/m**2.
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
    return c;
}


// Whether component K (1-based) of C's readings ROWS (one row a point) is
// drawn and fitted on a logarithmic axis: every component but the IP of
// resistivity with IP, MaxMin's two and the MT phase; a transient unless the
// receiver is outside the loop and the readings change sign from the first
// to the last, as the TEM forward routine decides it.
inline bool log_axis(const Config& c, const std::vector<std::vector<double>>& rows, int k) {
    switch (c.kind) {
        case Kind::SCHLUMBERGERIP:
            return k == 1;
        case Kind::MAXMIN:
            return false;
        case Kind::MT:
            return k == 1;
        case Kind::TEM: {
            const bool outside = std::fabs(c.cx) > c.lx / 2 || std::fabs(c.cy) > c.ly / 2;
            return !outside || rows.empty() || rows.front()[0] / rows.back()[0] > 0;
        }
        default:
            return true;
    }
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
    switch (c.kind) {
        case Kind::SCHLUMBERGER:
        case Kind::SCHLUMBERGERIP:
            for (double x : c.x) d.push_back(x / 3);
            break;
        case Kind::WENNER:
            for (double x : c.x) d.push_back(x / 2);
            break;
        case Kind::DIPOLEDIPOLE:
            for (double x : c.x) d.push_back(0.2 * (x + 2) * c.dipole);
            break;
        case Kind::POLEDIPOLE:
            for (double x : c.x) d.push_back(0.3 * (x + 1) * c.dipole);
            break;
        case Kind::EMCONDUCTIVITY:
            for (const auto& k : c.coils) d.push_back(0.75 * k[1]), d.push_back(1.5 * k[1]);
            break;
        case Kind::MAXMIN:
            for (double f : c.x) d.push_back(std::min(0.6 * c.separation, 0.5 * 503 * std::sqrt(rho / f)));
            break;
        case Kind::MT:
            for (double f : c.x) d.push_back(356 * std::sqrt(rho / f));
            break;
        case Kind::TEM:
            for (double t : c.x) d.push_back(0.25 * std::sqrt(2 * t * 1e-3 * rho / mu0));
            break;
    }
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
    if (c.kind == Kind::SCHLUMBERGERIP) s.ip = {2, 2, 2};
    return s;
}

// The start typed for earth E of C: the one the user typed over that earth
// where the case names it, else the rule above.
inline Start typed_start(const Config& c, const Earth& e) {
    return e.typed_override.rho.empty() ? typed_start(c) : e.typed_override;
}

}  // namespace convcases
