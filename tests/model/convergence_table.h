// The convergence table: the Calculate menu's inversions run, as the shell
// runs them but at the model level, on every case of
// tests/model/convergence_cases.h (readings computed outside the program,
// tests/data/convergence/, in noisy draws of 1, 2.5 and 5 %) and on
// Default Data and its IP twin. A row says how close each command came to
// the fit of the earth the readings were made from, at what cost in forward
// runs and time, and whether its layered model keeps to the range of
// resistivities the earth has. The table program (bench/convergence_table.cpp)
// prints every row; the test (convergence_table_test.cpp) holds a subset to
// the rules below.
//
// The rules a row keeps:
//   fit:    Multiple Iterations (the best of its starts) fits within 1.2
//           times the true earth's misfit of the same noisy readings, or
//           0.1 percentage points above it, whichever is more;
//   smooth: Estimate Smooth Model fits within 1.5 times the layered fit plus
//           1 percentage point;
//   range:  no layer of that layered model lies more than 30 times beyond the
//           true earth's range of resistivities: a layer the readings do not
//           resolve must not run off where nothing stops it.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lib/messages.h"
#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/inversion.h"
#include "model/inversion_state.h"
#include "model/ip_forward.h"
#include "model/layered_estimate.h"
#include "model/maxmin_forward.h"
#include "model/model_hooks.h"
#include "model/mt_forward.h"
#include "model/segment_shifts.h"
#include "model/side_by_side.h"
#include "model/smooth_start.h"
#include "model/tem_forward.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "tests/model/convergence_cases.h"
#include "tests/model/dc_sounding.h"
#include "tests/model/freq_fixture.h"
#include "tests/model/inversion_fixture.h"
#include "tests/model/tem_fixture.h"
#include "tests/support/ip_sounding.h"
#include "tests/support/records.h"

namespace convtab {

using namespace qv;
using convcases::Config;
using convcases::Kind;

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// ---- Forward runs counted ------------------------------------------------------

// Forward runs since the count was last cleared. The counting routines are
// not the program's own, so the inversion runs them in turn, on the calling
// thread, and without the records of the unperturbed model's recursions:
// the count is that of the runs the commands ask for, and the times are
// those of every run in turn (the table's --native leaves the program's own
// routines in place, side by side and with records, and counts nothing).
inline std::atomic<long> RUNS{0};
inline void COUNTED_DC(SOUNDING& S) {
    ++RUNS;
    CALC_DC(S);
}
inline void COUNTED_IP(SOUNDING& S) {
    ++RUNS;
    CALC_IP(S);
}
inline void COUNTED_EMS(SOUNDING& S) {
    ++RUNS;
    CALC_EMS(S);
}
inline void COUNTED_MAXMIN(SOUNDING& S) {
    ++RUNS;
    CALC_MAXMIN(S);
}
inline void COUNTED_MT(SOUNDING& S) {
    ++RUNS;
    CALC_MT(S);
}
inline void COUNTED_TEM(SOUNDING& S) {
    ++RUNS;
    CALC_TEM(S);
}

struct Options {
    bool native = false;  // the program's own forward routines; no counts
    std::string data;     // the folder of the readings (tests/data/convergence)
};

// The forward routine of a kind: the program's, or its counted stand-in.
inline FWDROUTINE forward_of(Kind k, bool ip, const Options& o) {
    struct Pair {
        FWDROUTINE own, counted;
    };
    Pair p;
    switch (k) {
        case Kind::EMCONDUCTIVITY:
            p = {CALC_EMS, COUNTED_EMS};
            break;
        case Kind::MAXMIN:
            p = {CALC_MAXMIN, COUNTED_MAXMIN};
            break;
        case Kind::MT:
            p = {CALC_MT, COUNTED_MT};
            break;
        case Kind::TEM:
            p = {CALC_TEM, COUNTED_TEM};
            break;
        case Kind::SCHLUMBERGERIP:
            p = {CALC_IP, COUNTED_IP};
            break;
        default:
            p = ip ? Pair{CALC_IP, COUNTED_IP} : Pair{CALC_DC, COUNTED_DC};
            break;
    }
    return o.native ? p.own : p.counted;
}

// ---- The cases -----------------------------------------------------------------

// One row: an earth of an arrangement under one noise draw, or one of the
// two field soundings (no earth: CONFIG null).
struct Case {
    const Config* config = nullptr;
    std::size_t earth = 0;
    int draw = 0;
    std::string kind, earthname;
    bool ipdefault = false;  // the IP twin of Default Data
    std::string key() const { return kind + "|" + earthname + "|" + std::to_string(draw); }
};

inline const std::vector<Config>& CONFIGS() {
    static const std::vector<Config> c = convcases::configs();
    return c;
}

// Every case: each arrangement's earths under each of its noise draws,
// then Default Data and its IP twin.
inline std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Config& c : CONFIGS())
        for (std::size_t e = 0; e < c.earths.size(); ++e)
            for (const convcases::Draw& d : c.draws)
                cases.push_back({&c, e, d.id, c.name, convcases::earth_name(c.earths[e])});
    cases.push_back({nullptr, 0, 0, "default-data", "field readings", false});
    cases.push_back({nullptr, 0, 0, "default-data-ip", "field readings", true});
    return cases;
}

