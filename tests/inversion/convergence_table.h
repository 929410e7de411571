// The convergence table: the Calculate menu's inversions run, as the shell
// runs them but at the model level, on every case of
// tests/inversion/convergence_cases.h (readings computed outside the program,
// tests/data/convergence/, in noisy draws of 1, 2.5 and 5 %) and on Default
// Data and its IP twin, each along the routes a user takes, each route on
// its own:
//   elm:    Estimate Layered Model, then Multiple Iterations (the kinds that
//           offer the estimate: the electrode arrays, with IP or without);
//   typed:  the start a user types (typed_start: three layers of 100 ohm-m
//           at round depths), then Multiple Iterations;
//   smooth: Estimate Smooth Model.
// Beside them the table's own built start (the earth's number of layers at
// the readings' mean), then Multiple Iterations: a column held to no rule.
// Multiple Iterations is clicked again on its own result until a click
// gains no more than a tenth of the fit; a route's fit is its first click's.
// A row says how close each route came to the fit of the earth the readings
// were made from, at what cost in forward runs and time, in how many
// clicks, and whether its models keep to the range of resistivities the
// earth has. The table program (bench/convergence_table.cpp) prints every
// row and, with --check, holds every case to the rules below; the test
// (convergence_table_test.cpp) holds a subset to them.
//
// The rules a row keeps, each on each route it applies to ("route:rule"):
//   fit:    the first click fits within 1.2 times the true earth's misfit of
//           the same noisy readings, or 0.1 percentage points above it,
//           whichever is more; on the typed route over an earth of more
//           layers than the start, the same bound on the fit an independent
//           optimizer reaches from that start (Row::typedreference);
//   range:  no layer of any click's model lies more than 30 times beyond the
//           true earth's range of resistivities: a layer the readings do not
//           resolve must not run off where nothing stops it (also the smooth
//           model's layers);
//   click:  the second click gains no more than a tenth of the first's fit:
//           one click of Multiple Iterations is enough;
//   smooth:fit, the smooth rule: the smooth model fits within 1.5 times the
//           true earth's misfit plus 1 percentage point (Row::smoothbound).
// The cases known to break a rule are listed in
// tests/inversion/convergence_known_failures.h.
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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "inversion/estimate_layers.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_estimate.h"
#include "inversion/layered_series.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "forward/segment_shifts.h"
#include "forward/side_by_side.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "tests/inversion/convergence_cases.h"
#include "tests/inversion/convergence_drawn.h"
#include "tests/inversion/convergence_known_failures.h"
#include "tests/forward/dc_sounding.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/forward/tem_fixture.h"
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
    bool built = true;    // the column of the table's built start, which no rule reads
};

// The forward routine of a kind: the program's, or its counted stand-in.
inline FWDROUTINE forward_of(Kind k, bool ip, const Options& o) {
    struct Pair {
        FWDROUTINE own, counted;
    };
    const Pair p = convcases::on_kind(
        k,
        [&](convcases::Electrodes a) {
            return a.ip || ip ? Pair{CALC_IP, COUNTED_IP} : Pair{CALC_DC, COUNTED_DC};
        },
        [](convcases::ConductivityMeter) {
            return Pair{CALC_EMS, COUNTED_EMS};
        },
        [](convcases::MaxMinCoils) {
            return Pair{CALC_MAXMIN, COUNTED_MAXMIN};
        },
        [](convcases::MtStation) {
            return Pair{CALC_MT, COUNTED_MT};
        },
        [](convcases::TransmitterLoop) {
            return Pair{CALC_TEM, COUNTED_TEM};
        });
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

// Which table runs: the standing one, or the drawn set of SEED with COUNT
// earths an arrangement (tests/inversion/convergence_drawn.h). Set once, before
// the first call of CONFIGS().
struct DrawnSet {
    unsigned long long seed = 0;
    int count = 0;
    bool on() const { return count > 0; }
};
inline DrawnSet& DRAWNSET() {
    static DrawnSet d;
    return d;
}

inline const std::vector<Config>& CONFIGS() {
    static const std::vector<Config> c =
        DRAWNSET().on() ? convcases::drawn_configs(DRAWNSET().seed, DRAWNSET().count) : convcases::configs();
    return c;
}

// Every case: each arrangement's earths under each of its noise draws,
// then (in the standing table) Default Data and its IP twin.
inline std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Config& c : CONFIGS())
        for (std::size_t e = 0; e < c.earths.size(); ++e)
            for (const convcases::Draw& d : c.draws)
                cases.push_back({&c, e, d.id, c.name, convcases::earth_name(c.earths[e])});
    if (DRAWNSET().on()) return cases;
    cases.push_back({nullptr, 0, 0, "default-data", "field readings", false});
    cases.push_back({nullptr, 0, 0, "default-data-ip", "field readings", true});
    return cases;
}

