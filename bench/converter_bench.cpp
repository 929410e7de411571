// Speed of Orrindel's conversion: LORQ MT databases (the kind whose catalogue
// holds the most data sets, 2000) of 40-point soundings with a nine-layer
// model and a smooth model, each data set read, checked and saved as its own
// .QVR file through the save routine. Data sets per second over a fixture of
// 10,000 data sets, and the process's resident memory before and after, which
// must not grow with the count: every data set starts from a fresh record.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/orrindel.h"
#include "sounding/qvrfile.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

// A QMT3 block (11583 bytes) of one data set; the layout of the LORQ MT
// reader, written here so the benchmark needs nothing from the tests.
std::string qmt3_block(int n) {
    std::string b(11583, '\0');
    auto r4 = [&](int off, float v) { std::memcpy(&b[std::size_t(off)], &v, 4); };
    auto i2 = [&](int off, int v) {
        const int16_t s = int16_t(v);
        std::memcpy(&b[std::size_t(off)], &s, 2);
    };
    auto text = [&](int off, const std::string& t, int w) {
        std::string s = t;
        s.resize(std::size_t(w), ' ');
        b.replace(std::size_t(off), std::size_t(w), s);
    };
    const int npts = 40, npar = 17;
    for (int i = 0; i < npts; ++i) {
        r4(4 * i, 1000.0f / float(i + 1));
        r4(800 + 4 * i, 100.0f + float(i));
        r4(800 + 4 * (npts + i), 45.0f);
        r4(1600 + 4 * i, 101.0f + float(i));
        r4(1600 + 4 * (npts + i), 44.0f);
        r4(10643 + 4 * i, 99.0f);
    }
    i2(2400, npts);
    i2(2402, 2 * npts);
    text(2404, "MT  ", 4);
    char name[16];
    std::snprintf(name, sizeof name, "S%07d", n);
    text(2408, name, 8);
    text(2427, "", 182);
    for (int j = 0; j < npar; ++j) {
        r4(2627 + 4 * j, 10.0f + float(j));
        r4(2930 + 4 * j, 1000.0f);
        r4(2930 + 80 + 4 * j, 1.0f);
    }
    i2(2627 + 80, npar);
    text(3923 + 6716, "VER5", 4);
    for (int m = 0; m < 10; ++m) r4(10643 + 800 + 4 * m, 20.0f + float(m));
    r4(10643 + 880, 5.0f);
    r4(10643 + 884, 1.5f);
    i2(10643 + 892, 10);
    text(11539, "UTM", 30);
    text(11569, "0 deg", 14);
    return b;
}

struct Fixture {
    fs::path dir;
    std::vector<fstr<256>> files;

    Fixture(int databases, int sets) {
        std::string t = (fs::temp_directory_path() / "orrindel_bench_XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        dir = t;
        for (int d = 0; d < databases; ++d) {
            const std::string path = (dir / ("DB" + std::to_string(d) + ".LQB")).string();
            std::ofstream f(path, std::ios::binary);
            f << "QMT3" << std::string(16, '\0');
            for (int k = 0; k < sets; ++k) f << qmt3_block(d * sets + k);
            files.emplace_back(path);
        }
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

// Converts DATABASES databases of SETS data sets each, all of them per iteration.
void BM_ConvertLorqDatabases(benchmark::State& state) {
    const int databases = int(state.range(0)), sets = int(state.range(1));
    Fixture fx(databases, sets);
    QVRBUILD.ORRINDEL = true;
    SOUNDING S, SM;
    long before = 0, after = 0;
    integer written = 0;
    for (auto _ : state) {
        before = resident_kb();
        for (const fstr<256>& file : fx.files) written += CONVERTDATABASE(file, fstr<4>("QMT3"), S, SM).WRITTEN;
        after = resident_kb();
    }
    QVRBUILD.reset();
    if (written != integer(state.iterations()) * databases * sets) state.SkipWithError("not every data set was written");
    state.SetItemsProcessed(int64_t(state.iterations()) * databases * sets);
    state.counters["rss_before_kB"] = double(before);
    state.counters["rss_growth_kB"] = double(after - before);
}
BENCHMARK(BM_ConvertLorqDatabases)
    ->Args({1, 500})
    ->Args({1, 2000})
    ->Args({5, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
