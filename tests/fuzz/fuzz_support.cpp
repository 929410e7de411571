/*
 * Sets up and checks each fuzz input: begin() starts the kit and makes a private temporary folder
 * on its first call, then on every call clears the kit's test state and makes that folder current
 * again. put() writes each input into that folder, so it relies on begin() having run. The expect
 * functions and the kit failure handler print what went wrong and abort, while say() only prints.
 */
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

// Two kinds of failure are let through: a message box with no answer queued, and one shown where
// another prompt was expected. Any other misuse prints every prompt shown so far, so the input
// that caused it can be traced.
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

// The error_code overload keeps a failed removal at exit from throwing.
void removeFolder() {
    std::error_code ec;
    if (!g_folder.empty()) fs::remove_all(g_folder, ec);
}

}  // namespace

void begin() {
    if (!g_started) {
        g_started = true;
        // The last argument 0 keeps any platform the environment already names.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        kit::test::enable(onKitFailure);
        kit::KitInit("");
        // The kit goes before the program's statics do (libFuzzer ends by exit()).
        std::atexit([] { kit::KitShutdown(); });
        // mkdtemp replaces the trailing XXXXXX in place, so the string's buffer must be writable;
        // canonical then gives an absolute path with links resolved.
        std::string tmpl = (fs::temp_directory_path() / "qvsn-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        g_folder = fs::canonical(tmpl).string();
        // atexit handlers run in reverse order, so the folder is removed before the kit shuts
        // down.
        std::atexit(removeFolder);
    }
    kit::test::reset();
    // A reader may have made another folder current (the file selector
    // makes the chosen file's folder current).
    std::error_code ec;
    // A failure here is ignored through ec rather than thrown.
    fs::current_path(g_folder, ec);
}

const std::string& folder() { return g_folder; }

std::string put(const std::string& name, std::string_view bytes) {
    std::error_code ec;
    // Every entry goes, files and folders alike, so a reader never sees a file left by an earlier
    // input.
    for (const auto& e : fs::directory_iterator(g_folder, ec)) fs::remove_all(e.path(), ec);
    const std::string path = (fs::path(g_folder) / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

namespace {

void unchanged(const std::vector<std::string>& d, const char* who, const char* what) {
    // An empty difference list means the two records matched exactly.
    if (d.empty()) return;
    std::fprintf(stderr, "fuzz: %s refused the file and changed %s:%s\n", who, what, qvtest::said(d).c_str());
    std::abort();
}

}  // namespace

void expect_unchanged(const SOUNDING& NOW, const SOUNDING& BEFORE, const char* who, const char* what) {
    unchanged(qvtest::differences(NOW, BEFORE, qvtest::exact), who, what);
}

void expect_unchanged(const qvtest::Plot& NOW, const qvtest::Plot& BEFORE, const char* who, const char* what) {
    unchanged(qvtest::differences(NOW, BEFORE, qvtest::exact), who, what);
}

void say(const char* who, bool taken) {
    // Without the variable nothing is printed, so ordinary runs stay quiet.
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
    // The && chain stops at a negative count before any HOLDS check sees it.
    const bool data = S.NPTS >= 0 && S.NCOL >= 0 && S.NCOMP >= 0 && HOLDS(*S.TIME, S.NPTS, S.NCOL) &&
                      HOLDS(*S.VOLTS, S.NPTS, S.NCOMP + (S.LVI ? 2 : 0)) && HOLDS(*S.LMASK, S.NPTS, S.NCOMP) &&
                      HOLDS(*S.LOGDAT, S.NCOMP) && HOLDS(S.SVOLT, S.NPTS, S.NCOMP);
    const bool sweeps = S.NSWEEP >= 0 && HOLDS(*S.NSET, S.NSWEEP) && HOLDS(*S.AMPS, S.NSWEEP) &&
                        HOLDS(*S.KCALC, S.NSWEEP) && HOLDS(*S.NTURNS, S.NSWEEP);
    // A sounding with no layers passes without its model values being checked.
    const bool model = S.M.NLAYER == 0 || MODELVALUESOK(S.M);
    if (data && sweeps && model) return;
    std::fprintf(stderr, "fuzz: %s accepted a sounding that does not hold what its counts say (data %d, sweeps %d, "
                         "model %d; NPTS %d NCOL %d NCOMP %d NSWEEP %d NLAYER %d NPAR %d)\n",
                 who, data, sweeps, model, S.NPTS, S.NCOL, S.NCOMP, S.NSWEEP, S.M.NLAYER, S.M.NPAR);
    std::abort();
}

}  // namespace fuzz
