// Writes the readings of the convergence table (tests/data/convergence/*.txt)
// for every arrangement and earth of tests/inversion/convergence_cases.h, without
// any of the program's forward routines, filters, kernels or random numbers:
//
//   g++ -O2 -std=c++20 -pthread -I. tools/convergence_readings.cpp -o convergence_readings
//   ./convergence_readings tests/data/convergence
//
// THREADS=n sets the threads (4), ONLY=stem writes only the files whose stem
// begins so, LM=0 leaves out the optimizer's fits, LM=only makes the fits
// alone again on the readings the files in FOLDER hold. The readings and
// their second methods take some fifteen minutes on four threads, the fits
// about an hour more, most of it the transients'.
//
// - DC arrays: apparent resistivities from the pole-pole potential by
//   long-double quadrature of the Hankel integral of the layered earth's
//   resistivity transform (tests/forward/dc_hankel_reference.h), combined as
//   each array's electrodes lie: Schlumberger with MN a tenth of AB/2, as the
//   program takes a sounding without potential spacings; Wenner; dipole-dipole
//   and pole-dipole at separation factor n.
// - IP: the same on the resistivities raised by each layer's frequency
//   effect, rho (1 + m / 100); the apparent frequency effect is the relative
//   rise of the apparent resistivity, in percent.
// - EM conductivity and MaxMin: the double-precision Sommerfeld integrals of
//   the coils' secondary fields (tests/forward/coil_reference.h); a conductivity
//   meter reads 4 Im(Hs / Hp) / (omega mu0 s^2).
// - MT: the closed-form impedance recursion (tests/inversion/mt_reference_fit.h).
// - TEM: the long-double step-off transients of tools/tem_reference.cpp
//   (sectors of the loop's sides, Talbot's contour), the coincident loop as
//   the circle of the square's area; after a bipolar waveform or a ramp, the
//   sum over the waveform's edges of the step response tabled in log time
//   (waveform_reference there; its sums are checked first where they have
//   closed forms).
//
// Every reading is computed a second time by other means throughout (see
// second_readings: the DC integral over the logarithm of the wavenumber with
// Stefanescu's kernel, the coils' integrals in long double with the
// admittances' differences and Wynn's epsilon on the tail, MT by the Riccati
// equation through the layers, the transients as the radial area integral of
// dipoles with the reflection coefficients and Euler's inverse Laplace
// transform, the waveforms through a second table and Simpson's ramp), and
// each earth's largest relative disagreement is written beside its readings
// ("# check"), each file's on stderr.
//
// Each noisy draw is fitted by the independent optimizer of
// tools/convergence_fits.h from the start a user types (a generic
// Levenberg-Marquardt on log10 values through faster forward routines of
// its own, whose agreement with the readings on the true earth is written
// beside them), and its misfit and model written after the draw ("lm
// typed").
//
// The noise is this program's own: a SplitMix64 generator seeded by the
// FNV-1a hash of "stem|earth|draw" and Box-Muller's Gaussian deviates, so
// the files are the same on every machine and library; every reading is
// multiplied by 1 + (level / 100) g.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The transients' reference, its own program's entry point set aside.
#define main tem_reference_main
#include "tools/tem_reference.cpp"
#undef main

#include "tests/forward/coil_reference.h"
#include "tests/inversion/convergence_cases.h"
#include "tests/inversion/convergence_drawn.h"
#include "tests/forward/dc_hankel_reference.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tools/convergence_fits.h"

