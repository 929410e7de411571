// The standing convergence table: every route a user takes to an inverse
// model (tests/inversion/convergence_table.h) on every case, one row a case, a
// summary by route and kind and the machine-readable rows that
// tools/compare_convergence.py sets side by side for a run before and after
// a change. A plain program, not a benchmark: the times it prints are of
// one run each.
//
//   build/bench/convergence_table [--check] [--jobs N] [--filter REGEX] [--ci] [--native] [--threads N]
//                                 [--data DIR] [--no-built]
//
// --check     holds every row to the rules and the known failures
//             (tests/inversion/convergence_known_failures.h) and ends with
//             status 1 when a row breaks a rule the list does not hold,
//             keeps one it holds, or did not run (tools/test.sh runs it so
//             on every case); it leaves out the built start's column, which
//             no rule reads (--no-built does only that)
// --jobs N    runs the cases in N processes of the program, each taking the
//             next case when done with the last (each runs its forward
//             routines on one thread; rows come out in the table's order)
// --filter    only the cases whose key ("kind|earth|draw") the regular
//             expression finds, e.g. --filter 'tem-fixed|maxmin-hcp-150', or
//             one case: --filter 'mt\|10/100/3/1000 h200/1000/500\|1'
// --ci        only the subset the test runs (convergence_table_test.cpp)
// --native    the program's own forward routines, side by side and with
//             their records, as the user's commands run them: the times are
//             the user's, the forward runs are not counted. By default the
//             routines are counted, which runs them in turn and without records
// --threads N the most threads a batch of runs or a split gets (FWDTHREADS;
//             1: in turn)
// --data DIR  the readings (tests/data/convergence)
// --drawn SEED:COUNT
//             the drawn set of SEED, COUNT earths an arrangement
//             (tests/inversion/convergence_drawn.h), its readings in --data (made
//             by tools/convergence_readings.cpp with SET=drawn:SEED:COUNT).
//             Its check is a rate: per route and kind at most 2 % of the rows
//             break a rule of the route, or where the list of ceilings
//             (drawn_ceilings(), tests/inversion/convergence_known_failures.h)
//             holds more for this set, at most that many and no fewer
#include "tests/inversion/convergence_table.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forward/side_by_side.h"

extern char** environ;