// The cases the test runs (convergence_table_test.cpp), by key: few enough
// for the sanitizer builds (some 45 s in the Debug build with the address
// sanitizer, 6 s optimised). One of each kind (four MaxMin arrangements, two
// MT earths, three loops), among them cases that break a rule today (a
// pole-dipole and an IP sounding that Multiple Iterations leaves short of
// the fit, MaxMin coils 50 m and 150 m apart, the MT conductor under a
// resistive layer, the field system's central loop in uV/Amp, the fixed
// loop read outside it), and the two field soundings.
inline std::vector<std::string> ci_subset() {
    return {
        "schlumberger|100/10/500 h5/20|1",
        "wenner|20/200/5 h3/15|1",
        "dipole-dipole|50/10/1000 h8/30|1",
        "pole-dipole|30/300/10/1000 h2/8/30|2",
        "schlumberger-ip|500/50/200/5 h3/15/50 ip1/6/2/4|2",
        "em-conductivity|10/100/2 h4/10|1",
        "maxmin-hcp-50|300/10/1000 h20/8|1",
        "maxmin-hcp-150|300/10/1000 h20/8|1",
        "maxmin-vcp-150|300/10/1000 h20/8|1",
        "maxmin-vca-50|300/10/1000 h20/8|1",
        "mt|100/10/1000 h500/2000|1",
        "mt|10/100/3/1000 h200/1000/500|1",
        "tem-central-100|100/10/300 h20/40|1",
        "tem-coincident-100|200/5/500 h50/5|1",
        "tem-fixed-outside|100/10/1000 h40/15|1",
        "tem-central-field-uvamp|50/500/5/500 h10/50/10|1",
        "default-data|field readings|0",
        "default-data-ip|field readings|0",
    };
}

// ---- The readings ----------------------------------------------------------------
// From here to "The plain start": reading the files of
// tools/convergence_readings.cpp and making a case's sounding of them.

using Rows = std::vector<std::vector<double>>;

// What a reading file holds for one earth (the format is in each file's
// head): the readings without noise, each noisy draw with its level and,
// where stated, its error bars, the readings the user masked, and the fits
// an independent optimizer reached on the draws.
struct EarthReadings {
    struct Draw {
        double level = 0;  // the noise, percent of each reading
        Rows values;       // one row a point, a value a component
        Rows errors;       // the stated error bars (the record's convention), or none
    };
    // The independent Levenberg-Marquardt fit from the typed start: its
    // misfit in the kind's measure and its model (resistivities, IP values,
    // thicknesses).
    struct Fit {
        double fit = std::numeric_limits<double>::quiet_NaN();
        std::vector<double> rho, ip, h;
    };
    Rows clean;
    std::map<int, Draw> draws;
    std::vector<std::pair<int, int>> masks;  // 1-based point, component
    std::map<int, Fit> lm;                   // by draw
};
using Readings = std::map<std::string, EarthReadings>;

// The readings of the file STEM under FOLDER, by earth name; empty when the
// file is not there. Read once.
inline const Readings& readings_of(const std::string& folder, const std::string& stem) {
    static std::map<std::string, Readings> files;
    const std::string path = folder + "/" + stem + ".txt";
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    Readings r;
    std::ifstream in(path);
    std::string line;
    EarthReadings* earth = nullptr;
    Rows* rows = nullptr;  // the block the number lines go to
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "earth") {
            earth = &r[line.substr(6)];
            rows = nullptr;
            continue;
        }
        if (!earth) continue;
        if (word == "clean") {
            rows = &earth->clean;
        } else if (word == "draw") {
            int id = 0;
            double level = 0;
            words >> id >> level;
            earth->draws[id].level = level;
            rows = &earth->draws[id].values;
        } else if (word == "errors") {
            int id = 0;
            words >> id;
            rows = &earth->draws[id].errors;
        } else if (word == "mask") {
            int i = 0, k = 0;
            words >> i >> k;
            earth->masks.push_back({i, k});
        } else if (word == "lm") {
            std::string start, part;
            int id = 0;
            EarthReadings::Fit f;
            words >> start >> id >> f.fit;
            std::vector<double>* into = nullptr;
            while (words >> part) {
                if (part == "rho") into = &f.rho;
                else if (part == "ip") into = &f.ip;
                else if (part == "h") into = &f.h;
                else if (into) into->push_back(std::atof(part.c_str()));
            }
            if (start == "typed") earth->lm[id] = f;
            rows = nullptr;
        } else if (rows) {
            std::istringstream row(line);
            std::vector<double> v;
            for (double x; row >> x;) v.push_back(x);
            rows->push_back(v);
        }
    }
    return files[path] = r;
}

