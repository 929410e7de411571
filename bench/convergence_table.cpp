// The standing convergence table: every Calculate inversion on every case
// of tests/model/convergence_table.h, one row a case, a summary a kind and
// the machine-readable rows that tools/compare_convergence.py sets side by
// side for a run before and after a change. A plain program, not a
// benchmark: the times it prints are of one run each.
//
//   build/bench/convergence_table [--jobs N] [--filter REGEX] [--ci] [--native] [--threads N] [--data DIR]
//
// --jobs N    runs the cases in N processes of the program (each runs its
//             forward routines on one thread; rows come out in the table's
//             order): the whole table takes about a minute and a quarter
//             in one process optimised, half a minute in four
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
#include "tests/model/convergence_table.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

#include "model/side_by_side.h"

extern char** environ;

namespace {

using namespace convtab;

struct Args {
    Options options;
    std::string filter;
    bool ci = false;
    int jobs = 1;
    int shard = -1, shards = 0;  // a process of --jobs: the cases i with i % shards == shard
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

void summary(const std::vector<std::string>& csv) {
    // Column positions of csv_header().
    enum {
        KEY,
        KIND,
        EARTH,
        DRAW,
        CLEAN,
        TRUTH,
        ELM,
        MIELM,
        MIPLAIN,
        SMOOTH,
        LAYERED,
        RELM,
        RMIELM,
        RMIPLAIN,
        RSMOOTH,
        TELM,
        TMIELM,
        TMIPLAIN,
        TSMOOTH,
        RHOMAX,
        RHOMIN,
        TRUEMAX,
        TRUEMIN,
        LAYERS,
        BROKEN
    };
    struct Kind {
        int cases = 0, fit = 0, smooth = 0, range = 0;
        std::vector<double> ratio, sratio;
        double runs[4] = {0, 0, 0, 0}, secs[4] = {0, 0, 0, 0};
    };
    std::vector<std::string> order;
    std::map<std::string, Kind> kinds;
    for (const std::string& line : csv) {
        const std::vector<std::string> f = fields(line);
        if (f.size() <= BROKEN) continue;
        if (!kinds.count(f[KIND])) order.push_back(f[KIND]);
        Kind& k = kinds[f[KIND]];
        ++k.cases;
        k.fit += f[BROKEN].find("fit") != std::string::npos;
        k.smooth += f[BROKEN].find("smooth") != std::string::npos;
        k.range += f[BROKEN].find("range") != std::string::npos;
        const double truth = value(f[TRUTH]), layered = value(f[LAYERED]), smooth = value(f[SMOOTH]);
        if (truth > 0 && std::isfinite(layered)) k.ratio.push_back(layered / truth);
        if (layered > 0 && std::isfinite(smooth)) k.sratio.push_back(smooth / layered);
        for (int c = 0; c < 4; ++c) {
            if (std::isfinite(value(f[RELM + c]))) k.runs[c] += value(f[RELM + c]);
            if (std::isfinite(value(f[TELM + c]))) k.secs[c] += value(f[TELM + c]);
        }
    }
    std::printf(
        "\nSummary by kind: rows breaking each rule; the layered fit over the true earth's (median, worst);\n"
        "the smooth fit over the layered (median, worst); forward runs and seconds of each command in "
        "all.\n");
    std::printf("%-24s %5s %4s %6s %5s | %6s %6s | %6s %6s | %7s %7s %7s %8s | %7s %7s %7s %8s\n", "kind",
                "cases", "fit", "smooth", "range", "L/T md", "worst", "S/L md", "worst", "runsELM", "MI-E",
                "MI-P", "smooth", "s ELM", "MI-E", "MI-P", "smooth");
    Kind all;
    for (const std::string& name : order) {
        const Kind& k = kinds[name];
        auto worst = [](const std::vector<double>& v) {
            return v.empty() ? NONE : *std::max_element(v.begin(), v.end());
        };
        std::printf(
            "%-24s %5d %4d %6d %5d | %s %s | %s %s | %7.0f %7.0f %7.0f %8.0f | %7.2f %7.2f %7.2f %8.2f\n",
            name.c_str(), k.cases, k.fit, k.smooth, k.range, ratio(median(k.ratio)).c_str(),
            ratio(worst(k.ratio)).c_str(), ratio(median(k.sratio)).c_str(), ratio(worst(k.sratio)).c_str(),
            k.runs[0], k.runs[1], k.runs[2], k.runs[3], k.secs[0], k.secs[1], k.secs[2], k.secs[3]);
        all.cases += k.cases, all.fit += k.fit, all.smooth += k.smooth, all.range += k.range;
        all.ratio.insert(all.ratio.end(), k.ratio.begin(), k.ratio.end());
        all.sratio.insert(all.sratio.end(), k.sratio.begin(), k.sratio.end());
        for (int c = 0; c < 4; ++c) all.runs[c] += k.runs[c], all.secs[c] += k.secs[c];
    }
    std::printf(
        "%-24s %5d %4d %6d %5d | %s %6s | %s %6s | %7.0f %7.0f %7.0f %8.0f | %7.2f %7.2f %7.2f %8.2f\n",
        "all", all.cases, all.fit, all.smooth, all.range, ratio(median(all.ratio)).c_str(), "",
        ratio(median(all.sratio)).c_str(), "", all.runs[0], all.runs[1], all.runs[2], all.runs[3],
        all.secs[0], all.secs[1], all.secs[2], all.secs[3]);
}

// ---- Running ----------------------------------------------------------------------

// The text of a row: its line of the table and what each command said.
std::string block(const Row& r) {
    std::string b = text_row(r);
    for (const Command* c : {&r.elm, &r.mielm, &r.miplain, &r.smooth})
        if (!c->note.empty()) b += "\n    " + r.c.key() + " said: " + c->note;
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
        } else if (arg == "--native") {
            a.options.native = true;
            passed.push_back(arg);
        } else if (arg == "--threads") {
            a.threads = std::atoi(next().c_str());
        } else if (arg == "--data") {
            a.options.data = next();
        } else if (arg == "--jobs") {
            a.jobs = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--shard") {
            if (std::sscanf(next().c_str(), "%d/%d", &a.shard, &a.shards) != 2 || a.shards < 1) return 2;
        } else {
            std::fprintf(stderr, "unknown argument %s (see the head of bench/convergence_table.cpp)\n",
                         arg.c_str());
            return 2;
        }
    }
    if (!std::filesystem::exists(a.options.data + "/schlumberger.txt")) {
        std::fprintf(stderr, "no readings in %s (--data DIR)\n", a.options.data.c_str());
        return 2;
    }