namespace convgen {

using convcases::Config;
using convcases::Kind;
using ld = long double;
using Rows = std::vector<std::vector<double>>;

// ---- The readings ----------------------------------------------------------------

dcref::Earth dc_earth(const std::vector<double>& rho, const std::vector<double>& h) {
    return {std::vector<ld>(rho.begin(), rho.end()), std::vector<ld>(h.begin(), h.end())};
}

// Apparent resistivity of array A at abscissa X over E, from the
// pole-pole values of the first method or (SECOND) the second; the first
// method's dipole-dipole from the reference's own sum.
ld dc_reading(const Config& c, convcases::DcArray a, const dcref::Earth& e, ld x, bool second) {
    if (a == convcases::DcArray::DIPOLEDIPOLE && !second)
        return ld(dcref::dipole_dipole(e, {double(x)}, c.dipole)[0]);
    return convcases::array_reading<ld>(a, x, c.dipole, [&](ld r) {
        return second ? dcref::pole_pole_second(e, r) : dcref::pole_pole(e, r);
    });
}

// The DC readings of array A over E by the first method or (SECOND) the
// second: the apparent resistivity, and with IP the apparent frequency
// effect from the resistivities each layer's raises.
Rows dc_rows(const Config& c, convcases::Electrodes a, const convcases::Earth& E, bool second) {
    Rows out;
    const dcref::Earth e = dc_earth(E.rho, E.h);
    std::vector<double> raised = E.rho;
    for (std::size_t j = 0; j < E.ip.size(); ++j) raised[j] *= 1 + E.ip[j] / 100;
    const dcref::Earth r = dc_earth(raised, E.h);
    for (double x : c.x) {
        const ld v = dc_reading(c, a.array, e, x, second);
        if (!a.ip) {
            out.push_back({double(v)});
        } else {
            const ld w = dc_reading(c, a.array, r, x, second);
            out.push_back({double(v), double(100 * (w - v) / v)});
        }
    }
    return out;
}

// The loop of a TEM arrangement as tools/tem_reference.cpp lays it out: the
// coincident loop as the circle of the square's area.
::Loop loop_of(const Config& c) {
    static const ld PI_ = 3.141592653589793238462643383279502884L;
    return c.loop == convcases::Loop::COINCIDENT
               ? ::Loop{"coincident", ::Kind::Coincident, 0, 0, 0, 0, ld(c.lx) / std::sqrt(PI_)}
               : ::Loop{"rectangle", ::Kind::Rectangle, c.lx, c.ly, c.cx, c.cy, 0};
}

// The transmitter's waveform of a TEM arrangement.
::Waveform waveform(const Config& c) { return {ld(c.freq), ld(c.ramp) * 1e-6L, 2.8e-5L, 100}; }

// The readings of C over E without noise: one row per point.
Rows readings(const Config& c, const convcases::Earth& E, std::string& note) {
    return convcases::on_kind(
        c.kind, [&](convcases::Electrodes a) { return dc_rows(c, a, E, false); },
        [&](convcases::ConductivityMeter) {
            return convfit::conductivity_rows(
                convfit::coil_earth(E.rho, E.h), c.coils,
                [](const freqtest::Earth& e, freqtest::Coils k, double f, double s, double h) {
                    return freqtest::coil_ratio(e, k, f, s, h);
                });
        },
        [&](convcases::MaxMinCoils) {
            Rows out;
            const freqtest::Earth e = convfit::coil_earth(E.rho, E.h);
            const freqtest::Coils k = convfit::reference_coils(c.coil);
            for (double f : c.x) {
                freqtest::CoilQuadrature how;
                const freqtest::dc v =
                    100.0 * freqtest::coil_ratio(e, k, f, c.separation, c.height, 1e-11, &how);
                if (!how.converged)
                    note += " The quadrature did not converge at " + std::to_string(f) + " Hz.";
                out.push_back({v.real(), v.imag()});
            }
            return out;
        },
        [&](convcases::MtStation) { return convfit::mt_rows(E.rho, E.h, c.x); },
        [&](convcases::TransmitterLoop) {
            Rows out;
            const ::Loop L = loop_of(c);
            const ::Earth e{"earth", std::vector<ld>(E.rho.begin(), E.rho.end()),
                            std::vector<ld>(E.h.begin(), E.h.end())};
            std::vector<ld> times;
            for (double g : c.x) times.push_back(ld(g) * 1e-3L);
            const ::Accuracy normal{1, 24, 0.25L};
            const std::vector<ld> v = ::waveform_reference(L, e, times, waveform(c), normal);
            for (ld x : v) out.push_back({double(x)});
            return out;
        });
}

// ---- The second method ----------------------------------------------------------

// The readings of C over E by the second method of each reference (see
// there): the DC arrays from pole_pole_second, the coils from
// coil_ratio_second, MT from response_riccati, the transients from
// waveform_reference_second. HOW receives its name.
Rows second_readings(const Config& c, const convcases::Earth& E, std::string& how) {
    return convcases::on_kind(
        c.kind,
        [&](convcases::Electrodes a) {
            how = "Stefanescu's kernel integrated in log wavenumber";
            return dc_rows(c, a, E, true);
        },
        [&](convcases::ConductivityMeter) {
            how = "admittance differences, Wynn's epsilon on the tail";
            Rows out;
            const freqtest::Earth e = convfit::coil_earth(E.rho, E.h);
            for (const auto& [f, s, h] : c.coils) {
                const double w = 2 * M_PI * f;
                auto apparent = [&](freqtest::Coils k) {
                    return double(4 * freqtest::coil_ratio_second(e, k, f, s, h).imag() /
                                  (w * freqtest::MU0 * s * s) * 1000);
                };
                out.push_back({apparent(freqtest::Coils::VERTICAL_COPLANAR),
                               apparent(freqtest::Coils::HORIZONTAL_COPLANAR)});
            }
            return out;
        },
        [&](convcases::MaxMinCoils) {
            how = "admittance differences, Wynn's epsilon on the tail";
            Rows out;
            const freqtest::Earth e = convfit::coil_earth(E.rho, E.h);
            const freqtest::Coils k = convfit::reference_coils(c.coil);
            for (double f : c.x) {
                const std::complex<ld> v =
                    100.0L * freqtest::coil_ratio_second(e, k, f, c.separation, c.height);
                out.push_back({double(v.real()), double(v.imag())});
            }
            return out;
        },
        [&](convcases::MtStation) {
            how = "the Riccati equation integrated through the layers";
            Rows out;
            const mtref::Earth e{E.rho, E.h};
            for (double f : c.x) {
                double ra, ph;
                mtref::response_riccati(e, f, ra, ph);
                out.push_back({ra, ph});
            }
            return out;
        },
        [&](convcases::TransmitterLoop) {
            how = "the radial area integral, reflection coefficients, Euler's inversion";
            Rows out;
            const ::Earth e{"earth", std::vector<ld>(E.rho.begin(), E.rho.end()),
                            std::vector<ld>(E.h.begin(), E.h.end())};
            std::vector<ld> times;
            for (double g : c.x) times.push_back(ld(g) * 1e-3L);
            for (ld x : ::waveform_reference_second(loop_of(c), e, times, waveform(c)))
                out.push_back({double(x)});
            return out;
        });
}

// The largest disagreement of A with B: relative, each value; for MaxMin
// relative to the modulus of the point's in-phase and quadrature.
double disagreement(const Config& c, const Rows& a, const Rows& b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < a[i].size(); ++k) {
            const double size = c.kind == Kind::MAXMIN ? std::hypot(a[i][0], a[i][1]) : std::fabs(a[i][k]);
            worst = std::max(worst, std::fabs(a[i][k] - b[i][k]) / size);
        }
    return worst;
}