// The cases the test runs (convergence_table_test.cpp), by key: few enough
// for a test (some 20 s optimised; the check of bench/convergence_table runs
// every case). One of each kind (four MaxMin arrangements, MT earths, the
// loops), among them cases that break a rule today: faults a user met (MT
// over a resistive middle layer from a typed start, EM conductivity over a
// thin resistor at 1 %, the 400 m fixed loop read at 600 m, coaxial coils
// 200 m apart, pole-dipole with 20 m dipoles), a pole-dipole that Multiple
// Iterations leaves short of the fit from the estimate, coaxial coils 150 m
// apart whose middle layer runs off, the fixed loop read outside it whose
// typed start ends far off, MaxMin coils and a transient at 1 % noise whose
// second click still gains, the field system's central loop whose smooth
// model falls short at 1 %; and the two field soundings.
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
        "maxmin-vca-50|500/5/1000 h30/3|4",
        "maxmin-vca-150|100/10/300 h15/30|1",
        "mt|100/10/1000 h500/2000|1",
        "mt|10/100/3/1000 h200/1000/500|1",
        "mt-43|300/30/300 h3000/3000|1",
        "em-conductivity|5/50/1 h2/6|4",
        "tem-fixed-400-600|30/300/3 h50/150|4",
        "maxmin-vca-200|300/3/1000 h20/10|4",
        "pole-dipole-20|500/50/5000 h8/10|2",
        "tem-central-100|100/10/300 h20/40|1",
        "tem-central-100|200/5/500 h50/5|4",
        "tem-coincident-100|200/5/500 h50/5|1",
        "tem-fixed-outside|100/10/1000 h40/15|1",
        "tem-fixed-outside|20/300/5 h15/40|1",
        "tem-central-field-uvamp|50/500/5/500 h10/50/10|1",
        "tem-central-field-uvamp|50/500/5/500 h10/50/10|4",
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
    convcases::on_kind(
        c.kind,
        [&](convcases::Electrodes a) {
            const auto type = [&] {
                switch (a.array) {
                    case convcases::DcArray::SCHLUMBERGER:
                        return TYPENAMES::SCHLUMBERGER;
                    case convcases::DcArray::WENNER:
                        return TYPENAMES::WENNER;
                    case convcases::DcArray::DIPOLEDIPOLE:
                        return TYPENAMES::DIPOLEDIPOLE;
                    case convcases::DcArray::POLEDIPOLE:
                        return TYPENAMES::POLEDIPOLE;
                }
                std::abort();
            };
            S = test::dc_sounding(type(), std::vector<real>(c.x.begin(), c.x.end()), {1}, {}, nc);
            if (c.dipole > 0) S.DIPLEN = real(c.dipole);
            // As the flat-file reader leaves them: the IP read linearly, a
            // panel a component.
            if (nc == 2) S.LOGDAT(2) = false;
            S.NPANEL = nc;
        },
        [&](convcases::ConductivityMeter) {
            std::vector<std::vector<real>> t;
            for (const auto& [f, s, z] : c.coils) t.push_back({real(f), real(s), real(z)});
            S = freqtest::make_sounding("EM Conductivity Data", t, 2, {1}, {});
            S.NPANEL = 1;
        },
        [&](convcases::MaxMinCoils) {
            std::vector<std::vector<real>> t;
            for (double f : c.x) t.push_back({real(f), real(c.separation), real(c.height)});
            const char* type = c.coil == convcases::Coils::HORIZONTALCOPLANAR ? "Horizontal Coplanar "
                               : c.coil == convcases::Coils::VERTICALCOPLANAR ? "Vertical Coplanar   "
                                                                              : "Vertical Coaxial    ";
            S = freqtest::make_sounding(type, t, 2, {1}, {});
            S.LOGDAT.fill(logical(false));
            S.NPANEL = 1;
        },
        [&](convcases::MtStation) {
            std::vector<std::vector<real>> t;
            for (double f : c.x) t.push_back({real(f)});
            S = freqtest::make_sounding("Magnetotelluric Data", t, 2, {1}, {});
            S.LOGDAT(2) = false;
            S.NPANEL = 2;
        },
        [&](convcases::TransmitterLoop) {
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
        });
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

// ---- The starts ------------------------------------------------------------------