// ---- Soundings -------------------------------------------------------------------

// What a TEM voltage unit carries: divided by the current, divided by the
// receiver's area, and nanovolts in one of it.
struct TemUnit {
    bool peramp, perarea;
    double nano;
};
inline TemUnit tem_unit(const std::string& label) {
    if (label == "uV/Amp    ") return {true, false, 1e3};
    return {false, true, 1};  // "nV/m**2   "
}

// A TEM reading of C in its sounding's unit per reading of the file: the
// emf per ampere and square metre of receiver in nV (-dBz/dt in nT/s inside
// the loop, where the early transient reads positive, +dBz/dt outside it),
// times what the unit does not divide by.
inline double tem_scale(const Config& c) {
    const TemUnit u = tem_unit(c.unit);
    const bool coincident = c.loop == convcases::Loop::COINCIDENT;
    const double area = coincident ? c.lx * c.ly : c.area;
    const bool outside = std::fabs(c.cx) > c.lx / 2 || std::fabs(c.cy) > c.ly / 2;
    return (coincident ? 1e9 / area
            : outside  ? 1e9
                       : -1e9) *
           (u.peramp ? 1 : c.amps) * (u.perarea ? 1 : area) / u.nano;
}

inline void free_model(MODEL& M) {
    M.PARU.allocate(M.NPAR, 0.0f);
    M.PARD.allocate(M.NPAR, 0.0f);
    M.LFIX.allocate(M.NPAR, logical(false));
    M.LMTP.allocate(M.NPAR, logical(false));
    M.LDEPTH = false;
}

// The layer values of EARTH as the kind's model holds them: resistivities
// (conductivities in mS/m for EM conductivity data), then the IP values.
inline std::vector<real> model_values(const Config& c, const convcases::Earth& e) {
    std::vector<real> v;
    for (double r : e.rho) v.push_back(real(c.kind == Kind::EMCONDUCTIVITY ? 1000 / r : r));
    for (double m : e.ip) v.push_back(real(m));
    return v;
}

// Whether ROWS holds a row of C's components for each of its points.
inline bool fits(const Config& c, const Rows& rows) {
    if (int(rows.size()) != c.points()) return false;
    for (const auto& r : rows)
        if (int(r.size()) != c.components()) return false;
    return true;
}