// ---- The draws -------------------------------------------------------------------

struct Draw {
    int id;
    double level;
    Rows values, errors;
};

// The noisy draws of C over earth NAME from its CLEAN readings. Each reading
// is multiplied by 1 + s g, g a normal deviate and s the level, or with
// stated error bars the level times 1 + 2 u^2 (u from 0 at the first point to
// 1 at the last), which the error bars then state: in percent on a
// logarithmic axis, in the reading's unit (s times the reading) on a linear
// one. The outlier of C, where it has one, is its reading times 1.8 on a
// logarithmic axis and moved by half the largest reading of its component on
// a linear one.
std::vector<Draw> draws(const Config& c, const std::string& name, const Rows& clean) {
    std::vector<Draw> out;
    const std::size_t n = clean.size(), nc = std::size_t(c.components());
    for (const convcases::Draw& d : c.draws) {
        convcases::Random g(convcases::hash_of(c.data + "|" + name + "|" + std::to_string(d.id)));
        Draw w{d.id, d.level, clean, {}};
        if (c.errorbars) w.errors = Rows(n, std::vector<double>(nc, 0));
        for (std::size_t k = 0; k < nc; ++k) {
            const bool log = convcases::log_axis(c, clean, int(k + 1));
            double largest = 0;
            for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(clean[i][k]));
            for (std::size_t i = 0; i < n; ++i) {
                const double u = n > 1 ? double(i) / double(n - 1) : 0;
                const double s = d.level / 100 * (c.errorbars ? 1 + 2 * u * u : 1);
                double& v = w.values[i][k];
                v *= 1 + s * g.gauss();
                if (c.outlier_point == int(i + 1) && c.outlier_component == int(k + 1))
                    v = log ? 1.8 * v : v + 0.5 * largest;
                if (c.errorbars) w.errors[i][k] = log ? 100 * s : s * std::fabs(v);
            }
        }
        out.push_back(w);
    }
    return out;
}

