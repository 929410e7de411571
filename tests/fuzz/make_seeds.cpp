// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>)
// from the program's own writers and the tests' fixtures: a few small files
// each that the reader takes, so that fuzzing starts inside the formats.
// Build the target fuzz_seeds and run it with the corpus folder:
//   build/tests/fuzz_seeds tests/fuzz/corpus
// The files of a target whose reader has a choice byte (see each target)
// begin with it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "dialogs/grid_frame.h"
#include "exchange/flat_writers.h"
#include "exchange/usf_writers.h"
#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "resources/resources.h"
#include "sounding/default_sounding.h"
#include "sounding/qvrfile.h"
#include "tests/converter/fixtures.h"
#include "tests/exchange/test_soundings.h"

namespace fs = std::filesystem;
using namespace qv;

namespace {

fs::path g_out;
fs::path g_scratch;

void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", what.c_str());
    std::_Exit(1);
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) fault("cannot read " + p.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a seed: the choice byte CHOICE (none when below 0), then BYTES.
void seed(const std::string& target, const std::string& name, int choice, const std::string& bytes) {
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::string all = choice >= 0 ? std::string(1, char(choice)) : std::string();
    all += bytes;
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << all;
}

// What a writer that asks for its file writes (under the name the file
// selector makes of "written", its extension added).
template <typename F>
std::string written(F write) {
    const fs::path dir = g_scratch / "written";
    fs::remove_all(dir);
    fs::create_directories(dir);
    kit::test::answerFile((dir / "written").string());
    write();
    if (kit::test::pendingAnswers() != 0) fault("a writer did not ask for its file");
    for (const auto& e : fs::directory_iterator(dir)) return slurp(e.path());
    fault("a writer wrote nothing");
    return {};
}

std::string lines(std::initializer_list<const char*> L) {
    std::string t;
    for (const char* l : L) t += std::string(l) + "\n";
    return t;
}

void flat_files() {
    SOUNDING S, SM;
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
    const std::string dc = written([&] { DATRIT(S, 0, false); });
    seed("flat_res", "schlumberger", 0, dc);
    seed("flat_res", "wenner", 1, dc);
    seed("flat_res", "volts", 7, dc);
    seed("flat_model", "layers", 0, written([&] { MODRIT(S); }));
    seed("flat_model", "depths", 3, written([&] { MODRIT(S); }));
    IPDATA(S, SM);
    seed("flat_resip", "ip", 0, written([&] { DATRIT(S, 0, false); }));
    seed("flat_model", "ip", 1, written([&] { MODRIT(S); }));
    MTDATA(S, SM);
    seed("flat_mt", "mt", 0, written([&] { DATRIT(S, 0, false); }));
    TEMDATA(S, SM);
    seed("flat_tem", "tem", 0, written([&] { DATRIT(S, 0, false); }));
    seed("usf", "tem", -1, written([&] { USFOUT(S); }));
    seed("flat_maxmin", "frequencies", 0,
         lines({"MaxMin line 3, station 200", "FREQ  IP  X  QUAD", "110 1.5 0 0.8", "220 3.1 0 1.9", "440 6.0 0 3.5",
                "880 9.8 0 6.1", "1760 14.2 0 8.8", "3520 18.0 0 10.4"}));
    seed("flat_ems", "dipoles", 0,
         lines({"EM conductivity, station 7", "F  X  S  H  HMD  VMD", "9800 0 10 1 12.5 14.1", "9800 0 20 1 11.0 13.2",
                "9800 0 40 1 9.7 12.4"}));
    seed("flat_ems", "hmd", 1,
         lines({"F  X  S  H  VMD  HMD", "9800 0 10 1 14.1 12.5", "9800 0 20 1 13.2 11.0"}));
}

void qvr_files() {
    SOUNDING S, SM;
    GNFRAME2 DF{}, MF{};
    const logical MOD = true;
    auto save = [&](const char* name, int choice) {
        const fs::path p = g_scratch / "seed.QVR";
        if (!SAVEQVR(p.string(), S, SM, DF, MF, ITERSTOP_DEFAULT, MOD)) fault("cannot save a .QVR seed");
        seed("qvr", name, choice, slurp(p));
    };
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
    save("default", 0);
    IPDATA(S, SM);
    save("ip", 1);
    MTDATA(S, SM);
    save("mt", 2);
    TEMDATA(S, SM);
    save("tem", 3);
}

void settings_files() {
    RESET_SETTINGS();
    SETTINGSPLACE.PROGRAMDIR = g_scratch.string();
    SETTINGSPLACE.CONFIGDIR = (g_scratch / "config").string();
    LASTDIR("Line 4");
    seed("settings", "start", -1, slurp(g_scratch / "QVSN.INI"));
    FLATCOLS.SPACING = 5;
    WINGEOM.MAIN = {10, 20, 800, 600, 1};
    LASTDIR((g_scratch / "Site 12.QVR").string());
    seed("settings", "changed", -1, slurp(g_scratch / "QVSN.INI"));
    // Values too wide for the columns they are written in.
    MODDLGPOS.X = 123456;
    PLOTSET.HICNAME = 123456.7f;
    PLOTSET.OFFDATV = -12345.25f;
    LASTDIR((g_scratch / "Site 12.QVR").string());
    seed("settings", "wide", -1, slurp(g_scratch / "QVSN.INI"));
    RESET_SETTINGS();
}

void side_files() {
    const fs::path p = g_scratch / "seed.GEO";
    std::vector<Array1<real>> cols(2, Array1<real>(5));
    for (integer i = 1; i <= 5; ++i) {
        cols[0](i) = 2.5f * real(i);
        cols[1](i) = 0.5f * real(i * i);
    }
    if (!WRITESIDEFILE(p.string(), 10, 2, {cols[0]}, 5)) fault("cannot write a side file");
    seed("side_file", "one", 0, slurp(p));
    if (!WRITESIDEFILE(p.string(), 10, 2, cols, 5)) fault("cannot write a side file");
    seed("side_file", "two", 1, slurp(p));
}

// The MT files and the older TEM files in the layouts the readers' tests
// write them; the EDI seeds are the real files of the tests' data.
void mt_and_tem_files() {
    const fs::path edi = fs::path(QV_TEST_DATA) / "edi";
    seed("edi", "rho_only_xy", 0, slurp(edi / "tf_edi_rho_only.edi"));
    seed("edi", "rho_only_inv", 2, slurp(edi / "tf_edi_rho_only.edi"));
    std::string emi = "EMI MT PROCESSING REPORT\n  STATION: 12\n  ROTATION:  30.0 DEGREES\n  STATIC : 1.5\n\n";
    for (const char* heading : {"ZXY MODE", "ZYX MODE", "ZINV. MODE"}) {
        emi += std::string("  ") + heading + "\n  FREQ       RHO      X      ERR    PHASE   X   ERR   FLAGS\n";
        for (int k = 1; k <= 6; ++k) {
            char line[120];
            std::snprintf(line, sizeof line, "%12.4E %10.3f  0.0 %8.4f %8.2f  0.0 %6.2f  0 %3d\n",
                          1000.0 / (1 << (k - 1)), 100.0 + k, 0.05, 45.0 + 0.5 * (k % 3), 1.5, k == 4 ? 1 : 0);
            emi += line;
        }
    }
    seed("emi", "three_tables", 0, emi + "  COHERENCIES\n");
    std::string tbl = "GEOTOOLS MT TABLE, SITE 4\nFREQ RXY RYX PXY PYX\nN= 6\n";
    for (int k = 1; k <= 6; ++k)
        tbl += std::to_string(256.0 / (1 << k)) + " " + std::to_string(100 + k) + " " + std::to_string(50 + k) +
               " -135 -45\n";
    tbl += "N= 6\n FREQ ERXY ERYX EPXY EPYX\n";
    for (int k = 1; k <= 6; ++k) tbl += std::to_string(256.0 / (1 << k)) + " 0.05 0.1 1.5 2.5\n";
    seed("tbl", "site4", 1, tbl);
    // The generic layout: name, loop, elevation, instrument and location;
    // two text lines; the sweep line; the geometry line; the column names;
    // then (I5,3E13.4) data lines, a line of zeros closing a sweep.
    std::string tem = lines({"     stn12     CLHZ   123.500  PHOE   512345.2500 6512345.5000",
                             "     Client: Oreco                           Job 17",
                             "     Operator: JS                       Line 5",
                             "        15.000    21.150    25.000   100.000     0.012    3   40 t x",
                             "        40.000     5.000    -5.000    60.000",
                             "  GATE    TIME          VOLTAGE      ERROR"});
    for (int i = 1; i <= 8; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "%5d%13.4E%13.4E%13.4E\n", i, 0.1 * i, 1000.0 / (i * i), 5.0);
        tem += line;
    }
    seed("ascii_tem", "generic", -1, tem);
    seed("well_log", "bh7", 0,
         lines({"Borehole BH-7 resistivity log", "DEPTH  GR  RES", "10  45  100", "20  50  50", "30  48  25",
                "40  52  60"}));
}

