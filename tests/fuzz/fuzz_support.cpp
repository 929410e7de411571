#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "kit/kit_app.h"
#include "kit/kit_test.h"
#include "sounding/record_shape.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

bool g_started = false;
std::string g_folder;

bool starts(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

void onKitFailure(const std::string& what) {
    if (starts(what, "no answer queued for message box") ||
        what.find(", but the program shows message box") != std::string::npos)
        return;
    std::fprintf(stderr, "fuzz: kit misuse: %s\nafter these prompts:\n", what.c_str());
    for (const kit::test::Prompt& p : kit::test::prompts())
        std::fprintf(stderr, "  %d %d \"%s\": \"%s\" -> %d\n", int(p.kind), p.id, p.caption.c_str(), p.text.c_str(),
                     p.exitCode);
    std::abort();
}

void removeFolder() {
    std::error_code ec;
    if (!g_folder.empty()) fs::remove_all(g_folder, ec);
}

template <typename A>
void add(std::string& out, const A& a) {
    const int32_t n = a.size();
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    if (n > 0) out.append(reinterpret_cast<const char*>(a.data()), std::size_t(n) * sizeof(*a.data()));
}

template <typename T>
void add(std::string& out, const Array2<T>& a) {
    const int32_t e[2] = {a.extent1(), a.extent2()};
    out.append(reinterpret_cast<const char*>(e), sizeof e);
    if (a.size() > 0) out.append(reinterpret_cast<const char*>(a.data()), std::size_t(a.size()) * sizeof(T));
}

template <typename T>
void add(std::string& out, const Shared<T>& a) {
    add(out, *a);
}

template <typename T>
void bytes(std::string& out, const T& block) {
    out.append(reinterpret_cast<const char*>(&block), sizeof block);
}

}  // namespace

void begin() {
    if (!g_started) {
        g_started = true;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        kit::test::enable(onKitFailure);
        kit::KitInit("");
        // The kit goes before the program's statics do (libFuzzer ends by exit()).
        std::atexit([] { kit::KitShutdown(); });
        std::string tmpl = (fs::temp_directory_path() / "qvsn-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        g_folder = fs::canonical(tmpl).string();
        std::atexit(removeFolder);
    }
    kit::test::reset();
    // A reader may have made another folder current (the file selector
    // makes the chosen file's folder current).
    std::error_code ec;
    fs::current_path(g_folder, ec);
}

const std::string& folder() { return g_folder; }

std::string put(const std::string& name, std::string_view bytes) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_folder, ec)) fs::remove_all(e.path(), ec);
    const std::string path = (fs::path(g_folder) / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string image(const SOUNDING& S) {
    std::string out;
    bytes(out, S.ctrl());
    bytes(out, S.head());
    bytes(out, S.M.head());
    add(out, S.TIME);
    add(out, S.VOLTS);
    add(out, S.UVOLTS);
    add(out, S.AMPS);
    add(out, S.RAMP);
    add(out, S.FREQ);
    add(out, S.AREA);
    add(out, S.TSHIFT);
    add(out, S.SHIFTFAC);
    add(out, S.SHIFTNPT);
    add(out, S.NTURNS);
    add(out, S.NSET);
    add(out, S.SWPINT1);
    add(out, S.SWPINT2);
    add(out, S.KCALC);
    add(out, S.LMASK);
    add(out, S.LOGDAT);
    add(out, S.M.PAR);
    add(out, S.M.PARU);
    add(out, S.M.PARD);
    add(out, S.M.LFIX);
    add(out, S.M.LMTP);
    add(out, S.SVOLT);
    add(out, S.RESOLV);
    add(out, S.EQUIVA);
    add(out, S.PARMIN);
    add(out, S.PARMAX);
    add(out, S.ZNMIN);
    add(out, S.ZNMAX);
    add(out, S.ERER);
    return out;
}

std::string image(const GNFRAME2& F) {
    std::string out;
    bytes(out, F);
    return out;
}

void say(const char* who, bool taken) {
    if (!std::getenv("QV_FUZZ_SAY")) return;
    std::fprintf(stderr, "%s: %s\n", who, taken ? "taken" : "refused");
    for (const kit::test::Prompt& p : kit::test::prompts())
        if (p.kind == kit::test::Prompt::MessageBox) std::fprintf(stderr, "  \"%s\"\n", p.text.c_str());
}

void expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void expect_shape(const SOUNDING& S, const char* who) {
    const bool data = S.NPTS >= 0 && S.NCOL >= 0 && S.NCOMP >= 0 && HOLDS(*S.TIME, S.NPTS, S.NCOL) &&
                      HOLDS(*S.VOLTS, S.NPTS, S.NCOMP + (S.LVI ? 2 : 0)) && HOLDS(*S.LMASK, S.NPTS, S.NCOMP) &&
                      HOLDS(*S.LOGDAT, S.NCOMP) && HOLDS(S.SVOLT, S.NPTS, S.NCOMP);
    const bool sweeps = S.NSWEEP >= 0 && HOLDS(*S.NSET, S.NSWEEP) && HOLDS(*S.AMPS, S.NSWEEP) &&
                        HOLDS(*S.KCALC, S.NSWEEP) && HOLDS(*S.NTURNS, S.NSWEEP);
    const bool model = S.M.NLAYER == 0 || MODELVALUESOK(S.M);
    if (data && sweeps && model) return;
    std::fprintf(stderr, "fuzz: %s accepted a sounding that does not hold what its counts say (data %d, sweeps %d, "
                         "model %d; NPTS %d NCOL %d NCOMP %d NSWEEP %d NLAYER %d NPAR %d)\n",
                 who, data, sweeps, model, S.NPTS, S.NCOL, S.NCOMP, S.NSWEEP, S.M.NLAYER, S.M.NPAR);
    std::abort();
}

}  // namespace fuzz