// What is made for one earth of an arrangement: its readings, their
// draws, the comments written beside them, the second method's largest
// disagreement and the optimizer's fits.
struct Job {
    const Config* c;
    std::size_t earth;
    Rows clean;
    std::vector<Draw> draws;
    std::string note;
    double check = 0;
    std::map<int, convfit::Result> fits;  // by draw
};

// The readings, draws and comments (but those of the optimizer) of the
// earths of JOBS, all of one file, as FILE holds them from an earlier run;
// false when it does not hold every one of them.
bool read_back(const std::filesystem::path& file, std::vector<Job*>& jobs) {
    std::FILE* f = std::fopen(file.string().c_str(), "r");
    if (!f) return false;
    std::map<std::string, Job*> by;
    for (Job* j : jobs) by[convcases::earth_name(j->c->earths[j->earth])] = j;
    Job* job = nullptr;
    Rows* rows = nullptr;
    char line[4096];
    std::map<Job*, int> seen;
    while (std::fgets(line, sizeof line, f)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        if (l.rfind("earth ", 0) == 0) {
            const auto it = by.find(l.substr(6));
            job = it == by.end() ? nullptr : it->second;
            if (job) seen[job] = 1;
            rows = nullptr;
            continue;
        }
        if (!job || l.empty()) continue;
        if (l[0] == '#') {
            if (l.rfind("# lm forward", 0) != 0) job->note += l.substr(1) + "\n#";
            continue;
        }
        int id = 0;
        double level = 0;
        if (l == "clean") {
            rows = &job->clean;
        } else if (std::sscanf(l.c_str(), "draw %d %lf", &id, &level) == 2) {
            job->draws.push_back({id, level, {}, {}});
            rows = &job->draws.back().values;
        } else if (std::sscanf(l.c_str(), "errors %d", &id) == 1) {
            rows = job->draws.empty() ? nullptr : &job->draws.back().errors;
        } else if (l.rfind("lm typed ", 0) == 0) {
            // An earlier fit is kept (and not made again).
            std::istringstream words(l.substr(9));
            convfit::Result r;
            words >> id >> r.fit;
            std::vector<double>* into = nullptr;
            for (std::string part; words >> part;) {
                if (part == "rho") into = &r.model.rho;
                else if (part == "ip") into = &r.model.ip;
                else if (part == "h") into = &r.model.h;
                else if (into) into->push_back(std::atof(part.c_str()));
            }
            job->fits[id] = r;
            rows = nullptr;
        } else if (l.rfind("mask", 0) == 0 || l.rfind("lm", 0) == 0) {
            rows = nullptr;
        } else if (rows) {
            std::vector<double> v;
            char* p = l.data();
            for (char* end = p;; p = end) {
                const double x = std::strtod(p, &end);
                if (end == p) break;
                v.push_back(x);
            }
            rows->push_back(v);
        }
    }
    std::fclose(f);
    for (Job* j : jobs) {
        if (!seen.count(j)) return false;
        // The comment lines joined as the writer writes them, without the last "\n#".
        if (j->note.size() >= 2) j->note.resize(j->note.size() - 2);
    }
    return true;
}