// The table's own built start, a column beside the routes a user takes and
// held to no rule: the true earth's number of layers, every resistivity the
// same (the geometric mean of the apparent resistivities, or of the
// conductivities; 100 ohm-m for MaxMin and TEM, whose readings are no
// resistivities), every IP value the geometric mean of the apparent ones,
// and the boundaries spread evenly in log depth over the depths the
// readings see (convcases::depths_seen; the NL - 1 inner points of NL equal
// steps). No user starts here: it knows the earth's number of layers and
// reads the readings' mean.
inline void built_start(const Config& c, SOUNDING& S, integer NL) {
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
    const bool fixed100 = convcases::on_kind(
        c.kind, [](convcases::Electrodes) { return false; },
        [](convcases::ConductivityMeter) { return false; }, [](convcases::MaxMinCoils) { return true; },
        [](convcases::MtStation) { return false; }, [](convcases::TransmitterLoop) { return true; });
    const double value = fixed100 ? 100 : geomean(1);
    const auto [lo, hi] = convcases::depths_seen(c);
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

// The typed start as the sounding's model: its resistivities (as
// conductivities for EM conductivity data), its IP values where the
// sounding has them, its thicknesses, every parameter free.
inline void set_typed(const Config& c, SOUNDING& S, const convcases::Start& typed) {
    convcases::Earth e{typed.rho, typed.h, S.M.NPROP == 2 ? typed.ip : std::vector<double>()};
    qvtest::set_layers(S.M, S.M.NPROP, model_values(c, e), std::vector<real>(e.h.begin(), e.h.end()));
    free_model(S.M);
}

// ---- One command -----------------------------------------------------------------

struct Command {
    bool ran = false;   // the command applies to the case
    bool ok = false;    // it ended with a result
    double fit = NONE;  // RMSPCT of its result
    long runs = -1;     // forward runs (-1: not counted)
    double seconds = 0;
    double rhomax = NONE, rhomin = NONE;  // of the result's layers (ohm-m)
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
        InversionWork W;
        ESTLAYERS(X, fwd, ITERSTOP_DEFAULT, nullptr, nullptr, IERR, W);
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

// ---- Multiple Iterations, click by click ------------------------------------------

// The most clicks of Multiple Iterations a route is given, and the part of
// its fit a further click must gain for the user to click once more.
inline constexpr int CLICKCAP = 10;
inline constexpr double CLICKGAIN = 0.1;

// A route of layered inversion: Multiple Iterations clicked again on its own
// result (the same command on the sounding as the first click left it, as
// the user clicks it) until a click gains no more than CLICKGAIN of the
// fit, or CLICKCAP clicks; on the route from the estimate, Estimate Layered
// Model before them. The route's fit is its first click's: the one the user
// is shown as the command's result.
struct Series {
    bool ran = false;             // the route applies to the case
    Command estimate;             // Estimate Layered Model (the route from the estimate)
    std::vector<Command> clicks;  // every click run, the last one's gain the one that ended them
    int needed = 0;               // the clicks that gained: the clicks to the end
    bool capped = false;          // the last click of CLICKCAP still gained

    bool ok() const { return !clicks.empty() && clicks.front().ok; }
    double fit() const { return ok() ? clicks.front().fit : NONE; }
    // The fit at the end: that of the last click that gained.
    double endfit() const { return ok() ? clicks[std::size_t(needed - 1)].fit : NONE; }
    // Forward runs and seconds to the first click's result (the estimate's
    // included), or to the end of the clicks run; -1 runs where uncounted.
    long runs(bool toend) const {
        long n = estimate.ran ? estimate.runs : 0;
        for (std::size_t k = 0; k < clicks.size() && (toend || k == 0); ++k)
            n = n < 0 || clicks[k].runs < 0 ? -1 : n + clicks[k].runs;
        return n;
    }
    double seconds(bool toend) const {
        double s = estimate.ran ? estimate.seconds : 0;
        for (std::size_t k = 0; k < clicks.size() && (toend || k == 0); ++k) s += clicks[k].seconds;
        return s;
    }
    // The largest and smallest resistivity of any click's model: a layer
    // that runs off on a later click runs off in the model the user sees.
    double rhomax() const {
        double v = NONE;
        for (const Command& c : clicks)
            if (c.ok) v = std::isfinite(v) ? std::max(v, c.rhomax) : c.rhomax;
        return v;
    }
    double rhomin() const {
        double v = NONE;
        for (const Command& c : clicks)
            if (c.ok) v = std::isfinite(v) ? std::min(v, c.rhomin) : c.rhomin;
        return v;
    }
};

// The smooth model Estimate Smooth Model made of a case's readings, which a
// click of Multiple Iterations that compares a stuck fit with a smooth model
// would make again (the same to the bit), and what making it cost: a click
// that uses it is charged that cost, as the user who clicks pays it.
struct SharedSmooth {
    SMOOTHCHECK check;
    long runs = -1;
    double seconds = 0;
};

// Clicks Multiple Iterations on S's model to the end (Series), into R. The
// clicks are one stretch of the user's work: the program's state is fresh
// before the first and left as each click leaves it for the next. SHARED,
// where given, is the smooth model a click compares a stuck fit with.
inline void click_to_end(const Options& o, const SOUNDING& S, FWDROUTINE fwd, Series& R,
                         SharedSmooth* SHARED = nullptr) {
    R.ran = true;
    fresh_state(o);
    SOUNDING X = fresh(S);
    std::vector<std::string> said;
    {
        MESSAGEHOLD hold;
        for (int k = 1; k <= CLICKCAP; ++k) {
            Command c;
            c.ran = true;
            RUNS = 0;
            const auto t0 = std::chrono::steady_clock::now();
            X.LBOUNDS = false;
            X.M.LOCCAM = false;
            GNFRAME2 df{}, mf{};
            integer status = 0;
            logical IERR = false;
            // Each click a command of its own, in a work record of its own.
            InversionWork W;
            IERR = MULTIPLE_ITER(X, fwd, ITERSTOP_DEFAULT, status, W, nullptr,
                                 SHARED ? &SHARED->check : nullptr, {&df, &mf, 3});
            c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            c.runs = o.native ? -1 : long(RUNS);
            if (SHARED && SHARED->check.USED) {
                c.seconds += SHARED->seconds;
                if (c.runs >= 0) c.runs += SHARED->runs;
            }
            if (status != 0 || IERR) {
                c.note = "click " + std::to_string(k) + ": status " + std::to_string(status);
                R.clicks.push_back(c);
                break;
            }
            c.ok = true;
            c.fit = X.RMSPCT;
            layer_range(X, c);
            c.bits = result_bits(X);
            R.clicks.push_back(c);
            if (k > 1 && !(c.fit < (1 - CLICKGAIN) * R.clicks[std::size_t(k - 2)].fit)) break;
            R.needed = k;
            R.capped = k == CLICKCAP;
        }
        said = hold.TEXTS;
    }
    if (!R.clicks.empty())
        for (const std::string& s : said)
            R.clicks.front().note += (R.clicks.front().note.empty() ? "" : " / ") + s;
}

// The route from Estimate Layered Model: the estimate, then the clicks.
inline Series from_estimate(const Options& o, const SOUNDING& S, FWDROUTINE fwd, SharedSmooth* SHARED) {
    Series R;
    R.ran = true;
    SOUNDING E;
    R.estimate = estimate_layered(o, S, fwd, E);
    if (R.estimate.ok) click_to_end(o, E, fwd, R, SHARED);
    return R;
}

// ---- Estimate Smooth Model ---------------------------------------------------------

// The passes of Estimate Smooth Model for resistivity data with IP: the
// resistivities with the IP values held and the IP readings left out, then
// the IP values with the resistivities held, then everything; the first two
// to the smooth stop record. The fix flags and masks put back after each,
// the first pass's by its own end.
inline bool smooth_ip_passes(SOUNDING& SM, FWDROUTINE fwd, integer& status, logical& IERR, InversionWork& W) {
    MODEL& M = SM.M;
    const integer NL = M.NLAYER;
    GNFRAME2 df{}, mf{};
    auto pass = [&](const STOPREC& stop) {
        IERR = MORE_ITER(SM, fwd, stop, status, W, {&df, &mf, 5});
        return !IERR && status == 0;
    };
    bool first = false;
    {
        const RESTRICTEDPASS rho(SM, true);
        if (!rho.applied()) return false;
        first = pass(SMOOTHSTOP);
    }
    for (integer j = NL + 1; j <= 2 * NL; ++j) M.LFIX(j) = false;
    if (!first) return false;
    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = true;
    SM.LSYNTH = false;
    const bool second = pass(SMOOTHSTOP);
    for (integer j = 1; j <= NL; ++j) M.LFIX(j) = false;
    if (!second) return false;
    SM.LSYNTH = false;
    IERR = ITER_TO_END(SM, fwd, ITERSTOP_DEFAULT, status, W, {&df, &mf, 5});
    return !IERR && status == 0;
}

// Estimate Smooth Model as the shell runs it: the smooth start (Occam's
// roughness on, as the program starts), then a series to the program's
// stop record and, for a transient that changes sign, the further uniform
// starts; the IP passes for resistivity data with IP.
// KEEP, where given, receives the smooth model.
inline Command estimate_smooth(const Options& o, const SOUNDING& S, FWDROUTINE fwd, bool ip,
                               SOUNDING* KEEP = nullptr) {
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
        InversionWork W;
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, df, mf, status, SMOOTHSTATE, W);
        if (status != 0) {
            c.note += "start status " + std::to_string(status);
            return false;
        }
        logical IERR = false;
        bool done;
        if (ip && SM.M.NPROP == 2) {
            done = smooth_ip_passes(SM, fwd, status, IERR, W);
        } else {
            const auto series = [&]() -> integer {
                integer again = 0;
                IERR = ITER_TO_END(SM, fwd, ITERSTOP_DEFAULT, again, W, {&df, &mf, 5});
                return IERR ? ISTAT_CANCELLED : again;
            };
            status = series();
            done = !IERR && status == 0 &&
                   SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, series, SMOOTHSTATE, W);
        }
        if (!done) {
            c.note += "status " + std::to_string(status);
            return false;
        }
        c.fit = SM.RMSPCT;
        layer_range(SM, c);
        c.bits = result_bits(SM);
        if (KEEP) *KEEP = SM;
        return true;
    });
}