// The sounding of C over earth E with the readings of DRAW in R (0: those
// without noise) as the observed data, the draw's error bars (UVOLTS, and
// LERRBAR on) where it states them, the masked readings masked, and the
// true earth as its model; empty (NPTS 0) when the readings do not fit the
// arrangement.
inline SOUNDING build(const Config& c, const convcases::Earth& e, const EarthReadings& R, int draw) {
    SOUNDING S;
    const EarthReadings::Draw* d = nullptr;
    if (draw != 0) {
        const auto it = R.draws.find(draw);
        if (it == R.draws.end()) return S;
        d = &it->second;
    }
    const Rows& rows = d ? d->values : R.clean;
    const bool errors = d && !d->errors.empty();
    if (!fits(c, rows) || (errors && !fits(c, d->errors))) return S;
    const int nc = c.components();
    const std::vector<real> h(e.h.begin(), e.h.end());
    const integer nprop = e.ip.empty() ? 1 : 2;
    switch (c.kind) {
        case Kind::SCHLUMBERGER:
        case Kind::WENNER:
        case Kind::DIPOLEDIPOLE:
        case Kind::POLEDIPOLE:
        case Kind::SCHLUMBERGERIP: {
            const fstr<20> type = c.kind == Kind::WENNER         ? TYPENAMES::WENNER
                                  : c.kind == Kind::DIPOLEDIPOLE ? TYPENAMES::DIPOLEDIPOLE
                                  : c.kind == Kind::POLEDIPOLE   ? TYPENAMES::POLEDIPOLE
                                                                 : TYPENAMES::SCHLUMBERGER;
            S = test::dc_sounding(type, std::vector<real>(c.x.begin(), c.x.end()), {1}, {}, nc);
            if (c.dipole > 0) S.DIPLEN = real(c.dipole);
            // As the flat-file reader leaves them: the IP read linearly, a
            // panel a component.
            if (nc == 2) S.LOGDAT(2) = false;
            S.NPANEL = nc;
            break;
        }
        case Kind::EMCONDUCTIVITY: {
            std::vector<std::vector<real>> t;
            for (const auto& [f, s, z] : c.coils) t.push_back({real(f), real(s), real(z)});
            S = freqtest::make_sounding("EM Conductivity Data", t, 2, {1}, {});
            S.NPANEL = 1;
            break;
        }
        case Kind::MAXMIN: {
            std::vector<std::vector<real>> t;
            for (double f : c.x) t.push_back({real(f), real(c.separation), real(c.height)});
            const char* type = c.coil == convcases::Coils::HORIZONTALCOPLANAR ? "Horizontal Coplanar "
                               : c.coil == convcases::Coils::VERTICALCOPLANAR ? "Vertical Coplanar   "
                                                                              : "Vertical Coaxial    ";
            S = freqtest::make_sounding(type, t, 2, {1}, {});
            S.LOGDAT.fill(logical(false));
            S.NPANEL = 1;
            break;
        }
        case Kind::MT: {
            std::vector<std::vector<real>> t;
            for (double f : c.x) t.push_back({real(f)});
            S = freqtest::make_sounding("Magnetotelluric Data", t, 2, {1}, {});
            S.LOGDAT(2) = false;
            S.NPANEL = 2;
            break;
        }
        case Kind::TEM: {
            temtest::Sweep sweep;
            sweep.gates = c.x;
            sweep.amps = real(c.amps);
            sweep.area = real(c.area);
            sweep.freq = real(c.freq);
            sweep.ramp = real(c.ramp);
            const fstr<20> type = c.loop == convcases::Loop::CENTRAL      ? TYPENAMES::CENTRALLOOP
                                  : c.loop == convcases::Loop::COINCIDENT ? TYPENAMES::COINCIDENTLOOP
                                                                          : TYPENAMES::FIXEDLOOP;
            S = temtest::make_tem(type, real(c.lx), real(c.ly), real(c.cx), real(c.cy), {sweep});
            S.VUNIT = fstr<10>(c.unit.c_str());
            S.LUNIT = UNITLABELS::METERS;
            S.RUNIT = UNITLABELS::OHMM;
            S.NPANEL = 1;
            break;
        }
    }
    qvtest::set_layers(S.M, nprop, model_values(c, e), h);
    free_model(S.M);
    // The readings in the sounding's units; an error bar on a linear axis is
    // in the reading's unit and scales with it, a percentage does not.
    const double scale = c.kind == Kind::TEM ? tem_scale(c) : 1;
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer k = 1; k <= nc; ++k) {
            S.VOLTS(i, k) = real(scale * rows[std::size_t(i - 1)][std::size_t(k - 1)]);
            if (errors) {
                const double u = d->errors[std::size_t(i - 1)][std::size_t(k - 1)];
                S.UVOLTS(i, k) = real(convcases::log_axis(c, rows, k) ? u : std::fabs(scale) * u);
            }
        }
    S.LERRBAR = errors;
    for (const auto& [i, k] : R.masks)
        if (i >= 1 && i <= S.NPTS && k >= 1 && k <= nc) S.LMASK(i, k) = true;
    if (!R.masks.empty()) S.LMASKON = true;
    if (S.STYPE == TYPENAMES::SCHLUMBERGER) SHIFTP(S);
    S.LSAVED = true;
    return S;
}

// ---- The plain start -------------------------------------------------------------

// The depth each reading sees, for the plain start's layer boundaries: a
// fraction of an electrode array's length (Schlumberger a third of AB/2,
// Wenner half of a, dipole-dipole a fifth of (n + 2) a, pole-dipole 0.3 of
// (n + 1) a); three quarters of a conductivity meter's coil spacing (its
// horizontal dipoles); for MaxMin coils the less of 0.6 of their
// separation and half a skin depth; for MT the Bostick depth
// 356 sqrt(rho_a / f); for a transient a quarter of its diffusion depth
// sqrt(2 t rho / mu0). RHO0 is the start's resistivity.
inline std::vector<double> depths_seen(const Config& c, const SOUNDING& S, double rho0) {
    std::vector<double> d;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double x = S.TIME(i, 1);
        switch (c.kind) {
            case Kind::SCHLUMBERGER:
            case Kind::SCHLUMBERGERIP:
                d.push_back(x / 3);
                break;
            case Kind::WENNER:
                d.push_back(x / 2);
                break;
            case Kind::DIPOLEDIPOLE:
                d.push_back(0.2 * (x + 2) * c.dipole);
                break;
            case Kind::POLEDIPOLE:
                d.push_back(0.3 * (x + 1) * c.dipole);
                break;
            case Kind::EMCONDUCTIVITY:
                d.push_back(0.75 * S.TIME(i, 2));
                break;
            case Kind::MAXMIN:
                d.push_back(std::min(0.6 * c.separation, 0.5 * 503 * std::sqrt(rho0 / x)));
                break;
            case Kind::MT:
                d.push_back(356 * std::sqrt(std::fabs(S.VOLTS(i, 1)) / x));
                break;
            case Kind::TEM:
                d.push_back(0.25 * std::sqrt(2 * x * 1e-3 * rho0 / freqtest::MU0));
                break;
        }
    }
    return d;
}