const char* what_is_read(const Config& c) {
    return convcases::on_kind(
        c.kind,
        [](convcases::Electrodes a) {
            return a.ip ? "apparent resistivity (ohm-m), apparent frequency effect (percent)"
                        : "apparent resistivity (ohm-m)";
        },
        [](convcases::ConductivityMeter) {
            return "apparent conductivity (mS/m): vertical coplanar coils, horizontal coplanar coils";
        },
        [](convcases::MaxMinCoils) { return "in-phase, quadrature (percent of the primary field)"; },
        [](convcases::MtStation) { return "apparent resistivity (ohm-m), phase (degrees)"; },
        [&](convcases::TransmitterLoop) {
            return c.loop == convcases::Loop::COINCIDENT ? "the loop's voltage (V per A)"
                                                         : "dBz/dt at the receiver (T/s per A)";
        });
}

const char* FORMAT =
    "# One earth after another:\n"
    "#   earth NAME              the earth as convergence_cases.h names it\n"
    "#   # check D by HOW        the largest disagreement of the readings with a second method\n"
    "#   # lm forward D          ... and with the forward routine of the optimizer below\n"
    "#   clean                   then a line a point: the readings without noise, a value a component\n"
    "#   draw ID LEVEL           then a line a point: the noisy readings of draw ID, noise LEVEL percent\n"
    "#   errors ID               then a line a point: the error bars draw ID states (percent of the\n"
    "#                           reading on a logarithmic axis, the reading's unit on a linear one)\n"
    "#   mask POINT COMPONENT    (1-based) an outlier in every draw, which the user has masked\n"
    "#   lm typed ID FIT rho ... [ip ...] h ...\n"
    "#                           an independent Levenberg-Marquardt fit of draw ID from the typed\n"
    "#                           start: its misfit (percent, the kind's measure) and its model,\n"
    "#                           whose resistivities stay within 30 times the earth's range\n";

}  // namespace convgen