// ---- A row -----------------------------------------------------------------------

// The fit a layered route is held to where REFERENCE is the fit it is
// measured against: 1.2 times it, or 0.1 percentage points above it,
// whichever is more.
inline double fitbound(double reference) { return std::max(1.2 * reference, reference + 0.1); }

// Whether a model whose resistivities run from RHOMIN to RHOMAX has a
// layer more than RANGEFACTOR times beyond the true range TRUEMIN to
// TRUEMAX.
inline bool out_of_range(double rhomax, double rhomin, double truemax, double truemin) {
    using convcases::RANGEFACTOR;
    return !(rhomax <= RANGEFACTOR * truemax) || !(rhomin >= truemin / RANGEFACTOR);
}

struct Row {
    Case c;
    bool built = false;
    double truth = NONE;                    // the true earth's misfit of the noisy readings
    double clean = NONE;                    // ... of the readings without noise: the forward routine's error
    double truemax = NONE, truemin = NONE;  // its layers' resistivity range
    double level = NONE;                    // the noise of the draw, percent of each reading
    integer truelayers = 0, typedlayers = 0;
    // The fit an independent optimizer reaches from the typed start, as the
    // reading files give it (NONE where they do not).
    double lm = NONE;
    // The routes: from Estimate Layered Model (the electrode arrays), from
    // the typed start (Default Data: from its own model), from the table's
    // built start (no rule), and Estimate Smooth Model.
    Series elm, typed, plain;
    Command smooth;