void databases() {
    fx::ResSet a = fx::res_set("A", "SCHL", 0);
    seed("zorva", "schlumberger", -1, fx::zorva_file({a}, false));
    fx::ResSet b = fx::res_set("B", "DIPO", 1);
    b.ipkind = 1;
    seed("zorva_ip", "dipole", -1, fx::zorva_file({b}, true));
    fx::MtSet m;
    for (const char* tag : {"QLMT", "QMT2", "QMT3"}) seed("lorq", tag, -1, fx::lorq_file(tag, {m}));
    fx::TemSet t;
    t.nset = {10, 22, 0};
    seed("vokra", "two_sweeps", -1, fx::vokra_file({t}, 8192));
    seed("da34", "three_stations", -1, fx::da34_file(3));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fault("usage: fuzz_seeds CORPUS-FOLDER");
    g_out = fs::absolute(argv[1]);
    std::string tmpl = (fs::temp_directory_path() / "qvsn-seeds-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) fault("cannot make a scratch folder");
    g_scratch = tmpl;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kit::test::enable([](const std::string& what) { fault("kit: " + what); });
    kit::KitInit("");
    REGISTERRESOURCES();
    flat_files();
    qvr_files();
    settings_files();
    side_files();
    mt_and_tem_files();
    databases();
    kit::KitShutdown();
    fs::remove_all(g_scratch);
    return 0;
}