namespace {

using namespace convtab;

struct Args {
    Options options;
    std::string filter;
    bool ci = false;
    bool check = false;  // apply the rules and the known failures; the exit status says how they went
    int jobs = 1;
    int queue = -1;  // a process of --jobs: the descriptor it takes its cases from
    int threads = -1;
};

bool chosen(const Case& c, const Args& a, const std::set<std::string>& ci) {
    if (a.ci && !ci.count(c.key())) return false;
    return a.filter.empty() || std::regex_search(c.key(), std::regex(a.filter));
}

// ---- The summary, from the machine-readable rows ---------------------------------

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::string cur;
    for (char ch : line.substr(1)) {
        if (ch == ',') {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    f.push_back(cur);
    return f;
}

double value(const std::string& s) { return s.empty() ? NONE : std::atof(s.c_str()); }

// A machine-readable row by the names of csv_fields().
struct Line {
    std::map<std::string, std::string> f;
    const std::string& operator[](const std::string& name) const {
        static const std::string none;
        const auto it = f.find(name);
        return it == f.end() ? none : it->second;
    }
    double number(const std::string& name) const { return value((*this)[name]); }
    std::set<std::string> broken() const {
        std::set<std::string> b;
        std::istringstream in((*this)["broken"]);
        for (std::string r; in >> r;) b.insert(r);
        return b;
    }
};

std::vector<Line> lines_of(const std::vector<std::string>& csv) {
    std::vector<std::string> names;
    for (const Field& f : csv_fields()) names.push_back(f.first);
    std::vector<Line> out;
    for (const std::string& text : csv) {
        const std::vector<std::string> v = fields(text);
        Line l;
        for (std::size_t k = 0; k < names.size() && k < v.size(); ++k) l.f[names[k]] = v[k];
        out.push_back(l);
    }
    return out;
}

// A ratio in six columns, "-" where there is none.
std::string ratio(double v) {
    char b[32];
    if (std::isfinite(v))
        std::snprintf(b, sizeof b, "%6.3f", v);
    else
        std::snprintf(b, sizeof b, "%6s", "-");
    return b;
}

double median(std::vector<double> v) {
    if (v.empty()) return NONE;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The routes as the summary shows them: the machine-readable name, the
// title, and the rules kept on it.
struct RouteName {
    const char* name;
    const char* title;
    bool rules;
};
constexpr RouteName ROUTES[] = {
    {"elm", "Estimate Layered Model, then Multiple Iterations", true},
    {"typed", "the typed start, then Multiple Iterations", true},
    {"built", "the table's built start, then Multiple Iterations (held to no rule)", false},
    {"smooth", "Estimate Smooth Model", true},
};

// Per route, a line per kind: the rows breaking each rule, the clicks to
// the end (rows needing more than one, the most), the fit over the one the
// route is held to (median, worst), forward runs and seconds in all.
void summary(const std::vector<Line>& rows) {
    std::vector<std::string> order;
    for (const Line& l : rows)
        if (std::find(order.begin(), order.end(), l["kind"]) == order.end()) order.push_back(l["kind"]);
    std::printf(
        "\nSummary by route and kind: rows breaking each rule (unjdg: the typed start's fit not judged, the\n"
        "readings carrying no independent fit for an earth of more layers); rows needing more than one\n"
        "click and the most clicks; the first click's fit over the bound of the fit rule (median, worst;\n"
        "above 1 breaks it); forward runs and seconds to the first click's result and to the end of the\n"
        "clicks.\n");
    for (const RouteName& route : ROUTES) {
        const std::string n = route.name;
        const bool smooth = n == "smooth";
        std::printf("\n%s\n", route.title);
        std::printf("%-24s %5s %4s %6s %5s %5s | %6s %4s | %6s %6s | %8s %8s | %8s %8s\n", "kind", "rows", "fit",
                    "unjdg", "range", "click", ">1clk", "most", "md", "worst", "runs", "to end", "seconds", "to end");
        struct Sum {
            int rows = 0, fit = 0, unjudged = 0, range = 0, click = 0, many = 0, most = 0;
            std::vector<double> ratio;
            double runs = 0, runsend = 0, secs = 0, secsend = 0;
        };
        Sum all;
        for (const std::string& kind : order) {
            Sum k;
            for (const Line& l : rows) {
                if (l["kind"] != kind) continue;
                const bool ran = smooth ? !l["t_smooth"].empty() : !l["t_" + n].empty();
                if (!ran) continue;
                ++k.rows;
                const std::set<std::string> b = l.broken();
                k.fit += b.count(n + ":fit") > 0;
                k.range += b.count(n + ":range") > 0;
                k.click += b.count(n + ":click") > 0;
                // The typed route over more layers than its start, where the
                // readings carry no independent fit to hold it to.
                k.unjudged += n == "typed" && l.number("true_layers") > l.number("typed_layers") &&
                              !std::isfinite(l.number("lm"));
                if (!smooth) {
                    const int c = std::atoi(l[n + "_clicks"].c_str());
                    k.many += c > 1;
                    k.most = std::max(k.most, c);
                }
                const double fit = l.number(n);
                const double held = smooth         ? l.number("smooth_bound")
                                    : n == "typed" ? fitbound(l.number("typed_reference"))
                                                   : fitbound(l.number("truth"));
                if (held > 0 && std::isfinite(fit)) k.ratio.push_back(fit / held);
                const double runs = l.number("runs_" + n), secs = l.number("t_" + n);
                const double runsend = smooth ? runs : l.number("runs_" + n + "_end");
                const double secsend = smooth ? secs : l.number("t_" + n + "_end");
                if (std::isfinite(runs)) k.runs += runs;
                if (std::isfinite(runsend)) k.runsend += runsend;
                if (std::isfinite(secs)) k.secs += secs;
                if (std::isfinite(secsend)) k.secsend += secsend;
            }
            if (!k.rows) continue;
            const auto worst = [](const std::vector<double>& v) {
                return v.empty() ? NONE : *std::max_element(v.begin(), v.end());
            };
            std::printf("%-24s %5d %4d %6d %5d %5d | %6d %4d | %s %s | %8.0f %8.0f | %8.2f %8.2f\n",
                        kind.c_str(), k.rows, k.fit, k.unjudged, k.range, k.click, k.many, k.most, ratio(median(k.ratio)).c_str(),
                        ratio(worst(k.ratio)).c_str(), k.runs, k.runsend, k.secs, k.secsend);
            all.rows += k.rows, all.fit += k.fit, all.unjudged += k.unjudged, all.range += k.range, all.click += k.click;
            all.many += k.many, all.most = std::max(all.most, k.most);
            all.ratio.insert(all.ratio.end(), k.ratio.begin(), k.ratio.end());
            all.runs += k.runs, all.runsend += k.runsend, all.secs += k.secs, all.secsend += k.secsend;
        }
        std::printf("%-24s %5d %4d %6d %5d %5d | %6d %4d | %s %6s | %8.0f %8.0f | %8.2f %8.2f\n", "all",
                    all.rows, all.fit, all.unjudged, all.range, all.click, all.many, all.most, ratio(median(all.ratio)).c_str(), "",
                    all.runs, all.runsend, all.secs, all.secsend);
    }

    // The same rows by the noise of their draws: a rule that breaks mostly
    // at one level says where to look.
    std::map<double, std::map<std::string, int>> bylevel;
    for (const Line& l : rows) {
        const double level = l.number("level");
        if (!std::isfinite(level)) continue;
        std::map<std::string, int>& n = bylevel[level];
        ++n["rows"];
        for (const std::string& rule : l.broken()) ++n[rule];
    }
    const char* rules[] = {"elm:fit", "elm:range", "elm:click", "typed:fit", "typed:range", "typed:click",
                           "smooth:fit", "smooth:range"};
    std::printf("\nRows breaking each rule by the noise of their readings\n%-8s %5s", "noise %", "rows");
    for (const char* r : rules) std::printf(" %12s", r);
    std::printf("\n");
    for (const auto& [level, n] : bylevel) {
        std::printf("%-8g %5d", level, n.count("rows") ? n.at("rows") : 0);
        for (const char* r : rules) std::printf(" %12d", n.count(r) ? n.at(r) : 0);
        std::printf("\n");
    }
}

// The check: every row against the rules and the known failures. Returns
// the rows that fail it.
int check(const std::vector<Line>& rows, int failedprocesses, const std::vector<Case>& cases) {
    int failing = 0, listed = 0, nolm = 0, lmleaves = 0;
    std::printf("\nCheck against the rules and the known failures (tests/inversion/convergence_known_failures.h):\n");
    // A listed key that names no case (a renamed earth, a changed
    // arrangement) would hold nothing.
    std::set<std::string> keys;
    for (const Case& c : cases) keys.insert(c.key());
    for (const auto& [key, rules] : known_failures())
        if (!keys.count(key)) {
            ++failing;
            std::printf("  LISTED, no such case (take it off the list): %s\n", key.c_str());
        }
    for (const Line& l : rows) {
        const std::set<std::string> b = l.broken();
        const Verdict v = verdict(l["key"], std::vector<std::string>(b.begin(), b.end()));
        const auto known = known_failures().find(l["key"]);
        if (known != known_failures().end()) {
            ++listed;
            // A listed fit the independent optimizer reaches from the typed
            // start is no local minimum the readings impose: the program
            // could leave it too. The optimizer's fit is held to the bound
            // of the listed route: the truth's for the estimate's, for the
            // typed start's the one that route is held to (the truth's, or
            // over more layers than the start the optimizer's own, which it
            // keeps by definition).
            const double lm = l.number("lm");
            const bool leaves =
                (known->second.count("elm:fit") && lm <= fitbound(l.number("truth"))) ||
                (known->second.count("typed:fit") && lm <= fitbound(l.number("typed_reference")));
            if (!std::isfinite(lm)) {
                ++nolm;
            } else if (leaves) {
                ++lmleaves;
                std::printf("  LM leaves it: listed for a fit the independent optimizer reaches (%.3g %%, truth "
                            "%.3g %%, the program from the typed start %.3g %%, from the estimate %s): %s\n",
                            lm, l.number("truth"), l.number("typed"), l["elm"].empty() ? "-" : l["elm"].c_str(),
                            l["key"].c_str());
            }
        }
        if (v.ok()) continue;
        ++failing;
        for (const std::string& r : v.unlisted) std::printf("  NEW %s: %s\n", r.c_str(), l["key"].c_str());
        for (const std::string& r : v.kept)
            std::printf("  KEPT %s (take it off the list): %s\n", r.c_str(), l["key"].c_str());
    }
    std::printf("%d rows checked, %d of them listed (%d without the independent optimizer's fit, %d listed "
                "for a fit it reaches); %d fail the check%s\n",
                int(rows.size()), listed, nolm, lmleaves, failing,
                failedprocesses ? (", " + std::to_string(failedprocesses) + " processes failed").c_str() : "");
    return failing;
}

// The check of a drawn set: per kind and route, the rows that break a rule
// of the route against 2 % of them, or the set's ceiling where one is
// listed (which must then be reached: a ceiling above the breaks is taken
// down, as a known failure mended is taken off). Returns the lines that
// fail it.
int check_drawn(const std::vector<Line>& rows, const DrawnSet& set) {
    const std::string name = std::to_string(set.seed) + ":" + std::to_string(set.count);
    std::printf("\nCheck of the drawn set %s: rows breaking a rule of the route (at most 2 %%, or the set's\n"
                "ceiling, tests/inversion/convergence_known_failures.h)\n%-24s %-7s %5s %6s %6s %8s %6s\n",
                name.c_str(), "kind", "route", "rows", "breaks", "rate %", "ceiling", "unjdg");
    std::vector<std::string> order;
    for (const Line& l : rows)
        if (std::find(order.begin(), order.end(), l["kind"]) == order.end()) order.push_back(l["kind"]);
    int failing = 0;
    std::set<std::string> used;
    for (const std::string& kind : order)
        for (const char* route : {"elm", "typed", "smooth"}) {
            const std::string r = route;
            int n = 0, breaks = 0, unjudged = 0;
            for (const Line& l : rows) {
                if (l["kind"] != kind || l["t_" + r].empty()) continue;
                ++n;
                bool broke = false;
                for (const std::string& b : l.broken()) broke = broke || b.rfind(r + ":", 0) == 0;
                breaks += broke;
                unjudged += r == "typed" && l.number("true_layers") > l.number("typed_layers") &&
                            !std::isfinite(l.number("lm"));
            }
            if (!n) continue;
            const std::string key = name + "|" + kind + "|" + r;
            const auto it = drawn_ceilings().find(key);
            const int allowed = it != drawn_ceilings().end() ? it->second : int(0.02 * n);
            if (it != drawn_ceilings().end()) used.insert(key);
            const bool fails = breaks > allowed || (it != drawn_ceilings().end() && breaks < it->second);
            failing += fails;
            std::printf("%-24s %-7s %5d %6d %6.1f %8s %6d%s\n", kind.c_str(), route, n, breaks, 100.0 * breaks / n,
                        it != drawn_ceilings().end() ? std::to_string(it->second).c_str() : "-", unjudged,
                        !fails                ? ""
                        : breaks > allowed    ? "  FAILS"
                                              : "  FEWER (take the ceiling down)");
        }
    for (const auto& [key, ceiling] : drawn_ceilings())
        if (key.rfind(name + "|", 0) == 0 && !used.count(key)) {
            ++failing;
            std::printf("  CEILING, no such kind and route in the set (take it off the list): %s\n", key.c_str());
        }
    return failing;
}

// ---- Running ----------------------------------------------------------------------

// The text of a row: its line of the table and what each command said.
std::string block(const Row& r) {
    std::string b = text_row(r);
    const auto said = [&](const std::string& what, const Command& c) {
        if (!c.note.empty()) b += "\n    " + r.c.key() + " " + what + " said: " + c.note;
    };
    said("Estimate Layered Model", r.elm.estimate);
    for (const auto& [what, s] : {std::pair<const char*, const Series*>{"Multiple Iterations after the estimate", &r.elm},
                                  {"Multiple Iterations from the typed start", &r.typed},
                                  {"Multiple Iterations from the built start", &r.plain}})
        for (const Command& c : s->clicks) said(what, c);
    said("Estimate Smooth Model", r.smooth);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
#ifdef QV_TEST_DATA
    a.options.data = std::string(QV_TEST_DATA) + "/convergence";
#endif
    std::vector<std::string> passed;  // for the processes of --jobs
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--filter") {
            a.filter = next();
            passed.insert(passed.end(), {arg, a.filter});
        } else if (arg == "--ci") {
            a.ci = true;
            passed.push_back(arg);
        } else if (arg == "--check") {
            // The built start's column is held to no rule: the check leaves
            // it out, a tenth of the table's time.
            a.check = true;
            a.options.built = false;
            passed.push_back("--no-built");
        } else if (arg == "--no-built") {
            a.options.built = false;
        } else if (arg == "--native") {
            a.options.native = true;
            passed.push_back(arg);
        } else if (arg == "--threads") {
            a.threads = std::atoi(next().c_str());
        } else if (arg == "--data") {
            a.options.data = next();
        } else if (arg == "--drawn") {
            const std::string v = next();
            if (std::sscanf(v.c_str(), "%llu:%d", &DRAWNSET().seed, &DRAWNSET().count) != 2 ||
                DRAWNSET().count <= 0) {
                std::fprintf(stderr, "--drawn takes SEED:COUNT, e.g. 1:1000\n");
                return 2;
            }
            passed.insert(passed.end(), {arg, v});
        } else if (arg == "--jobs") {
            a.jobs = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--queue") {
            a.queue = std::atoi(next().c_str());
        } else {
            std::fprintf(stderr, "unknown argument %s (see the head of bench/convergence_table.cpp)\n",
                         arg.c_str());
            return 2;
        }
    }
    if (!std::filesystem::exists(a.options.data + "/" + CONFIGS().front().data + ".txt")) {
        std::fprintf(stderr, "no readings in %s (--data DIR)\n", a.options.data.c_str());
        return 2;
    }

    const std::vector<Case> cases = all_cases();
    const std::vector<std::string> subset = ci_subset();
    const std::set<std::string> ci(subset.begin(), subset.end());
    std::vector<std::size_t> chosen_cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (chosen(cases[i], a, ci)) chosen_cases.push_back(i);

    const bool child = a.queue >= 0;
    if (!child) {
        std::printf("Convergence table: %zu cases, %s forward routines, %d process%s%s\n",
                    chosen_cases.size(), a.options.native ? "the program's own" : "counted", a.jobs,
                    a.jobs > 1 ? "es" : "",
                    a.threads >= 0 ? (", FWDTHREADS " + std::to_string(a.threads)).c_str() : "");
        std::printf(
            "Fits are RMSPCT (MaxMin: percent of the primary field). clean, truth: the true earth on the\n"
            "readings without noise (the forward routine's own error) and with it; lm: an independent\n"
            "optimizer's fit from the typed start, where the readings carry it. est: Estimate Layered Model;\n"
            "ELM, typed, built: the first click of Multiple Iterations from the estimate, from the typed\n"
            "start (Default Data: its own model) and from the table's built start (no rule); smooth:\n"
            "Estimate Smooth Model. clk: the clicks of Multiple Iterations until one gains no more than\n"
            "%.0f %% of the fit (at most %d; '+' still gaining). Forward runs and seconds to each route's\n"
            "first result; the resistivity range of each route's models, the truth's in brackets.\n"
            "Rules broken, route:rule: fit (first click > max(1.2 ref, ref + 0.1), ref the truth, or for\n"
            "the typed start on more layers than it has the independent optimizer), range (a layer beyond\n"
            "30 times the truth's range), click (the second click gains more than %.0f %%), smooth:fit\n"
            "(> 1.5 truth + 1).\n\n",
            100 * CLICKGAIN, CLICKCAP, 100 * CLICKGAIN);
        std::printf("%s\n", header().c_str());
        std::fflush(stdout);
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> csv;
    int failed = 0;

    if (a.jobs > 1 && !child) {
        // The processes take the cases one at a time from a pipe, each when
        // it is done with the last, so that none sits idle while another
        // still has a queue of its own; the last cases of the table (the
        // transients, whose smooth models cost most) go first. Each process
        // writes its rows to a file of its own; they are read back in the
        // table's order once every process has ended.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("convergence-table-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        int queue[2];
        if (pipe2(queue, O_CLOEXEC) != 0) {
            std::fprintf(stderr, "cannot make the processes' queue\n");
            return 1;
        }
        constexpr int QUEUEFD = 3;  // the queue's end in each process
        std::vector<pid_t> pids;
        for (int k = 0; k < a.jobs; ++k) {
            std::vector<std::string> args = {"/proc/self/exe", "--queue",   std::to_string(QUEUEFD),
                                             "--data",         a.options.data, "--threads",
                                             std::to_string(a.threads >= 0 ? a.threads : 1)};
            args.insert(args.end(), passed.begin(), passed.end());
            std::vector<char*> av;
            for (std::string& s : args) av.push_back(s.data());
            av.push_back(nullptr);
            const std::string out = (dir / (std::to_string(k) + ".txt")).string();
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&fa, queue[0], QUEUEFD);
            pid_t pid = 0;
            if (posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, av.data(), environ) != 0) {
                std::fprintf(stderr, "cannot start process %d\n", k);
                return 1;
            }
            posix_spawn_file_actions_destroy(&fa);
            pids.push_back(pid);
        }
        close(queue[0]);
        // Processes that all ended early close the pipe: the write says so
        // rather than ending this one.
        std::signal(SIGPIPE, SIG_IGN);
        // A read of four bytes from a pipe takes them whole, so no two
        // processes take the same case; the closed end tells them all is
        // taken.
        for (auto it = chosen_cases.rbegin(); it != chosen_cases.rend(); ++it) {
            const std::uint32_t i = std::uint32_t(*it);
            if (write(queue[1], &i, sizeof i) != ssize_t(sizeof i)) {
                std::fprintf(stderr, "cannot hand the processes their cases\n");
                break;
            }
        }
        close(queue[1]);
        for (pid_t pid : pids) {
            int st = 0;
            waitpid(pid, &st, 0);
            failed += !(WIFEXITED(st) && WEXITSTATUS(st) == 0);
        }
        std::map<std::size_t, std::string> text, csvof;
        for (int k = 0; k < a.jobs; ++k) {
            std::ifstream in(dir / (std::to_string(k) + ".txt"));
            std::size_t index = 0;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind('=', 0) == 0) {
                    std::istringstream is(line.substr(1));
                    is >> index;
                    text[index] = line.substr(line.find(' ') + 1);
                } else if (line.rfind('@', 0) == 0) {
                    csvof[index] = line;
                } else {
                    text[index] += "\n" + line;
                }
            }
        }
        std::filesystem::remove_all(dir);
        for (const auto& [index, t] : text) {
            std::printf("%s\n", t.c_str());
            if (csvof.count(index)) csv.push_back(csvof[index]);
        }
        if (failed) std::printf("%d of the processes failed\n", failed);
    } else {
        if (a.threads >= 0) FWDTHREADS = a.threads;
        // The next case: in turn, or for a process of --jobs from its queue.
        std::size_t n = 0;
        const auto next = [&](std::size_t& i) {
            if (!child) {
                if (n >= chosen_cases.size()) return false;
                i = chosen_cases[n++];
                return true;
            }
            std::uint32_t taken = 0;
            if (read(a.queue, &taken, sizeof taken) != ssize_t(sizeof taken) || taken >= cases.size()) return false;
            i = taken;
            return true;
        };
        for (std::size_t i = 0; next(i);) {
            const Row r = run_case(cases[i], a.options);
            // A process of --jobs marks each row with its place in the table.
            if (child) std::printf("=%zu ", i);
            std::printf("%s\n", block(r).c_str());
            if (child) std::printf("%s\n", csv_row(r).c_str());
            std::fflush(stdout);
            csv.push_back(csv_row(r));
        }
        if (child) return 0;
    }
    const std::vector<Line> rows = lines_of(csv);
    summary(rows);
    // A row that no process printed is a case that did not run to its end.
    const int missing = int(chosen_cases.size()) - int(rows.size());
    if (missing > 0) std::printf("\n%d of the cases printed no row\n", missing);
    const int failing = !a.check ? 0 : DRAWNSET().on() ? check_drawn(rows, DRAWNSET()) + failed : check(rows, failed, cases);
    std::printf("\n%s\n", csv_header().c_str());
    for (const std::string& line : csv) std::printf("%s\n", line.c_str());
    // The processor time of the table's processes beside the time it took:
    // on a machine other work shares, the first says what the table costs.
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto cpu = [](const rusage& u) {
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    std::printf("\nWhole table: %.1f s, %.1f s of processor time\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                cpu(self) + cpu(children));
    if (a.check && DRAWNSET().on() && (failing || missing)) {
        std::printf("The check fails: %d kinds and routes break rules beyond their rate or ceiling, or keep a "
                    "ceiling that can come down, or processes failed; %d rows missing\n",
                    failing, std::max(missing, 0));
        return 1;
    }
    if (a.check && (failing || failed || missing)) {
        std::printf("The check fails: %d rows break rules the known failures do not hold or keep rules they "
                    "hold (or are listed and no case), %d processes failed, %d rows missing\n",
                    failing, failed, std::max(missing, 0));
        return 1;
    }
    return 0;
}