    // The typed route is held to the independent optimizer's fit from the
    // same start where the truth has more layers than the start: no
    // three-layer model need fit a four-layer earth's readings as that
    // earth does. Where the readings carry no such fit the rule is not
    // judged (unjudged()): the truth's fit would break it for want of layers.
    bool typedbylm() const { return typedlayers > 0 && truelayers > typedlayers; }
    double typedreference() const { return typedbylm() ? lm : truth; }
    bool unjudged() const { return typed.ran && typedbylm() && !std::isfinite(lm); }
    // The best first click of the routes a user takes.
    double bestlayered() const {
        double b = NONE;
        for (const Series* s : {&elm, &typed})
            if (s->ok() && !(s->fit() >= b)) b = s->fit();
        return b;
    }
    // The smooth rule: the smooth model within 1.5 times the true earth's
    // misfit plus 1 percentage point. The truth's misfit is the noise the
    // readings carry, which no model need beat; a smooth model cannot take
    // the earth's sharp boundaries, hence the factor and the point. It
    // depends on no other route: a layered route caught far off does not
    // loosen it, as a bound on the layered fit did. The field soundings,
    // whose earth is not known, stand the best layered route in for it.
    double smoothreference() const { return std::isfinite(truth) ? truth : bestlayered(); }
    double smoothbound() const { return 1.5 * smoothreference() + 1; }