int main(int argc, char** argv) {
    using namespace convgen;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER   (tests/data/convergence)\n", argv[0]);
        return 2;
    }
    const ld wf = ::waveform_checks();
    std::fprintf(stderr, "The waveform's sums against their closed forms: %.1Le\n", wf);
    if (!(wf < 1e-10L)) return 1;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const char* only = std::getenv("ONLY");

    // One file per stem (arrangements that differ only in how the readings
    // are scaled share one); one job per earth.
    // SET=drawn:SEED:COUNT: the drawn set of SEED (tests/inversion/convergence_drawn.h),
    // COUNT earths an arrangement, into FOLDER; the second method on one earth
    // in 25, the optimizer's fits only with LM=1.
    unsigned long long seed = 0;
    int count = 0;
    const char* set = std::getenv("SET");
    const bool drawn = set && std::sscanf(set, "drawn:%llu:%d", &seed, &count) == 2;
    if (set && !drawn) {
        std::fprintf(stderr, "SET=%s: expected drawn:SEED:COUNT\n", set);
        return 2;
    }
    const std::vector<Config> configs = drawn ? convcases::drawn_configs(seed, count) : convcases::configs();
    std::map<std::string, const Config*> stems;
    for (const Config& c : configs)
        if (!stems.count(c.data) && (!only || c.data.starts_with(only))) stems[c.data] = &c;
    std::vector<Job> jobs;
    for (const auto& [stem, c] : stems)
        for (std::size_t e = 0; e < c->earths.size(); ++e) jobs.push_back({c, e, {}, {}, {}, 0, {}});

    std::atomic<std::size_t> next{0};
    std::mutex said;
    auto work = [&] {
        for (std::size_t j; (j = next++) < jobs.size();) {
            Job& job = jobs[j];
            const convcases::Earth& E = job.c->earths[job.earth];
            job.clean = readings(*job.c, E, job.note);
            if (!drawn || job.earth % 25 == 24) {
                std::string how;
                const Rows two = second_readings(*job.c, E, how);
                job.check = disagreement(*job.c, job.clean, two);
                char b[160];
                std::snprintf(b, sizeof b, " check %.1e by %s", job.check, how.c_str());
                job.note += b;
            }
            job.draws = draws(*job.c, convcases::earth_name(E), job.clean);
            std::lock_guard<std::mutex> lock(said);
            std::fprintf(stderr, "%-20s %-36s%s\n", job.c->data.c_str(), convcases::earth_name(E).c_str(),
                         job.note.c_str());
        }
    };
    const unsigned nthreads = std::getenv("THREADS") ? unsigned(std::atoi(std::getenv("THREADS"))) : 4u;
    std::vector<std::thread> pool;
    const bool again = std::getenv("LM") && std::string(std::getenv("LM")) == "only";
    if (again) {
        // The readings as the files hold them, for the optimizer's fits alone.
        for (const auto& [stem, c] : stems) {
            std::vector<Job*> of;
            for (Job& job : jobs)
                if (job.c == c) of.push_back(&job);
            if (!read_back(folder / (stem + ".txt"), of)) {
                std::fprintf(stderr, "%s.txt does not hold the readings of every earth of %s\n", stem.c_str(),
                             c->name.c_str());
                return 1;
            }
        }
    } else {
        for (unsigned i = 0; i < std::max(nthreads, 1u); ++i) pool.emplace_back(work);
        for (auto& t : pool) t.join();
    }

    // The optimizer's fits, a task a draw, the slowest kinds first.
    struct Task {
        Job* job;
        const Draw* draw;
    };
    std::vector<Task> tasks;
    const bool lm = std::getenv("LM") ? std::string(std::getenv("LM")) != "0" : !drawn;
    // KEYS=file: only the draws whose case keys ("name|earth|draw") it lists.
    std::set<std::string> keys;
    if (const char* k = std::getenv("KEYS")) {
        std::ifstream in(k);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) keys.insert(line);
    }
    const auto wanted = [&](const Job& job, int id) {
        return keys.empty() ||
               keys.count(job.c->name + "|" + convcases::earth_name(job.c->earths[job.earth]) + "|" +
                          std::to_string(id));
    };
    // LMLOG=file: the fits an earlier run reported on stderr, where its
    // files were not written ("STEM EARTH draw ID: FIT % ..."): their figure
    // without their model.
    if (const char* logname = std::getenv("LMLOG")) {
        std::ifstream in(logname);
        for (std::string line; std::getline(in, line);) {
            const auto d = line.find(" draw ");
            if (d == std::string::npos) continue;
            std::istringstream head(line.substr(0, d));
            std::string stem, word, earth;
            head >> stem;
            while (head >> word) earth += (earth.empty() ? "" : " ") + word;
            int id = 0;
            double fit = 0;
            if (std::sscanf(line.c_str() + d, " draw %d: %lf %%", &id, &fit) != 2) continue;
            for (Job& job : jobs)
                if (job.c->data == stem && convcases::earth_name(job.c->earths[job.earth]) == earth &&
                    !job.fits.count(id))
                    job.fits[id].fit = fit;
        }
    }
    for (Job& job : jobs) {
        if (!lm) break;
        // The optimizer's forward routines against the readings, on the true earth.
        convfit::Cache cache;
        const convcases::Earth& E = job.c->earths[job.earth];
        const Rows fast = convfit::forward(*job.c, {E.rho, E.ip, E.h}, cache);
        char b[120];
        std::snprintf(b, sizeof b, "\n# lm forward %.1e: the optimizer's forward routine on the true earth",
                      disagreement(*job.c, job.clean, fast));
        job.note += b;
        // The draws KEYS names are fitted again even where the file holds a fit.
        for (const Draw& d : job.draws)
            if ((!job.fits.count(d.id) || !keys.empty()) && wanted(job, d.id)) tasks.push_back({&job, &d});
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) {
        return (a.job->c->kind == convcases::Kind::TEM) > (b.job->c->kind == convcases::Kind::TEM);
    });
    next = 0;
    auto fitting = [&] {
        for (std::size_t j; (j = next++) < tasks.size();) {
            Job& job = *tasks[j].job;
            const Draw& d = *tasks[j].draw;
            const convcases::Earth& E = job.c->earths[job.earth];
            std::vector<std::pair<int, int>> masks;
            if (job.c->outlier_point > 0) masks.push_back({job.c->outlier_point, job.c->outlier_component});
            const convfit::Measure m = convfit::measure(*job.c, job.clean, d.values, d.errors, masks);
            convfit::Cache cache;
            const auto [lo, hi] = std::minmax_element(E.rho.begin(), E.rho.end());
            const convfit::Result r = convfit::fit(*job.c, m, convcases::typed_start(*job.c, E), *lo, *hi, cache);
            std::lock_guard<std::mutex> lock(said);
            job.fits[d.id] = r;
            std::fprintf(stderr, "%-20s %-36s draw %d: %.3f %% (%ld forward runs)\n", job.c->data.c_str(),
                         convcases::earth_name(E).c_str(), d.id, r.fit, r.forwards);
        }
    };
    pool.clear();
    for (unsigned i = 0; i < std::max(nthreads, 1u); ++i) pool.emplace_back(fitting);
    for (auto& t : pool) t.join();

    int bad = 0;
    auto rows = [&](std::FILE* f, const Rows& r) {
        for (const std::vector<double>& row : r) {
            for (std::size_t k = 0; k < row.size(); ++k) {
                if (!std::isfinite(row[k])) ++bad;
                std::fprintf(f, "%s%.10e", k ? " " : "", row[k]);
            }
            std::fprintf(f, "\n");
        }
    };
    for (const auto& [stem, c] : stems) {
        const std::filesystem::path file = folder / (stem + ".txt");
        std::FILE* f = std::fopen(file.string().c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            return 1;
        }
        std::fprintf(f, "# Made by tools/convergence_readings.cpp from tests/inversion/%s; do not edit.\n",
                     drawn ? ("convergence_drawn.h, seed " + std::to_string(seed)).c_str() : "convergence_cases.h");
        std::fprintf(f, "# %s: a line a point, %s.\n%s", stem.c_str(), what_is_read(*c), FORMAT);
        for (const Job& job : jobs) {
            if (job.c != c) continue;
            std::fprintf(f, "earth %s\n", convcases::earth_name(c->earths[job.earth]).c_str());
            if (!job.note.empty()) std::fprintf(f, "#%s\n", job.note.c_str());
            std::fprintf(f, "clean\n");
            rows(f, job.clean);
            for (const Draw& d : job.draws) {
                std::fprintf(f, "draw %d %g\n", d.id, d.level);
                rows(f, d.values);
                if (!d.errors.empty()) {
                    std::fprintf(f, "errors %d\n", d.id);
                    rows(f, d.errors);
                }
                const auto it = job.fits.find(d.id);
                if (it != job.fits.end()) {
                    const convfit::Model& md = it->second.model;
                    std::fprintf(f, "lm typed %d %.6g", d.id, it->second.fit);
                    if (!md.rho.empty()) {
                        std::fprintf(f, " rho");
                        for (double v : md.rho) std::fprintf(f, " %.6g", v);
                        if (!md.ip.empty()) std::fprintf(f, " ip");
                        for (double v : md.ip) std::fprintf(f, " %.6g", v);
                        std::fprintf(f, " h");
                        for (double v : md.h) std::fprintf(f, " %.6g", v);
                    }
                    std::fprintf(f, "\n");
                }
            }
            if (c->outlier_point > 0) std::fprintf(f, "mask %d %d\n", c->outlier_point, c->outlier_component);
        }
        if (std::fclose(f) != 0) return 1;
    }
    // The worst check of each file, on stderr.
    for (const auto& [stem, c] : stems) {
        double worst = 0;
        for (const Job& job : jobs)
            if (job.c == c) worst = std::max(worst, job.check);
        std::fprintf(stderr, "%-20s the second method agrees to %.1e\n", stem.c_str(), worst);
    }
    if (bad) std::fprintf(stderr, "%d values are not numbers\n", bad);
    return bad ? 1 : 0;
}
