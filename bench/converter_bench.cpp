// Speed of Orrindel's conversion, end to end and by the wall clock (the disk's
// flushes are most of it): 2,000 data sets of each database kind, each read,
// checked and saved as its own .QVR file. ZORVA PLUS, ZORVA IP and VOKRA TEM
// databases hold at most 200 data sets, so their case is ten databases of
// 200; a LORQ MT database holds 2,000. Every iteration converts into a fresh
// folder (the databases are linked into it while the clock is stopped), so
// the question about files that exist and the "_2" names never come into
// what is measured. Data sets per second, and the process's resident memory
// before and after, which must not grow with the count.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/orrindel.h"
#include "fixtures.h"
#include "sounding/qvrfile.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

enum class Kind { ZorvaPlus, ZorvaIp, LorqMt, VokraTem };

// The databases of one case, in a folder of their own; data-set names are
// unique over all of them.
struct Fixture {
    fs::path dir;
    std::vector<std::string> names;
    const char* tag;
    int sets = 0;

    explicit Fixture(Kind kind) {
        std::string t = (fs::temp_directory_path() / "orrindel_bench_XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        dir = t;
        const int databases = kind == Kind::LorqMt ? 1 : 10, per = kind == Kind::LorqMt ? 2000 : 200;
        for (int d = 0; d < databases; ++d) {
            std::string bytes, name;
            auto set_name = [&](int k) { return "D" + std::to_string(d) + "S" + std::to_string(k); };
            switch (kind) {
                case Kind::ZorvaPlus:
                case Kind::ZorvaIp: {
                    const bool ip = kind == Kind::ZorvaIp;
                    std::vector<fx::ResSet> v;
                    for (int k = 0; k < per; ++k) {
                        v.push_back(fx::res_set(set_name(k), k % 2 ? "SCHL" : "WENN", float(k)));
                        v.back().npts = 30;
                        v.back().npar = ip ? 11 : 9;  // five layers; four with IP values
                        if (ip) v.back().ipkind = 1;
                    }
                    bytes = fx::zorva_file(v, ip);
                    name = ".DMQ";
                    tag = ip ? "DMIP" : "DRMQ";
                    break;
                }
                case Kind::LorqMt: {
                    std::vector<fx::MtSet> v(static_cast<std::size_t>(per));
                    for (int k = 0; k < per; ++k) {
                        v[std::size_t(k)].name = set_name(k);
                        v[std::size_t(k)].seed = float(k);
                        v[std::size_t(k)].npts = 40;
                        v[std::size_t(k)].npar = 17;
                    }
                    bytes = fx::lorq_file("QMT3", v);
                    name = ".LQB";
                    tag = "QMT3";
                    break;
                }
                case Kind::VokraTem: {
                    std::vector<fx::TemSet> v(static_cast<std::size_t>(per));
                    for (int k = 0; k < per; ++k) {
                        v[std::size_t(k)].name = set_name(k);
                        v[std::size_t(k)].seed = float(k);
                        v[std::size_t(k)].nset = {10, 22, 0};
                    }
                    bytes = fx::vokra_file(v);
                    name = ".KRD";
                    tag = "KRA3";
                    break;
                }
            }
            names.push_back("DB" + std::to_string(d) + name);
            std::ofstream(dir / names.back(), std::ios::binary) << bytes;
        }
        sets = databases * per;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Resident memory of the process in kB.
long resident_kb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_Convert2000DataSets(benchmark::State& state, Kind kind) {
    const Fixture fx(kind);
    QVRBUILD.ORRINDEL = true;
    SOUNDING S, SM;
    long before = 0, growth = 0;
    integer written = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fx.dir / ("run" + std::to_string(run++));
        fs::create_directory(folder);
        for (const std::string& n : fx.names) fs::create_hard_link(fx.dir / n, folder / n);
        if (before == 0) before = resident_kb();
        state.ResumeTiming();

        for (const std::string& n : fx.names)
            written += CONVERTDATABASE(fstr<256>((folder / n).string()), fstr<4>(fx.tag), S, SM).WRITTEN;

        state.PauseTiming();
        growth = std::max(growth, resident_kb() - before);
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    QVRBUILD.reset();
    if (written != integer(state.iterations()) * fx.sets) state.SkipWithError("not every data set was written");
    state.SetItemsProcessed(int64_t(state.iterations()) * fx.sets);
    state.counters["rss_before_kB"] = double(before);
    state.counters["rss_growth_kB"] = double(growth);
}
BENCHMARK_CAPTURE(BM_Convert2000DataSets, ZorvaPlus, Kind::ZorvaPlus)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Convert2000DataSets, ZorvaIp, Kind::ZorvaIp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Convert2000DataSets, LorqMt, Kind::LorqMt)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Convert2000DataSets, VokraTem, Kind::VokraTem)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