    const std::vector<Case> cases = all_cases();
    const std::vector<std::string> subset = ci_subset();
    const std::set<std::string> ci(subset.begin(), subset.end());
    std::vector<std::size_t> chosen_cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (chosen(cases[i], a, ci)) chosen_cases.push_back(i);

    const bool child = a.shard >= 0;
    if (!child) {
        std::printf("Convergence table: %zu cases, %s forward routines, %d process%s%s\n",
                    chosen_cases.size(), a.options.native ? "the program's own" : "counted", a.jobs,
                    a.jobs > 1 ? "es" : "",
                    a.threads >= 0 ? (", FWDTHREADS " + std::to_string(a.threads)).c_str() : "");
        std::printf(
            "Fits are RMSPCT (MaxMin: percent of the primary field). clean, truth: the true earth on\n"
            "the readings without noise (the forward routine's own error) and with it. ELM: Estimate\n"
            "Layered Model; MI-ELM, MI-pln: Multiple Iterations from it and from the plain start (Default\n"
            "Data: from its own model); smooth: Estimate Smooth Model. Forward runs and seconds of the four\n"
            "in that order; the layered model's largest and smallest resistivity, the truth's in brackets.\n"
            "Rules broken: fit (layered > max(1.2 truth, truth + 0.1)), smooth (> 1.5 layered + 1),\n"
            "range (a layer beyond 30 times the truth's range).\n\n");
        std::printf("%s\n", header().c_str());
        std::fflush(stdout);
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> csv;

    if (a.jobs > 1 && !child) {
        // Each process writes its rows to a file of its own; they are read
        // back in the table's order once every process has ended.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("convergence-table-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::vector<pid_t> pids;
        for (int k = 0; k < a.jobs; ++k) {
            std::vector<std::string> args = {
                "/proc/self/exe", "--shard",   std::to_string(k) + "/" + std::to_string(a.jobs), "--data",
                a.options.data,   "--threads", std::to_string(a.threads >= 0 ? a.threads : 1)};
            args.insert(args.end(), passed.begin(), passed.end());
            std::vector<char*> av;
            for (std::string& s : args) av.push_back(s.data());
            av.push_back(nullptr);
            const std::string out = (dir / (std::to_string(k) + ".txt")).string();
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            pid_t pid = 0;
            if (posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, av.data(), environ) != 0) {
                std::fprintf(stderr, "cannot start process %d\n", k);
                return 1;
            }
            posix_spawn_file_actions_destroy(&fa);
            pids.push_back(pid);
        }
        int failed = 0;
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
        std::vector<std::size_t> mine;
        for (std::size_t n = 0; n < chosen_cases.size(); ++n)
            if (!child || int(n % std::size_t(a.shards)) == a.shard) mine.push_back(chosen_cases[n]);
        if (a.threads >= 0) FWDTHREADS = a.threads;
        for (std::size_t i : mine) {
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
    summary(csv);
    std::printf("\n%s\n", csv_header().c_str());
    for (const std::string& line : csv) std::printf("%s\n", line.c_str());
    std::printf("\nWhole table: %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return 0;
}