// The start a user makes without an estimate: the true earth's number of
// layers, every resistivity the same (the geometric mean of the apparent
// resistivities, or of the conductivities; 100 ohm-m for MaxMin and TEM,
// whose readings are no resistivities), every IP value the geometric mean
// of the apparent ones, and the boundaries spread evenly in log depth over
// the depths the readings see (the NL - 1 inner points of NL equal steps).
inline void plain_start(const Config& c, SOUNDING& S, integer NL) {
    auto geomean = [&](integer k) {
        double s = 0;
        integer n = 0;
        for (integer i = 1; i <= S.NPTS; ++i) {
            if (!(S.VOLTS(i, k) > 0)) continue;
            s += std::log(S.VOLTS(i, k));
            ++n;
        }
        return n ? std::exp(s / n) : 1.0;
    };
    const bool fixed100 = c.kind == Kind::MAXMIN || c.kind == Kind::TEM;
    const double value = fixed100 ? 100 : geomean(1);
    const double rho0 = c.kind == Kind::EMCONDUCTIVITY ? 1000 / value : value;
    const std::vector<double> d = depths_seen(c, S, rho0);
    const double lo = *std::min_element(d.begin(), d.end()), hi = *std::max_element(d.begin(), d.end());
    const integer nprop = S.M.NPROP;
    std::vector<real> values = std::vector<real>(std::size_t(NL), real(value));
    if (nprop == 2) values.insert(values.end(), std::size_t(NL), real(geomean(2)));
    std::vector<real> h;
    double top = 0;
    for (integer k = 1; k < NL; ++k) {
        const double z = lo * std::pow(hi / lo, double(k) / NL);
        h.push_back(real(z - top));
        top = z;
    }
    qvtest::set_layers(S.M, nprop, values, h);
    free_model(S.M);
}

// ---- One command -----------------------------------------------------------------

struct Command {
    bool ran = false;   // the command applies to the case
    bool ok = false;    // it ended with a result
    double fit = NONE;  // RMSPCT of its result
    long runs = -1;     // forward runs (-1: not counted)
    double seconds = 0;
    double rhomax = NONE, rhomin = NONE;  // of the layered result's layers (ohm-m)
    integer layers = 0;
    std::string note;  // what it said, or why it ended without a result
    // The result's model, synthetics and misfit to the bit, so that two runs
    // of the table can show that a change moved no number at all.
    std::uint64_t bits = 0;
};