    // The rules this row breaks, each "route:rule": elm, typed and smooth
    // the routes, fit, range and click the rules (smooth:fit the smooth rule).
    std::vector<std::string> broken() const {
        std::vector<std::string> b;
        const bool truthknown = std::isfinite(truth);
        const auto layered = [&](const std::string& name, const Series& s, double reference) {
            if (!s.ran) return;
            if (std::isfinite(reference) && !(s.fit() <= fitbound(reference))) b.push_back(name + ":fit");
            if (truthknown && s.ok() && out_of_range(s.rhomax(), s.rhomin(), truemax, truemin))
                b.push_back(name + ":range");
            if (s.ok() && s.needed > 1) b.push_back(name + ":click");
        };
        layered("elm", elm, truth);
        layered("typed", typed, typedreference());
        if (smooth.ran) {
            if (!smooth.ok || !(smooth.fit <= smoothbound())) b.push_back("smooth:fit");
            if (truthknown && smooth.ok && out_of_range(smooth.rhomax, smooth.rhomin, truemax, truemin))
                b.push_back("smooth:range");
        }
        return b;
    }
};

// Runs every route on case C.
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
        ip = convcases::with_ip(kind);
        row.truemax = *std::max_element(e.rho.begin(), e.rho.end());
        row.truemin = *std::min_element(e.rho.begin(), e.rho.end());
        row.truelayers = integer(e.rho.size());
        // The true earth through the program's forward routine, on the
        // readings without noise and on the same readings with it.
        const FWDROUTINE own = forward_of(kind, ip, Options{true, o.data, true});
        fresh_state(o);
        SOUNDING T = fresh(S);
        own(T);
        row.clean = T.RMSPCT;
        S = N;
        T = fresh(S);
        own(T);
        row.truth = T.RMSPCT;
        row.level = cfg->level(c.draw);
        const auto lm = it->second.lm.find(c.draw);
        if (lm != it->second.lm.end()) row.lm = lm->second.fit;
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
    const bool dc = !cfg || convcases::by_electrodes(kind);

    // Estimate Smooth Model first: its model is the one a stuck click of
    // the layered routes would make for its check (resistivity with IP has
    // none), so it is made once for them all and charged to each click that
    // uses it.
    SharedSmooth shared;
    row.smooth = estimate_smooth(o, S, fwd, ip, ip ? nullptr : &shared.check.SM);
    SharedSmooth* smooth = nullptr;
    if (row.smooth.ok && shared.check.SM.LSYNTH) {
        // The key of the readings as a click sees them: after a run of
        // the model, which settles how a transient's readings are compared.
        SOUNDING K = fresh(S);
        fwd(K);
        shared.check.KEY = READINGSKEY(K);
        shared.check.STOP = ITERSTOP_DEFAULT;
        shared.runs = row.smooth.runs;
        shared.seconds = row.smooth.seconds;
        smooth = &shared;
    }
    // Each route is a user's on its own, after Estimate Smooth Model: a
    // click that takes the smooth model closer keeps the closer one in the
    // check it was handed, which must not reach the next route (it moved
    // the typed fit of rows whose estimate's clicks had made one).
    auto own = [&](SharedSmooth& copy) {
        if (!smooth) return smooth;
        copy = shared;
        return &copy;
    };
    SharedSmooth mine;
    if (dc) row.elm = from_estimate(o, S, fwd, own(mine));
    // The typed start; Default Data starts from its own model.
    SOUNDING P = fresh(S);
    if (cfg) {
        const convcases::Start t = convcases::typed_start(*cfg, cfg->earths[c.earth]);
        row.typedlayers = integer(t.rho.size());
        set_typed(*cfg, P, t);
    }
    click_to_end(o, P, fwd, row.typed, own(mine));
    if (cfg && o.built) {
        SOUNDING B = fresh(S);
        built_start(*cfg, B, row.truelayers);
        click_to_end(o, B, fwd, row.plain, own(mine));
    }
    return row;
}

// ---- The known failures ----------------------------------------------------------