// FNV-1a over the bits of the model's parameters, the synthetics and the misfit.
inline std::uint64_t result_bits(const SOUNDING& S) {
    std::uint64_t h = 14695981039346656037ull;
    const auto add = [&h](real v) {
        const std::uint32_t b = std::bit_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) {
            h ^= (b >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (integer i = 1; i <= S.M.NPAR; ++i) add(S.M.PAR(i));
    for (integer j = 1; j <= S.NCOMP; ++j)
        for (integer i = 1; i <= S.NPTS; ++i) add(S.SVOLT(i, j));
    add(S.RMSPCT);
    return h;
}

// The program's state as at start-up before each command, so that no
// command's result depends on what ran before it: the inversion's work and
// records, the hooks and seams, the interrupt flag and the side-by-side
// measurements (the threads setting stays). The modelling
// clock stands still: it only paces the redraws and the progress display,
// and a series runs its model once more after each redraw, so a running
// clock would make the count of forward runs depend on the machine's speed.
inline void fresh_state(const Options& o) {
    const integer threads = FWDTHREADS;
    qvtest::reset_program_state();
    RESET_SIDEBYSIDECOST();
    reset_messages();
    FWDTHREADS = threads;
    MODELSEAMS.STATUSBARTEXT = [](integer, std::string_view) {};
    MODELSEAMS.CLOCK = []() -> real { return 0; };
    if (!o.native) {
        MODELSEAMS.PREFITMAXMIN = COUNTED_MAXMIN;
        MODELSEAMS.PREFITTEM = COUNTED_TEM;
    }
}

// A copy of S whose data arrays are its own.
inline SOUNDING fresh(const SOUNDING& S) {
    SOUNDING X = S;
    X.unshare();
    return X;
}

// Runs BODY (which returns false when the command ended without a result)
// as one command: counted, timed, its messages kept rather than shown.
template <typename F>
Command command(const Options& o, F&& BODY) {
    Command c;
    c.ran = true;
    fresh_state(o);
    RUNS = 0;
    std::vector<std::string> said;
    const auto t0 = std::chrono::steady_clock::now();
    {
        MESSAGEHOLD hold;
        c.ok = BODY(c);
        said = hold.TEXTS;
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.runs = o.native ? -1 : long(RUNS);
    for (const std::string& s : said) c.note += (c.note.empty() ? "" : " / ") + s;
    if (!c.ok) c.fit = NONE;
    return c;
}

// The resistivity range of S's layers (conductivities in mS/m for EM
// conductivity data).
inline void layer_range(const SOUNDING& S, Command& c) {
    const bool cond = S.STYPE == TYPENAMES::EMCONDUCTIVITY;
    c.rhomax = 0;
    c.rhomin = std::numeric_limits<double>::infinity();
    for (integer j = 1; j <= S.M.NLAYER; ++j) {
        const double v = S.M.PAR(j), r = cond ? 1000 / v : v;
        c.rhomax = std::max(c.rhomax, r);
        c.rhomin = std::min(c.rhomin, r);
    }
    c.layers = S.M.NLAYER;
}

// Estimate Layered Model as the shell runs it: the estimate, the IP
// estimate after it for a model with IP, the segments, one forward run.
// RESULT receives the estimated sounding.
inline Command estimate_layered(const Options& o, const SOUNDING& S, FWDROUTINE fwd, SOUNDING& RESULT) {
    return command(o, [&](Command& c) {
        SOUNDING X = fresh(S);
        logical IERR = false;
        ESTLAYMOD(X, IERR);
        if (!IERR && X.M.NPROP >= 2) ESTIPMOD(X, IERR);
        if (IERR) return false;
        X.LRESOLV = X.LBOUNDS = false;
        SHIFTP(X);
        fwd(X);
        c.fit = X.RMSPCT;
        layer_range(X, c);
        c.bits = result_bits(X);
        RESULT = X;
        return true;
    });
}

// Multiple Iterations from S's model, with the program's stop record.
inline Command multiple_iterations(const Options& o, const SOUNDING& S, FWDROUTINE fwd) {
    return command(o, [&](Command& c) {
        SOUNDING X = fresh(S);
        X.LBOUNDS = false;
        X.M.LOCCAM = false;
        GNFRAME2 df{}, mf{};
        integer counter = 0, status = 0;
        logical IERR = false;
        MORE_ITER(X, fwd, df, mf, ITERSTOP_DEFAULT, counter, status, 3, IERR);
        if (status != 0 || IERR) {
            c.note += "status " + std::to_string(status);
            return false;
        }
        c.fit = X.RMSPCT;
        layer_range(X, c);
        c.bits = result_bits(X);
        return true;
    });
}

// The passes of Estimate Smooth Model for resistivity data with IP: the
// resistivities with the IP values held and the IP readings left out, then
// the IP values with the resistivities held, then everything; the first two
// to the smooth stop record. The fix flags and masks put back after each.
inline bool smooth_ip_passes(SOUNDING& SM, FWDROUTINE fwd, integer& status, logical& IERR) {
    MODEL& M = SM.M;
    const integer NL = M.NLAYER, NP = SM.NPTS;
    GNFRAME2 df{}, mf{};
    auto pass = [&](const STOPREC& stop) {
        integer counter = 0;
        MORE_ITER(SM, fwd, df, mf, stop, counter, status, 5, IERR);
        return !IERR && status == 0;
    };
    std::vector<logical> masks;
    for (integer j = 1; j <= 2; ++j)
        for (integer i = 1; i <= NP; ++i) masks.push_back(SM.LMASK(i, j));
    const logical maskson = SM.LMASKON;
    for (integer j = NL + 1; j <= 2 * NL; ++j) M.LFIX(j) = true;
    for (integer i = 1; i <= NP; ++i) {
        if (!SM.LMASKON) SM.LMASK(i, 1) = false;
        SM.LMASK(i, 2) = true;
    }
    SM.LMASKON = true;
    const bool first = pass(SMOOTHSTOP);
    for (integer j = 1; j <= 2; ++j)
        for (integer i = 1; i <= NP; ++i) SM.LMASK(i, j) = masks[std::size_t((j - 1) * NP + i - 1)];
    SM.LMASKON = maskson;
    for (integer j = NL + 1; j <= 2 * NL; ++j) M.LFIX(j) = false;
    if (!first) return false;
    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = true;
    SM.LSYNTH = false;
    const bool second = pass(SMOOTHSTOP);
    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = false;
    if (!second) return false;
    SM.LSYNTH = false;
    return pass(ITERSTOP_DEFAULT);
}

// Estimate Smooth Model as the shell runs it: the smooth start (Occam's
// roughness on, as the program starts), then a series to the program's
// stop record and, for a transient that changes sign, the further uniform
// starts; the IP passes for resistivity data with IP.
inline Command estimate_smooth(const Options& o, const SOUNDING& S, FWDROUTINE fwd, bool ip) {
    return command(o, [&](Command& c) {
        SOUNDING X = fresh(S);
        SOUNDING SM;
        COPYDATAPART(SM, X);
        SYNTHRESIZE(SM, X);
        SM.M.NPROP = X.M.NPROP;
        SM.M.LOCCAM = true;
        GNFRAME2 df{}, mf{};
        integer status = 0;
        // A command of its own: no earlier smooth start to fall back on.
        SmoothStartState SMOOTHSTATE;
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, df, mf, status, SMOOTHSTATE);
        if (status != 0) {
            c.note += "start status " + std::to_string(status);
            return false;
        }
        logical IERR = false;
        bool done;
        if (ip && SM.M.NPROP == 2) {
            done = smooth_ip_passes(SM, fwd, status, IERR);
        } else {
            integer counter = 0;
            const auto series = [&]() -> integer {
                integer again = 0;
                MORE_ITER(SM, fwd, df, mf, ITERSTOP_DEFAULT, counter, again, 5, IERR);
                return IERR ? ISTAT_CANCELLED : again;
            };
            status = series();
            done = !IERR && status == 0 && SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, series, SMOOTHSTATE, fwd);
        }
        if (!done) {
            c.note += "status " + std::to_string(status);
            return false;
        }
        c.fit = SM.RMSPCT;
        c.layers = SM.M.NLAYER;
        c.bits = result_bits(SM);
        return true;
    });
}

// ---- A row -----------------------------------------------------------------------

struct Row {
    Case c;
    bool built = false;
    double truth = NONE;                    // the true earth's misfit of the noisy readings
    double clean = NONE;                    // ... of the readings without noise: the forward routine's error
    double truemax = NONE, truemin = NONE;  // its layers' resistivity range
    Command elm, mielm, miplain, smooth;

    // The layered result: the better of the Multiple Iterations starts.
    const Command* best() const {
        const Command* b = nullptr;
        for (const Command* m : {&mielm, &miplain})
            if (m->ok && (!b || m->fit < b->fit)) b = m;
        return b;
    }
    double layered() const { return best() ? best()->fit : NONE; }
    double fitbound() const { return std::max(1.2 * truth, truth + 0.1); }
    double smoothbound() const { return 1.5 * layered() + 1; }

    // The rules this row breaks: "fit", "smooth", "range".
    std::vector<std::string> broken() const {
        std::vector<std::string> b;
        const bool truthknown = std::isfinite(truth);
        const Command* l = best();
        if (truthknown && (!l || !(l->fit <= fitbound()))) b.push_back("fit");
        if (smooth.ran && (!smooth.ok || !l || !(smooth.fit <= smoothbound()))) b.push_back("smooth");
        if (truthknown && l && (!(l->rhomax <= 30 * truemax) || !(l->rhomin >= truemin / 30)))
            b.push_back("range");
        return b;
    }
};

// Runs every command on case C.
inline Row run_case(const Case& c, const Options& o) {
    Row row;
    row.c = c;
    SOUNDING S;
    bool ip = false;
    Kind kind = Kind::SCHLUMBERGER;
    const Config* cfg = c.config;
    if (cfg) {
        const convcases::Earth& e = cfg->earths[c.earth];
        const Readings& r = readings_of(o.data, cfg->data);
        const auto it = r.find(c.earthname);
        if (it == r.end()) return row;
        S = build(*cfg, e, it->second, 0);
        SOUNDING N = build(*cfg, e, it->second, c.draw);
        if (S.NPTS == 0 || N.NPTS == 0) return row;
        kind = cfg->kind;
        ip = kind == Kind::SCHLUMBERGERIP;
        row.truemax = *std::max_element(e.rho.begin(), e.rho.end());
        row.truemin = *std::min_element(e.rho.begin(), e.rho.end());
        // The true earth through the program's forward routine, on the
        // readings without noise and on the same readings with it.
        const FWDROUTINE own = forward_of(kind, ip, Options{true, o.data});
        fresh_state(o);
        SOUNDING T = fresh(S);
        own(T);
        row.clean = T.RMSPCT;
        S = N;
        T = fresh(S);
        own(T);
        row.truth = T.RMSPCT;
    } else {
        DEFAULTSOUNDING(S);
        SHIFTP(S);
        if (c.ipdefault) {
            SOUNDING SM;
            COPYDATAPART(SM, S);
            SYNTHRESIZE(SM, S);
            MAKEIPSOUNDING(S, SM);
            S.unshare();
            ip = true;
        }
    }
    row.built = true;
    const FWDROUTINE fwd = forward_of(kind, ip, o);
    const bool dc = !cfg || kind == Kind::SCHLUMBERGER || kind == Kind::WENNER ||
                    kind == Kind::DIPOLEDIPOLE || kind == Kind::POLEDIPOLE || kind == Kind::SCHLUMBERGERIP;

    if (dc) {
        SOUNDING E;
        row.elm = estimate_layered(o, S, fwd, E);
        if (row.elm.ok) row.mielm = multiple_iterations(o, E, fwd);
    }
    // The plain start; Default Data starts from its own model.
    SOUNDING P = fresh(S);
    if (cfg) plain_start(*cfg, P, integer(cfg->earths[c.earth].rho.size()));
    row.miplain = multiple_iterations(o, P, fwd);
    row.smooth = estimate_smooth(o, S, fwd, ip);
    return row;
}

// ---- Printing --------------------------------------------------------------------

inline std::string num(double v, int width, int prec) {
    char b[64];
    if (!std::isfinite(v))
        std::snprintf(b, sizeof b, "%*s", width, "-");
    else if (std::fabs(v) >= 1e5)
        std::snprintf(b, sizeof b, "%*.*g", width, 2, v);
    else
        std::snprintf(b, sizeof b, "%*.*f", width, prec, v);
    return b;
}
inline std::string count(const Command& c, int width) {
    char b[32];
    if (!c.ran || c.runs < 0)
        std::snprintf(b, sizeof b, "%*s", width, "-");
    else
        std::snprintf(b, sizeof b, "%*ld", width, c.runs);
    return b;
}
inline std::string fitof(const Command& c, int width) {
    return c.ran && c.ok ? num(c.fit, width, 2) : num(NONE, width, 2);
}
inline std::string pad(const std::string& s, std::size_t w) {
    return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}
inline std::string resistivity(double v) {
    char b[32];
    if (!std::isfinite(v)) return "-";
    std::snprintf(b, sizeof b, "%.3g", v);
    return b;
}

inline std::string header() {
    return pad("kind", 24) + pad("earth", 36) +
           "dr  clean  truth |    ELM  MI-ELM MI-pln | smooth |     forward runs      |"
           " layered rho max/min (truth)      |  time s:  ELM   MI-E   MI-P  smooth | broken";
}

// One line of the table.
inline std::string text_row(const Row& r) {
    if (!r.built) return pad(r.c.kind, 24) + pad(r.c.earthname, 36) + "no readings";
    std::string s = pad(r.c.kind, 24) + pad(r.c.earthname, 36) + num(r.c.draw, 2, 0) + num(r.clean, 7, 2) +
                    num(r.truth, 7, 2) + " |" + fitof(r.elm, 7) + fitof(r.mielm, 7) + fitof(r.miplain, 7) +
                    " |" + fitof(r.smooth, 7) + " |" + count(r.elm, 4) + count(r.mielm, 6) +
                    count(r.miplain, 6) + count(r.smooth, 6) + " | ";
    const Command* b = r.best();
    std::string range = b ? resistivity(b->rhomax) + "/" + resistivity(b->rhomin) : "-";
    if (std::isfinite(r.truemax)) range += " (" + resistivity(r.truemax) + "/" + resistivity(r.truemin) + ")";
    s += pad(range, 33) + " | ";
    for (const Command* c : {&r.elm, &r.mielm, &r.miplain, &r.smooth})
        s += c->ran ? num(c->seconds, 7, 3) : num(NONE, 7, 3);
    s += " | ";
    for (const std::string& b2 : r.broken()) s += b2 + " ";
    return s;
}

// The machine-readable line of a row: '@' and comma-separated fields,
// named by csv_header(); a field that does not apply is empty.
inline std::string csv_header() {
    return "@key,kind,earth,draw,clean,truth,elm,mi_elm,mi_plain,smooth,layered,runs_elm,runs_mi_elm,runs_mi_"
           "plain,"
           "runs_smooth,t_elm,t_mi_elm,t_mi_plain,t_smooth,rho_max,rho_min,true_max,true_min,smooth_layers,"
           "broken,bits";
}
inline std::string csv_num(double v) {
    if (!std::isfinite(v)) return "";
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}
inline std::string csv_row(const Row& r) {
    auto fit = [](const Command& c) { return c.ran && c.ok ? csv_num(c.fit) : std::string(); };
    auto runs = [](const Command& c) {
        return c.ran && c.runs >= 0 ? std::to_string(c.runs) : std::string();
    };
    auto secs = [](const Command& c) { return c.ran ? csv_num(c.seconds) : std::string(); };
    auto bits = [](const Command& c) {
        char h[20];
        std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(c.ran && c.ok ? c.bits : 0));
        return std::string(h);
    };
    const Command* b = r.best();
    std::string broken;
    for (const std::string& x : r.broken()) broken += (broken.empty() ? "" : " ") + x;
    std::string s = "@" + r.c.key() + "," + r.c.kind + "," + r.c.earthname + "," + std::to_string(r.c.draw) +
                    "," + csv_num(r.clean) + "," + csv_num(r.truth) + "," + fit(r.elm) + "," + fit(r.mielm) +
                    "," + fit(r.miplain) + "," + fit(r.smooth) + "," + csv_num(r.layered()) + "," +
                    runs(r.elm) + "," + runs(r.mielm) + "," + runs(r.miplain) + "," + runs(r.smooth) + "," +
                    secs(r.elm) + "," + secs(r.mielm) + "," + secs(r.miplain) + "," + secs(r.smooth) + "," +
                    (b ? csv_num(b->rhomax) : "") + "," + (b ? csv_num(b->rhomin) : "") + "," +
                    csv_num(r.truemax) + "," + csv_num(r.truemin) + "," +
                    (r.smooth.ok ? std::to_string(r.smooth.layers) : "") + "," + broken + "," + bits(r.elm) +
                    ":" + bits(r.mielm) + ":" + bits(r.miplain) + ":" + bits(r.smooth);
    return s;
}

}  // namespace convtab