// What the list of known failures (known_failures()) makes of the rules a
// case breaks: the rules broken that it does not list, which fail the
// table's check and test, and the rules it lists that the case keeps now,
// which fail them too until taken off the list (a failure mended must not
// hide one that comes back).
struct Verdict {
    std::vector<std::string> unlisted, kept;
    bool ok() const { return unlisted.empty() && kept.empty(); }
};
inline Verdict verdict(const std::string& key, const std::vector<std::string>& broken) {
    Verdict v;
    const auto& known = known_failures();
    const auto it = known.find(key);
    const std::set<std::string> listed = it == known.end() ? std::set<std::string>() : it->second;
    for (const std::string& rule : broken)
        if (!listed.count(rule)) v.unlisted.push_back(rule);
    for (const std::string& rule : listed)
        if (std::find(broken.begin(), broken.end(), rule) == broken.end()) v.kept.push_back(rule);
    return v;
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
inline std::string count(long runs, bool ran, int width) {
    char b[32];
    if (!ran || runs < 0)
        std::snprintf(b, sizeof b, "%*s", width, "-");
    else
        std::snprintf(b, sizeof b, "%*ld", width, runs);
    return b;
}
inline std::string fitof(const Command& c, int width) {
    return c.ran && c.ok ? num(c.fit, width, 2) : num(NONE, width, 2);
}
inline std::string pad(const std::string& s, std::size_t w) {
    return s.size() >= w ? s : s + std::string(w - s.size(), ' ');
}
inline std::string padleft(const std::string& s, std::size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
inline std::string resistivity(double v) {
    char b[32];
    if (!std::isfinite(v)) return "-";
    std::snprintf(b, sizeof b, "%.3g", v);
    return b;
}
// The clicks to the end of a route: "-" where it did not run, "x" where its
// first click ended without a result, "+" after a count the cap cut short.
inline std::string clicks(const Series& s) {
    if (!s.ran) return "-";
    if (!s.ok()) return "x";
    return std::to_string(s.needed) + (s.capped ? "+" : "");
}
inline std::string rangeof(double rhomax, double rhomin) {
    return std::isfinite(rhomax) ? resistivity(rhomax) + "/" + resistivity(rhomin) : "-";
}

inline std::string header() {
    return pad("kind", 24) + pad("earth", 36) +
           "dr noise  clean  truth     lm |    est    ELM  typed  built | smooth | clk E T B |  runs ELM typed built "
           "smooth | rho max/min: ELM      typed           (truth)          |  s:   ELM  typed  built smooth | "
           "broken";
}

// One line of the table.
inline std::string text_row(const Row& r) {
    if (!r.built) return pad(r.c.kind, 24) + pad(r.c.earthname, 36) + "no readings";
    std::string s = pad(r.c.kind, 24) + pad(r.c.earthname, 36) + num(r.c.draw, 2, 0) + num(r.level, 5, 1) +
                    num(r.clean, 7, 2) +
                    num(r.truth, 7, 2) + num(r.lm, 7, 2) + " |" + fitof(r.elm.estimate, 7) +
                    num(r.elm.fit(), 7, 2) + num(r.typed.fit(), 7, 2) + num(r.plain.fit(), 7, 2) + " |" +
                    fitof(r.smooth, 7) + " |" + padleft(clicks(r.elm), 4) + padleft(clicks(r.typed), 2) +
                    padleft(clicks(r.plain), 2) + " | " + count(r.elm.runs(false), r.elm.ran, 9) +
                    count(r.typed.runs(false), r.typed.ran, 6) + count(r.plain.runs(false), r.plain.ran, 6) +
                    count(r.smooth.runs, r.smooth.ran, 7) + " | ";
    std::string range = pad(rangeof(r.elm.rhomax(), r.elm.rhomin()), 16) + " " +
                        pad(rangeof(r.typed.rhomax(), r.typed.rhomin()), 16);
    if (std::isfinite(r.truemax)) range += " (" + rangeof(r.truemax, r.truemin) + ")";
    s += pad(range, 57) + " | ";
    s += (r.elm.ran ? num(r.elm.seconds(false), 8, 3) : num(NONE, 8, 3)) +
         (r.typed.ran ? num(r.typed.seconds(false), 7, 3) : num(NONE, 7, 3)) +
         (r.plain.ran ? num(r.plain.seconds(false), 7, 3) : num(NONE, 7, 3)) +
         (r.smooth.ran ? num(r.smooth.seconds, 7, 3) : num(NONE, 7, 3));
    s += " | ";
    for (const std::string& b : r.broken()) s += b + " ";
    if (r.unjudged()) s += "(typed:fit unjudged) ";
    return s;
}

// ---- The machine-readable rows --------------------------------------------------

// The named fields of a row's machine-readable line: '@' and the fields
// comma-separated, in this order, a field that does not apply empty;
// csv_header() names them. For each layered route R (elm, typed, built):
// R its first click's fit, R_end the fit at the end of its clicks,
// R_clicks the clicks to the end ("+" where the cap cut them short),
// runs_R and t_R the forward runs and seconds to the first click's result
// (Estimate Layered Model's included), runs_R_end and t_R_end to the end,
// max_R and min_R its models' largest and smallest resistivity.
using Field = std::pair<std::string, std::string (*)(const Row&)>;
inline std::string csv_num(double v) {
    if (!std::isfinite(v)) return "";
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}
inline std::string csv_runs(long n) { return n >= 0 ? std::to_string(n) : std::string(); }
inline std::string csv_bits(const Command& c) {
    char h[20];
    std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(c.ran && c.ok ? c.bits : 0));
    return h;
}
template <Series Row::* R>
inline std::vector<Field> route_fields(const std::string& name) {
    return {
        {name, [](const Row& r) { return csv_num((r.*R).fit()); }},
        {name + "_end", [](const Row& r) { return csv_num((r.*R).endfit()); }},
        {name + "_clicks",
         [](const Row& r) { return (r.*R).ok() ? clicks(r.*R) : std::string(); }},
        {"runs_" + name, [](const Row& r) { return (r.*R).ran ? csv_runs((r.*R).runs(false)) : std::string(); }},
        {"runs_" + name + "_end",
         [](const Row& r) { return (r.*R).ran ? csv_runs((r.*R).runs(true)) : std::string(); }},
        {"t_" + name, [](const Row& r) { return (r.*R).ran ? csv_num((r.*R).seconds(false)) : std::string(); }},
        {"t_" + name + "_end",
         [](const Row& r) { return (r.*R).ran ? csv_num((r.*R).seconds(true)) : std::string(); }},
        {"max_" + name, [](const Row& r) { return csv_num((r.*R).rhomax()); }},
        {"min_" + name, [](const Row& r) { return csv_num((r.*R).rhomin()); }},
    };
}
inline const std::vector<Field>& csv_fields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> f = {
            {"key", [](const Row& r) { return r.c.key(); }},
            {"kind", [](const Row& r) { return r.c.kind; }},
            {"earth", [](const Row& r) { return r.c.earthname; }},
            {"draw", [](const Row& r) { return std::to_string(r.c.draw); }},
            {"level", [](const Row& r) { return csv_num(r.level); }},
            {"clean", [](const Row& r) { return csv_num(r.clean); }},
            {"truth", [](const Row& r) { return csv_num(r.truth); }},
            {"lm", [](const Row& r) { return csv_num(r.lm); }},
            {"true_layers", [](const Row& r) { return r.truelayers ? std::to_string(r.truelayers) : ""; }},
            {"typed_layers", [](const Row& r) { return r.typedlayers ? std::to_string(r.typedlayers) : ""; }},
            {"typed_reference", [](const Row& r) { return csv_num(r.typedreference()); }},
            {"true_max", [](const Row& r) { return csv_num(r.truemax); }},
            {"true_min", [](const Row& r) { return csv_num(r.truemin); }},
            {"est", [](const Row& r) { return r.elm.estimate.ok ? csv_num(r.elm.estimate.fit) : ""; }},
        };
        for (auto more : {route_fields<&Row::elm>("elm"), route_fields<&Row::typed>("typed"),
                          route_fields<&Row::plain>("built")})
            f.insert(f.end(), more.begin(), more.end());
        const std::vector<Field> rest = {
            {"smooth", [](const Row& r) { return r.smooth.ok ? csv_num(r.smooth.fit) : ""; }},
            {"smooth_bound", [](const Row& r) { return r.smooth.ran ? csv_num(r.smoothbound()) : ""; }},
            {"runs_smooth", [](const Row& r) { return r.smooth.ran ? csv_runs(r.smooth.runs) : ""; }},
            {"t_smooth", [](const Row& r) { return r.smooth.ran ? csv_num(r.smooth.seconds) : ""; }},
            {"max_smooth", [](const Row& r) { return r.smooth.ok ? csv_num(r.smooth.rhomax) : ""; }},
            {"min_smooth", [](const Row& r) { return r.smooth.ok ? csv_num(r.smooth.rhomin) : ""; }},
            {"smooth_layers", [](const Row& r) { return r.smooth.ok ? std::to_string(r.smooth.layers) : ""; }},
            {"broken",
             [](const Row& r) {
                 std::string s;
                 for (const std::string& x : r.broken()) s += (s.empty() ? "" : " ") + x;
                 return s;
             }},
            {"bits",
             [](const Row& r) {
                 return csv_bits(r.elm.estimate) + ":" +
                        csv_bits(r.elm.ok() ? r.elm.clicks.front() : Command{}) + ":" +
                        csv_bits(r.typed.ok() ? r.typed.clicks.front() : Command{}) + ":" +
                        csv_bits(r.plain.ok() ? r.plain.clicks.front() : Command{}) + ":" +
                        csv_bits(r.smooth);
             }},
        };
        f.insert(f.end(), rest.begin(), rest.end());
        return f;
    }();
    return fields;
}
inline std::string csv_header() {
    std::string s;
    for (const Field& f : csv_fields()) s += (s.empty() ? "@" : ",") + f.first;
    return s;
}
inline std::string csv_row(const Row& r) {
    std::string s;
    for (const Field& f : csv_fields()) s += (s.empty() ? "@" : ",") + f.second(r);
    return s;
}

}  // namespace convtab
